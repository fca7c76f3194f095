// tests/common/OnelabRemote_test.cpp: the OneLab client base and the remote network client.
// 1.* gets against the stand-in front end (frontend_peer.py, its own codec and text writer):
//     answers, endings and the notice each failure sends; 2.* answer streams written by hand
//     into a socket pair (byte order, cut and refused bodies, lengths, consecutive gets);
// 3.* sets, reports and requests as frames, Start and Stop, a client without a link;
// 4.* loading a list of parameter texts; 5.* console reports of the base and the routing of
//     the message layer to a remote client, with and without a monitor socket.
// Expected parameter texts are written field by field from the format's tables, never taken
// from our own writer.
#include "TestMain.h"
#include "common/FrontendPeer.h"
#include "common/Message.h"
#include "common/OnelabClient.h"
#include "common/SocketLink.h"

#include <gtest/gtest.h>
#include <errno.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::string> Strings;

// The text form: each field followed by one NUL.
std::string fields(const Strings &f)
{
  std::string text;
  for(const std::string &s : f) text += s + '\0';
  return text;
}

// The base fields of a parameter at its defaults: label, help empty; keepUnchanged 0,
// changed 1, visible 1, readOnly 0; no attributes, no clients.
Strings baseFields(const std::string &type, const std::string &name,
                   const std::string &version = "1.05")
{
  return {version, type, name, "", "", "0", "1", "1", "0", "0", "0"};
}

std::string numberText(const std::string &name, const std::string &value,
                       const std::string &version = "1.05")
{
  Strings f = baseFields("number", name, version);
  f.insert(f.end(), {value, "-1e+200", "1e+200", "0", "0", "0", "0"});
  return fields(f);
}

std::string stringText(const std::string &name, const std::string &value)
{
  Strings f = baseFields("string", name);
  f.insert(f.end(), {value, "generic", "0"});
  return fields(f);
}

std::string regionText(const std::string &name)
{
  Strings f = baseFields("region", name);
  f.insert(f.end(), {"0", "-1", "0"});
  return fields(f);
}

std::string functionText(const std::string &name)
{
  Strings f = baseFields("function", name);
  f.insert(f.end(), {"0", "0"});
  return fields(f);
}

// A frame header with its integers in little-endian (native) or big-endian order.
std::string header(int type, int length, bool bigEndian = false)
{
  std::string h;
  for(int v : {type, length})
    for(int i = 0; i < 4; i++) {
      int shift = bigEndian ? 8 * (3 - i) : 8 * i;
      h += (char)(((unsigned)v >> shift) & 0xff);
    }
  return h;
}

std::string frame(int type, const std::string &body, bool bigEndian = false)
{
  return header(type, (int)body.size(), bigEndian) + body;
}

std::string padTo(std::string text, size_t size)
{
  text.resize(size, '\0');
  return text;
}

