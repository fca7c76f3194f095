// geometry/MshText.cpp: line and number reading of the mesh text formats.
// Reads:   the stream passed in.  Writes: nothing global.
// Errors:  "Prematured end of file" where a line or count is missing.
#include "MshText.h"
#include "common/Message.h"

#include <sys/stat.h>
#include <climits>
#include <cstdlib>
#include <cstring>

int Geo_ReadLine(FILE *File, char *Line)
{
  return fgets(Line, GEO_LINE_SIZE, File) ? 1 : 0;
}

int Geo_SkipToNextSection(FILE *File)
{
  char line[GEO_LINE_SIZE];
  // The "$" line that ends the loop is consumed, typically the section's closing line, so
  // Geo_ReadFile goes on with the line after it.
  do {
    if(!Geo_ReadLine(File, line)) {
      Msg_Error("Prematured end of file");
      return -1;
    }
  } while(line[0] != '$');
  return 0;
}

int Geo_ReadCountLine(FILE *File, int *Count)
{
  char line[GEO_LINE_SIZE];
  if(!Geo_ReadLine(File, line) || sscanf(line, "%d", Count) != 1) {
    Msg_Error("Prematured end of file");
    return -1;
  }
  return 0;
}

int Geo_FileRecordBound(FILE *File)
{
  struct stat st;
  if(!File || fstat(fileno(File), &st) || !S_ISREG(st.st_mode)) return 1 << 20;
  long position = ftell(File);
  long long left = (long long)st.st_size - (position > 0 ? position : 0);
  // Rounded up past a partial record, so the bound is at least 1 even at end of file: 10 bytes
  // left give 3.
  long long bound = left / 4 + 1;
  return bound > INT_MAX ? INT_MAX : (int)bound;
}

// First character after blanks and ends of line, EOF at the end.
static int skipBlanks(FILE *File)
{
  int c;
  // The unlocked read takes no stream lock, so no other thread may use File meanwhile.
  do c = getc_unlocked(File);
  while(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
  return c;
}

int Geo_ScanInt(FILE *File, int *Value)
{
  int c = skipBlanks(File), negative = 0;
  if(c == '-' || c == '+') {
    negative = c == '-';
    c = getc_unlocked(File);
  }
  if(c < '0' || c > '9') {
    if(c != EOF) ungetc(c, File);
    return 0;
  }
  long long v = 0;
  for(; c >= '0' && c <= '9'; c = getc_unlocked(File)) {
    v = 10 * v + (c - '0');
    // Tested per digit so that a long run cannot overflow v; 2147483648 passes here because it is
    // valid after a minus sign.
    if(v > 2147483648ll) return 0;
  }
  // The delimiter goes back, so after "12\n" a following Geo_ReadLine gets the rest of that line.
  if(c != EOF) ungetc(c, File);
  if(negative) v = -v;
  if(v > 2147483647ll) return 0;
  *Value = (int)v;
  return 1;
}

int Geo_ScanDouble(FILE *File, double *Value)
{
  char text[80];
  int n = 0, c = skipBlanks(File);
  // Letters other than e and E end the text, so "nan" and "inf" leave n at 0 and are refused.
  while(c != EOF && n < (int)sizeof(text) - 1 &&
        ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) {
    text[n++] = (char)c;
    c = getc_unlocked(File);
  }
  if(c != EOF) ungetc(c, File);
  text[n] = 0;
  if(!n) return 0;
  char *end;
  double v = strtod(text, &end);
  // The whole text must convert: "1.5-3" stops at the second sign and fails.
  if(*end) return 0;
  *Value = v;
  return 1;
}
