// language/ResolutionRules.cpp: the Resolution section: resolutions and their systems (the
// operation lists are OperationRules.cpp's).
// State:  the resolution and the system under construction.
// Errors: "Redefinition of %s %s", "Unknown type of System: %s", "Unknown Formulation: %s",
//         "Unknown System: %s", "Missing Name in Resolution", "Missing Name in System", each
//         with file and line (Parser_ErrorFormat).
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstring>

static Resolution resolution;
static ResolutionSystem systemEntry;
static GrowList *systemList;      // the list the current System block builds

static char *dupText(const char *s)
{
  if(!s) return nullptr;
  char *t = (char *)Malloc(strlen(s) + 1);
  strcpy(t, s);
  return t;
}

static void freeSystem(ResolutionSystem *s)
{
  Free(s->Name);
  List_Delete(s->Formulations);
  List_Delete(s->Frequencies);
  Free(s->SolverOptionsFile);
  Free(s->MeshName);
  Free(s->AdaptationFile);
  List_Delete(s->OriginSystems);
  Free(s->DestinationSystemName);
}

static void freeSystems(GrowList *l)
{
  for(int k = 0; k < List_Count(l); k++) freeSystem((ResolutionSystem *)List_ElementPtr(l, k));
  List_Delete(l);
}

static void freeOperations(GrowList *l) { OpItem_FreeList(l); }

static void freeResolution(Resolution *r)
{
  Free(r->Name);
  freeSystems(r->Systems);
  freeOperations(r->Operations);
}

static ResolutionSystem newSystem()
{
  ResolutionSystem s{};
  s.Type = 1;
  s.DestinationSystem = -1;
  return s;
}

static ResolutionSystem copySystem(const ResolutionSystem *s)
{
  ResolutionSystem c = *s;
  c.Name = dupText(s->Name);
  c.Formulations = s->Formulations ? List_Clone(s->Formulations) : nullptr;
  c.Frequencies = s->Frequencies ? List_Clone(s->Frequencies) : nullptr;
  c.SolverOptionsFile = dupText(s->SolverOptionsFile);
  c.MeshName = dupText(s->MeshName);
  c.AdaptationFile = dupText(s->AdaptationFile);
  c.OriginSystems = s->OriginSystems ? List_Clone(s->OriginSystems) : nullptr;
  c.DestinationSystemName = dupText(s->DestinationSystemName);
  return c;
}

void NameList_Free(GrowList *names)
{
  for(int k = 0; k < List_Count(names); k++) Free(*(char **)List_ElementPtr(names, k));
  List_Delete(names);
}

static void freeNames(GrowList *names) { NameList_Free(names); }

// A resolution an interrupted read left under construction.
void Parser_ResetRules_Resolutions()
{
  freeResolution(&resolution);
  resolution = Resolution{};
  freeSystem(&systemEntry);
  systemEntry = ResolutionSystem{};
  freeSystems(systemList);
  systemList = nullptr;
  Parser_ResetRules_Operations();
}

// Problem_FreeResolutions: what the Resolution rows own (Problem_Free).
void Problem_FreeResolutions()
{
  for(int i = 0; i < List_Count(Problem_S.Resolution); i++)
    freeResolution((Resolution *)List_ElementPtr(Problem_S.Resolution, i));
}

void Resolution_SectionBegin()
{
  if(!Problem_S.Resolution) Problem_S.Resolution = List_Create(10, 5, sizeof(Resolution));
}

void Resolution_Begin()
{
  freeResolution(&resolution);
  resolution = Resolution{};
}

void Resolution_Name(char *name)
{
  Check_NameNotDefined("Resolution", Problem_S.Resolution, name, Cmp_ResolutionName);
  Free(resolution.Name);
  resolution.Name = name;
}

// A later lookup by name needs one: an unnamed resolution is an error, not kept.
void Resolution_End()
{
  if(!resolution.Name) {
    Parser_ErrorFormat("Missing Name in Resolution");
    freeResolution(&resolution);
  }
  else
    List_Add(Problem_S.Resolution, &resolution);
  resolution = Resolution{};
}