// A connected pair: near goes to the client under test, far plays the server.
struct SocketPair {
  int nearEnd = -1, farEnd = -1;
  SocketPair()
  {
    int fds[2];
    if(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      nearEnd = fds[0];
      farEnd = fds[1];
    }
  }
  ~SocketPair()
  {
    if(farEnd >= 0) close(farEnd);
  }
  void write(const std::string &bytes) const
  {
    size_t done = 0;
    while(done < bytes.size()) {
      ssize_t n = send(farEnd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if(n < 0 && errno == EINTR) continue;
      if(n <= 0) break;
      done += (size_t)n;
    }
  }
  void stopWriting() const { shutdown(farEnd, SHUT_WR); }
};

// The frames the client has written so far (all of them are in the buffer: it writes from
// this thread); *closed tells whether the client's end is closed.
std::vector<PeerFrame> readFrames(int fd, bool *closed = nullptr)
{
  std::string bytes;
  char buf[4096];
  bool eof = false;
  while(true) {
    ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
    if(n < 0 && errno == EINTR) continue;
    if(n == 0) eof = true;
    if(n <= 0) break;
    bytes.append(buf, (size_t)n);
  }
  if(closed) *closed = eof;
  std::vector<PeerFrame> frames;
  size_t pos = 0;
  auto word = [&](size_t at) {
    unsigned v = 0;
    for(int i = 3; i >= 0; i--) v = v << 8 | (unsigned char)bytes[at + i];
    return (int)v;
  };
  while(pos + 8 <= bytes.size()) {
    PeerFrame f;
    f.type = word(pos);
    f.length = word(pos + 4);
    pos += 8;
    if(f.length < 0 || pos + (size_t)f.length > bytes.size()) {
      f.body = "<cut>";
      frames.push_back(f);
      break;
    }
    f.body = bytes.substr(pos, (size_t)f.length);
    pos += (size_t)f.length;
    frames.push_back(f);
  }
  return frames;
}

std::string pidText() { return std::to_string((long)getpid()); }

// Standard output and error sent to files for one scope.
class ConsoleCapture {
 public:
  ConsoleCapture()
  {
    fflush(nullptr);
    for(int i = 0; i < 2; i++) {
      char name[] = "/tmp/kestrum-console-XXXXXX";
      files[i] = mkstemp(name);
      unlink(name);
      saved[i] = dup(i + 1);
      dup2(files[i], i + 1);
    }
  }
  // Restores the streams; out and err receive what was written.
  void finish(std::string &out, std::string &err)
  {
    fflush(nullptr);
    std::string *texts[2] = {&out, &err};
    for(int i = 0; i < 2; i++) {
      dup2(saved[i], i + 1);
      close(saved[i]);
      texts[i]->clear();
      char buf[4096];
      ssize_t n;
      lseek(files[i], 0, SEEK_SET);
      while((n = read(files[i], buf, sizeof(buf))) > 0) texts[i]->append(buf, (size_t)n);
      close(files[i]);
    }
  }

 private:
  int files[2], saved[2];
};

// Keeps the message state and the answer wait of a test from leaking into others.
struct ClientScope {
  MsgState saved;
  ClientScope() : saved(Msg) {}
  ~ClientScope()
  {
    Msg = saved;
    onelab::remoteNetworkClient::setWaitSecondsForTests(500);
  }
};

bool valueMatches(const onelab::number &p, const std::string &v)
{
  return p.value == strtod(v.c_str(), nullptr);
}
bool valueMatches(const onelab::string &p, const std::string &v) { return p.value == v; }

typedef std::vector<std::pair<std::string, std::string>> Adopted;  // name, value

template <class T>
void expectAdopted(const std::vector<T> &ps, const Adopted &expected)
{
  ASSERT_EQ(ps.size(), expected.size());
  for(size_t i = 0; i < ps.size(); i++) {
    EXPECT_EQ(ps[i].name, expected[i].first) << "entry " << i;
    EXPECT_TRUE(valueMatches(ps[i], expected[i].second))
      << "entry " << i << " should hold " << expected[i].second;
  }
}

// The get of one kind; the list starts with an entry, which the get must remove first.
template <class T>
bool getInto(onelab::remoteNetworkClient &c, const std::string &query, std::vector<T> &ps)
{
  ps.assign(1, T("stale"));
  return c.getParameters(ps, query);
}

const char TimeoutNotice[] = "Timout: aborting remote get";
const char HeaderNotice[] = "Did not receive message header: aborting remote get";
const char BodyNotice[] = "Did not receive message body: aborting remote get";
const char UnknownNotice[] = "Unknown message type: aborting remote get";

}  // namespace

// 1.* A get against the front end: answer, result, what is adopted and the notice the front
// end receives. Notices carry their length apart from their text, so a changed word shows.
struct PeerCase {
  const char *Name;
  Strings Options;
  bool StringKind;  // a get of strings, else of numbers
  const char *Query;
  double Wait;
  bool Result;
  Adopted Expected;
  int NoticeType;  // 0: no notice
  const char *Notice;
  int NoticeLength;
};

