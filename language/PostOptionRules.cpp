// language/PostOptionRules.cpp: the options of a post-operation item (file, format, depth, iso
// values, legends, time steps, ...) and the Header, Footer and Format strings with their tags.
// State:  the item under construction (PostOperationRules.cpp); the text and tags of the format
//         string being read.
// Writes: the parsed value format string to standard output ("--> string:", "--> tags:").
// Errors: "Unknown PostProcessing Format: %s", "Unknown Adaptation method: %s", "Unknown Sort
//         method: %s", "Wrong Dimension in Print", "Bad Target value", "Expected 3n coordinates,
//         got %d", "Unknown Tag in Format: %s", each with file and line.
#include "KeywordTables.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "common/Malloc.h"
#include "common/Message.h"

#include <cstdio>
#include <cstring>
#include <string>

static std::string formatText;
static GrowList *formatTags;           // of PostTagPosition, while a format string is read

static void deleteLists(GrowList **lists, int n)
{
  for(int k = 0; k < n; k++) {
    List_Delete(lists[k]);
    lists[k] = nullptr;
  }
}

void PostItem_FreeOptions(PostSubOperation *s)
{
  Free(s->FileName);
  Free(s->NewCoordinatesFile);
  Free(s->SendToServer);
  Free(s->ValueName);
  s->FileName = s->NewCoordinatesFile = s->SendToServer = s->ValueName = nullptr;
  GrowList *lists[] = {s->HeaderText, s->HeaderTags, s->FormatText, s->FormatTags, s->FooterText,
                       s->FooterTags, s->TimeSteps, s->Values, s->IsoValues, s->Frequencies,
                       s->ChangeOfValues, s->EvaluationPoints};
  deleteLists(lists, (int)(sizeof lists / sizeof lists[0]));
  s->HeaderText = s->HeaderTags = s->FormatText = s->FormatTags = s->FooterText = s->FooterTags = nullptr;
  s->TimeSteps = s->Values = s->IsoValues = s->Frequencies = s->ChangeOfValues = s->EvaluationPoints = nullptr;
}

// Every item's options start from these, the format strings included: an item without a
// Format string must not write with the value format of some earlier item.
void PostItem_OptionsBegin()
{
  PostSubOperation *s = PostItem_Working();
  PostItem_FreeOptions(s);
  s->Target = -1.0;
  s->Depth = 1;
  s->Skin = s->Smoothing = s->Comma = s->Adapt = s->Sort = s->Iso = 0;
  s->Dimension = 4;
  s->HarmonicToTime = 1;
  s->NoNewLine = s->NoTitle = s->DecomposeInSimplex = s->NewCoordinates = 0;
  s->ValueIndex = 0;
  s->ChangeOfCoordinates[0] = s->ChangeOfCoordinates[1] = s->ChangeOfCoordinates[2] = -1;
  s->Legend = 0;
  s->LegendPosition[0] = s->LegendPosition[1] = s->LegendPosition[2] = 0.;
  s->StoreIndex = -1;
  s->LastTimeStepOnly = s->AppendTimeStepToFileName = 0;
  s->OverrideTimeStepValue = -1;
  s->TimeStepsGiven = 0;
  s->FileMode = 0;
  s->TimeSteps = List_Create(10, 10, sizeof(int));
  s->Values = List_Create(10, 10, sizeof(double));
  s->IsoValues = List_Create(10, 10, sizeof(double));
  s->Frequencies = List_Create(10, 10, sizeof(double));
}

void PostItem_OptionFile(int mode, char *name)
{
  const char *append = PostOperation_AppendString();
  if(append) {
    char *joined = (char *)Malloc(strlen(name) + strlen(append) + 1);
    strcpy(joined, name);
    strcat(joined, append);
    Free(name);
    name = joined;
  }
  PostSubOperation *s = PostItem_Working();
  Free(s->FileName);
  s->FileName = name;
  s->FileMode = mode;
}

