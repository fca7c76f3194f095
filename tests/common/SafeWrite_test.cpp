// tests/common/SafeWrite_test.cpp: files written whole through a temporary and a rename.
// 1.* a commit puts the content in place with the right mode and leaves no temporary: a new
//     file (0666 less the umask 022: 0644), a file of mode 0600 replaced (keeps 0600), a
//     symbolic link (still a link; its file replaced), /dev/null (written in place);
// 2.* a failure leaves the earlier file byte for byte and no temporary: a write beyond the
//     file-size limit, an abandoned file, the temporaries removed as a signal handler would;
// 3.* side files: committed over the target, discarded when begun by this run, kept when
//     adopted from an earlier run.
#include "TestMain.h"
#include "common/Message.h"
#include "common/SafeWrite.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

static std::string tempDir()
{
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = testing::TempDir() + "kestrum_safewrite_" + t->name() + "_" +
                    std::to_string(getpid());
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if(system(cmd.c_str()) != 0) abort();
  return dir;
}

static std::string slurp(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

static void put(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

static std::set<std::string> entries(const std::string &dir)
{
  std::set<std::string> names;
  DIR *d = opendir(dir.c_str());
  for(dirent *e; d && (e = readdir(d));)
    if(strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.insert(e->d_name);
  if(d) closedir(d);
  return names;
}

static int modeOf(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 0777) : -1;
}

TEST(SafeWrite, CommitPutsTheFileInPlace)
{
  mode_t saved = umask(022);
  struct Case { const char *Name; int Earlier; const char *Link; int Mode; };
  const Case cases[] = {
    {"1.new-file", -1, nullptr, 0644},
    {"1.replaced-0600", 0600, nullptr, 0600},
    {"1.through-link", 0640, "link.txt", 0640},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = tempDir(), target = dir + "/out.txt";
    if(c.Earlier >= 0) {
      put(target, "earlier\n");
      chmod(target.c_str(), c.Earlier);
    }
    std::string name = target;
    if(c.Link) {
      name = dir + "/" + c.Link;
      ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
    }
    FILE *f = Os_OpenForReplace(name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::string tmp = Os_TemporaryName(f);
    EXPECT_EQ(tmp.rfind(dir + "/.out.txt.tmp-", 0), 0u) << tmp;  // beside the final file
    fputs("new content\n", f);
    if(c.Earlier >= 0) EXPECT_EQ(slurp(target), "earlier\n");  // untouched until the commit
    EXPECT_EQ(Os_CommitFile(f), 0);
    EXPECT_EQ(slurp(target), "new content\n");
    EXPECT_EQ(modeOf(target), c.Mode);
    EXPECT_FALSE(Os_IsReplacing(f));
    std::set<std::string> expected = {"out.txt"};
    if(c.Link) {
      expected.insert(c.Link);
      EXPECT_TRUE(Os_IsSymbolicLink(name.c_str()));
    }
    EXPECT_EQ(entries(dir), expected);
  }
  umask(saved);
}

TEST(SafeWrite, SpecialFileIsWrittenInPlace)
{
  FILE *f = Os_OpenForReplace("/dev/null", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(Os_TemporaryName(f), "");
  fputs("nothing\n", f);
  EXPECT_EQ(Os_CommitFile(f), 0);
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The three ways a replacing write can end badly; each leaves "earlier\n" and no temporary.
enum FailureKind { WRITE_BEYOND_LIMIT, ABANDONED, TEMPORARIES_REMOVED };

TEST(SafeWrite, FailureKeepsTheEarlierFile)
{
  struct Case { const char *Name; FailureKind Kind; int Commit; };
  const Case cases[] = {
    {"2.write-beyond-file-size-limit", WRITE_BEYOND_LIMIT, -1},
    {"2.abandoned", ABANDONED, 0},
    {"2.temporaries-removed", TEMPORARIES_REMOVED, -1},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = tempDir(), target = dir + "/view.pos";
    put(target, "earlier\n");
    FILE *f = Os_OpenForReplace(target.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::string tmp = Os_TemporaryName(f);
    EXPECT_EQ(entries(dir).size(), 2u);  // the file and its temporary
    std::string big(1 << 16, 'x');
    if(c.Kind == WRITE_BEYOND_LIMIT) {
      // A full disk as the kernel reports it: the write fails with EFBIG past the limit.
      struct rlimit saved, low;
      getrlimit(RLIMIT_FSIZE, &saved);
      low = saved;
      low.rlim_cur = 4096;
      void (*old)(int) = signal(SIGXFSZ, SIG_IGN);
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
      fwrite(big.data(), 1, big.size(), f);
      EXPECT_EQ(Os_CommitFile(f), c.Commit);
      setrlimit(RLIMIT_FSIZE, &saved);
      signal(SIGXFSZ, old);
    }
    else {
      fwrite(big.data(), 1, big.size(), f);
      if(c.Kind == ABANDONED) Os_AbandonFile(f);
      else {
        Os_RemoveTemporaries();
        EXPECT_NE(access(tmp.c_str(), F_OK), 0);
        EXPECT_EQ(Os_CommitFile(f), c.Commit);
      }
    }
    EXPECT_EQ(slurp(target), "earlier\n");
    EXPECT_EQ(entries(dir), std::set<std::string>({"view.pos"}));
  }
}

TEST(SafeWrite, UnwritableFolderIsAnOpenError)
{
  FILE *f = Os_OpenForReplace("/nonexistent-folder/x.pos", "w");
  EXPECT_EQ(f, nullptr);
}

TEST(SafeWrite, SideFiles)
{
  struct Case { const char *Name; bool Adopted; bool Commit; const char *Result; bool SideKept; };
  const Case cases[] = {
    {"3.begun-committed", false, true, "new\n", false},
    {"3.begun-discarded", false, false, "earlier\n", false},
    {"3.adopted-discarded", true, false, "earlier\n", true},
    {"3.adopted-committed", true, true, "new\n", false},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = tempDir(), target = dir + "/a.res";
    put(target, "earlier\n");
    const char *side = c.Adopted ? Os_AdoptSideFile(target.c_str()) : Os_BeginSideFile(target.c_str());
    ASSERT_NE(side, nullptr);
    std::string sideName = side;
    EXPECT_EQ(sideName, target + OS_SIDE_SUFFIX);
    EXPECT_STREQ(Os_SideFileOf(target.c_str()), side);
    put(sideName, "new\n");
    if(c.Commit) EXPECT_EQ(Os_CommitSideFiles(), 0);
    else Os_DiscardSideFiles();
    EXPECT_EQ(Os_SideFileOf(target.c_str()), nullptr);
    EXPECT_EQ(slurp(target), c.Result);
    EXPECT_EQ(access(sideName.c_str(), F_OK) == 0, c.SideKept);
  }
}