static const PeerCase PeerCases[] = {
  {"1.by-name", {"--number", "x=2.5", "--number", "y=4"}, false, "x", 20, true,
   {{"x", "2.5"}}, 0, "", 0},
  {"1.by-name-absent", {"--number", "y=4"}, false, "x", 20, true, {}, 0, "", 0},
  {"1.info-answer", {"--answer", "info", "--number", "x=1"}, false, "x", 20, true, {}, 0, "", 0},
  {"1.all-in-arrival-order", {"--number", "a=1", "--number", "c=3", "--number", "b=0.1"},
   false, "", 20, true, {{"a", "1"}, {"c", "3"}, {"b", "0.1"}}, 0, "", 0},
  {"1.all-of-none", {}, false, "", 20, true, {}, 0, "", 0},
  {"1.string-by-name", {"--string", "s=hello world"}, true, "s", 20, true,
   {{"s", "hello world"}}, 0, "", 0},
  {"1.strings-only-in-all", {"--string", "s=one", "--number", "n=1", "--string", "r=two"}, true,
   "", 20, true, {{"s", "one"}, {"r", "two"}}, 0, "", 0},
  {"1.late-within-wait", {"--answer", "late", "--delay", "0.3", "--number", "x=5"}, false, "x",
   20, true, {{"x", "5"}}, 0, "", 0},
  {"1.big-endian-by-name", {"--answer", "bigendian", "--number", "x=7"}, false, "x", 20, true,
   {{"x", "7"}}, 0, "", 0},
  {"1.big-endian-all", {"--answer", "bigendian", "--number", "a=1", "--number", "b=2"}, false,
   "", 20, true, {{"a", "1"}, {"b", "2"}}, 0, "", 0},
  {"1.refused-version", {"--answer", "refused", "--number", "x=1"}, false, "x", 20, true, {}, 0,
   "", 0},
  {"1.type-13-answer", {"--answer", "type13"}, false, "x", 20, false, {}, SOCKET_ERROR,
   UnknownNotice, 41},
  {"1.no-answer", {"--answer", "never"}, false, "x", 0.3, false, {}, SOCKET_INFO,
   TimeoutNotice, 27},
  {"1.cut-header", {"--answer", "cut-header"}, false, "x", 20, false, {}, SOCKET_ERROR,
   HeaderNotice, 51},
  {"1.cut-body", {"--answer", "cut-body"}, false, "x", 20, false, {}, SOCKET_ERROR, BodyNotice,
   49},
  {"1.huge-length", {"--answer", "huge"}, false, "x", 20, false, {}, SOCKET_ERROR, BodyNotice,
   49},
  {"1.negative-length", {"--answer", "neg-length"}, false, "x", 20, false, {}, SOCKET_ERROR,
   HeaderNotice, 51},
  {"1.negative-type", {"--answer", "neg-type"}, false, "x", 20, false, {}, SOCKET_ERROR,
   HeaderNotice, 51},
};

