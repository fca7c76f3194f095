// language/ProblemRead.cpp: the problem reader: files read once into memory, the include
// stack, jumps of loops and If-skipping by byte offsets, the error reports of the parser frame.
// State:  the source stack (path, text, cursor, serial); the current line; the ends of the
//         last two tokens handed to the parser; the loop stack; the error flag of the read.
// Errors: "'%s', line %ld : %s" for every problem-file error (Msg_Error), syntax errors with
//         " (%s)" and the token; "Unable to open file '%s'" and "'%s' is not a regular file"
//         bare for the main file.
#include "Constants.h"
#include "ParserActions.h"
#include "ProblemReader.h"
#include "ProblemStructure.h"
#include "common/Message.h"
#include "common/OsServices.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

void Lex_Destroy();

struct Source {
  std::string Path;        // as shown in messages
  std::string Text;        // the whole file
  size_t Cursor;           // next byte the scanner reads
  long Serial;             // identity of this reading of the file
  Parser_Position Resume;  // where the includer goes on (unused for the main file)
};

struct LoopEntry {
  double Value, End, Step;
  std::string Variable;    // empty for a loop without variable
  Parser_Position Body;    // just after the loop header
  long Serial;             // the source holding the loop
};

static std::vector<Source> sources;
static long nextSerial = 0;
static long line = 1;
static size_t offset = 0;              // just after the last byte the scanner consumed
static Parser_Position lastToken = {0, 1}, previousToken = {0, 1};
static int errorFlag = 0;
static std::vector<LoopEntry> loops;   // the open loops, innermost last
static int parseDepth = 0;

// --- reports ------------------------------------------------------------------------------
const char *Parser_FileName() { return sources.empty() ? "" : sources.back().Path.c_str(); }
long Parser_Line() { return line; }
int Parser_HasError() { return errorFlag; }

void Parser_ErrorFormat(const char *format, ...)
{
  // Sized to the text: a message naming a long string or file name is reported whole.
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? (size_t)n : 0, '\0');
  if(n > 0) vsnprintf(&text[0], (size_t)n + 1, format, again);
  va_end(again);
  // Set first: with exit-on-error Msg_Error does not return.
  errorFlag = 1;
  Msg_Error("'%s', line %ld : %s", Parser_FileName(), line, text.c_str());
}

void Parser_Error(const char *message)
{
  if(errorFlag) return;
  errorFlag = 1;
  Msg_Error("'%s', line %ld : %s (%s)", Parser_FileName(), line, message,
            kestrum_yytext ? kestrum_yytext : "");
}

int Parser_ToInt(double value)
{
  if(!std::isfinite(value) || value >= 2147483648. || value <= -2147483649.) {
    Parser_ErrorFormat("Value %g out of integer range", value);
    return 0;
  }
  return (int)value;
}

// --- scanner input ------------------------------------------------------------------------
size_t Lex_Input(char *buffer, size_t max)
{
  if(sources.empty()) return 0;
  Source &s = sources.back();
  size_t n = s.Text.size() - s.Cursor;
  if(n > max) n = max;
  memcpy(buffer, s.Text.data() + s.Cursor, n);
  s.Cursor += n;
  return n;
}

void Lex_AdvanceLines(long n) { line += n; }
void Lex_TokenScanned(size_t len) { offset += len; }

void Lex_TokenReturned()
{
  previousToken = lastToken;
  lastToken = {offset, line};
}

long Parser_SourceSerial() { return sources.empty() ? -1 : sources.back().Serial; }

static void jump(Parser_Position p)
{
  sources.back().Cursor = p.Offset;
  offset = p.Offset;
  line = p.Line;
  lastToken = previousToken = p;
  Lex_Restart();
}

int Lex_EndOfSource()
{
  if(sources.size() <= 1) return 0;
  Parser_Position resume = sources.back().Resume;
  sources.pop_back();
  jump(resume);
  return 1;
}

Parser_Position Parser_ResumePoint(int lookaheadRead)
{
  return lookaheadRead ? previousToken : lastToken;
}

void Parser_JumpTo(Parser_Position position) { jump(position); }

