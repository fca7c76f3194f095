// Legacy/LinAlg_PETSC.cpp: start and stop of PETSc and SLEPc, and the communicator switches.
// State:  whether the libraries run (set by LinAlg_Initialize, cleared by LinAlg_Finalize).
// Errors: a failing library start or options file is reported with Msg_Error.
#include "LinAlg.h"
#include "common/Message.h"

#include <petscsys.h>
#include <slepcsys.h>
#include <cstring>

#if KESTRUM_COMPLEX && !defined(PETSC_USE_COMPLEX)
#error "complex build compiled against real PETSc headers"
#endif
#if !KESTRUM_COMPLEX && defined(PETSC_USE_COMPLEX)
#error "real build compiled against complex PETSc headers"
#endif

static int librariesRunning = 0;

const char *LinAlg_ArithmeticName() { return KESTRUM_COMPLEX ? "Complex" : "Real"; }

void LinAlg_Initialize(int *argc, char ***argv)
{
  // PETSc may install its own signal and error handlers; keep ours for messages.
  if(PetscInitialize(argc, argv, nullptr, nullptr) != 0) {
    Msg_Error("Could not initialize PETSc");
    return;
  }
  if(SlepcInitialize(argc, argv, nullptr, nullptr) != 0) {
    Msg_Error("Could not initialize SLEPc");
    return;
  }
  librariesRunning = 1;
  for(int i = 0; i < *argc - 1; i++) {
    if(strcmp((*argv)[i], "-solver")) continue;
    const char *file = (*argv)[i + 1];
    if(PetscOptionsInsertFile(PETSC_COMM_WORLD, nullptr, file, PETSC_TRUE) != 0)
      Msg_Error("Could not read solver options file '%s'", file);
  }
}

void LinAlg_Finalize()
{
  if(!librariesRunning) return;
  librariesRunning = 0;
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