TEST(OnelabRemote, GetsAgainstFrontEnd)
{
  for(const PeerCase &c : PeerCases) {
    SCOPED_TRACE(c.Name);
    ClientScope scope;
    FrontendPeer peer;
    ASSERT_TRUE(peer.start(c.Options));
    onelab::remoteNetworkClient::setWaitSecondsForTests(c.Wait);
    {
      onelab::remoteNetworkClient client("Kestrum", peer.address());
      ASSERT_TRUE(client.hasLink());
      if(c.StringKind) {
        std::vector<onelab::string> ps;
        EXPECT_EQ(getInto(client, c.Query, ps), c.Result);
        expectAdopted(ps, c.Expected);
      }
      else {
        std::vector<onelab::number> ps;
        EXPECT_EQ(getInto(client, c.Query, ps), c.Result);
        expectAdopted(ps, c.Expected);
      }
    }
    EXPECT_TRUE(peer.finish());
    std::vector<PeerFrame> frames = peer.frames();
    size_t expectedCount = c.NoticeType ? 4 : 3;
    ASSERT_EQ(frames.size(), expectedCount);
    EXPECT_EQ(frames[0].type, SOCKET_START);
    EXPECT_EQ(frames[0].body, pidText());
    EXPECT_EQ(frames[0].length, (int)pidText().size());
    // The query: a parameter of the kind that carries only the name.
    EXPECT_EQ(frames[1].type, *c.Query ? SOCKET_PARAMETER_QUERY : SOCKET_PARAMETER_QUERY_ALL);
    std::string start = fields({"1.05", c.StringKind ? "string" : "number", c.Query});
    EXPECT_EQ(frames[1].body.compare(0, start.size(), start), 0);
    if(c.NoticeType) {
      EXPECT_EQ(frames[2].type, c.NoticeType);
      EXPECT_EQ(frames[2].body, c.Notice);
      EXPECT_EQ(frames[2].length, c.NoticeLength);
    }
    EXPECT_EQ(frames.back().type, SOCKET_STOP);
    EXPECT_EQ(frames.back().length, 8);
    EXPECT_EQ(frames.back().body, "Goodbye!");
  }
}

// 2.* Answer streams the server writes before the gets; then, optionally, it stops writing.
// Each get asks for numbers.
struct PairGet {
  const char *Query;
  bool Result;
  Strings Names;
};

struct PairCase {
  const char *Name;
  std::string Input;
  bool StopWriting;
  double Wait;
  std::vector<PairGet> Gets;
  std::vector<std::pair<int, std::string>> Notices;  // what the client sent besides its queries
};

static const std::vector<PairCase> PairCases = {
  // A big-endian 23 of exactly 200 bytes: the next, native frame must start right behind it.
  {"2.big-endian-200-then-native",
   frame(23, padTo(numberText("x", "3"), 200), true) + frame(23, numberText("y", "4")), false,
   5, {{"x", true, {"x"}}, {"y", true, {"y"}}}, {}},
  // -256 big-endian reads natively as a positive length; the sign counts after swapping.
  {"2.big-endian-negative-length", header(23, -256, true), true, 5, {{"x", false, {}}},
   {{SOCKET_ERROR, HeaderNotice}}},
  // The cut body holds a whole parameter text: still nothing of it is adopted.
  {"2.cut-body-keeps-collected",
   frame(25, numberText("a", "1")) + header(25, 200) + numberText("z", "2"), true, 5,
   {{"", false, {"a"}}}, {{SOCKET_ERROR, BodyNotice}}},
  {"2.huge-length", header(23, INT_MAX) + "yyyyyyyyyy", true, 5, {{"x", false, {}}},
   {{SOCKET_ERROR, BodyNotice}}},
  {"2.refused-among-all",
   frame(25, numberText("r", "1", "1.04")) + frame(25, numberText("b", "2")) +
     frame(25, stringText("s", "t")) + frame(26, ""),
   false, 5, {{"", true, {"b"}}}, {}},
  {"2.string-text-by-name", frame(23, stringText("x", "1")), false, 5, {{"x", true, {}}}, {}},
  {"2.empty-answer-body", frame(23, ""), false, 5, {{"x", true, {}}}, {}},
  {"2.info-ends-all", frame(25, numberText("a", "1")) + frame(10, "done"), false, 5,
   {{"", true, {"a"}}}, {}},
  {"2.end-body-ignored", frame(25, numberText("a", "1")) + frame(26, "junk"), false, 5,
   {{"", true, {"a"}}}, {}},
  {"2.unknown-type-keeps-collected", frame(25, numberText("a", "1")) + frame(12, "oops"), false,
   5, {{"", false, {"a"}}}, {{SOCKET_ERROR, UnknownNotice}}},
  {"2.closed-before-answer", "", true, 5, {{"x", false, {}}}, {{SOCKET_ERROR, HeaderNotice}}},
  {"2.silent-server", "", false, 0.2, {{"x", false, {}}}, {{SOCKET_INFO, TimeoutNotice}}},
  // A 23 answer ends its get: the frames behind it belong to the next one.
  {"2.consecutive-gets",
   frame(23, numberText("a", "1")) + frame(25, numberText("b", "2")) + frame(26, ""), false, 5,
   {{"a", true, {"a"}}, {"", true, {"b"}}}, {}},
};

