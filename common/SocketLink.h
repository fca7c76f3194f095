// common/SocketLink.h: the TCP link to a front end (a monitor, option -socket, or a OneLab
// server through onelab::remoteNetworkClient). The solver is always the client.
// A frame is a 4-byte signed type, a 4-byte signed body length (both in the sender's byte
// order) and the body; text bodies carry no terminating NUL and no line end of their own.
#ifndef KESTRUM_SOCKETLINK_H
#define KESTRUM_SOCKETLINK_H

#include <sys/uio.h>

#include <string>

enum SocketMessageType {
  SOCKET_START = 1,                 // out: the process id as decimal text
  SOCKET_STOP = 2,                  // out: the 8 bytes "Goodbye!"
  SOCKET_INFO = 10,
  SOCKET_WARNING = 11,
  SOCKET_ERROR = 12,
  SOCKET_PROGRESS = 13,
  SOCKET_LOAD_FILE = 20,
  SOCKET_PARSE_TEXT = 21,
  SOCKET_PARAMETER = 23,            // out and in: one parameter's text form
  SOCKET_PARAMETER_QUERY = 24,
  SOCKET_PARAMETER_QUERY_ALL = 25,  // out: a query of all; in: one answer of many
  SOCKET_PARAMETER_QUERY_END = 26,
  SOCKET_SPEED_TEST_VIEW = 30,
  SOCKET_OPTION_TEXT_1 = 100,       // 100 to 104: option lists 1 to 5
};

struct SocketMessageHeader {
  int type;
  int length;
};

// One TCP connection. The handle is -1 until connected (closing "handle 0" would close
// standard input). A send that fails for another reason than an interruption marks the
// link dead: the rest of that frame and every later frame are skipped, silently.
class MonitorSocketClient {
 public:
  MonitorSocketClient();
  ~MonitorSocketClient();  // closes the socket if the owner has not
  MonitorSocketClient(const MonitorSocketClient &) = delete;
  MonitorSocketClient &operator=(const MonitorSocketClient &) = delete;

  // connectTo: "host:port"; the handle (>= 0), or -1 (malformed address, host name over
  // 255 characters, port above 65535, no socket), -3 (host unknown), -2 (5 attempts failed).
  int connectTo(const char *address);
  // adoptDescriptor: an already connected stream socket (a socket pair in the tests and
  // the fuzz target) becomes this link; the client closes it.
  void adoptDescriptor(int fd);
  int handle() const { return socketHandle; }
  bool isDead() const { return dead; }
  void closeSocket();

  // sendFrame: header then body; failures are not reported (see isDead).
  void sendFrame(int type, int length, const void *body);
  // sendFramePieces: one frame whose body is the Count pieces in order (at most
  // SOCKET_MAX_PIECES, a total of at most INT_MAX bytes), so that a large body repeated
  // from one block is never assembled in memory.
  enum { SOCKET_MAX_PIECES = 255 };
  void sendFramePieces(int type, const struct iovec *pieces, int count);
  // The first and last frames of every link: Start with this process's id as decimal text,
  // Stop with the 8 bytes "Goodbye!".
  void sendStart();
  void sendStop();
  // waitForData: > 0 readable, 0 time ran out, < 0 socket error.
  int waitForData(double seconds);
  // receiveHeader: false when the peer closed or failed before 8 bytes, or the type or the
  // length (in native order) is negative; *swapped when the peer writes the other byte order.
  bool receiveHeader(int *type, int *length, bool *swapped);
  // receiveBody: the length bytes into body; false when the peer closes before they have
  // all arrived, or on a read error. The buffer grows with what arrives, never from length.
  bool receiveBody(int length, std::string &body);

 private:
  int socketHandle;
  bool dead;
};

void Msg_ConnectSocket(const char *name);
void Msg_CloseSocketClient();
void Msg_SendOptionText(int index, const char *text);
void Msg_AskClientToLoadFile(const char *fileName);
void Msg_SendSpeedTestView();
// Msg_MonitorLive: a monitor is connected and its link not found dead by a send.
int Msg_MonitorLive();

#endif
