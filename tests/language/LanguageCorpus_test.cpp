// tests/language/LanguageCorpus_test.cpp: a corpus of small problem files (tests/data/language/
// corpus) that together use every name of every keyword table.
// 1.* every name of every table appears in the corpus as a whole word (an independent reader of
// the files); 2.* each corpus file reads without an error and every checker section prints;
// 3.* a file cut short anywhere reads or ends with one error with file and line, and what the
// interrupted rules held is released (the sanitizer build checks the memory).
#include "TestMain.h"
#include "SectionTestSupport.h"
#include "language/KeywordTables.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

static std::vector<std::string> corpusFiles()
{
  std::vector<std::string> files;
  std::string dir = Test_DataPath("language/corpus");
  DIR *d = opendir(dir.c_str());
  if(!d) return files;
  while(dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if(n.size() > 4 && n.compare(n.size() - 4, 4, ".pro") == 0) files.push_back(dir + "/" + n);
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  return files;
}

static std::string fileText(const std::string &path)
{
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text without its comments, so that a name counts only where the language reads it.
static std::string withoutComments(const std::string &t)
{
  std::string out;
  for(size_t i = 0; i < t.size(); i++) {
    if(t.compare(i, 2, "/*") == 0) {
      size_t e = t.find("*/", i + 2);
      i = e == std::string::npos ? t.size() : e + 1;
      out += ' ';
    }
    else if(t.compare(i, 2, "//") == 0) {
      while(i < t.size() && t[i] != '\n') i++;
      out += '\n';
    }
    else
      out += t[i];
  }
  return out;
}

static int isWordChar(char c) { return isalnum((unsigned char)c) || c == '_'; }

// Name occurs with no word character on either side (a symbol name: anywhere).
static int containsWord(const std::string &text, const char *name)
{
  size_t n = strlen(name);
  int symbol = !isWordChar(name[0]);
  for(size_t i = text.find(name); i != std::string::npos; i = text.find(name, i + 1)) {
    if(symbol) return 1;
    if(i > 0 && isWordChar(text[i - 1])) continue;
    if(i + n < text.size() && isWordChar(text[i + n])) continue;
    return 1;
  }
  return 0;
}

template <class Row> static void expectAllNames(const char *table, const Row *rows, const std::string &corpus)
{
  for(int i = 0; rows[i].Name; i++) {
    SCOPED_TRACE(std::string(table) + " " + rows[i].Name);
    EXPECT_TRUE(containsWord(corpus, rows[i].Name));
  }
}

TEST(LanguageCorpus, EveryKeywordOfEveryTableIsUsed)
{
  std::vector<std::string> files = corpusFiles();
  ASSERT_FALSE(files.empty());
  std::string corpus;
  for(const std::string &f : files) corpus += withoutComments(fileText(f)) + "\n";
#define ALL_NAMES(t) expectAllNames(#t, t, corpus)
  ALL_NAMES(Kw_FieldTypes);
  ALL_NAMES(Kw_GroupFunctions);
  ALL_NAMES(Kw_GroupModifiers);
  ALL_NAMES(Kw_IntegrationTypes);
  ALL_NAMES(Kw_IntegrationCriteria);
  ALL_NAMES(Kw_ElementTypes);
  ALL_NAMES(Kw_GlobalQuantityTypes);
  ALL_NAMES(Kw_ConstraintTypes);
  ALL_NAMES(Kw_EquationTypes);
  ALL_NAMES(Kw_QuantityTypes);
  ALL_NAMES(Kw_Operators);
  ALL_NAMES(Kw_TermQuantityTypes);
  ALL_NAMES(Kw_SystemTypes);
  ALL_NAMES(Kw_SystemOperations);
  ALL_NAMES(Kw_ChangeOfState);
  ALL_NAMES(Kw_NormTypes);
  ALL_NAMES(Kw_LoopCriteria);
  ALL_NAMES(Kw_PostQuantityTermTypes);
  ALL_NAMES(Kw_CombinationOperators);
  ALL_NAMES(Kw_PostFormats);
  ALL_NAMES(Kw_PostTags);
  ALL_NAMES(Kw_AdaptationTypes);
  ALL_NAMES(Kw_SortTypes);
  ALL_NAMES(Kw_JacobianTypes);
  ALL_NAMES(Kw_CurrentValues);
#undef ALL_NAMES
}

TEST(LanguageCorpus, EachFileReadsAndPrintsEverySection)
{
  for(const std::string &f : corpusFiles()) {
    SCOPED_TRACE(f);
    ReadResult r = Section_ReadText(fileText(f), "corpus");
    EXPECT_EQ(r.errors, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for(int s = 0; s <= 10; s++) {
      std::string out = Section_Printout(s);
      EXPECT_FALSE(out.empty()) << s;
      EXPECT_EQ(out.back(), '\n') << s;
    }
  }
  Problem_Free();
}

TEST(LanguageCorpus, FilesCutShortEndWithOneError)
{
  // One directory for all the cuts: each is written over the last one and read again.
  std::string dir = testing::TempDir() + "kestrum_cut_" + std::to_string(getpid());
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
  std::string path = dir + "/p.pro";
  for(const std::string &f : corpusFiles()) {
    SCOPED_TRACE(f);
    std::string text = fileText(f);
    size_t last = text.find_last_of(";}");  // the end of the last statement
    for(size_t n = 1; n < last; n += 29) {
      std::ofstream(path, std::ios::binary) << text.substr(0, n);
      Problem_Free();
      Problem_ResetConstants();
      int errors = Msg.errorCount;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      Problem_Read(path.c_str());
      std::string err = testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      if(Msg.errorCount == errors) continue;  // a cut between two complete statements is a valid file
      EXPECT_EQ(Msg.errorCount - errors, 1) << n << err;
      EXPECT_EQ(err.rfind("Error   : '" + path + "', line ", 0), 0u) << n << err;
      for(int s = 8; s <= 10; s++) Section_Printout(s);
    }
  }
  Problem_Free();
  if(system(("rm -rf '" + dir + "'").c_str()) != 0) {}
}