static void runPairCase(const PairCase &c)
{
  ClientScope scope;
  SocketPair pair;
  ASSERT_GE(pair.nearEnd, 0);
  pair.write(c.Input);
  if(c.StopWriting) pair.stopWriting();
  onelab::remoteNetworkClient::setWaitSecondsForTests(c.Wait);
  onelab::remoteNetworkClient client("Kestrum", pair.nearEnd);
  for(const PairGet &g : c.Gets) {
    SCOPED_TRACE(std::string("get of '") + g.Query + "'");
    std::vector<onelab::number> ps;
    EXPECT_EQ(getInto(client, g.Query, ps), g.Result);
    Strings names;
    for(const onelab::number &p : ps) names.push_back(p.name);
    EXPECT_EQ(names, g.Names);
  }
  std::vector<PeerFrame> frames = readFrames(pair.farEnd);
  size_t queries = 0;
  std::vector<std::pair<int, std::string>> others;
  for(const PeerFrame &f : frames) {
    if(f.type == SOCKET_PARAMETER_QUERY || f.type == SOCKET_PARAMETER_QUERY_ALL) queries++;
    else if(f.type != SOCKET_START) others.push_back({f.type, f.body});
  }
  EXPECT_EQ(queries, c.Gets.size());
  EXPECT_EQ(others, c.Notices);
}

TEST(OnelabRemote, AnswerStreams)
{
  for(const PairCase &c : PairCases) {
    SCOPED_TRACE(c.Name);
    runPairCase(c);
  }
}

