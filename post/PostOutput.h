// post/PostOutput.h: the output file of one print (File, File > and File >>).
#ifndef KESTRUM_POSTOUTPUT_H
#define KESTRUM_POSTOUTPUT_H

#include <cstdio>
#include <string>

// Pos_OutputFileName: FileOut after the problem directory unless it starts with '/', '\' or a
// drive letter and a colon; with AppendTimeStep, "_%03d" of TimeStep at the very end; whole,
// of any length.
std::string Pos_OutputFileName(const char *FileOut, int AppendTimeStep, int TimeStep);

// Pos_OpenOutput: opens the output of a print; FileMode 0 truncates ("          > '%s'"),
// 1 appends, 2 appends after two empty lines ("         >> '%s'"; none in an empty file); no
// FileOut: standard output.
// Returns 1 with a file open, 0 for standard output, -1 after Msg_Error "Unable to open file
// '%s'" (the output is then standard output).  State: PostOutput.File, FileName, NewFile.
int Pos_OpenOutput(const char *FileOut, int FileMode, int AppendTimeStep, int TimeStep);

// Pos_OutputEmptyAtOpening: 1 when the file of the print in hand held nothing when it was
// opened (a new file, or File > or File >> of an empty or missing one), else 0 (and for
// standard output). What goes in front of a file (the mesh of a mesh-based view) goes there
// only then.  State: set by Pos_OpenOutput.
int Pos_OutputEmptyAtOpening();

// Pos_ReopenOutputForUpdate: the file of the print in hand as a stream that writes at any
// position (binary records patched once written), placed where the print began: the empty
// lines File >> put there are written over. A file opened for appending is flushed, closed and
// opened again "r+b" under its name; a new file (its temporary) is flushed and kept.
// Returns the stream (also PostOutput.File); null without a file, or after Msg_Error "Unable
// to write file '%s'" or "Unable to open file '%s'" (the output is then standard output).
FILE *Pos_ReopenOutputForUpdate();

// Pos_CloseOutput: closes the file (standard output is flushed); the output becomes standard
// output again.  Returns 0, or -1 after Msg_Error "Unable to write file '%s'".
int Pos_CloseOutput();

#endif
