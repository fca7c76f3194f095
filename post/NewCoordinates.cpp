// post/NewCoordinates.cpp: a mesh moved to the vectors of a written view, through the mesher
// library: the view file is merged into a model of its own, the mesh file is read into a
// second model, each node of the second model moves to the vector the view gives at it, and
// that model is written as MSH 2.2 text. Both models and every view the merge added are
// removed again: the built-ins that read views by position see the list they saw before.
// Reads:  the two files.  Writes: the target, through a scratch file of the library's writer
//         and the target's temporary (common/SafeWrite.h), so a failure leaves it as it was.
// State:  the mesher's output options, set for the write and restored after it.
// Errors: "Did not find new coordinate Vector at point (%g,%g,%g) from file %s", "Unable to
//         open file '%s'", "Unable to write file '%s'", OS_NOT_REGULAR_FILE; library failures
//         as Gmsh_Call reports them.
#include "NewCoordinates.h"
#include "common/GmshBridge.h"
#include "common/GmshViews.h"
#include "common/Message.h"
#include "common/OsServices.h"
#include "common/SafeWrite.h"

#include <gmsh.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The two models of one call; a user's file cannot name a model, so these never clash.
static const char *const viewModelName = "kestrum-new-coordinates-view";
static const char *const meshModelName = "kestrum-new-coordinates-mesh";

// The library's options for the write, each restored afterwards: MSH 2.2 text; only the
// elements of physical groups, as the input had them (saving all would drop every element's
// physical tag); no scaling a merged script may have set; no info lines that would name the
// scratch file instead of the target.
struct WriteOption {
  const char *Name;
  double Value;
};
static const WriteOption writeOptions[] = {
  //  Name                   Value
  { "Mesh.MshFileVersion",   2.2 },
  { "Mesh.Binary",           0.  },
  { "Mesh.SaveAll",          0.  },
  { "Mesh.ScalingFactor",    1.  },
  { "General.Verbosity",     2.  },
};
enum { NBR_WRITE_OPTIONS = sizeof(writeOptions) / sizeof(writeOptions[0]) };

// moveNodes: every node of the current model to the vector of view Tag (step 0) at it; Tag
// -1 (no view was read) finds none. On a node without vector nothing moves.
static int moveNodes(int Tag, const char *ViewFile)
{
  std::vector<std::size_t> tags;
  std::vector<double> xyz, parametric;
  if(!Gmsh_Call([&] { gmsh::model::mesh::getNodes(tags, xyz, parametric, -1, -1, false, false); }))
    return -1;
  size_t nbrNodes = tags.size(), missing = nbrNodes;
  std::vector<double> moved(3 * nbrNodes), value;
  // One library call for the whole walk, and one for the moves: the log is handed on once,
  // not once per node.
  if(!Gmsh_Call([&] {
       for(size_t i = 0; i < nbrNodes; i++) {
         value.clear();
         if(Tag >= 0) gmsh::view::probe(Tag, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], value, 0, 3);
         if(value.size() != 3) {
           missing = i;
           return;
         }
         for(int j = 0; j < 3; j++) moved[3 * i + j] = value[j];
       }
     }))
    return -1;
  if(missing < nbrNodes) {
    const double *p = &xyz[3 * missing];
    Msg_Error("Did not find new coordinate Vector at point (%g,%g,%g) from file %s", p[0], p[1], p[2],
              ViewFile);
    return -1;
  }
  std::vector<double> node(3), none;
  if(!Gmsh_Call([&] {
       for(size_t i = 0; i < nbrNodes; i++) {
         for(int j = 0; j < 3; j++) node[j] = moved[3 * i + j];
         gmsh::model::mesh::setNode(tags[i], node, none);
       }
     }))
    return -1;
  return 0;
}

// A new empty file for the library's writer, which takes the format from the extension and
// so cannot write the target's temporary itself; "" when none can be made.
static std::string scratchFile()
{
  const char *dir = getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/kestrum-new-coordinates-XXXXXX.msh";
  int fd = mkstemps(&name[0], 4);
  if(fd < 0) {
    Msg_Error("Unable to open file '%s'", name.c_str());
    return "";
  }
  close(fd);
  return name;
}

