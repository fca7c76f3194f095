// language/ProblemReader.h: the reader state shared by the scanner, the grammar and the reader
// (not for other subsystems). Every file is read once into memory; the scanner takes its input
// from the source on top of the include stack, and loops, If-skipping and Include resumption
// jump by byte offsets within a source, with exact line numbers.
#ifndef KESTRUM_PROBLEMREADER_H
#define KESTRUM_PROBLEMREADER_H

#include <cstddef>
#include <string>

enum { PARSER_MAX_INCLUDE_DEPTH = 64, PARSER_MAX_LOOPS = 100 };

// Position just after a token: byte offset in the current source and line there.
struct Parser_Position {
  size_t Offset;
  long Line;
};

// Parser_ErrorFormat: "'%s', line %ld : %s" with the current file and line (Msg_Error); sets
// the error flag, after which the scanner ends the input.
void Parser_ErrorFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Parser_Error: the parser's report, "'%s', line %ld : %s (%s)" with the current token's text;
// silent when an error was already reported (the parse is then only unwinding).
void Parser_Error(const char *message);
// Parser_HasError: 1 once an error was reported in this read.
int Parser_HasError();
// Parser_FileName / Parser_Line: the file being read and its current line.
const char *Parser_FileName();
long Parser_Line();

// --- scanner side (ProLexer.l) ----------------------------------------------------------
// Lex_Input: copies up to max bytes of the current source from its cursor; 0 at its end.
size_t Lex_Input(char *buffer, size_t max);
// Lex_AdvanceLines: the scanner consumed n newlines.
void Lex_AdvanceLines(long n);
// Lex_TokenScanned: the scanner consumed len bytes (every rule, skipped text included).
void Lex_TokenScanned(size_t len);
// Lex_TokenReturned: a token goes to the parser; its end is remembered (and the one before).
void Lex_TokenReturned();
// Lex_EndOfSource: at the end of a source; 1 when an includer resumes (scanning goes on).
int Lex_EndOfSource();
// Lex_Restart: the scanner drops its buffered input (defined in ProLexer.l).
void Lex_Restart();

// --- grammar side (ProParser.y) ---------------------------------------------------------
// Parser_ResumePoint: the position after the last token the grammar has used: the end of the
// token before the look-ahead when one was read (lookaheadRead), else the last token's end.
Parser_Position Parser_ResumePoint(int lookaheadRead);
// Parser_JumpTo: the scanner goes on at a position of the current source.
void Parser_JumpTo(Parser_Position position);
// Parser_Include: reads the named file (relative to the current file's directory) at this
// point; the includer resumes at the line after `after`. Errors: "Unable to open file '%s'",
// "Too many nested Includes (%d)".
void Parser_Include(const char *name, Parser_Position after);
// Parser_SkipUntil: skips from `from` past the closing word matching at depth 0 (opening words
// nest), ignoring strings, comments and partial words; the scanner goes on after it.
// Errors: "Unexpected end of file" (with the line where the skip started).
void Parser_SkipUntil(Parser_Position from, const char *opening, const char *closing);
// Parser_SourceSerial: identity of the current source (a loop must close in its own file).
long Parser_SourceSerial();

// Loop statements (For/EndFor), executed while parsing.
void Loop_Begin(double from, double to, double step, const char *variable, int lookaheadRead);
// Loop_End: gives 1 when the loop jumps back (the caller drops its look-ahead).
int Loop_End();
// If statement: a false condition skips to the matching EndIf.
void Parser_If(double condition, int lookaheadRead);

// Read(x) from standard input; hasDefault selects the [default] form.
void Parser_ReadConstant(const char *name, int hasDefault, double defaultValue);

// Parser_ToInt: a number as an int, truncated toward zero; a value that is not finite or is
// outside the int range is the error "Value %g out of integer range" and gives 0.
int Parser_ToInt(double value);

// kestrum_yyparse (generated): 0 accepted, 1 syntax error, 2 memory exhausted.
int kestrum_yyparse();
int kestrum_yylex();
extern char *kestrum_yytext;

#endif