// Reads a whole file; 0 when it does not open, -1 when it is no regular file.
static int readFile(const std::string &path, std::string &text)
{
  int notRegular;
  FILE *f = Os_OpenForReading(path.c_str(), "rb", &notRegular);
  if(!f) return notRegular ? -1 : 0;
  char buffer[65536];
  size_t n;
  text.clear();
  while((n = fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
  fclose(f);
  return 1;
}

// The directory part of the current file name (up to its last '/' or '\'), then name.
static std::string relativePath(const char *name)
{
  std::string current = Parser_FileName();
  size_t cut = current.find_last_of("/\\");
  return (cut == std::string::npos ? std::string() : current.substr(0, cut + 1)) + name;
}

void Parser_Include(const char *name, Parser_Position after)
{
  if(sources.size() >= PARSER_MAX_INCLUDE_DEPTH) {
    Parser_ErrorFormat("Too many nested Includes (%d)", PARSER_MAX_INCLUDE_DEPTH);
    return;
  }
  std::string path = relativePath(name);
  Msg_Info("Loading problem definition '%s'", path.c_str());
  std::string text;
  int read = readFile(path, text);
  if(read <= 0) {
    Parser_ErrorFormat(read ? OS_NOT_REGULAR_FILE : "Unable to open file '%s'", path.c_str());
    return;
  }
  // The rest of the Include's line is not read: the includer resumes at the next line.
  Source &includer = sources.back();
  size_t end = includer.Text.find('\n', after.Offset);
  Parser_Position resume = {end == std::string::npos ? includer.Text.size() : end + 1,
                            end == std::string::npos ? after.Line : after.Line + 1};
  sources.push_back(Source{path, std::move(text), 0, nextSerial++, resume});
  jump({0, 1});
}

// --- skipping ------------------------------------------------------------------------------
static int isWordChar(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

// 1 when word stands at i as a whole word.
static int wordAt(const std::string &t, size_t i, const char *word)
{
  size_t n = strlen(word);
  if(t.compare(i, n, word) != 0) return 0;
  if(i > 0 && isWordChar(t[i - 1])) return 0;
  if(i + n < t.size() && isWordChar(t[i + n])) return 0;
  return 1;
}

void Parser_SkipUntil(Parser_Position from, const char *opening, const char *closing)
{
  const std::string &t = sources.back().Text;
  size_t i = from.Offset;
  long l = from.Line;
  int depth = 0;
  while(i < t.size()) {
    char c = t[i];
    if(c == '\n') {
      l++;
      i++;
    }
    else if(c == '"') {  // strings are passed over whole, counting their newlines
      for(i++; i < t.size() && t[i] != '"'; i++)
        if(t[i] == '\n') l++;
      i++;
    }
    else if(c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      size_t e = t.find("*/", i + 2);
      size_t stop = e == std::string::npos ? t.size() : e + 2;
      for(; i < stop; i++)
        if(t[i] == '\n') l++;
    }
    else if(c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while(i < t.size() && t[i] != '\n') i++;
    }
    else if(wordAt(t, i, closing)) {
      i += strlen(closing);
      if(!depth--) {
        jump({i, l});
        return;
      }
    }
    else if(opening && wordAt(t, i, opening)) {
      i += strlen(opening);
      depth++;
    }
    else if(isWordChar(c)) {
      while(i < t.size() && isWordChar(t[i])) i++;  // a word that is neither: past it whole
    }
    else
      i++;
  }
  line = from.Line;  // the message names the line where the skip started
  Parser_ErrorFormat("Unexpected end of file");
}

// --- loops and conditionals -----------------------------------------------------------------
void Loop_Begin(double from, double to, double step, const char *variable, int lookaheadRead)
{
  if(step == 0. || std::isnan(step) || std::isnan(from) || std::isnan(to) ||
     from + step == from) {
    Parser_ErrorFormat("Wrong increment in '%g : %g : %g'", from, to, step);
    return;
  }
  if(variable) Constant_SetNumber(variable, from);
  Parser_Position body = Parser_ResumePoint(lookaheadRead);
  int skipped = step > 0. ? from > to : to > from;
  if(skipped) {
    Parser_SkipUntil(body, "For", "EndFor");
    return;
  }
  if(loops.size() + 1 >= PARSER_MAX_LOOPS) {
    Parser_ErrorFormat("Reached maximum number of imbricated loops");
    return;
  }
  loops.push_back(LoopEntry{from, to, step, variable ? variable : "", body, Parser_SourceSerial()});
}

int Loop_End()
{
  if(loops.empty() || loops.back().Serial != Parser_SourceSerial()) {
    Parser_ErrorFormat("Invalid For/EndFor loop");
    return 0;
  }
  LoopEntry &loop = loops.back();
  double next = loop.Value + loop.Step;
  int goesOn = loop.Step > 0. ? next <= loop.End : next >= loop.End;
  if(!goesOn) {
    loops.pop_back();
    return 0;
  }
  loop.Value = next;
  if(!loop.Variable.empty()) {
    if(!Constant_Find(loop.Variable.c_str()))
      Parser_ErrorFormat("Unknown For/EndFor loop control variable %s", loop.Variable.c_str());
    Constant_SetNumber(loop.Variable.c_str(), next);
  }
  jump(loop.Body);
  return 1;
}

void Parser_If(double condition, int lookaheadRead)
{
  if(condition == 0.) Parser_SkipUntil(Parser_ResumePoint(lookaheadRead), "If", "EndIf");
}

// --- console input -------------------------------------------------------------------------
void Parser_ReadConstant(const char *name, int hasDefault, double defaultValue)
{
  if(hasDefault)
    Msg_Info("[<return>=%g] ? ", defaultValue);
  else
    Msg_Info("? ");
  std::string input;
  if(!std::getline(std::cin, input)) {
    if(hasDefault)
      Constant_SetNumber(name, defaultValue);
    else
      Parser_ErrorFormat("End of input while reading '%s'", name);
    return;
  }
  if(!input.empty() && input.back() == '\r') input.pop_back();
  Constant_SetNumber(name, hasDefault && input.empty() ? defaultValue : atof(input.c_str()));
}

// --- the reader ----------------------------------------------------------------------------
void Problem_Read(const char *fileName)
{
  std::string text;
  Msg_Info("Loading problem definition '%s'", fileName);
  int read = readFile(fileName, text);
  if(read <= 0) {
    Msg_Error(read ? OS_NOT_REGULAR_FILE : "Unable to open file '%s'", fileName);
    return;
  }
  errorFlag = 0;
  loops.clear();
  sources.clear();
  sources.push_back(Source{fileName, std::move(text), 0, nextSerial++, {0, 1}});
  jump({0, 1});
  Parser_ResetRules();
  parseDepth++;
  kestrum_yyparse();
  parseDepth--;
  Parser_ResetRules();  // lists an interrupted rule still held
  sources.clear();
  loops.clear();
  Lex_Destroy();
}

void Problem_ResetConstants() { Constant_ClearAll(); }
