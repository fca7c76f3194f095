// tests/cli/MonitorRun_test.cpp: whole runs with -socket against a monitor of its own
// (tests/common/frontend_peer.py, run by Debian's interpreter), which records every frame.
// 1.* a run streams its messages as frames between Start and Stop, the console stays empty;
// 2.* the bundled capacitor: option texts, a file to load, progress, an error;
// 3.* connect errors and the address forms that connect;
// 4.* a monitor that goes away does not stop the run, and the console takes over.
#include "SolverRun.h"
#include "common/FrontendPeer.h"

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>

namespace {

// A run of the solver in Dir with Args; the process id comes back for the Start frame.
struct MonitoredRun {
  SolverRun run;
  pid_t pid;
};

MonitoredRun runWatched(const std::string &dir, const std::vector<std::string> &args)
{
  RunSetup s;
  s.args = args;
  pid_t pid = startSolver(dir, s);
  return {finishProgram(pid, dir), pid};
}

std::vector<std::string> bodiesOfType(const std::vector<PeerFrame> &frames, int type)
{
  std::vector<std::string> bodies;
  for(const PeerFrame &f : frames)
    if(f.type == type) bodies.push_back(f.body);
  return bodies;
}

// A work folder holding the bundled capacitor problem and its mesh, made by the mesher.
std::string capacitorDir()
{
  std::string dir = workDir();
  std::string example = std::string(KESTRUM_SOURCE_DIR) + "/examples/layered-capacitor/";
  std::string cmd = "cp '" + example + "capacitor.pro' '" + example + "capacitor.geo' '" + dir + "/'";
  if(system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  EXPECT_TRUE(meshFromGeo(dir + "/capacitor.geo", dir, "capacitor.msh")) << readFile(dir + "/.gmsh.log");
  return dir;
}

// Start first, with the process id in decimal; Stop "Goodbye!" last; every length is the
// size of its body.
void expectStartAndStop(const std::vector<PeerFrame> &frames, pid_t pid)
{
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.front().type, 1);
  EXPECT_EQ(frames.front().body, std::to_string(pid));
  EXPECT_EQ(frames.front().length, (int)std::to_string(pid).size());
  EXPECT_EQ(frames.back().type, 2);
  EXPECT_EQ(frames.back().length, 8);
  EXPECT_EQ(frames.back().body, "Goodbye!");
  for(const PeerFrame &f : frames) EXPECT_EQ(f.length, (int)f.body.size()) << f.type;
}

double secondsSince(const struct timespec &a)
{
  struct timespec b;
  clock_gettime(CLOCK_MONOTONIC, &b);
  return (double)(b.tv_sec - a.tv_sec) + 1e-9 * (double)(b.tv_nsec - a.tv_nsec);
}

}  // namespace

// 1.1 The empty problem with a monitor: nothing on the console, every message a frame.
TEST(MonitorRun, NormalRunStreamsEveryMessage)
{
  FrontendPeer peer;
  ASSERT_TRUE(peer.start({}));
  std::string dir = workDir();
  MonitoredRun m = runWatched(dir, {"coil", "-socket", peer.address()});
  EXPECT_TRUE(peer.finish());
  EXPECT_EQ(m.run.status, 0) << m.run.err;
  EXPECT_EQ(m.run.out, "");
  EXPECT_EQ(m.run.err, "");
  std::vector<PeerFrame> frames = peer.frames();
  expectStartAndStop(frames, m.pid);
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[1].type, 10);
  EXPECT_EQ(frames[1].body.rfind("Running '", 0), 0u) << frames[1].body;
  std::vector<std::string> warnings = bodiesOfType(frames, 11);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "No Resolution available"), warnings.end());
  EXPECT_EQ(bodiesOfType(frames, 10).back().rfind("Stopped on ", 0), 0u);
  for(const PeerFrame &f : frames) {
    EXPECT_EQ(f.body.find_first_of(std::string("\0\n\r", 3)), std::string::npos)
      << f.type << " '" << f.body << "'";
    EXPECT_TRUE(f.type == 1 || f.type == 2 || f.type == 10 || f.type == 11) << f.type;
  }
}

// 1.2 Information runs after -socket still end the link with Stop.
TEST(MonitorRun, VersionEndsWithStop)
{
  FrontendPeer peer;
  ASSERT_TRUE(peer.start({}));
  MonitoredRun m = runWatched(workDir(), {"-socket", peer.address(), "-version"});
  EXPECT_TRUE(peer.finish());
  EXPECT_EQ(m.run.status, 0) << m.run.err;
  expectStartAndStop(peer.frames(), m.pid);
}