static int copyInto(const std::string &From, FILE *To)
{
  FILE *in = fopen(From.c_str(), "rb");
  if(!in) return -1;
  char buffer[1 << 16];
  int failed = 0;
  for(size_t n; !failed && (n = fread(buffer, 1, sizeof(buffer), in)) > 0;) failed = fwrite(buffer, 1, n, To) != n;
  failed |= ferror(in);
  fclose(in);
  return failed ? -1 : 0;
}

// writeMesh: the current model as MSH 2.2 text into Target, which is replaced only once the
// whole mesh is there.
static int writeMesh(const char *Target)
{
  FILE *f = Os_OpenForReplace(Target, "w");
  if(!f) return -1;
  std::string scratch = scratchFile();
  if(scratch.empty()) {
    Os_AbandonFile(f);
    return -1;
  }
  int errors = Msg.errorCount, written = 1;
  double saved[NBR_WRITE_OPTIONS];
  for(int k = 0; k < NBR_WRITE_OPTIONS; k++) {
    written &= Gmsh_Call([&] { gmsh::option::getNumber(writeOptions[k].Name, saved[k]); });
    written &= Gmsh_Call([&] { gmsh::option::setNumber(writeOptions[k].Name, writeOptions[k].Value); });
  }
  written = written && Gmsh_Call([&] { gmsh::write(scratch); });
  for(int k = 0; k < NBR_WRITE_OPTIONS; k++)
    Gmsh_Call([&] { gmsh::option::setNumber(writeOptions[k].Name, saved[k]); });
  if(!written || Msg.errorCount != errors) {
    unlink(scratch.c_str());
    Os_AbandonFile(f);
    return -1;
  }
  int copied = copyInto(scratch, f);
  unlink(scratch.c_str());
  if(copied) {
    Os_AbandonFile(f);
    Msg_Error("Unable to write file '%s'", Target);
    return -1;
  }
  return Os_CommitFile(f);
}

// Makes model Name current and removes it.
static void removeModel(const char *Name)
{
  Gmsh_Call([&] {
    gmsh::model::setCurrent(Name);
    gmsh::model::remove();
  });
}

int Pos_NewCoordinates(const char *ViewFile, const char *MeshFile, const char *Target)
{
  if(Os_CheckRegularFile(ViewFile) || Os_CheckRegularFile(MeshFile)) return -1;
  int errors = Msg.errorCount;
  std::string current;
  if(!Gmsh_Call([&] { gmsh::model::getCurrent(current); })) return -1;
  int nbrViews = GmshView_Count(), rc = -1;
  // The view in a model of its own: a mesh-based view brings its mesh, which must mix neither
  // with the mesh to move nor with a model that GmshRead filled.
  int viewModel = Gmsh_Call([&] { gmsh::model::add(viewModelName); }), meshModel = 0;
  if(viewModel && Gmsh_Call([&] { gmsh::merge(ViewFile); }) && Msg.errorCount == errors) {
    meshModel = Gmsh_Call([&] { gmsh::model::add(meshModelName); });
    if(meshModel && Gmsh_Call([&] { gmsh::merge(MeshFile); }) && Msg.errorCount == errors) {
      // The print's view is the last one read: a file of File >> holds earlier prints too.
      int nbr = GmshView_Count();
      int tag = nbr > nbrViews ? GmshView_Tag(nbr - 1) : -1;
      if(!moveNodes(tag, ViewFile) && Msg.errorCount == errors && !writeMesh(Target)) rc = 0;
    }
  }
  // The views before the models: a mesh-based view reads the model it came with.
  for(int i = GmshView_Count() - 1; i >= nbrViews; i--) {
    int tag = GmshView_Tag(i);
    Gmsh_Call([&] { gmsh::view::remove(tag); });
  }
  if(meshModel) removeModel(meshModelName);
  if(viewModel) removeModel(viewModelName);
  Gmsh_Call([&] { gmsh::model::setCurrent(current); });
  if(rc == 0) Msg_Info("Wrote new coordinates in file %s", Target);
  return rc;
}
