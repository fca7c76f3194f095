// common/SocketLink.cpp: the TCP client end of the link to a front end, and the message
// layer's operations that talk to a monitor directly (connect, close, load file, option
// texts, speed-test view).
// State:   Msg.socketClient (set by Msg_ConnectSocket, cleared by Msg_CloseSocketClient).
// Writes:  frames on the link; nothing on the console except the connect error.
// Errors:  Msg_Error "Could not connect to socket `%s'" for every connect failure; send
//          failures are silent and mark the link dead (later frames are skipped).
#include "SocketLink.h"
#include "Message.h"
#include "OnelabClient.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstring>

enum {
  CONNECT_ATTEMPTS = 5,
  CONNECT_PAUSE_MS = 100,
  HOST_NAME_MAX_LENGTH = 255,
  PORT_MAX = 65535,
  SWAP_TYPE_ABOVE = 65535,   // a type read above this was written in the other byte order
  BODY_CHUNK = 65536,        // the first read of a body; later reads double with what came
};

MonitorSocketClient::MonitorSocketClient() : socketHandle(-1), dead(false) {}

MonitorSocketClient::~MonitorSocketClient() { closeSocket(); }

void MonitorSocketClient::closeSocket()
{
  if(socketHandle >= 0) close(socketHandle);
  socketHandle = -1;
}

void MonitorSocketClient::adoptDescriptor(int fd)
{
  closeSocket();
  socketHandle = fd;
  dead = false;
}

