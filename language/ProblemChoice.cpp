// language/ProblemChoice.cpp: the interactive checker and the choice of the resolution and
// post-operations to run.
// Reads:  Problem_S.Resolution and Problem_S.PostOperation (row names); standard input.
// Writes: the caller's name slots with copies of the rows' names (the caller frees them: the
//         problem structure frees its own names with itself).
// Errors: Msg_Error "Unknown Resolution" / "Unknown PostOperation"; an empty list is a warning.
// With a OneLab client the names go to the front end as the choices of a string constant,
// and its value is the choice: a new string, owned by the slot like the others.
#include "ProblemChoice.h"
#include "Constants.h"
#include "ProblemPrint.h"
#include "ProblemStructure.h"
#include "common/Malloc.h"
#include "common/Message.h"
#include "common/OnelabExchange.h"
#include "common/SocketLink.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

// Reads one whole console line and gives its leading integer; 0 for a line that starts with no
// number, -1 at the end of the input (which is never a valid choice). A long line is consumed
// whole, so nothing of it leaks into the next read.
static int readConsoleChoice()
{
  std::string line;
  if(!std::getline(std::cin, line)) return -1;
  return atoi(line.c_str());
}

int Problem_PrintSection(int section)
{
  static void (*const printers[])() = {
    Print_Constants,  Print_Group,       Print_Expression,    Print_Constraint,
    Print_Jacobian,   Print_Integration, Print_FunctionSpace, Print_Formulation,
    Print_Resolution, Print_PostProcessing, Print_PostOperation,
  };
  if(section < 0 || section > 10) return 1;
  printers[section]();
  return 0;
}

void Problem_InteractiveCheck()
{
  for(;;) {
    Msg_Info("Checking");
    Msg_Raw("(1) Constants        (2) Groups          (3) Functions\n");
    Msg_Raw("(4) Constraints      (5) Jacobians       (6) Integrations\n");
    Msg_Raw("(7) FunctionSpaces   (8) Formulations    (9) Resolution\n");
    Msg_Raw("(10) PostProcessings (11) PostOperations (other) Quit\n");
    Msg_Raw("Choice: ");
    int choice = readConsoleChoice();
    if(choice < 1 || Problem_PrintSection(choice - 1)) break;
  }
  Msg_Raw("E n d C h e c k i n g\n");
}

// One list of named rows (each row begins with its name pointer).
struct ChoiceKind {
  GrowList *list;
  const char *none;       // warning for an empty list
  const char *available;  // listing title
  const char *unknown;    // error for an invalid choice
  int optionIndex;        // option-text index for a monitor
  const char *shared;     // name of the constant shared with a OneLab front end
  const char *label;      // its label there
  const char *path;       // its path there, after the client's name
};

static const char *rowName(GrowList *list, int i)
{
  return *(char **)List_ElementPtr(list, i);
}

// The names go to the OneLab front end as a string constant whose choices they are; the
// front end's value comes back as a new string (the caller's from then on).
static char *shareChoices(const ChoiceKind &kind)
{
  OnelabNumberAttributes numbers;
  OnelabTextAttributes text;
  std::vector<std::string> &choices = text["Choices"];
  for(int i = 0; i < List_Count(kind.list); i++) choices.push_back(rowName(kind.list, i));
  text["Label"].push_back(kind.label);
  text["Path"].push_back(std::string(Msg_OnelabClientName()) + kind.path);
  Constant c = {(char *)kind.shared, CONSTANT_STRING, {0.}};
  c.Value.Char = Malloc_CopyString(rowName(kind.list, 0));
  Msg_ShareOnelabConstant(&c, numbers, text);
  return c.Value.Char;
}

// Lists and chooses; gives the chosen row number from 1, or 0 when nothing was chosen. With
// a OneLab client the front end chooses: *shared receives its value (choose 1 only).
static int chooseRow(const ChoiceKind &kind, int choose, int number, char **shared)
{
  int quiet = choose && (Msg.socketClient || Msg.onelabClient);
  int count = List_Count(kind.list);
  if(!count) {
    Msg_Warning("%s", kind.none);
    return 0;
  }
  int k;
  if(number < 0)
    k = -number;
  else {
    if(!quiet) Msg_Info("%s", kind.available);
    for(int i = 0; i < count; i++) {
      if(!quiet) Msg_Raw("(%d) %s\n", i + 1, rowName(kind.list, i));
      if(Msg.socketClient) Msg_SendOptionText(kind.optionIndex, rowName(kind.list, i));
    }
    if(Msg.onelabClient) {
      char *value = shareChoices(kind);
      if(choose) *shared = value;
      else Free(value);
      return 0;
    }
    if(!choose) return 0;
    Msg_Raw("Choice: ");
    k = readConsoleChoice();
  }
  if(k >= 1 && k <= count) return k;
  if(choose) Msg_Error("%s", kind.unknown);
  return 0;
}

void Problem_ChooseResolution(int choose, int number, char **name)
{
  ChoiceKind kind = {Problem_S.Resolution, "No Resolution available", "Available Resolutions",
                     "Unknown Resolution", 1, "ResolutionChoices", "Resolution", "/1"};
  char *shared = nullptr;
  int k = chooseRow(kind, choose, number, &shared);
  // The front end's name is taken as it comes; a wrong one fails when it is looked up.
  if(shared) {
    Free(*name);
    *name = shared;
  }
  else if(k) {
    Free(*name);
    *name = Malloc_CopyString(rowName(kind.list, k - 1));
  }
}

int Problem_SplitChoices(const char *value, char **names)
{
  int n = 0;
  const char *piece = value;
  while(n < PROBLEM_MAX_CHOICES) {
    const char *end = strchr(piece, ',');
    const char *stop = end ? end : piece + strlen(piece);
    const char *a = piece, *b = stop;
    while(a < b && *a == ' ') a++;
    while(b > a && b[-1] == ' ') b--;
    char *name = (char *)Malloc((size_t)(b - a) + 1);
    memcpy(name, a, (size_t)(b - a));
    name[b - a] = '\0';
    names[n++] = name;
    if(!end) break;
    piece = end + 1;
  }
  names[n] = nullptr;
  return n;
}

// The choice replaces the names given before it.
static void clearNames(char **names)
{
  for(int i = 0; names[i]; i++) {
    Free(names[i]);
    names[i] = nullptr;
  }
}

void Problem_ChoosePostOperations(int choose, int number, char **names)
{
  ChoiceKind kind = {Problem_S.PostOperation, "No PostOperation available",
                     "Available PostOperations", "Unknown PostOperation", 2,
                     "PostOperationChoices", "Post-processing", "/2"};
  char *shared = nullptr;
  int k = chooseRow(kind, choose, number, &shared);
  if(shared) {
    // A front end chooses several, separated by commas; the pieces are new strings.
    clearNames(names);
    Problem_SplitChoices(shared, names);
    Free(shared);
  }
  else if(k) {
    clearNames(names);
    names[0] = Malloc_CopyString(rowName(kind.list, k - 1));
    names[1] = nullptr;
  }
}
