// common/MessagePassing.cpp: thin wrapper over MPI for the message layer.
#include "MessagePassing.h"

#include <mpi.h>

// MPI_Initialized stays true after finalising, so both flags are needed; MPI allows these two
// queries at any time.
static int running()
{
  int started = 0, finished = 0;
  MPI_Initialized(&started);
  MPI_Finalized(&finished);
  return started && !finished;
}

void Mpi_Init(int *argc, char ***argv)
{
  int started = 0;
  MPI_Initialized(&started);
  if(!started) MPI_Init(argc, argv);
}

void Mpi_RankAndSize(int *rank, int *size)
{
  *rank = 0;
  *size = 1;
  // After finalising, too, the defaults 0 and 1 stand.
  if(!running()) return;
  MPI_Comm_rank(MPI_COMM_WORLD, rank);
  MPI_Comm_size(MPI_COMM_WORLD, size);
}

void Mpi_Finalize()
{
  // Msg_Exit can lead here before Msg_Init, when MPI_Finalize would be an error.
  if(running()) MPI_Finalize();
}

void Mpi_Barrier()
{
  if(running()) MPI_Barrier(MPI_COMM_WORLD);
}