// A length of 2^31 - 1 with ten bytes behind it, under a 64 MiB allocation cap in the
// sanitizer build: the test runs again in a child with the cap, so that a buffer sized from
// the length aborts it (without the sanitizer the cap is not read and the child just runs).
TEST(OnelabRemote, HugeLengthUnderAllocationCap)
{
  static const char *const Marker = "KESTRUM_ALLOCATION_CAPPED_CHILD";
  if(getenv(Marker)) {
    runPairCase(PairCases[3]);
    return;
  }
  ASSERT_EQ(std::string(PairCases[3].Name), "2.huge-length");
  const char *asan = getenv("ASAN_OPTIONS");
  std::string options = std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                        (asan && *asan ? ":" : "") + "max_allocation_size_mb=64";
  std::string marker = std::string(Marker) + "=1";
  std::vector<char *> env;
  for(char **e = environ; *e; e++)
    if(strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.push_back(*e);
  env.push_back(&options[0]);
  env.push_back(&marker[0]);
  env.push_back(nullptr);
  std::string exe = "/proc/self/exe";
  std::string filter = "--gtest_filter=OnelabRemote.HugeLengthUnderAllocationCap";
  char *argv[] = {&exe[0], &filter[0], nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

// 3.* Sets: one Parameter frame whose body is the whole text form, separators included.
TEST(OnelabRemote, SetSendsOneParameterFrame)
{
  struct SetCase {
    const char *Name;
    std::string Expected;
  };
  const SetCase cases[] = {
    {"3.number", numberText("A", "0")},
    {"3.string", stringText("S", "")},
    {"3.region", regionText("R")},
    {"3.function", functionText("F")},
  };
  for(int i = 0; i < 4; i++) {
    SCOPED_TRACE(cases[i].Name);
    SocketPair pair;
    onelab::remoteNetworkClient client("Kestrum", pair.nearEnd);
    bool sent = false;
    if(i == 0) sent = client.setParameter(onelab::number("A"));
    if(i == 1) sent = client.setParameter(onelab::string("S"));
    if(i == 2) sent = client.setParameter(onelab::region("R"));
    if(i == 3) sent = client.setParameter(onelab::function("F"));
    EXPECT_TRUE(sent);
    std::vector<PeerFrame> frames = readFrames(pair.farEnd);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].type, SOCKET_PARAMETER);
    EXPECT_EQ(frames[1].length, (int)cases[i].Expected.size());
    EXPECT_EQ(frames[1].body, cases[i].Expected);
  }
}

// Reports and requests: one frame each, the text up to its first NUL.
TEST(OnelabRemote, ReportsAndRequestsAsFrames)
{
  typedef void (onelab::remoteNetworkClient::*Operation)(const std::string &);
  struct ReportCase {
    const char *Name;
    Operation Call;
    int Type;
  };
  const ReportCase cases[] = {
    {"3.info", &onelab::remoteNetworkClient::reportInfo, SOCKET_INFO},
    {"3.warning", &onelab::remoteNetworkClient::reportWarning, SOCKET_WARNING},
    {"3.error", &onelab::remoteNetworkClient::reportError, SOCKET_ERROR},
    {"3.progress", &onelab::remoteNetworkClient::reportProgress, SOCKET_PROGRESS},
    {"3.load-file", &onelab::remoteNetworkClient::requestLoadFile, SOCKET_LOAD_FILE},
    {"3.parse-text", &onelab::remoteNetworkClient::requestParseText, SOCKET_PARSE_TEXT},
  };
  for(const ReportCase &c : cases) {
    SCOPED_TRACE(c.Name);
    SocketPair pair;
    {
      onelab::remoteNetworkClient client("Kestrum", pair.nearEnd);
      (client.*c.Call)("out/a b.pos");
      (client.*c.Call)(std::string("ab\0cd", 5));
      (client.*c.Call)("");
    }
    std::vector<PeerFrame> frames = readFrames(pair.farEnd);
    ASSERT_EQ(frames.size(), 5u);
    for(int i = 1; i <= 3; i++) EXPECT_EQ(frames[i].type, c.Type);
    EXPECT_EQ(frames[1].body, "out/a b.pos");
    EXPECT_EQ(frames[2].body, "ab");
    EXPECT_EQ(frames[2].length, 2);
    EXPECT_EQ(frames[3].length, 0);
  }
}

// Start with the process id on the link; Stop and a closed socket when the client goes.
TEST(OnelabRemote, StartAndStopFrame)
{
  SocketPair pair;
  auto *client = new onelab::remoteNetworkClient("Kestrum", pair.nearEnd);
  EXPECT_TRUE(client->hasLink());
  EXPECT_TRUE(client->isRemote());
  EXPECT_EQ(client->getName(), "Kestrum");
  EXPECT_EQ(client->getId(), 0);
  EXPECT_EQ(client->getIndex(), -1);
  bool closed = true;
  std::vector<PeerFrame> frames = readFrames(pair.farEnd, &closed);
  EXPECT_FALSE(closed);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].type, SOCKET_START);
  EXPECT_EQ(frames[0].body, pidText());
  delete client;
  frames = readFrames(pair.farEnd, &closed);
  EXPECT_TRUE(closed);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].type, SOCKET_STOP);
  EXPECT_EQ(frames[0].length, 8);
  EXPECT_EQ(frames[0].body, "Goodbye!");
}

