// tests/common/SocketLink_test.cpp: the link to a front end, in process, over socket pairs
// and loopback sockets of the test's own.
// 1.* frames on the wire (bytes built here by shifts, not by the code under test);
// 2.* receiving headers and bodies from scripted byte streams; 3.* a dead link: no signal,
// nothing sent after it, the messages going where they would go without a monitor;
// 4.* addresses and connecting; 5.* the message-layer operations (start, stop, option
// texts, load file, speed-test view).
#include "TestMain.h"
#include "common/CaptureSupport.h"
#include "common/Message.h"
#include "common/OnelabClient.h"
#include "common/SocketLink.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_UNDER_ASAN 1
#endif
#endif

namespace {

// Saves and restores the message state that a test changes.
struct MsgScope {
  MsgState saved;
  MsgScope() : saved(Msg) {}
  ~MsgScope() { Msg = saved; }
};

// A connected pair: the client holds one end, the test reads and writes the other.
struct Pair {
  MonitorSocketClient client;
  int peer = -1;
  Pair()
  {
    int fds[2];
    if(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) abort();
    client.adoptDescriptor(fds[0]);
    peer = fds[1];
  }
  ~Pair()
  {
    if(peer >= 0) close(peer);
  }
  void closePeer()
  {
    close(peer);
    peer = -1;
  }
};

// The 4 bytes of V in this machine's order, from shifts.
std::string nativeBytes(int v)
{
  unsigned int u = (unsigned int)v;
  std::string b(4, '\0');
  for(int i = 0; i < 4; i++) {
    int shift = 8 * i;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    shift = 8 * (3 - i);
#endif
    b[i] = (char)((u >> shift) & 0xffu);
  }
  return b;
}

std::string bigEndianBytes(int v)
{
  unsigned int u = (unsigned int)v;
  return std::string{(char)(u >> 24), (char)((u >> 16) & 0xffu), (char)((u >> 8) & 0xffu),
                     (char)(u & 0xffu)};
}

int nativeInt(const std::string &b, size_t at)
{
  unsigned int u = 0;
  for(int i = 0; i < 4; i++) {
    int shift = 8 * i;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    shift = 8 * (3 - i);
#endif
    u |= (unsigned int)(unsigned char)b[at + i] << shift;
  }
  return (int)u;
}

std::string frameBytes(int type, const std::string &body)
{
  return nativeBytes(type) + nativeBytes((int)body.size()) + body;
}

// What is readable on Fd now, without waiting.
std::string readAvailable(int fd)
{
  std::string out;
  char buf[65536];
  struct pollfd p = {fd, POLLIN, 0};
  while(poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
    if(n <= 0) break;
    out.append(buf, (size_t)n);
  }
  return out;
}

// Reads until the peer closes or N bytes came (a guard of 30 s against a hang).
std::string readUpTo(int fd, size_t n)
{
  std::string out;
  std::vector<char> buf(1 << 20);
  while(out.size() < n) {
    struct pollfd p = {fd, POLLIN, 0};
    if(poll(&p, 1, 30000) <= 0) break;
    ssize_t got = recv(fd, buf.data(), buf.size() < n - out.size() ? buf.size() : n - out.size(), 0);
    if(got <= 0) break;
    out.append(buf.data(), (size_t)got);
  }
  return out;
}

int openDescriptors()
{
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  if(!d) return -1;
  while(readdir(d)) n++;
  closedir(d);
  return n;
}

// A loopback socket bound to a free port; listening or not.
struct LoopbackPort {
  int fd = -1;
  int port = 0;
  explicit LoopbackPort(bool listening)
  {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if(bind(fd, (struct sockaddr *)&a, sizeof(a)) != 0) abort();
    if(listening && listen(fd, 8) != 0) abort();
    socklen_t len = sizeof(a);
    getsockname(fd, (struct sockaddr *)&a, &len);
    port = ntohs(a.sin_port);
  }
  ~LoopbackPort() { close(fd); }
  // The connection that arrived, or -1 after a guard of 10 s.
  int accepted()
  {
    struct pollfd p = {fd, POLLIN, 0};
    if(poll(&p, 1, 10000) <= 0) return -1;
    return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

// No colours on the captured console for one scope, whatever the terminal of the run.
struct NoColours {
  std::string term;
  bool had;
  NoColours() : had(getenv("TERM") != nullptr)
  {
    if(had) term = getenv("TERM");
    unsetenv("TERM");
  }
  ~NoColours()
  {
    if(had) setenv("TERM", term.c_str(), 1);
  }
};


}  // namespace

// 1.1 Frames: the header is the type and the length in native order, then the body as is;
// an empty body is a bare 8-byte header, NUL bytes travel.
TEST(SocketLink, FramesAreHeaderThenBody)
{
  struct Case { const char *name; int type; std::string body; };
  const Case cases[] = {
    {"1.1.empty", SOCKET_STOP, ""},
    {"1.1.text", SOCKET_INFO, "Running 'x'"},
    {"1.1.nul-inside", SOCKET_PARAMETER, std::string("1.05\0number\0A\0", 14)},
    {"1.1.high-type", 104, "entry"},
    {"1.1.large", SOCKET_SPEED_TEST_VIEW, std::string(3 * 1024 * 1024 + 7, 'q')},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair;
    std::string expected = frameBytes(c.type, c.body);
    std::string got;
    std::thread reader([&] { got = readUpTo(pair.peer, expected.size()); });
    pair.client.sendFrame(c.type, (int)c.body.size(), c.body.data());
    reader.join();
    EXPECT_FALSE(pair.client.isDead());
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    EXPECT_EQ(readAvailable(pair.peer), "");  // nothing beyond the frame
  }
}

// 1.2 A frame given in pieces is one frame: one header with the total length.
TEST(SocketLink, PiecesMakeOneFrame)
{
  Pair pair;
  std::string a = "abc", b = "", c(100000, 'z');
  struct iovec pieces[3] = {{&a[0], a.size()}, {nullptr, 0}, {&c[0], c.size()}};
  std::string expected = frameBytes(SOCKET_PARSE_TEXT, a + b + c), got;
  std::thread reader([&] { got = readUpTo(pair.peer, expected.size()); });
  pair.client.sendFramePieces(SOCKET_PARSE_TEXT, pieces, 3);
  reader.join();
  EXPECT_TRUE(got == expected);
}

// 1.3 A signal that interrupts a blocked send loses nothing: the frame arrives whole and the
// link stays alive. The reader is slow, so the sender blocks and the timer's signals land
// inside its sends.
static void ignoreAlarm(int) {}
TEST(SocketLink, InterruptedSendsGoOn)
{
  Pair pair;
  int small = 4096;
  setsockopt(pair.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  setsockopt(pair.client.handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
  std::string body(4 * 1024 * 1024, '\0');
  for(size_t i = 0; i < body.size(); i++) body[i] = (char)(i * 2654435761u >> 13);
  std::string expected = frameBytes(SOCKET_INFO, body), got;

  struct sigaction action, saved;
  memset(&action, 0, sizeof(action));
  action.sa_handler = ignoreAlarm;  // no SA_RESTART: blocked sends return EINTR
  sigaction(SIGALRM, &action, &saved);
  sigset_t alarm, old;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, &old);  // the reader thread inherits the block
  std::thread reader([&] {
    std::vector<char> buf(4096);
    while(got.size() < expected.size()) {
      struct pollfd p = {pair.peer, POLLIN, 0};
      if(poll(&p, 1, 30000) <= 0) break;
      ssize_t n = recv(pair.peer, buf.data(), buf.size(), 0);
      if(n <= 0) break;
      got.append(buf.data(), (size_t)n);
    }
  });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  struct itimerval every = {{0, 200}, {0, 200}}, off = {{0, 0}, {0, 0}};
  setitimer(ITIMER_REAL, &every, nullptr);
  pair.client.sendFrame(SOCKET_INFO, (int)body.size(), body.data());
  setitimer(ITIMER_REAL, &off, nullptr);
  reader.join();
  sigaction(SIGALRM, &saved, nullptr);
  EXPECT_FALSE(pair.client.isDead());
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

// 2.1 Headers from scripted bytes: native and swapped peers (a type above 65535 means the
// other byte order; the length's sign is read after the swap), negative fields, short reads.
TEST(SocketLink, ReceiveHeaderCases)
{
  struct Case {
    const char *name;
    std::string bytes;
    bool ok;
    int type, length;
    bool swapped;
  };
  const std::string raw65664 = std::string("\x80\x00\x01\x00", 4);  // swaps to a negative type
  const Case cases[] = {
    {"2.1.native", nativeBytes(23) + nativeBytes(200), true, 23, 200, false},
    // Read natively this length is negative; swapped it is 200.
    {"2.1.big-endian", bigEndianBytes(23) + bigEndianBytes(200), true, 23, 200, true},
    {"2.1.zero", nativeBytes(0) + nativeBytes(0), true, 0, 0, false},
    {"2.1.type-65535-native", nativeBytes(65535) + nativeBytes(1), true, 65535, 1, false},
    {"2.1.type-65536-swapped", nativeBytes(65536) + nativeBytes(1 << 24), true, 256, 1, true},
    {"2.1.negative-type", nativeBytes(-23) + nativeBytes(0), false, 0, 0, false},
    {"2.1.negative-type-big-endian", bigEndianBytes(-23) + bigEndianBytes(0), false, 0, 0, false},
    {"2.1.swap-gives-negative-type", raw65664 + nativeBytes(0), false, 0, 0, false},
    {"2.1.negative-length", nativeBytes(23) + nativeBytes(-5), false, 0, 0, false},
    {"2.1.negative-length-big-endian", bigEndianBytes(23) + bigEndianBytes(-5), false, 0, 0, false},
    {"2.1.three-bytes", nativeBytes(23).substr(0, 3), false, 0, 0, false},
    {"2.1.type-only", nativeBytes(23), false, 0, 0, false},
    {"2.1.seven-bytes", (nativeBytes(23) + nativeBytes(9)).substr(0, 7), false, 0, 0, false},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair;
    ASSERT_EQ(write(pair.peer, c.bytes.data(), c.bytes.size()), (ssize_t)c.bytes.size());
    shutdown(pair.peer, SHUT_WR);  // a short header ends with the peer's close
    int type = -7, length = -7;
    bool swapped = false;
    EXPECT_EQ(pair.client.receiveHeader(&type, &length, &swapped), c.ok);
    if(c.ok) {
      EXPECT_EQ(type, c.type);
      EXPECT_EQ(length, c.length);
      EXPECT_EQ(swapped, c.swapped);
    }
  }
}

// 2.2 Bodies: whole, empty, cut short by the peer's close (not received, nothing kept),
// and a large body arriving in many reads.
TEST(SocketLink, ReceiveBodyCases)
{
  struct Case { const char *name; int length; std::string sent; bool ok; };
  std::string large(5 * 1024 * 1024 + 3, '\0');
  for(size_t i = 0; i < large.size(); i++) large[i] = (char)(i % 251);
  const Case cases[] = {
    {"2.2.whole", 5, "hello", true},
    {"2.2.empty", 0, "", true},
    {"2.2.with-nul", 4, std::string("a\0b\0", 4), true},
    {"2.2.cut-short", 200, std::string(20, 'x'), false},
    {"2.2.nothing-then-close", 10, "", false},
    {"2.2.large", (int)large.size(), large, true},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair;
    std::thread writer([&] {
      size_t at = 0;
      while(at < c.sent.size()) {
        ssize_t n = write(pair.peer, c.sent.data() + at, c.sent.size() - at);
        if(n <= 0) break;
        at += (size_t)n;
      }
      shutdown(pair.peer, SHUT_WR);
    });
    std::string body = "stale";
    bool ok = pair.client.receiveBody(c.length, body);
    writer.join();
    EXPECT_EQ(ok, c.ok);
    if(c.ok)
      EXPECT_TRUE(body == c.sent);
    else
      EXPECT_EQ(body, "");  // nothing of a body cut short is handed on
  }
}

// 2.3 A length of 2^31 - 1 with ten bytes behind it: not received, and the memory used
// follows the ten bytes. The case runs in a child under a cap on allocations (64 MiB in a
// sanitizer build, where an allocation above it aborts; an address-space limit otherwise),
// so a buffer sized from the length ends the child.
static void receiveHugeLengthUnderCap()
{
#if !defined(TEST_UNDER_ASAN)
  long pages = 0, pageSize = sysconf(_SC_PAGESIZE);
  FILE *f = fopen("/proc/self/statm", "r");
  if(!f || fscanf(f, "%ld", &pages) != 1) _exit(3);
  fclose(f);
  struct rlimit cap = {(rlim_t)(pages * pageSize + (256L << 20)), RLIM_INFINITY};
  cap.rlim_max = cap.rlim_cur;
  if(setrlimit(RLIMIT_AS, &cap) != 0) _exit(4);
#endif
  Pair pair;
  std::string bytes = nativeBytes(SOCKET_PARAMETER) + nativeBytes(INT_MAX) + std::string(10, 'y');
  if(write(pair.peer, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) _exit(5);
  shutdown(pair.peer, SHUT_WR);
  int type = 0, length = 0;
  bool swapped = true;
  if(!pair.client.receiveHeader(&type, &length, &swapped)) _exit(6);
  if(type != SOCKET_PARAMETER || length != INT_MAX || swapped) _exit(7);
  std::string body;
  if(pair.client.receiveBody(length, body)) _exit(8);
  if(!body.empty() || body.capacity() > (64u << 20)) _exit(9);
  _exit(0);
}

TEST(SocketLink, HugeLengthAllocatesOnlyWhatArrives)
{
  const char *old = getenv("ASAN_OPTIONS");
  std::string options = std::string(old && *old ? old : "") + (old && *old ? ":" : "") +
                        "max_allocation_size_mb=64:allocator_may_return_null=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
  EXPECT_EXIT({ Msg_SetExitHook(nullptr); receiveHugeLengthUnderCap(); },
              testing::ExitedWithCode(0), "");
  if(old)
    setenv("ASAN_OPTIONS", old, 1);
  else
    unsetenv("ASAN_OPTIONS");
}

// 2.4 Waiting: nothing yet gives 0, data gives > 0, a closed peer is readable (its end);
// a client without a socket gives < 0.
TEST(SocketLink, WaitForDataCases)
{
  Pair pair;
  EXPECT_EQ(pair.client.waitForData(0.05), 0);
  ASSERT_EQ(write(pair.peer, "x", 1), 1);
  EXPECT_GT(pair.client.waitForData(5), 0);
  std::string body;
  EXPECT_TRUE(pair.client.receiveBody(1, body));
  pair.closePeer();
  EXPECT_GT(pair.client.waitForData(5), 0);
  int type, length;
  bool swapped;
  EXPECT_FALSE(pair.client.receiveHeader(&type, &length, &swapped));
  MonitorSocketClient none;
  EXPECT_EQ(none.handle(), -1);
  EXPECT_LT(none.waitForData(0.01), 0);
  EXPECT_FALSE(none.receiveHeader(&type, &length, &swapped));
}

// A OneLab client of the test's own that records the texts it is given and the files it
// is asked to load.
namespace {
struct RecordingClient : public onelab::client {
  bool remote;
  std::vector<std::string> loaded, reports;
  int progressSets = 0;
  RecordingClient(bool r) : onelab::client("rec"), remote(r) {}
  bool isRemote() override { return remote; }
  void reportInfo(const std::string &t) override { reports.push_back("info: " + t); }
  void reportWarning(const std::string &t) override { reports.push_back("warning: " + t); }
  void reportError(const std::string &t) override { reports.push_back("error: " + t); }
  void requestLoadFile(const std::string &f) override { loaded.push_back(f); }
  bool setParameter(const onelab::number &) override { progressSets++; return true; }
  bool setParameter(const onelab::string &) override { return false; }
  bool setParameter(const onelab::region &) override { return false; }
  bool setParameter(const onelab::function &) override { return false; }
  bool getParameters(std::vector<onelab::number> &, const std::string &) override { return false; }
  bool getParameters(std::vector<onelab::string> &, const std::string &) override { return false; }
  bool getParameters(std::vector<onelab::region> &, const std::string &) override { return false; }
  bool getParameters(std::vector<onelab::function> &, const std::string &) override { return false; }
};
}  // namespace

// 3.1 A send to a peer that went away raises no SIGPIPE (it stays blocked here, so a send
// without the no-signal flag would leave it pending) and marks the link dead; a later frame
// is not even attempted: a live socket put under the same descriptor number receives nothing.
TEST(SocketLink, DeadLinkSendsNothingMore)
{
  Pair pair;
  pair.closePeer();
  sigset_t pipeSet, old, pending;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  pair.client.sendFrame(SOCKET_INFO, 5, "first");
  sigpending(&pending);
  bool raised = sigismember(&pending, SIGPIPE);
  if(raised) {
    struct timespec zero = {0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  EXPECT_FALSE(raised);
  EXPECT_TRUE(pair.client.isDead());

  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  ASSERT_GE(dup2(fds[0], pair.client.handle()), 0);
  close(fds[0]);
  pair.client.sendFrame(SOCKET_INFO, 6, "second");
  pair.client.sendFrame(SOCKET_STOP, 8, "Goodbye!");
  EXPECT_EQ(readAvailable(fds[1]), "");
  close(fds[1]);
}

// 3.2 The message layer with a dead monitor link: the message whose send found it dead and
// every later one go where they would go without a monitor: to a remote OneLab client, else
// to the console (warnings, info and progress on standard output, the capture being a pipe,
// errors on standard error); a local OneLab client gets no texts.
TEST(SocketLink, DeadLinkMessagesGoOnAsWithoutMonitor)
{
  struct Case { const char *name; int client; bool toConsole; };  // client: 0 none, 1 local, 2 remote
  const Case cases[] = {
    {"3.2.no-onelab-client", 0, true},
    {"3.2.local-client", 1, true},
    {"3.2.remote-client", 2, false},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MsgScope scope;
    NoColours plain;
    Msg.verbosity = 5;
    RecordingClient client(c.client == 2);
    Msg.onelabClient = c.client ? &client : nullptr;
    Pair pair;
    Msg.socketClient = &pair.client;
    Msg_Info("while alive");
    EXPECT_EQ(readAvailable(pair.peer), frameBytes(SOCKET_INFO, "while alive"));
    pair.closePeer();
    PipeCapture out(1), err(2);
    Msg_Warning("the one that found it dead");
    Msg_Info("after %d", 1);
    Msg_ResetProgressMeter();
    Msg_Progress(0, 10, "step");
    Msg_Error("an error after");
    std::string o = out.finish(), e = err.finish();
    Msg.socketClient = nullptr;
    Msg.onelabClient = nullptr;
    EXPECT_TRUE(pair.client.isDead());
    if(c.toConsole) {
      EXPECT_EQ(o, "Warning : the one that found it dead\nInfo    : after 1\n  0%    : step" +
                     std::string(42, ' ') + "\r");
      EXPECT_EQ(e, "Error   : an error after\n");
      EXPECT_TRUE(client.reports.empty());
      EXPECT_EQ(client.progressSets, 0);
    }
    else {
      EXPECT_EQ(o, "");
      EXPECT_EQ(e, "");
      EXPECT_EQ(client.reports, (std::vector<std::string>{"warning: the one that found it dead",
                                                          "info: after 1", "error: an error after"}));
      EXPECT_EQ(client.progressSets, 1);
    }
  }
}

// 4.1 Addresses: malformed ones are refused (-1) before anything is looked up or opened;
// an unknown host gives -3, a port where nobody listens -2 after the attempts; an empty host
// is the local host and the port is the leading digits. No descriptor is left behind.
TEST(SocketLink, ConnectAddressTable)
{
  LoopbackPort listening(true), silent(false);  // silent: bound, nobody listens
  std::string p = std::to_string(listening.port), q = std::to_string(silent.port);
  std::string label64(64, 'a');
  std::string host255 = label64 + "." + std::string(255 - 65, 'b');
  enum { CONNECTS = 0 };
  struct Case { const char *name; std::string address; int expected; };
  const Case cases[] = {
    {"4.1.slash", "a/b:" + p, -1},
    {"4.1.backslash", "a\\b:" + p, -1},
    {"4.1.windows-path", "C:\\tmp\\socket", -1},
    {"4.1.no-colon", "5000", -1},
    {"4.1.empty", "", -1},
    {"4.1.host-256", std::string(256, 'h') + ":" + p, -1},
    {"4.1.host-300", std::string(300, 'h') + ":5000", -1},
    {"4.1.port-70000", "127.0.0.1:70000", -1},
    {"4.1.port-65536", "127.0.0.1:65536", -1},
    {"4.1.port-overflow", "127.0.0.1:99999999999999999999999", -1},
    {"4.1.host-255-reaches-lookup", host255 + ":5000", -3},
    {"4.1.label-64", label64 + ":5000", -3},
    {"4.1.nobody-listens", "127.0.0.1:" + q, -2},
    {"4.1.listening", "127.0.0.1:" + p, CONNECTS},
    {"4.1.empty-host", ":" + p, CONNECTS},
    {"4.1.leading-digits", "127.0.0.1:" + p + "xyz", CONNECTS},
    {"4.1.localhost", "localhost:" + p, CONNECTS},
  };
  for(const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int before = openDescriptors();
    int rc;
    {
      MonitorSocketClient client;
      rc = client.connectTo(c.address.c_str());
      if(c.expected == CONNECTS) {
        EXPECT_GE(rc, 0);
        EXPECT_EQ(client.handle(), rc);
        int arrived = listening.accepted();  // the connection came to this port
        EXPECT_GE(arrived, 0);
        if(arrived >= 0) close(arrived);
      }
      else {
        EXPECT_EQ(rc, c.expected);
        EXPECT_EQ(client.handle(), -1);
        EXPECT_EQ(openDescriptors(), before);
      }
    }
    EXPECT_EQ(openDescriptors(), before);
  }
}

// 4.2 Nobody listening: five attempts 100 ms apart, so at least 0.4 s pass before -2.
TEST(SocketLink, ConnectTriesFiveTimes)
{
  LoopbackPort silent(false);
  std::string address = "127.0.0.1:" + std::to_string(silent.port);
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  MonitorSocketClient client;
  EXPECT_EQ(client.connectTo(address.c_str()), -2);
  clock_gettime(CLOCK_MONOTONIC, &b);
  EXPECT_GE((double)(b.tv_sec - a.tv_sec) + 1e-9 * (double)(b.tv_nsec - a.tv_nsec), 0.4);
}

// 4.3 The connected socket is not inherited by programs the solver starts.
TEST(SocketLink, ConnectedSocketClosesOnExec)
{
  LoopbackPort listening(true);
  MonitorSocketClient client;
  std::string address = "127.0.0.1:" + std::to_string(listening.port);
  ASSERT_GE(client.connectTo(address.c_str()), 0);
  EXPECT_TRUE(fcntl(client.handle(), F_GETFD) & FD_CLOEXEC);
  int arrived = listening.accepted();
  if(arrived >= 0) close(arrived);
}

// 5.1 Connecting through the message layer: Start carries the process id in decimal, the
// messages follow as frames, Stop "Goodbye!" ends the link and the client is gone.
TEST(SocketLink, ConnectSocketStartsAndCloseStops)
{
  MsgScope scope;
  Msg.verbosity = 5;
  LoopbackPort listening(true);
  std::string address = "127.0.0.1:" + std::to_string(listening.port);
  PipeCapture out(1), err(2);
  Msg_ConnectSocket(address.c_str());
  int monitor = listening.accepted();
  ASSERT_GE(monitor, 0);
  ASSERT_NE(Msg.socketClient, nullptr);
  Msg_Info("hello %s", "monitor");
  Msg_Warning("careful");
  Msg_Error("wrong");
  Msg_ResetProgressMeter();
  Msg_Progress(5, 10, "half");
  Msg_CloseSocketClient();
  EXPECT_EQ(Msg.socketClient, nullptr);
  Msg_CloseSocketClient();  // without a client: nothing
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(err.finish(), "");
  std::string pid = std::to_string(getpid());
  std::string expected = frameBytes(SOCKET_START, pid) + frameBytes(SOCKET_INFO, "hello monitor") +
                         frameBytes(SOCKET_WARNING, "careful") + frameBytes(SOCKET_ERROR, "wrong") +
                         frameBytes(SOCKET_PROGRESS, "  0%    : half") +
                         frameBytes(SOCKET_STOP, "Goodbye!");
  std::string got = readUpTo(monitor, expected.size() + 1);  // + 1: the close follows
  close(monitor);
  EXPECT_TRUE(got == expected) << got.size() << " bytes";
}

// 5.2 A failed connection keeps no client and reports the one message on the console, as
// an error that ends a run.
TEST(SocketLink, ConnectSocketFailureIsOneError)
{
  MsgScope scope;
  NoColours plain;
  Msg.onelabClient = nullptr;
  Msg.socketClient = nullptr;
  {
    PipeCapture err(2);
    Msg_ConnectSocket("a/b:5000");
    EXPECT_EQ(err.finish(), "Error   : Could not connect to socket `a/b:5000'\n");
    EXPECT_EQ(Msg.socketClient, nullptr);
  }
  {
    PipeCapture err(2);
    Msg_ConnectSocket("");  // an empty name does nothing
    EXPECT_EQ(err.finish(), "");
  }
  Test_ExitOnError exitOnError;
  PipeCapture err(2);
  try {
    Msg_ConnectSocket("127.0.0.1:70000");
    ADD_FAILURE() << "no exit";
  }
  catch(const MsgExit &e) {
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.text, "Could not connect to socket `127.0.0.1:70000'");
  }
  err.finish();
}

// 5.3 Option texts: types 100 to 104, the index clamped to 1..5.
TEST(SocketLink, OptionTextIndexIsClamped)
{
  MsgScope scope;
  struct Case { int index; int type; };
  const Case cases[] = {{-3, 100}, {0, 100}, {1, 100}, {2, 101}, {3, 102}, {5, 104}, {6, 104}, {9, 104}};
  Pair pair;
  Msg.socketClient = &pair.client;
  for(const Case &c : cases) {
    SCOPED_TRACE(c.index);
    Msg_SendOptionText(c.index, "EleSta_v");
    EXPECT_EQ(readAvailable(pair.peer), frameBytes(c.type, "EleSta_v"));
  }
  Msg.socketClient = nullptr;
  Msg_SendOptionText(1, "nowhere");  // without a monitor: nothing, no crash
}


// 5.4 Load-file requests: a LoadFile frame on a live monitor link; else a remote OneLab
// client's request (a dead link counts as none); a local client gets nothing.
TEST(SocketLink, LoadFileGoesToMonitorElseRemoteClient)
{
  MsgScope scope;
  RecordingClient remote(true), local(false);
  Pair pair;
  Msg.socketClient = &pair.client;
  Msg.onelabClient = &remote;
  Msg_AskClientToLoadFile("v.pos");
  EXPECT_EQ(readAvailable(pair.peer), frameBytes(SOCKET_LOAD_FILE, "v.pos"));
  EXPECT_TRUE(remote.loaded.empty());

  pair.closePeer();
  Msg_AskClientToLoadFile("first.pos");  // finds the link dead, so goes on to the client
  Msg_AskClientToLoadFile("second.pos");
  EXPECT_TRUE(pair.client.isDead());
  EXPECT_EQ(remote.loaded, (std::vector<std::string>{"first.pos", "second.pos"}));

  Msg.socketClient = nullptr;
  Msg_AskClientToLoadFile("third.pos");
  EXPECT_EQ(remote.loaded.back(), "third.pos");
  Msg.onelabClient = &local;
  Msg_AskClientToLoadFile("local.pos");
  EXPECT_TRUE(local.loaded.empty());
  Msg.onelabClient = nullptr;
}

// 5.5 The speed-test view: one frame of type 30 and 32,000,017 bytes, the view text of one
// million identical lines.
TEST(SocketLink, SpeedTestViewIsOneFrame)
{
  MsgScope scope;
  std::string expected = "View \"test\" {\n";
  expected.reserve(32000017);
  for(int i = 0; i < 1000000; i++) expected += "ST(0,0,0, 1,0,0, 0,1,0){1,2,3};\n";
  expected += "};\n";
  ASSERT_EQ(expected.size(), 32000017u);
  Pair pair;
  Msg.socketClient = &pair.client;
  std::string got;
  size_t frame = 8 + expected.size();
  std::thread reader([&] { got = readUpTo(pair.peer, 2 * frame); });
  Msg_SendSpeedTestView();
  Msg_SendSpeedTestView();  // a second view is the same frame again
  reader.join();
  Msg.socketClient = nullptr;
  ASSERT_EQ(got.size(), 2 * frame);
  EXPECT_EQ(nativeInt(got, 0), SOCKET_SPEED_TEST_VIEW);
  EXPECT_EQ(nativeInt(got, 4), 32000017);
  EXPECT_TRUE(got.compare(8, expected.size(), expected) == 0);
  EXPECT_TRUE(got.compare(frame, frame, got, 0, frame) == 0);
}