// 2.1 Without a phase option the choices are listed: one option text per resolution (type
// 100) and per post-operation (101), in the order of the problem; the bundled example and the
// same problem with one more of each.
TEST(MonitorRun, CapacitorOptionTextsInListOrder)
{
  struct Case {
    const char *name, *problem;
    std::vector<std::string> resolutions, postOperations;
  };
  const Case cases[] = {
    {"2.1.bundled", "capacitor", {"EleSta_v"}, {"Map_v"}},
    {"2.1.two-of-each", "two", {"EleSta_v", "Again_v"}, {"Map_v", "Map_e"}},
  };
  std::string dir = capacitorDir();
  std::ofstream(dir + "/two.pro") <<
    "Include \"capacitor.pro\";\n"
    "Resolution {\n"
    "  { Name Again_v;\n"
    "    System { { Name Sys_Again; NameOfFormulation Electrostatics_v; } }\n"
    "    Operation { Generate[Sys_Again]; Solve[Sys_Again]; }\n"
    "  }\n"
    "}\n"
    "PostOperation {\n"
    "  { Name Map_e; NameOfPostProcessing EleSta_v;\n"
    "    Operation { Print[ e, OnElementsOf Domain, File \"e.pos\" ]; }\n"
    "  }\n"
    "}\n";
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FrontendPeer peer;
    ASSERT_TRUE(peer.start({}));
    MonitoredRun m = runWatched(dir, {c.problem, "-socket", peer.address()});
    EXPECT_TRUE(peer.finish());
    EXPECT_EQ(m.run.status, 0) << m.run.err;
    EXPECT_EQ(m.run.out, "");
    EXPECT_EQ(m.run.err, "");
    std::vector<PeerFrame> frames = peer.frames();
    expectStartAndStop(frames, m.pid);
    EXPECT_EQ(bodiesOfType(frames, 100), c.resolutions);
    EXPECT_EQ(bodiesOfType(frames, 101), c.postOperations);
    for(int t = 102; t <= 104; t++) EXPECT_TRUE(bodiesOfType(frames, t).empty()) << t;
  }
}

// 2.2 Solving and post-processing: the written view is offered to the monitor (type 20) and
// progress goes out as "%3d%%    : text" frames (type 13) from 0 to 100; the file is there.
TEST(MonitorRun, CapacitorSolveSendsLoadFileAndProgress)
{
  std::string dir = capacitorDir();
  FrontendPeer peer;
  ASSERT_TRUE(peer.start({}));
  MonitoredRun m = runWatched(dir, {"capacitor", "-solve", "EleSta_v", "-pos", "Map_v", "-socket",
                                    peer.address()});
  EXPECT_TRUE(peer.finish());
  EXPECT_EQ(m.run.status, 0) << m.run.err;
  EXPECT_EQ(m.run.out, "");
  EXPECT_EQ(m.run.err, "");
  std::vector<PeerFrame> frames = peer.frames();
  expectStartAndStop(frames, m.pid);
  EXPECT_EQ(bodiesOfType(frames, 20), std::vector<std::string>{"v.pos"});
  EXPECT_FALSE(readFile(dir + "/v.pos").empty());
  std::vector<std::string> progress = bodiesOfType(frames, 13);
  ASSERT_FALSE(progress.empty());
  bool sawZero = false, sawHundred = false;
  for(const std::string &p : progress) {
    SCOPED_TRACE(p);
    ASSERT_GE(p.size(), 10u);
    EXPECT_EQ(p.substr(3, 7), "%    : ");
    int percent = atoi(p.substr(0, 3).c_str());
    EXPECT_EQ(p.substr(0, 3), (percent < 10 ? "  " : percent < 100 ? " " : "") + std::to_string(percent));
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    sawZero |= percent == 0;
    sawHundred |= percent == 100;
  }
  EXPECT_TRUE(sawZero && sawHundred);
}

// 2.3 An error under -socket: status 1, nothing on standard error, the console's text in a
// type-12 frame, and the link still ends with Stop.
TEST(MonitorRun, SyntaxErrorGoesToTheMonitor)
{
  std::string dir = workDir();
  std::ofstream(dir + "/bad.pro") << "Group {\n  A = Region[1] B;\n}\n";
  SolverRun console = runIn(dir, {"bad"});
  ASSERT_EQ(console.status, 1);
  ASSERT_EQ(console.err.rfind("Error   : ", 0), 0u) << console.err;
  std::string text = console.err.substr(10, console.err.size() - 11);

  FrontendPeer peer;
  ASSERT_TRUE(peer.start({}));
  MonitoredRun m = runWatched(dir, {"bad", "-socket", peer.address()});
  EXPECT_TRUE(peer.finish());
  EXPECT_EQ(m.run.status, 1);
  EXPECT_EQ(m.run.err, "");
  EXPECT_EQ(m.run.out, "");
  std::vector<PeerFrame> frames = peer.frames();
  expectStartAndStop(frames, m.pid);
  EXPECT_EQ(bodiesOfType(frames, 12), std::vector<std::string>{text});
}