// A name of a keyword table; unknown: the choices, then "<what>: <name>". -1 when unknown.
static int tableCode(const Kw_Row *table, char *name, const char *what)
{
  int notFound;
  int code = Kw_CodeOfName(table, name, &notFound);
  if(notFound) {
    Kw_PrintChoices(table);
    Parser_ErrorFormat("%s: %s", what, name);
    code = -1;
  }
  Free(name);
  return code;
}

void PostItem_OptionFormat(char *name)
{
  int code = tableCode(Kw_PostFormats, name, "Unknown PostProcessing Format");
  if(code >= 0) PostItem_Working()->Format = code;
}

void PostItem_OptionAdapt(char *name)
{
  int code = tableCode(Kw_AdaptationTypes, name, "Unknown Adaptation method");
  if(code >= 0) PostItem_Working()->Adapt = code;
}

void PostItem_OptionSort(char *name)
{
  int code = tableCode(Kw_SortTypes, name, "Unknown Sort method");
  if(code >= 0) PostItem_Working()->Sort = code;
}

void PostItem_OptionNumber(int option, double value)
{
  PostSubOperation *s = PostItem_Working();
  switch(option) {
  case POST_DEPTH: s->Depth = Parser_ToInt(value); break;
  case POST_SKIN: s->Skin = 1; break;
  case POST_SMOOTHING: s->Smoothing = 1; break;
  case POST_HARMONICTOTIME: s->HarmonicToTime = Parser_ToInt(value); break;
  case POST_COMMA: s->Comma = 1; break;
  case POST_VALUEINDEX: s->ValueIndex = Parser_ToInt(value); break;
  case POST_DIMENSION: {
    int d = Parser_ToInt(value);
    if(d < 1 || d > 3)
      Parser_ErrorFormat("Wrong Dimension in Print");
    else
      s->Dimension = d;
    break;
  }
  case POST_TARGET:
    if(value < 0.)
      Parser_ErrorFormat("Bad Target value");
    else
      s->Target = value;
    break;
  case POST_ISO: s->Iso = Parser_ToInt(value); break;
  case POST_NONEWLINE: s->NoNewLine = 1; break;
  case POST_NOTITLE: s->NoTitle = 1; break;
  case POST_DECOMPOSEINSIMPLEX: s->DecomposeInSimplex = 1; break;
  case POST_LASTTIMESTEPONLY: s->LastTimeStepOnly = 1; break;
  case POST_APPENDTIMESTEPTOFILENAME: s->AppendTimeStepToFileName = 1; break;
  case POST_OVERRIDETIMESTEPVALUE: s->OverrideTimeStepValue = Parser_ToInt(value); break;
  case POST_STORE: s->StoreIndex = Parser_ToInt(value) - 1; break;
  default: break;
  }
}

void PostItem_OptionText(int option, char *text)
{
  PostSubOperation *s = PostItem_Working();
  char **slot = option == POST_VALUENAME ? &s->ValueName : option == POST_SENDTOSERVER ? &s->SendToServer
                                                                                      : &s->NewCoordinatesFile;
  Free(*slot);
  *slot = text;
  if(option == POST_NEWCOORDINATES) s->NewCoordinates = 1;
}

static void appendDoubles(GrowList *to, GrowList *numbers)
{
  for(int k = 0; k < List_Count(numbers); k++) List_Add(to, List_ElementPtr(numbers, k));
}

// The list options add to their list; EvaluationPoints replaces it.
void PostItem_OptionList(int option, GrowList *numbers)
{
  PostSubOperation *s = PostItem_Working();
  switch(option) {
  case POST_TIMESTEP:
    for(int k = 0; k < List_Count(numbers); k++) {
      int n = Parser_ToInt(*(double *)List_ElementPtr(numbers, k));
      List_Add(s->TimeSteps, &n);
    }
    s->TimeStepsGiven = 1;
    break;
  case POST_VALUE: appendDoubles(s->Values, numbers); break;
  case POST_FREQUENCY: appendDoubles(s->Frequencies, numbers); break;
  case POST_ISOVALUES:
    s->Iso = -1;
    appendDoubles(s->IsoValues, numbers);
    break;
  case POST_EVALUATIONPOINTS:
    if(List_Count(numbers) % 3) {
      Parser_ErrorFormat("Expected 3n coordinates, got %d", List_Count(numbers));
      break;
    }
    List_Delete(s->EvaluationPoints);
    s->EvaluationPoints = numbers;
    return;
  default: break;
  }
  List_Delete(numbers);
}

