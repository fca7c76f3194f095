// common/OnelabClient.cpp: the OneLab client base (console reports, loading a list of
// parameter texts) and the remote network client, which speaks to a OneLab server over its
// own socket link: a set is one Parameter frame, a get a query and its answer frames.
// Reads:   nothing global.
// Writes:  the client's own link; standard output and error for the base's reports.
//          State: the wait for each answer frame (500 s; lowered only by the tests).
// Errors:  none through the message layer. A failed get is reported to the server itself, by
//          one of the five notices below, and the caller sees false; a failed set is silent.
#include "OnelabClient.h"
#include "SocketLink.h"

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstring>

namespace onelab {

client::client(const std::string &n) : name(n) {}

client::~client() {}

// The console forms: the text (up to a NUL) and a line end, flushed at once.
static void writeLine(FILE *stream, const std::string &text)
{
  fprintf(stream, "%s\n", text.c_str());
  fflush(stream);
}

void client::reportInfo(const std::string &text) { writeLine(stdout, text); }
void client::reportWarning(const std::string &text) { writeLine(stderr, text); }
void client::reportError(const std::string &text) { writeLine(stderr, text); }
void client::reportProgress(const std::string &text) { writeLine(stdout, text); }

// Reads one entry into a fresh parameter of type T and sets it through the client; false
// when the entry is refused (it cannot be once the version and type word have matched).
template <class T> static bool setFromText(client &c, const std::string &text)
{
  T p;
  if(!p.fromText(text)) return false;
  c.setParameter(p);
  return true;
}

// setParametersFromList: each entry set through this client in list order; the first entry
// of another version or an unknown type word stops the loading with false, and the entries
// before it stay set.
bool client::setParametersFromList(const std::vector<std::string> &msg)
{
  for(const std::string &text : msg) {
    std::string::size_type pos = 0;
    const std::string version = parameter::nextField(text, pos);
    const std::string type = parameter::nextField(text, pos);
    if(version != "1.05") return false;
    bool ok;
    if(type == "number") ok = setFromText<number>(*this, text);
    else if(type == "string") ok = setFromText<string>(*this, text);
    else if(type == "region") ok = setFromText<region>(*this, text);
    else if(type == "function") ok = setFromText<function>(*this, text);
    else ok = false;
    if(!ok) return false;
  }
  return true;
}

// The wait for each answer frame of a get, in seconds.
static double waitSeconds = 500.;

void remoteNetworkClient::setWaitSecondsForTests(double seconds) { waitSeconds = seconds; }

// The notices of a failed get, sent to the server; the time-out's spelling is the one every
// OneLab server knows. Bodies go out without a terminating NUL.
static const char NoticeTimeout[] = "Timout: aborting remote get";
static const char NoticeSelect[] = "Error on select: aborting remote get";
static const char NoticeHeader[] = "Did not receive message header: aborting remote get";
static const char NoticeBody[] = "Did not receive message body: aborting remote get";
static const char NoticeUnknown[] = "Unknown message type: aborting remote get";
static_assert(sizeof(NoticeTimeout) - 1 == 27, "time-out notice is 27 bytes");
static_assert(sizeof(NoticeSelect) - 1 == 36, "wait error notice is 36 bytes");
static_assert(sizeof(NoticeHeader) - 1 == 51, "header notice is 51 bytes");
static_assert(sizeof(NoticeBody) - 1 == 49, "body notice is 49 bytes");
static_assert(sizeof(NoticeUnknown) - 1 == 41, "unknown type notice is 41 bytes");

remoteNetworkClient::remoteNetworkClient(const std::string &n, const std::string &a)
  : client(n), address(a)
{
  link = new MonitorSocketClient;
  if(link->connectTo(address.c_str()) < 0) {
    delete link;
    link = nullptr;
    return;
  }
  link->sendStart();
}

remoteNetworkClient::remoteNetworkClient(const std::string &n, int fd) : client(n)
{
  if(fd < 0) return;  // no link, as after a failed connection
  link = new MonitorSocketClient;
  link->adoptDescriptor(fd);
  link->sendStart();
}

// Bytes the server sent that no get read (the rest of a refused header, say) would make the
// close reset the connection, and the server could then lose the frames before it, Stop
// included; they are read and dropped first, a bounded amount.
static void discardUnread(int fd)
{
  char buf[4096];
  for(int i = 0; i < 256; i++) {
    ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
    if(n < 0 && errno == EINTR) continue;
    if(n <= 0) return;
  }
}

remoteNetworkClient::~remoteNetworkClient()
{
  if(!link) return;
  link->sendStop();
  if(link->handle() >= 0) discardUnread(link->handle());
  link->closeSocket();
  delete link;
}

// One frame of the text up to its first NUL (a frame length is 32-bit).
void remoteNetworkClient::sendText(int type, const std::string &text)
{
  if(!link) return;
  size_t n = strnlen(text.c_str(), text.size());
  if(n > (size_t)INT_MAX) n = INT_MAX;
  link->sendFrame(type, (int)n, text.data());
}

void remoteNetworkClient::reportInfo(const std::string &text) { sendText(SOCKET_INFO, text); }
void remoteNetworkClient::reportWarning(const std::string &text)
{
  sendText(SOCKET_WARNING, text);
}
void remoteNetworkClient::reportError(const std::string &text) { sendText(SOCKET_ERROR, text); }
void remoteNetworkClient::reportProgress(const std::string &text)
{
  sendText(SOCKET_PROGRESS, text);
}
void remoteNetworkClient::requestLoadFile(const std::string &fileName)
{
  sendText(SOCKET_LOAD_FILE, fileName);
}
void remoteNetworkClient::requestParseText(const std::string &text)
{
  sendText(SOCKET_PARSE_TEXT, text);
}

// The whole text form, its NUL separators included, as one Parameter frame.
template <class T> bool remoteNetworkClient::sendParameter(const T &p)
{
  if(!link) return false;
  const std::string msg = p.toText();
  if(msg.size() > (size_t)INT_MAX) return false;  // no frame can carry it
  link->sendFrame(SOCKET_PARAMETER, (int)msg.size(), msg.data());
  return true;
}

bool remoteNetworkClient::setParameter(const number &p) { return sendParameter(p); }
bool remoteNetworkClient::setParameter(const string &p) { return sendParameter(p); }
bool remoteNetworkClient::setParameter(const region &p) { return sendParameter(p); }
bool remoteNetworkClient::setParameter(const function &p) { return sendParameter(p); }

// getAnswers: the query, then answer frames until the get ends. 23 adopts one parameter and
// ends; 25 adopts one and waits for more; 26 and 10 end with what was collected. An answer
// that fromText refuses is not adopted: the parameter counts as absent. Every other ending
// sends its notice to the server and gives false, ps keeping what was collected; a body cut
// short by the peer is such an ending, so nothing is read from it.
template <class T>
bool remoteNetworkClient::getAnswers(std::vector<T> &ps, const std::string &name)
{
  ps.clear();
  if(!link) return false;
  const std::string query = T(name).toText();
  link->sendFrame(name.empty() ? SOCKET_PARAMETER_QUERY_ALL : SOCKET_PARAMETER_QUERY,
                  (int)query.size(), query.data());
  std::string body;
  while(true) {
    int ready = link->waitForData(waitSeconds);
    if(ready == 0) {
      sendText(SOCKET_INFO, NoticeTimeout);
      return false;
    }
    if(ready < 0) {
      sendText(SOCKET_ERROR, NoticeSelect);
      return false;
    }
    int type, length;
    bool swapped;
    if(!link->receiveHeader(&type, &length, &swapped)) {
      sendText(SOCKET_ERROR, NoticeHeader);
      return false;
    }
    if(!link->receiveBody(length, body)) {
      sendText(SOCKET_ERROR, NoticeBody);
      return false;
    }
    switch(type) {
    case SOCKET_PARAMETER:
    case SOCKET_PARAMETER_QUERY_ALL: {
      T p;
      if(p.fromText(body)) ps.push_back(p);
      if(type == SOCKET_PARAMETER) return true;
      break;
    }
    case SOCKET_PARAMETER_QUERY_END:
    case SOCKET_INFO: return true;
    default: sendText(SOCKET_ERROR, NoticeUnknown); return false;
    }
  }
}

bool remoteNetworkClient::getParameters(std::vector<number> &ps, const std::string &n)
{
  return getAnswers(ps, n);
}
bool remoteNetworkClient::getParameters(std::vector<string> &ps, const std::string &n)
{
  return getAnswers(ps, n);
}
bool remoteNetworkClient::getParameters(std::vector<region> &ps, const std::string &n)
{
  return getAnswers(ps, n);
}
bool remoteNetworkClient::getParameters(std::vector<function> &ps, const std::string &n)
{
  return getAnswers(ps, n);
}

}  // namespace onelab
