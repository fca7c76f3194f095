// Legacy/LinAlg_PETSC.cpp: start and stop of PETSc and SLEPc, the error check of every PETSc
// call, the communicator switches and the layer state.
// State:  whether the libraries run (LinAlg_Initialize sets it, LinAlg_Finalize clears it);
//         the solver-view viewer; the current system's non-local rows and dummy Dofs.
// Errors: "PETSc error %d" for any failing call (an unreadable options file too);
//         "Kestrum runs on one process only (%d started)".
#include "LinAlg_Private.h"
#include "common/Message.h"

#include <slepcsys.h>
#include <cstring>

static int librariesRunning = 0;                // written by Initialize / Finalize only
static PetscViewer stdoutViewer = nullptr;      // self-communicator standard output, from start-up
static GrowList *currentNonLocal = nullptr;     // written by LinAlg_SetCurrentSystem only
static const int *currentDummyDofs = nullptr;   // idem

const char *LinAlg_ArithmeticName() { return KESTRUM_COMPLEX ? "Complex" : "Real"; }

int LinAlg_CheckPetscError(int code)
{
  if(code) Msg_Error("PETSc error %d", code);
  return code;
}

void LinAlg_Initialize(int *argc, char ***argv)
{
  LINALG_CALL(PetscInitialize(argc, argv, nullptr, nullptr));
  stdoutViewer = PETSC_VIEWER_STDOUT_SELF;
  LINALG_CALL(SlepcInitialize(argc, argv, nullptr, nullptr));
  librariesRunning = 1;

  // Every object is sequential: several processes would each solve the whole problem.
  int size = 1;
  MPI_Comm_size(PETSC_COMM_WORLD, &size);
  if(size > 1) {
    Msg_Error("Kestrum runs on one process only (%d started)", size);
    return;
  }
  for(int i = 0; i < *argc - 1; i++) {
    const char *option = (*argv)[i];
    if(!option || strcmp(option, "-solver")) continue;
    LINALG_CALL(PetscOptionsInsertFile(PETSC_COMM_SELF, nullptr, (*argv)[i + 1], PETSC_FALSE));
  }
}

void LinAlg_Finalize()
{
  if(!librariesRunning) return;
  librariesRunning = 0;
  stdoutViewer = nullptr;
  SlepcFinalize();
  PetscFinalize();
}

void LinAlg_CommunicatorToSelf()
{
  Msg.worldCommunicator = 0;
  Msg_Info("Set communicator to SELF");
}

void LinAlg_CommunicatorToWorld()
{
  Msg_Info("Set communicator to WORLD");
  Msg.worldCommunicator = 1;
}

void LinAlg_SetCurrentSystem(GrowList *nonLocalEquations, const int *dummyDof)
{
  currentNonLocal = nonLocalEquations;
  currentDummyDofs = dummyDof;
}

PetscViewer LinAlg_StdoutViewer() { return stdoutViewer ? stdoutViewer : PETSC_VIEWER_STDOUT_SELF; }
GrowList *LinAlg_CurrentNonLocalEquations() { return currentNonLocal; }
const int *LinAlg_CurrentDummyDofs() { return currentDummyDofs; }
