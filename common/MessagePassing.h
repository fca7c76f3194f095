// common/MessagePassing.h: the few calls of the message-passing layer (OpenMPI under Debian's
// PETSc) that the message layer needs. The solver runs as one process; a plain start without
// mpirun is an MPI singleton.
#ifndef KESTRUM_MESSAGEPASSING_H
#define KESTRUM_MESSAGEPASSING_H

// Mpi_Init: starts the layer once (a second call does nothing).
void Mpi_Init(int *argc, char ***argv);
// Mpi_RankAndSize: this process's rank and the process count; 0 and 1 before Mpi_Init.
void Mpi_RankAndSize(int *rank, int *size);
// Mpi_Finalize: finalises when started and not yet finalised; otherwise nothing.
void Mpi_Finalize();
// Mpi_Barrier: a barrier over the world communicator while the layer runs.
void Mpi_Barrier();

#endif
