// Legacy/LinAlg.h: the linear-algebra layer over PETSc and SLEPc (scalar type by build).
#ifndef KESTRUM_LINALG_H
#define KESTRUM_LINALG_H

// LinAlg_Initialize: starts PETSc then SLEPc with the passed-on options (entry 0 is the problem
// file argument); every "-solver FILE" pair inserts that options file.
void LinAlg_Initialize(int *argc, char ***argv);
// LinAlg_Finalize: finishes SLEPc then PETSc when they run; otherwise nothing.
void LinAlg_Finalize();
// LinAlg_CommunicatorToSelf / ToWorld: every process writes alone / back to rank 0 only.
void LinAlg_CommunicatorToSelf();
void LinAlg_CommunicatorToWorld();
// LinAlg_ArithmeticName: "Complex" or "Real", the scalar type of this build.
const char *LinAlg_ArithmeticName();

#endif
