// tests/post/UnvCheck.h: universal-file datasets as the independent reader
// tests/post/unv_reader.py reads them, under Debian's own interpreter (/usr/bin/python3): it
// checks every field of the text or binary layout and prints the fields that vary. A missing
// interpreter or reader fails the calling test.
#ifndef KESTRUM_UNVCHECK_H
#define KESTRUM_UNVCHECK_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct UnvDataset {
  std::map<std::string, std::string> Fields;   // key: the rest of its line
  std::vector<std::string> Records;            // "element <number> <nodes>" or "node <number>"
  std::vector<std::array<double, 3>> Values;   // every value line, in order
};

struct UnvReport {
  int Status;
  std::string Error;                           // the reader's standard error
  std::vector<UnvDataset> Datasets;
};

inline std::string Unv_ReadText(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Unv_Read: File read by the reader in Mode "text" or "binary" (the first block at Offset
// when it is not negative).
inline UnvReport Unv_Read(const std::string &Mode, const std::string &File, long long Offset = -1)
{
  std::string script = std::string(KESTRUM_TEST_DATA) + "/../post/unv_reader.py";
  static int calls = 0;
  std::string stem = testing::TempDir() + "kestrum_unv_" + std::to_string(getpid()) + "_" + std::to_string(calls++);
  std::string out = stem + ".txt", err = stem + ".err";
  std::string cmd = "/usr/bin/python3 '" + script + "' " + Mode + " '" + File + "'" +
                    (Offset >= 0 ? " " + std::to_string(Offset) : std::string()) + " > '" + out +
                    "' 2> '" + err + "'";
  int status = system(cmd.c_str());
  UnvReport r;
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Error = Unv_ReadText(err);
  std::istringstream lines(Unv_ReadText(out));
  remove(out.c_str());
  remove(err.c_str());
  for(std::string l; std::getline(lines, l);) {
    size_t blank = l.find(' ');
    std::string key = l.substr(0, blank), rest = blank == std::string::npos ? "" : l.substr(blank + 1);
    if(key == "dataset") {
      r.Datasets.emplace_back();
      continue;
    }
    if(r.Datasets.empty()) continue;
    UnvDataset &d = r.Datasets.back();
    if(key == "element" || key == "node")
      d.Records.push_back(l);
    else if(key == "value") {
      std::array<double, 3> v{};
      const char *at = rest.c_str();
      for(double &c : v) {
        char *end;
        c = strtod(at, &end);  // "inf" and "nan" too
        at = end;
      }
      d.Values.push_back(v);
    }
    else
      d.Fields[key] = rest;
  }
  return r;
}

// Unv_Field: a numeric field of dataset D (NaN when absent).
inline double Unv_Field(const UnvDataset &D, const std::string &Key)
{
  auto it = D.Fields.find(Key);
  return it == D.Fields.end() ? NAN : strtod(it->second.c_str(), nullptr);
}

// Unv_Expect: the reader read File without a fault; its report.
inline UnvReport Unv_Expect(const std::string &Mode, const std::string &File, long long Offset = -1)
{
  UnvReport r = Unv_Read(Mode, File, Offset);
  EXPECT_EQ(r.Status, 0) << File << ": " << r.Error;
  EXPECT_EQ(r.Error, "") << File;
  return r;
}

#endif