static void pauseMilliseconds(int ms)
{
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  while(nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

// Splits "host:port": the host before the first ':' (empty means the local host, which the
// C library would not resolve), the port from the leading digits after it (0 when none).
// 0 when the address is refused: a '/' or '\' anywhere, no ':', a host name over 255
// characters, a port above 65535.
static int splitAddress(const char *address, char host[HOST_NAME_MAX_LENGTH + 1], int *port)
{
  if(!address || strchr(address, '/') || strchr(address, '\\')) return 0;
  const char *colon = strchr(address, ':');
  if(!colon) return 0;
  size_t n = (size_t)(colon - address);
  if(n > HOST_NAME_MAX_LENGTH) return 0;
  if(n == 0)
    strcpy(host, "127.0.0.1");
  else {
    memcpy(host, address, n);
    host[n] = '\0';
  }
  long value = 0;
  for(const char *p = colon + 1; *p >= '0' && *p <= '9'; p++) {
    value = value * 10 + (*p - '0');
    if(value > PORT_MAX) return 0;  // never truncated to another port
  }
  *port = (int)value;
  return 1;
}

int MonitorSocketClient::connectTo(const char *address)
{
  char host[HOST_NAME_MAX_LENGTH + 1];
  int port = 0;
  if(!splitAddress(address, host, &port)) return -1;
  closeSocket();
  dead = false;

  struct addrinfo hints;
  memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo *found = nullptr;
  if(getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
    if(found) freeaddrinfo(found);
    return -3;
  }
  struct sockaddr_in target;
  memcpy(&target, found->ai_addr, sizeof(target));
  freeaddrinfo(found);
  target.sin_port = htons((unsigned short)port);

  for(int attempt = 0; attempt < CONNECT_ATTEMPTS; attempt++) {
    // A fresh socket each time: a socket's state after a failed connect is unspecified.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if(fd < 0) return -1;
    if(connect(fd, (struct sockaddr *)&target, sizeof(target)) == 0) {
      // Every frame goes out at once: a query behind a set must not wait for the peer's
      // delayed acknowledgement.
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
      socketHandle = fd;
      return fd;
    }
    close(fd);
    if(attempt + 1 < CONNECT_ATTEMPTS) pauseMilliseconds(CONNECT_PAUSE_MS);
  }
  return -2;
}

void MonitorSocketClient::sendFramePieces(int type, const struct iovec *pieces, int count)
{
  if(dead || socketHandle < 0 || count < 0 || count > SOCKET_MAX_PIECES) return;
  struct iovec all[SOCKET_MAX_PIECES + 1];
  size_t total = 0;
  for(int i = 0; i < count; i++) {
    total += pieces[i].iov_len;
    all[i + 1] = pieces[i];
  }
  if(total > (size_t)INT_MAX) return;
  int header[2] = {type, (int)total};
  all[0].iov_base = header;
  all[0].iov_len = sizeof(header);

  struct msghdr m;
  memset(&m, 0, sizeof(m));
  m.msg_iov = all;
  m.msg_iovlen = (size_t)count + 1;
  while(m.msg_iovlen) {
    // Pieces already sent whole (or empty) are dropped from the front.
    if(m.msg_iov->iov_len == 0) {
      m.msg_iov++;
      m.msg_iovlen--;
      continue;
    }
    ssize_t sent = sendmsg(socketHandle, &m, MSG_NOSIGNAL);
    if(sent < 0 && errno == EINTR) continue;
    if(sent <= 0) {
      // The rest of the frame is abandoned: sending it after a gap would mis-frame the
      // stream, and a peer that went away must not end the run (no SIGPIPE).
      dead = true;
      return;
    }
    size_t done = (size_t)sent;
    while(done && m.msg_iovlen) {
      size_t n = done < m.msg_iov->iov_len ? done : m.msg_iov->iov_len;
      m.msg_iov->iov_base = (char *)m.msg_iov->iov_base + n;
      m.msg_iov->iov_len -= n;
      done -= n;
      if(m.msg_iov->iov_len == 0) {
        m.msg_iov++;
        m.msg_iovlen--;
      }
    }
  }
}

void MonitorSocketClient::sendFrame(int type, int length, const void *body)
{
  if(length < 0 || (length && !body)) return;
  struct iovec piece = {const_cast<void *>(body), (size_t)length};
  sendFramePieces(type, &piece, 1);
}

int MonitorSocketClient::waitForData(double seconds)
{
  if(socketHandle < 0) return -1;
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  double limit = seconds > 0 ? seconds : 0;
  while(true) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double left = limit - ((double)(now.tv_sec - start.tv_sec) + 1e-9 * (double)(now.tv_nsec - start.tv_nsec));
    if(left < 0) left = 0;
    double ms = left * 1000.;
    int timeout = ms > (double)INT_MAX ? INT_MAX : (int)ms;
    struct pollfd p = {socketHandle, POLLIN, 0};
    int rc = poll(&p, 1, timeout);
    if(rc < 0 && errno == EINTR) continue;
    if(rc <= 0) return rc < 0 ? -1 : 0;
    // A closed peer is readable: the read that follows sees the end.
    if(p.revents & (POLLIN | POLLHUP)) return 1;
    return -1;
  }
}

// Reads exactly n bytes; false when the peer closes first or a read fails.
static bool receiveExactly(int fd, char *to, size_t n)
{
  while(n) {
    ssize_t got = recv(fd, to, n, 0);
    if(got < 0 && errno == EINTR) continue;
    if(got <= 0) return false;
    to += got;
    n -= (size_t)got;
  }
  return true;
}

static int swapBytes(int value)
{
  unsigned int u;
  memcpy(&u, &value, sizeof(u));
  u = (u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24);
  int result;
  memcpy(&result, &u, sizeof(result));
  return result;
}

bool MonitorSocketClient::receiveHeader(int *type, int *length, bool *swapped)
{
  *swapped = false;
  if(socketHandle < 0) return false;
  int value;
  if(!receiveExactly(socketHandle, (char *)&value, sizeof(value))) return false;
  if(value > SWAP_TYPE_ABOVE) {
    value = swapBytes(value);
    *swapped = true;
  }
  if(value < 0) return false;
  *type = value;
  if(!receiveExactly(socketHandle, (char *)&value, sizeof(value))) return false;
  if(*swapped) value = swapBytes(value);
  if(value < 0) return false;  // the sign only means something in native order
  *length = value;
  return true;
}

bool MonitorSocketClient::receiveBody(int length, std::string &body)
{
  body.clear();
  if(length < 0 || socketHandle < 0) return false;
  size_t want = (size_t)length;
  while(body.size() < want) {
    // The buffer follows the bytes that arrived, never the peer's length alone.
    size_t have = body.size();
    size_t chunk = have > (size_t)BODY_CHUNK ? have : (size_t)BODY_CHUNK;
    if(chunk > want - have) chunk = want - have;
    body.resize(have + chunk);
    ssize_t got = recv(socketHandle, &body[have], chunk, 0);
    if(got < 0 && errno == EINTR) {
      body.resize(have);
      continue;
    }
    if(got <= 0) {
      // A peer that closes inside the body sent no body: nothing of it may be used.
      body.clear();
      return false;
    }
    body.resize(have + (size_t)got);
  }
  return true;
}

int Msg_MonitorLive() { return Msg.socketClient && !Msg.socketClient->isDead(); }

void MonitorSocketClient::sendStart()
{
  char pid[32];
  int n = snprintf(pid, sizeof(pid), "%d", (int)getpid());
  sendFrame(SOCKET_START, n, pid);
}

void MonitorSocketClient::sendStop() { sendFrame(SOCKET_STOP, 8, "Goodbye!"); }

static void sendText(int type, const char *text)
{
  Msg.socketClient->sendFrame(type, (int)strlen(text), text);
}

void Msg_ConnectSocket(const char *name)
{
  if(!name || !name[0]) return;
  MonitorSocketClient *client = new MonitorSocketClient;
  if(client->connectTo(name) < 0) {
    delete client;
    Msg_Error("Could not connect to socket `%s'", name);
    return;
  }
  if(Msg.socketClient) Msg_CloseSocketClient();
  Msg.socketClient = client;
  client->sendStart();
}

void Msg_CloseSocketClient()
{
  if(!Msg.socketClient) return;
  MonitorSocketClient *client = Msg.socketClient;
  Msg.socketClient = nullptr;
  client->sendStop();
  client->closeSocket();
  delete client;
}

void Msg_SendOptionText(int index, const char *text)
{
  if(!Msg.socketClient || !text) return;
  int k = index < 1 ? 1 : index > 5 ? 5 : index;
  sendText(SOCKET_OPTION_TEXT_1 - 1 + k, text);
}

void Msg_AskClientToLoadFile(const char *fileName)
{
  if(!fileName) return;
  // A dead monitor link counts as none, as for the messages: the request that finds it
  // dead goes on to a remote OneLab client.
  if(Msg_MonitorLive()) {
    sendText(SOCKET_LOAD_FILE, fileName);
    if(!Msg.socketClient->isDead()) return;
  }
  if(Msg.onelabClient && Msg.onelabClient->isRemote()) Msg.onelabClient->requestLoadFile(fileName);
}

void Msg_SendSpeedTestView()
{
  if(!Msg.socketClient) return;
  static const char head[] = "View \"test\" {\n";
  static const char line[] = "ST(0,0,0, 1,0,0, 0,1,0){1,2,3};\n";
  static const char tail[] = "};\n";
  enum { LINE = sizeof(line) - 1, LINES = 1000000, BLOCK_LINES = 5000 };
  static_assert(LINES % BLOCK_LINES == 0, "the view is whole blocks");
  static_assert(LINES / BLOCK_LINES + 2 <= MonitorSocketClient::SOCKET_MAX_PIECES, "pieces");
  // One block of lines, sent again and again: the 32 MB view is never assembled.
  static char block[BLOCK_LINES * LINE];
  if(block[0] != line[0])
    for(int i = 0; i < BLOCK_LINES; i++) memcpy(block + i * LINE, line, LINE);
  struct iovec pieces[LINES / BLOCK_LINES + 2];
  int n = 0;
  pieces[n++] = {const_cast<char *>(head), sizeof(head) - 1};
  for(int i = 0; i < LINES / BLOCK_LINES; i++) pieces[n++] = {block, sizeof(block)};
  pieces[n++] = {const_cast<char *>(tail), sizeof(tail) - 1};
  Msg.socketClient->sendFramePieces(SOCKET_SPEED_TEST_VIEW, pieces, n);
}
