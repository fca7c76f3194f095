// geometry/MshText.h: line and number reading shared by the readers of mesh, adaptation and
// pre-processing files.
// Lines are read 256 bytes at a time; a section ends at the next line starting with "$".
#ifndef KESTRUM_MSHTEXT_H
#define KESTRUM_MSHTEXT_H

#include <cstdio>

enum { GEO_LINE_SIZE = 256 };

// Geo_ReadLine: the next line (at most 255 characters and its end of line).
// Out: Line.  Returns 1, or 0 at end of file.
int Geo_ReadLine(FILE *File, char *Line);

// Geo_SkipToNextSection: skips lines up to and including the next one starting with "$".
// On failure: Msg_Error("Prematured end of file") at end of file, returns -1.
int Geo_SkipToNextSection(FILE *File);

// Geo_ReadCountLine: the next line read as one int (a section's count).
// On failure: Msg_Error("Prematured end of file") when the line is missing or holds no number,
//        returns -1 and *Count is not written.
int Geo_ReadCountLine(FILE *File, int *Count);

// Geo_FileRecordBound: how many records of at least 4 bytes the rest of a file can hold (a
// fixed large bound for a stream that is not a regular file); counts read from a file reserve
// no more than this, so a wrong count cannot claim memory.
int Geo_FileRecordBound(FILE *File);

// Geo_ScanInt / Geo_ScanDouble: the next whitespace-separated number of the stream, as "%d"
// and "%lf" read it. Returns 1, or 0 when no number can be read (end of file, another
// character, an int out of range); nothing is reported.
int Geo_ScanInt(FILE *File, int *Value);
int Geo_ScanDouble(FILE *File, double *Value);

#endif
