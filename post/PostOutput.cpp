// post/PostOutput.cpp: the output file of one print: its name (problem directory, time-step
// suffix), the open modes of File, File > and File >>, and the closing.
// State:  PostOutput.File, FileName, NewFile; reads RunOpt (problem directory, -bin). A new
//         file (File) is written through its temporary and put in place at the close, unless
//         an error came meanwhile; File >> appends in place, one whole print per open. Whether
//         the file was empty when opened (what goes in front of a file goes there only then).
//         Where the print began in its file, for the binary writers that reopen it for update.
// Errors: "Unable to open file '%s'" (printing then goes to standard output), "Unable to write
//         file '%s'".
#include "PostOutput.h"
#include "PostFormat.h"
#include "common/Message.h"
#include "common/OsServices.h"
#include "common/RunOptions.h"
#include "common/SafeWrite.h"

#include <cctype>
#include <cstring>

static int errorsAtOpen = 0;  // Msg.errorCount when the output was opened
static int emptyAtOpen = 0;   // the file held nothing when it was opened
static off_t printStart = 0;  // the file's end when it was opened (0 for a new file)

int Pos_OutputEmptyAtOpening() { return emptyAtOpen; }

// isEmpty: an appended file holds nothing yet (the position of "a" is its end once sought).
static int isEmpty(FILE *f)
{
  if(fseeko(f, 0, SEEK_END)) return 0;
  return ftello(f) == 0;
}

// A drive letter and a colon ("C:\\x", "c:/x") name a whole path on Windows, as a leading
// separator does everywhere.
static bool isAbsolute(const char *Name)
{
  if(Name[0] == '/' || Name[0] == '\\') return true;
  return isalpha((unsigned char)Name[0]) && Name[1] == ':';
}

std::string Pos_OutputFileName(const char *FileOut, int AppendTimeStep, int TimeStep)
{
  const char *dir = isAbsolute(FileOut) || !RunOpt.problemDirectory ? "" : RunOpt.problemDirectory;
  std::string name = std::string(dir) + FileOut;
  if(AppendTimeStep) {
    char step[16];
    snprintf(step, sizeof(step), "_%03d", TimeStep);
    name += step;
  }
  return name;
}

int Pos_OpenOutput(const char *FileOut, int FileMode, int AppendTimeStep, int TimeStep)
{
  PostOutput.File = nullptr;
  PostOutput.FileName.clear();
  PostOutput.NewFile = 0;
  emptyAtOpen = 0;
  printStart = 0;
  if(!FileOut) return 0;
  // The name whole, however long: the system refuses what it cannot take, and says so.
  std::string path = Pos_OutputFileName(FileOut, AppendTimeStep, TimeStep);
  const char *name = path.c_str();
  const char *mode = FileMode ? (RunOpt.binaryOutput ? "ab" : "a") : (RunOpt.binaryOutput ? "wb" : "w");
  // A new file is written whole beside its name and renamed at the close: an error in the
  // print leaves the earlier file as it was.
  FILE *f = FileMode ? fopen(name, mode) : Os_OpenForReplace(name, mode);
  if(!f) {
    if(FileMode) Msg_Error("Unable to open file '%s'", name);
    return -1;
  }
  errorsAtOpen = Msg.errorCount;
  PostOutput.File = f;
  PostOutput.FileName = path;
  PostOutput.NewFile = FileMode == 0;
  emptyAtOpen = FileMode == 0 || isEmpty(f);
  if(FileMode) printStart = ftello(f);  // isEmpty left the position at the end
  if(FileMode == 0) Msg_Info("          > '%s'", name);
  else Msg_Info("         >> '%s'", name);
  // The empty lines part a print from what is there: before nothing they would only hide
  // what must come first (the mesh of a mesh-based view, which its readers want on line 1).
  if(FileMode == 2 && !emptyAtOpen) fprintf(f, "\n\n");
  return 1;
}

FILE *Pos_ReopenOutputForUpdate()
{
  FILE *f = PostOutput.File;
  if(!f) return nullptr;
  const char *name = PostOutput.FileName.c_str();
  if(!Os_IsReplacing(f)) {
    // Appending streams write at the end whatever the position: the file is closed with its
    // checks and opened again for writing anywhere.
    fflush(f);
    PostOutput.File = nullptr;
    if(Os_CloseWrittenFile(f, name)) return nullptr;
    f = fopen(name, "r+b");
    if(!f) {
      Msg_Error("Unable to open file '%s'", name);
      return nullptr;
    }
    PostOutput.File = f;
  }
  // A new file, written through its temporary, already writes anywhere. The empty lines of
  // File >> are written over: binary data carries its own framing.
  if(fflush(f) != 0 || fseeko(f, printStart, SEEK_SET) != 0) {
    Msg_Error("Unable to write file '%s'", name);
    return nullptr;
  }
  return f;
}

int Pos_CloseOutput()
{
  int rc = 0;
  if(PostOutput.File && Os_IsReplacing(PostOutput.File)) {
    if(Msg.errorCount != errorsAtOpen) Os_AbandonFile(PostOutput.File);
    else rc = Os_CommitFile(PostOutput.File);
  }
  else if(PostOutput.File) {
    rc = Os_CloseWrittenFile(PostOutput.File, PostOutput.FileName.c_str());
  }
  else
    fflush(stdout);
  PostOutput.File = nullptr;
  return rc;
}
