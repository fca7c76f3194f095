// common/OnelabClient.h: the solver's end of the OneLab exchange. onelab::client is the base
// with the default reports (console); onelab::remoteNetworkClient speaks to a OneLab server
// over a socket link (common/SocketLink.h), asking it again on every get.
#ifndef KESTRUM_ONELABCLIENT_H
#define KESTRUM_ONELABCLIENT_H

#include "OnelabParameter.h"

#include <string>
#include <vector>

class MonitorSocketClient;

namespace onelab {

// The virtual operations keep this order; a local client implements the sets and gets.
class client {
 public:
  explicit client(const std::string &name);
  virtual ~client();
  // Kept for the order of the operations; nothing in the solver calls them.
  virtual bool reservedQuery1() { return false; }
  virtual bool isRemote() { return false; }
  virtual bool reservedQuery2() { return false; }
  // Reports: a line on standard output (info, progress) or standard error, flushed.
  virtual void reportInfo(const std::string &text);
  virtual void reportWarning(const std::string &text);
  virtual void reportError(const std::string &text);
  virtual void reportProgress(const std::string &text);
  virtual void requestLoadFile(const std::string &fileName) {}
  virtual void requestParseText(const std::string &text) {}
  virtual void reservedNotification(const std::string &text) {}
  virtual bool setParameter(const number &p) = 0;
  virtual bool setParameter(const string &p) = 0;
  virtual bool setParameter(const region &p) = 0;
  virtual bool setParameter(const function &p) = 0;
  virtual bool getParameters(std::vector<number> &ps, const std::string &name) = 0;
  virtual bool getParameters(std::vector<string> &ps, const std::string &name) = 0;
  virtual bool getParameters(std::vector<region> &ps, const std::string &name) = 0;
  virtual bool getParameters(std::vector<function> &ps, const std::string &name) = 0;

  // setParametersFromList: each text read into a parameter of its type word and set through
  // this client; false at the first entry of another version or an unknown type word (the
  // entries before it stay set).
  bool setParametersFromList(const std::vector<std::string> &msg);

  const std::string &getName() const { return name; }
  int getId() const { return id; }
  void setId(int value) { id = value; }
  int getIndex() const { return index; }

 protected:
  std::string name;
  int id = 0;
  int index = -1;
};

class remoteNetworkClient : public client {
 public:
  // Connects to the address (the 5 attempts of MonitorSocketClient::connectTo) and sends
  // Start; without success the client has no link, for good.
  remoteNetworkClient(const std::string &name, const std::string &serverAddress);
  // Tests and the fuzz target: an already connected descriptor (a socket pair) becomes the
  // link; Start is sent on it as after a connection.
  remoteNetworkClient(const std::string &name, int connectedDescriptor);
  // With a link: Stop ("Goodbye!"), then the socket is closed.
  ~remoteNetworkClient() override;

  bool isRemote() override { return true; }
  bool hasLink() const { return link != nullptr; }
  MonitorSocketClient *getLink() { return link; }
  const std::string &getAddress() const { return address; }

  // Frames 10, 11, 12, 13, 20, 21: the text up to its first NUL; nothing without a link.
  void reportInfo(const std::string &text) override;
  void reportWarning(const std::string &text) override;
  void reportError(const std::string &text) override;
  void reportProgress(const std::string &text) override;
  void requestLoadFile(const std::string &fileName) override;
  void requestParseText(const std::string &text) override;

  // One type-23 frame of the text form; true once handed to the link, false without one.
  bool setParameter(const number &p) override;
  bool setParameter(const string &p) override;
  bool setParameter(const region &p) override;
  bool setParameter(const function &p) override;
  // Asks by name (type 24) or for all (empty name, type 25) and reads the answers; the list
  // is emptied first. False on a time-out, a link error or an unknown answer, each of which
  // is reported to the server itself.
  bool getParameters(std::vector<number> &ps, const std::string &name) override;
  bool getParameters(std::vector<string> &ps, const std::string &name) override;
  bool getParameters(std::vector<region> &ps, const std::string &name) override;
  bool getParameters(std::vector<function> &ps, const std::string &name) override;

  // The wait for each answer frame: 500 s; only the tests lower it.
  static void setWaitSecondsForTests(double seconds);

 private:
  std::string address;
  MonitorSocketClient *link = nullptr;
  template <class T> bool getAnswers(std::vector<T> &ps, const std::string &name);
  template <class T> bool sendParameter(const T &p);
  void sendText(int type, const std::string &text);
};

}  // namespace onelab

#endif
