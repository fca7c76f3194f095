// Legacy/LinAlg_PETSC.cpp: start and stop of PETSc and SLEPc, the error check of every PETSc
// call, the communicator switches and the layer state.
// State:  whether the libraries run (LinAlg_Initialize sets it, LinAlg_Finalize clears it);
//         the solver-view viewer; the current system's non-local rows and dummy Dofs.
// Errors: "PETSc error %d" for any failing call (an unreadable options file too);
//         "Kestrum runs on one process only (%d started)"; at the end a warning lists the
//         options that nothing used (a misspelt option would otherwise vanish).
#include "LinAlg_Private.h"
#include "common/Message.h"
#include "common/OsServices.h"
#include "common/Signals.h"

#include <slepcsys.h>
#include <cstring>
#include <string>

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
  // PETSc's own handler would turn SIGHUP and faults into an MPI abort naming its debugger
  // options: the stop signals are ours, and faults keep their usual action (and a sanitizer's).
  LINALG_CALL(PetscOptionsSetValue(nullptr, "-no_signal_handler", nullptr));
  LINALG_CALL(PetscInitialize(argc, argv, nullptr, nullptr));
  stdoutViewer = PETSC_VIEWER_STDOUT_SELF;
  LINALG_CALL(SlepcInitialize(argc, argv, nullptr, nullptr));
  librariesRunning = 1;
  Sig_InstallStopHandlers();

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
    // PETSc's reader would never end on a device and crashes on a directory.
    if(Os_CheckRegularFile((*argv)[i + 1])) return;
    LINALG_CALL(PetscOptionsInsertFile(PETSC_COMM_SELF, nullptr, (*argv)[i + 1], PETSC_FALSE));
  }
  PetscBool given = PETSC_FALSE;  // the query marks -solver used: it was read just above
  LINALG_CALL(PetscOptionsHasName(nullptr, nullptr, "-solver", &given));
}

// Options the solver did not take reach the options database; those no object queried were
// mistyped or meant for another run. PETSc prints its own list under -options_left.
static void warnUnusedOptions()
{
  PetscBool ownList = PETSC_FALSE;
  if(PetscOptionsHasName(nullptr, nullptr, "-options_left", &ownList) || ownList) return;
  PetscInt count = 0;
  char **names = nullptr, **values = nullptr;
  if(PetscOptionsLeftGet(nullptr, &count, &names, &values)) return;
  std::string list;
  for(PetscInt i = 0; i < count; i++) {
    if(i) list += ", ";
    list += "-";
    list += names[i];
    if(values[i]) {
      list += " ";
      list += values[i];
    }
  }
  PetscInt unused = count;  // the restore clears the count
  PetscOptionsLeftRestore(nullptr, &count, &names, &values);
  if(unused) Msg_Warning("Unused option%s: %s", unused > 1 ? "s" : "", list.c_str());
}

void LinAlg_Finalize()
{
  if(!librariesRunning) return;
  warnUnusedOptions();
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