void PostItem_OptionChangeOfCoordinates(int e0, int e1, int e2)
{
  PostSubOperation *s = PostItem_Working();
  s->ChangeOfCoordinates[0] = e0;
  s->ChangeOfCoordinates[1] = e1;
  s->ChangeOfCoordinates[2] = e2;
}

void PostItem_OptionChangeOfValues(GrowList *expressions)
{
  PostSubOperation *s = PostItem_Working();
  List_Delete(s->ChangeOfValues);
  s->ChangeOfValues = expressions ? expressions : List_Create(1, 5, sizeof(int));
}

void PostItem_OptionLegend(int kind, int hasPosition, double x, double y, double z)
{
  PostSubOperation *s = PostItem_Working();
  s->Legend = kind;
  s->LegendPosition[0] = hasPosition ? x : 100000.;
  s->LegendPosition[1] = hasPosition ? y : 30.;
  s->LegendPosition[2] = hasPosition ? z : 66574.;
}

// --- format strings ------------------------------------------------------------------------------
// The tags of a format string an interrupted read left open.
void PostItem_ResetFormat()
{
  formatText.clear();
  List_Delete(formatTags);
  formatTags = nullptr;
}

void PostItem_FormatBegin()
{
  formatText.clear();
  List_Delete(formatTags);
  formatTags = List_Create(5, 5, sizeof(PostTagPosition));
}

static int isTagDelimiter(char c) { return c && strchr(" \t\n-+*%><|&$'\\/{}()[]!,^.;~#`:", c) != nullptr; }

// A "%" starts a tag whose name runs to the next delimiter; neither enters the text, the tag
// records where its value goes.
void PostItem_FormatString(char *text)
{
  for(size_t i = 0; text[i];) {
    if(text[i] != '%') {
      formatText += text[i++];
      continue;
    }
    size_t start = ++i;
    while(text[i] && !isTagDelimiter(text[i])) i++;
    std::string name(text + start, i - start);
    int notFound;
    int code = Kw_CodeOfName(Kw_PostTags, name.c_str(), &notFound);
    if(notFound) {
      Kw_PrintChoices(Kw_PostTags);
      Parser_ErrorFormat("Unknown Tag in Format: %s", name.c_str());
      break;
    }
    PostTagPosition tag = {(int)formatText.size(), code};
    List_Add(formatTags, &tag);
  }
  Free(text);
}

void PostItem_FormatEnd(int which)
{
  PostSubOperation *s = PostItem_Working();
  GrowList *chars = List_Create((int)formatText.size() + 1, 10, sizeof(char));
  for(char c : formatText) List_Add(chars, &c);
  GrowList **textSlot = which == POST_FORMAT_HEADER ? &s->HeaderText
                        : which == POST_FORMAT_FOOTER ? &s->FooterText : &s->FormatText;
  GrowList **tagSlot = which == POST_FORMAT_HEADER ? &s->HeaderTags
                       : which == POST_FORMAT_FOOTER ? &s->FooterTags : &s->FormatTags;
  List_Delete(*textSlot);
  List_Delete(*tagSlot);
  *textSlot = chars;
  *tagSlot = formatTags;
  formatTags = nullptr;
  if(which != POST_FORMAT_VALUE) return;
  printf("--> string: \"");
  for(char c : formatText) printf("%c", c);
  printf("\"\n--> tags: ");
  for(int k = 0; k < List_Count(*tagSlot); k++) {
    PostTagPosition *t = (PostTagPosition *)List_ElementPtr(*tagSlot, k);
    printf("%d:%d ", t->Position, t->Tag);
  }
  printf("\n");
  fflush(stdout);
}