// Without a link every set and get gives false, a get still empties its list, and nothing
// is written anywhere: not to the front end that listens behind a refused address, not to
// the console.
TEST(OnelabRemote, WithoutLinkNothingIsWritten)
{
  ClientScope scope;
  FrontendPeer peer;
  ASSERT_TRUE(peer.start({"--deadline", "1"}));
  const std::string refused[] = {"127.0.0.1:" + std::to_string(peer.port) + "/",
                                 std::to_string(peer.port)};
  for(int k = 0; k < 3; k++) {
    SCOPED_TRACE(k < 2 ? refused[k] : "no descriptor");
    ConsoleCapture console;
    bool anyTrue = false, anyKept = false, linked = false;
    {
      std::unique_ptr<onelab::remoteNetworkClient> made(
        k < 2 ? new onelab::remoteNetworkClient("K", refused[k])
              : new onelab::remoteNetworkClient("K", -1));
      onelab::remoteNetworkClient &client = *made;
      linked = client.hasLink();
      anyTrue |= client.setParameter(onelab::number("n"));
      anyTrue |= client.setParameter(onelab::string("s"));
      anyTrue |= client.setParameter(onelab::region("r"));
      anyTrue |= client.setParameter(onelab::function("f"));
      std::vector<onelab::number> n(1);
      std::vector<onelab::string> s(1);
      std::vector<onelab::region> r(1);
      std::vector<onelab::function> f(1);
      anyTrue |= client.getParameters(n, "n") || client.getParameters(s, "");
      anyTrue |= client.getParameters(r, "r") || client.getParameters(f, "");
      anyKept = !n.empty() || !s.empty() || !r.empty() || !f.empty();
      client.reportInfo("i");
      client.reportWarning("w");
      client.reportError("e");
      client.reportProgress("p");
      client.requestLoadFile("l");
      client.requestParseText("t");
    }
    std::string out, err;
    console.finish(out, err);
    EXPECT_FALSE(linked);
    EXPECT_FALSE(anyTrue);
    EXPECT_FALSE(anyKept);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
  }
  EXPECT_TRUE(peer.finish());
  EXPECT_TRUE(peer.frames().empty());
}

// 4.* Loading a list of texts through a client that records what it is given.
class RecordingClient : public onelab::client {
 public:
  Strings sets;  // "type name" in call order
  std::vector<double> numberValues;
  RecordingClient() : client("Recorder") {}
  bool setParameter(const onelab::number &p) override
  {
    sets.push_back("number " + p.name);
    numberValues.push_back(p.value);
    return true;
  }
  bool setParameter(const onelab::string &p) override
  {
    sets.push_back("string " + p.name + "=" + p.value);
    return true;
  }
  bool setParameter(const onelab::region &p) override
  {
    sets.push_back("region " + p.name);
    return true;
  }
  bool setParameter(const onelab::function &p) override
  {
    sets.push_back("function " + p.name);
    return true;
  }
  bool getParameters(std::vector<onelab::number> &, const std::string &) override { return false; }
  bool getParameters(std::vector<onelab::string> &, const std::string &) override { return false; }
  bool getParameters(std::vector<onelab::region> &, const std::string &) override { return false; }
  bool getParameters(std::vector<onelab::function> &, const std::string &) override
  {
    return false;
  }
};

TEST(OnelabRemote, SetParametersFromList)
{
  struct ListCase {
    const char *Name;
    Strings Entries;
    bool Result;
    Strings Sets;
    std::vector<double> Values;
  };
  Strings matrix = baseFields("matrix", "M");
  const ListCase cases[] = {
    {"4.empty-list", {}, true, {}, {}},
    {"4.stops-at-old-version",
     {numberText("n", "1.5"), numberText("m", "2", "1.04"), stringText("s", "v")}, false,
     {"number n"}, {1.5}},
    {"4.every-type", {numberText("n", "-2"), stringText("s", "v"), regionText("r"),
                      functionText("f")},
     true, {"number n", "string s=v", "region r", "function f"}, {-2}},
    {"4.unknown-type-word", {stringText("s", "v"), fields(matrix), numberText("n", "1")},
     false, {"string s=v"}, {}},
    {"4.empty-entry", {numberText("n", "3"), ""}, false, {"number n"}, {3}},
    {"4.version-with-suffix", {numberText("n", "3", "1.050")}, false, {}, {}},
    {"4.version-prefix", {numberText("n", "3", "1.0")}, false, {}, {}},
  };
  for(const ListCase &c : cases) {
    SCOPED_TRACE(c.Name);
    RecordingClient client;
    EXPECT_EQ(client.setParametersFromList(c.Entries), c.Result);
    EXPECT_EQ(client.sets, c.Sets);
    EXPECT_EQ(client.numberValues, c.Values);
  }
}

