// tests/fuzz/FuzzSocketFrames.cpp: what a OneLab server answers, fed through a socket pair to
// a remote client's gets: the header and body reads and the handling of every answer type.
// The first input byte chooses the parameter kind (bits 0-1) and a get by name or of all
// (bit 2); the rest is what the server writes, capped so that it fits the pair's buffer, and
// then the server stops writing (a server that stalls inside a frame would block the read
// for good: only the wait before a frame has a limit). Gets follow one another while they
// succeed. After each get the frames the client wrote are checked: the
// query, then exactly one of the five notices when the get failed and none when it succeeded;
// anything else aborts (a finding).
#include "FuzzMain.h"
#include "common/OnelabClient.h"
#include "common/SocketLink.h"

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static const size_t MaxInput = 65536;
static const int MaxGets = 8;

// The end of the input is always seen, so the wait never runs out; a short one still keeps a
// fault there from looking like a hang.
static void Fuzz_Setup(int *, char ***) { onelab::remoteNetworkClient::setWaitSecondsForTests(1); }

// What the client wrote since the last call, as (type, body) frames.
struct Written {
  int type;
  std::string body;
};

static std::vector<Written> readWritten(int fd, std::string &pending)
{
  char buf[4096];
  while(true) {
    ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
    if(n < 0 && errno == EINTR) continue;
    if(n <= 0) break;
    pending.append(buf, (size_t)n);
  }
  std::vector<Written> frames;
  size_t pos = 0;
  while(pending.size() - pos >= 8) {
    int head[2];
    memcpy(head, pending.data() + pos, 8);
    if(head[1] < 0) abort();  // the client never writes a negative length
    if(pending.size() - pos - 8 < (size_t)head[1]) break;
    frames.push_back({head[0], pending.substr(pos + 8, (size_t)head[1])});
    pos += 8 + (size_t)head[1];
  }
  pending.erase(0, pos);
  return frames;
}

static bool isNotice(const Written &f)
{
  static const char *const Errors[] = {
    "Error on select: aborting remote get", "Did not receive message header: aborting remote get",
    "Did not receive message body: aborting remote get",
    "Unknown message type: aborting remote get"};
  if(f.type == SOCKET_INFO) return f.body == "Timout: aborting remote get";
  if(f.type != SOCKET_ERROR) return false;
  for(const char *e : Errors)
    if(f.body == e) return true;
  return false;
}

// The gets of one kind until one fails, each checked against what the client wrote.
template <class T>
static void runGets(onelab::remoteNetworkClient &client, int farEnd, bool byName)
{
  std::string pending;
  std::vector<Written> start = readWritten(farEnd, pending);
  if(start.size() != 1 || start[0].type != SOCKET_START) abort();
  for(int i = 0; i < MaxGets; i++) {
    std::vector<T> ps;
    bool ok = client.getParameters(ps, byName ? "x" : "");
    std::vector<Written> w = readWritten(farEnd, pending);
    int query = byName ? SOCKET_PARAMETER_QUERY : SOCKET_PARAMETER_QUERY_ALL;
    if(w.empty() || w[0].type != query) abort();
    if(w.size() != (ok ? 1u : 2u)) abort();
    if(!ok && !isNotice(w[1])) abort();
    for(const T &p : ps)
      if(p.typeName() != T().typeName()) abort();
    if(!ok) break;
  }
}

static void Fuzz_Read(const char *path)
{
  FILE *f = fopen(path, "rb");
  if(!f) Msg_Exit(2);
  std::string input;
  char buffer[4096];
  size_t n;
  while(input.size() < MaxInput && (n = fread(buffer, 1, sizeof(buffer), f)) > 0)
    input.append(buffer, n);
  fclose(f);
  if(input.empty()) return;
  if(input.size() > MaxInput) input.resize(MaxInput);
  unsigned char choice = (unsigned char)input[0];
  input.erase(0, 1);

  int fds[2];
  if(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) Msg_Exit(2);
  size_t done = 0;
  while(done < input.size()) {
    ssize_t w = send(fds[1], input.data() + done, input.size() - done,
                     MSG_NOSIGNAL | MSG_DONTWAIT);
    if(w < 0 && errno == EINTR) continue;
    if(w <= 0) Msg_Exit(2);  // over the pair's buffer: not an input of this target
    done += (size_t)w;
  }
  shutdown(fds[1], SHUT_WR);
  {
    onelab::remoteNetworkClient client("Kestrum", fds[0]);
    bool byName = choice & 4;
    switch(choice & 3) {
    case 0: runGets<onelab::number>(client, fds[1], byName); break;
    case 1: runGets<onelab::string>(client, fds[1], byName); break;
    case 2: runGets<onelab::region>(client, fds[1], byName); break;
    default: runGets<onelab::function>(client, fds[1], byName); break;
    }
  }
  close(fds[1]);
}