// 3.1 Every way a connection fails ends in the one error on the console and status 1: nobody
// listening (after the five attempts), malformed addresses, a host name over 255
// characters, a port above 65535, a host that cannot resolve (a 64-character label fails
// inside the C library, so no query leaves the machine).
TEST(MonitorRun, ConnectErrors)
{
  // Bound and not listening: a port nobody else can take while the test runs.
  int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in a;
  memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, (struct sockaddr *)&a, sizeof(a)), 0);
  socklen_t len = sizeof(a);
  getsockname(silent, (struct sockaddr *)&a, &len);
  struct Case { const char *name; std::string address; double atLeast; };
  const Case cases[] = {
    {"3.1.nobody-listens", "127.0.0.1:" + std::to_string(ntohs(a.sin_port)), 0.4},
    {"3.1.slash", "a/b:5000", 0},
    {"3.1.backslash", "a\\b:5000", 0},
    {"3.1.no-colon", "5000", 0},
    {"3.1.host-300", std::string(300, 'h') + ":5000", 0},
    {"3.1.port-70000", "127.0.0.1:70000", 0},
    {"3.1.label-64", std::string(64, 'a') + ":5000", 0},
  };
  std::string dir = workDir();
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    SolverRun r = runIn(dir, {"coil", "-socket", c.address});
    double seconds = secondsSince(start);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error   : Could not connect to socket `" + c.address + "'\n");
    EXPECT_EQ(r.out, "");
    EXPECT_GE(seconds, c.atLeast);
  }
  close(silent);
}

// 3.2 An empty host is the local host, and the port is read from its leading digits.
TEST(MonitorRun, AddressFormsThatConnect)
{
  struct Case { const char *name; std::string prefix, suffix; };
  const Case cases[] = {
    {"3.2.empty-host", ":", ""},
    {"3.2.digits-then-text", "127.0.0.1:", "xyz"},
  };
  std::string dir = workDir();
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FrontendPeer peer;
    ASSERT_TRUE(peer.start({}));
    MonitoredRun m = runWatched(dir, {"coil", "-socket", c.prefix + std::to_string(peer.port) + c.suffix});
    EXPECT_TRUE(peer.finish());
    EXPECT_EQ(m.run.status, 0) << m.run.err;
    EXPECT_EQ(m.run.err, "");
    expectStartAndStop(peer.frames(), m.pid);
  }
}

// 4.1 A monitor that closes at once, or after ten frames: the run goes on to its end
// (status 0, no death by a broken pipe), writes the same results as a run without a monitor,
// and the messages after the loss are on the console, down to the last one.
TEST(MonitorRun, MonitorGoingAwayDoesNotStopTheRun)
{
  std::string reference = capacitorDir();
  SolverRun plain = runIn(reference, {"capacitor", "-solve", "EleSta_v", "-pos", "Map_v"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::string expectedView = readFile(reference + "/v.pos");
  ASSERT_FALSE(expectedView.empty());

  struct Case { const char *name; std::vector<std::string> options; size_t recorded; };
  const Case cases[] = {
    {"4.1.close-at-once", {"--close-at-once"}, 0},
    {"4.1.close-after-ten", {"--close-after", "10"}, 10},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = capacitorDir();
    FrontendPeer peer;
    ASSERT_TRUE(peer.start(c.options));
    MonitoredRun m = runWatched(dir, {"capacitor", "-solve", "EleSta_v", "-pos", "Map_v", "-socket",
                                      peer.address()});
    EXPECT_TRUE(peer.finish());
    EXPECT_EQ(m.run.status, 0) << m.run.err;
    EXPECT_EQ(m.run.err, "");
    EXPECT_EQ(readFile(dir + "/v.pos"), expectedView);
    EXPECT_EQ(peer.frames().size(), c.recorded);
    std::vector<std::string> lines = linesOf(m.run.out);
    ASSERT_FALSE(lines.empty()) << "nothing reached the console";
    EXPECT_EQ(lines.back().rfind("Info    : Stopped on ", 0), 0u) << m.run.out;
    expectLinesInOrder(m.run.out, {"E n d   P o s t - P r o c e s s i n g",
                                   "Info    : Stopped on "});
  }
}
