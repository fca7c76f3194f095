// assembly/SolutionEntityFiles.cpp: the entity-wise solution tables of SaveSolutionWithEntityNum:
// Name.txt (entity, real part, imaginary part), Name_Re.txt and Name_Im.txt (a count line, then
// entity and one part). The count line is the number of entity lines that follow.
// Reads:   the DofData's Dofs and current solution.  Writes: the three files.
// Errors:  "Unable to open file '%s'" naming the file that failed (nothing is written then),
//          "Empty solution in DofData %d".
#include "DofData.h"

#include "assembly/PreProcessingFile.h"
#include "common/Message.h"
#include "common/OsServices.h"
#include "common/SafeWrite.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef std::map<int, std::pair<double, double>> EntityValues;

// Entity -> value of the Dofs of D (a later Dof of an entity replaces an earlier one).
static int collectValues(DofData *D, int WithFixed, EntityValues *values)
{
  int n = D->DofList ? List_Count(D->DofList) : 0;
  GrowList *fromTree = (!D->DofList && D->DofTree) ? Tree_ToGrowList(D->DofTree) : nullptr;
  GrowList *dofs = D->DofList ? D->DofList : fromTree;
  n = dofs ? List_Count(dofs) : 0;
  int rc = 0;
  for(int i = 0; i < n && !rc; i++) {
    Dof *d = (Dof *)List_ElementPtr(dofs, i);
    double re = 0., im = 0.;
    if(d->Type == DOF_UNKNOWN) {
      if(!D->CurrentSolution || !D->CurrentSolution->SolutionExist) {
        Msg_Error("Empty solution in DofData %d", D->Num);
        rc = -1;
        break;
      }
      LinAlg_Scalar v;
      LinAlg_GetScalarInVector(&v, &D->CurrentSolution->x, d->NumDof - 1);
      re = v.re;
#if KESTRUM_COMPLEX
      im = v.im;
#endif
    }
    else if(d->Type == DOF_FIXED && WithFixed) {
      re = d->Value.re;
#if KESTRUM_COMPLEX
      im = d->Value.im;
#endif
    }
    else continue;
    (*values)[d->Entity] = std::make_pair(re, im);
  }
  List_Delete(fromTree);
  return rc;
}

void Dof_SaveSolutionWithEntityNum(const char *Name, DofData *D, const char *GroupName,
                                   GrowList *GroupEntities, GrowList *Excluded, int WithFixed)
{
  if(!Dof_WritesHere()) return;
  EntityValues values;
  if(collectValues(D, WithFixed, &values)) return;
  // The entity lines, decided before anything is written so the count lines match them.
  std::vector<std::pair<int, const std::pair<double, double> *>> lines;
  if(GroupEntities) {
    Msg_Info("Writing solution for all entities in group '%s'", GroupName ? GroupName : "");
    for(int i = 0; i < List_Count(GroupEntities); i++) {
      int e = *(int *)List_ElementPtr(GroupEntities, i);
      if(Excluded && List_FindIndexLinear(Excluded, &e, Cmp_Int) >= 0) continue;
      EntityValues::const_iterator it = values.find(e);
      lines.push_back(std::make_pair(e, it == values.end() ? nullptr : &it->second));
    }
  }
  else
    for(EntityValues::const_iterator it = values.begin(); it != values.end(); ++it)
      lines.push_back(std::make_pair(it->first, &it->second));

  std::string names[3] = {std::string(Name) + ".txt", std::string(Name) + "_Re.txt",
                          std::string(Name) + "_Im.txt"};
  FILE *f[3] = {nullptr, nullptr, nullptr};
  for(int k = 0; k < 3; k++)
    if(!(f[k] = Os_OpenForReplace(names[k].c_str(), "w"))) {
      for(int j = 0; j < k; j++) Os_AbandonFile(f[j]);
      return;
    }
  fprintf(f[1], "%d\n", (int)lines.size());
  fprintf(f[2], "%d\n", (int)lines.size());
  for(size_t i = 0; i < lines.size(); i++) {
    int e = lines[i].first;
    if(lines[i].second) {
      double re = lines[i].second->first, im = lines[i].second->second;
      fprintf(f[0], "%d %.16g %.16g\n", e, re, im);
      fprintf(f[1], "%d %.16g\n", e, re);
      fprintf(f[2], "%d %.16g\n", e, im);
    }
    else {
      fprintf(f[0], "%d 0 0\n", e);
      fprintf(f[1], "%d 0\n", e);
      fprintf(f[2], "%d 0\n", e);
    }
  }
  for(int k = 0; k < 3; k++) Os_CommitFile(f[k]);
}