void Resolution_SystemsBegin()
{
  freeSystems(systemList);
  systemList = List_Create(6, 6, sizeof(ResolutionSystem));
}

// The new list replaces the one of an earlier System block; operations already read keep
// the indices they got.
void Resolution_SystemsEnd()
{
  freeSystems(resolution.Systems);
  resolution.Systems = systemList;
  systemList = nullptr;
}

void System_Begin()
{
  freeSystem(&systemEntry);
  systemEntry = newSystem();
}

// A name the block already holds continues that system: the entry restarts from a copy.
void System_Name(char *name)
{
  int k = List_FindIndexLinear(systemList, name, Cmp_SystemName);
  if(k >= 0) {
    freeSystem(&systemEntry);
    systemEntry = copySystem((ResolutionSystem *)List_ElementPtr(systemList, k));
    Free(name);
    return;
  }
  Free(systemEntry.Name);
  systemEntry.Name = name;
}

void System_Type(char *name)
{
  int notFound;
  int code = Kw_CodeOfName(Kw_SystemTypes, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(Kw_SystemTypes);
    Parser_ErrorFormat("Unknown type of System: %s", name);
  }
  else
    systemEntry.Type = code;
  Free(name);
}

void System_Formulations(GrowList *names)
{
  GrowList *indices = List_Create(List_Count(names) + 1, 5, sizeof(int));
  for(int k = 0; k < List_Count(names); k++) {
    const char *n = *(char **)List_ElementPtr(names, k);
    int i = List_FindIndexLinear(Problem_S.Formulation, n, Cmp_FormulationName);
    if(i < 0)
      Parser_ErrorFormat("Unknown Formulation: %s", n);
    else
      List_Add(indices, &i);
  }
  freeNames(names);
  List_Delete(systemEntry.Formulations);
  systemEntry.Formulations = indices;
}

void System_NameOfMesh(char *file)
{
  Free(systemEntry.MeshName);
  systemEntry.MeshName = file;
}

// Only systems already stored in this block can be origins (not the entry itself).
void System_OriginSystems(GrowList *names)
{
  if(!systemEntry.OriginSystems) systemEntry.OriginSystems = List_Create(5, 5, sizeof(int));
  for(int k = 0; k < List_Count(names); k++) {
    const char *n = *(char **)List_ElementPtr(names, k);
    int i = List_FindIndexLinear(systemList, n, Cmp_SystemName);
    if(i < 0)
      Parser_ErrorFormat("Unknown System: %s", n);
    else
      List_Add(systemEntry.OriginSystems, &i);
  }
  freeNames(names);
}

void System_DestinationSystem(char *name)
{
  Free(systemEntry.DestinationSystemName);
  systemEntry.DestinationSystemName = name;
}

void System_Frequency(GrowList *values)
{
  systemEntry.Type = 2;
  List_Delete(systemEntry.Frequencies);
  systemEntry.Frequencies = values;
}

void System_Solver(char *file)
{
  Free(systemEntry.SolverOptionsFile);
  systemEntry.SolverOptionsFile = file;
}

// Stored by name: a system of that name is overwritten in place (keeping its index).
void System_End()
{
  if(!systemEntry.Name) {
    Parser_ErrorFormat("Missing Name in System");
    freeSystem(&systemEntry);
  }
  else {
    int k = List_FindIndexLinear(systemList, systemEntry.Name, Cmp_SystemName);
    if(k >= 0) {
      freeSystem((ResolutionSystem *)List_ElementPtr(systemList, k));
      List_Write(systemList, k, &systemEntry);
    }
    else
      List_Add(systemList, &systemEntry);
  }
  systemEntry = ResolutionSystem{};
}

// The systems that operation names resolve against: those of the resolution being read.
GrowList *Resolution_CurrentSystems() { return resolution.Systems; }

// The top-level operation list replaces an earlier one.
void Resolution_Operations(GrowList *operations)
{
  freeOperations(resolution.Operations);
  resolution.Operations = operations;
}