// 5.* The base reports on the console: info and progress on standard output, warning and
// error on standard error, each a line.
TEST(OnelabRemote, BaseReportsOnConsole)
{
  RecordingClient client;
  EXPECT_FALSE(client.isRemote());
  EXPECT_EQ(client.getId(), 0);
  EXPECT_EQ(client.getIndex(), -1);
  ConsoleCapture console;
  client.reportInfo("info 100%s");
  client.reportWarning("warning");
  client.reportError("error");
  client.reportProgress(" 10%    : step");
  client.requestLoadFile("file.pos");
  client.requestParseText("text");
  std::string out, err;
  console.finish(out, err);
  EXPECT_EQ(out, "info 100%s\n 10%    : step\n");
  EXPECT_EQ(err, "warning\nerror\n");
}

// The message layer's texts: to the monitor socket when one is set, else to a remote
// client, else the console; a local client gets none.
TEST(OnelabRemote, MessageRouting)
{
  struct RouteCase {
    const char *Name;
    bool Remote;   // Msg.onelabClient: a remote client, else a local (recording) one
    bool Monitor;  // Msg.socketClient set as well
  };
  const RouteCase cases[] = {
    {"5.remote-client", true, false},
    {"5.remote-client-and-monitor", true, true},
    {"5.local-client", false, false},
  };
  const std::vector<std::pair<int, std::string>> sent = {
    {SOCKET_INFO, "routed info"}, {SOCKET_WARNING, "routed warning"},
    {SOCKET_ERROR, "routed error"}};
  for(const RouteCase &c : cases) {
    SCOPED_TRACE(c.Name);
    ClientScope scope;
    Msg.exitOnError = 0;
    Msg.verbosity = 3;
    SocketPair clientPair, monitorPair;
    auto *remote = new onelab::remoteNetworkClient("Kestrum", clientPair.nearEnd);
    RecordingClient local;
    MonitorSocketClient *monitor = nullptr;
    if(c.Monitor) {
      monitor = new MonitorSocketClient;
      monitor->adoptDescriptor(monitorPair.nearEnd);
    }
    else
      close(monitorPair.nearEnd);
    Msg.onelabClient = c.Remote ? (onelab::client *)remote : &local;
    Msg.socketClient = monitor;
    ConsoleCapture console;
    Msg_Info("routed info");
    Msg_Warning("routed warning");
    Msg_Error("routed error");
    std::string out, err;
    console.finish(out, err);
    Msg.socketClient = nullptr;
    Msg.onelabClient = nullptr;
    delete monitor;
    std::vector<PeerFrame> toMonitor = readFrames(monitorPair.farEnd);
    std::vector<PeerFrame> toClient = readFrames(clientPair.farEnd);
    delete remote;
    std::vector<std::pair<int, std::string>> monitorGot, clientGot;
    for(const PeerFrame &f : toMonitor) monitorGot.push_back({f.type, f.body});
    for(const PeerFrame &f : toClient)
      if(f.type != SOCKET_START) clientGot.push_back({f.type, f.body});
    EXPECT_EQ(monitorGot, c.Monitor ? sent : decltype(sent){});
    EXPECT_EQ(clientGot, c.Remote && !c.Monitor ? sent : decltype(sent){});
    EXPECT_TRUE(local.sets.empty());
    if(c.Remote) {
      EXPECT_EQ(out, "");
      EXPECT_EQ(err, "");
    }
    else {
      EXPECT_EQ(out, "Info    : routed info\nWarning : routed warning\n");
      EXPECT_EQ(err, "Error   : routed error\n");
    }
  }
}
