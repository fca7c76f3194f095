// tests/Legacy/ResultFileTestSupport.h: the solution blocks of a text .res file, read back by
// the tests of whole runs. A block is "$Solution", a header line "number time imaginary-time
// step", one line per entry of the vector (Kestrum: re im; Kestrum-real: one number) and
// "$EndSolution"; the vector ends at the first line that starts with '$'.
#ifndef KESTRUM_RESULTFILETESTSUPPORT_H
#define KESTRUM_RESULTFILETESTSUPPORT_H

#include "SolverRun.h"

struct Test_ResultBlock {
  std::string header;                      // the header line as written, for byte comparisons
  std::vector<double> headerNumbers;       // its numbers
  int number = -1, step = -1;              // from a header of four numbers, else -1 and NaN
  double time = NAN, imaginaryTime = NAN;
  std::vector<std::vector<double>> lines;  // the numbers of each line of the vector
  std::vector<double> values;              // all of them in order
};

inline std::vector<double> Test_NumbersOf(const std::string &line)
{
  std::vector<double> v;
  std::stringstream s(line);
  for(double d; s >> d;) v.push_back(d);
  return v;
}

// The blocks of the file at Path in order; none when it cannot be read.
inline std::vector<Test_ResultBlock> Test_ReadResultBlocks(const std::string &path)
{
  std::vector<Test_ResultBlock> blocks;
  std::stringstream s(readFile(path));
  std::string line;
  while(std::getline(s, line)) {
    if(line.compare(0, 9, "$Solution")) continue;
    Test_ResultBlock b;
    std::getline(s, b.header);
    b.headerNumbers = Test_NumbersOf(b.header);
    if(b.headerNumbers.size() == 4) {
      b.number = (int)b.headerNumbers[0];
      b.time = b.headerNumbers[1];
      b.imaginaryTime = b.headerNumbers[2];
      b.step = (int)b.headerNumbers[3];
    }
    while(std::getline(s, line) && line[0] != '$') {
      b.lines.push_back(Test_NumbersOf(line));
      b.values.insert(b.values.end(), b.lines.back().begin(), b.lines.back().end());
    }
    blocks.push_back(b);
  }
  return blocks;
}

// The first number of each line of B (the real part of each entry in Kestrum, the entry in
// Kestrum-real), NaN for a line without one.
inline std::vector<double> Test_FirstOfLines(const Test_ResultBlock &b)
{
  std::vector<double> v;
  for(const std::vector<double> &l : b.lines) v.push_back(l.empty() ? NAN : l[0]);
  return v;
}

#endif
