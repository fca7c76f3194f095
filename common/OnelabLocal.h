// common/OnelabLocal.h: the OneLab client without a front end: its sets and gets go to one
// in-process server, filled from a database file (option -onelab FILE).
#ifndef KESTRUM_ONELABLOCAL_H
#define KESTRUM_ONELABLOCAL_H

#include "OnelabClient.h"

#include <map>
#include <string>
#include <vector>

namespace onelab {

// Registers under its name on construction (its id becomes the registry's size) and
// removes that name on destruction.
class localClient : public client {
 public:
  explicit localClient(const std::string &name);
  ~localClient() override;
  bool setParameter(const number &p) override;
  bool setParameter(const string &p) override;
  bool setParameter(const region &p) override;
  bool setParameter(const function &p) override;
  bool getParameters(std::vector<number> &ps, const std::string &name) override;
  bool getParameters(std::vector<string> &ps, const std::string &name) override;
  bool getParameters(std::vector<region> &ps, const std::string &name) override;
  bool getParameters(std::vector<function> &ps, const std::string &name) override;
};

// localServer: the one server of the process, made on first use by a local client and never
// destroyed. It owns one copy of each parameter (a set per type, ordered by name; a number
// and a string may share a name) and knows the registered clients, which it does not own.
class localServer {
 public:
  static localServer *instance();

  // set: a new copy, or a merge into the stored one; the client name (when not empty) is
  // added to the stored parameter's clients.
  void set(const number &p, const std::string &client);
  void set(const string &p, const std::string &client);
  void set(const region &p, const std::string &client);
  void set(const function &p, const std::string &client);
  // get: ps emptied, then a copy of the parameter of that name (the client name recorded in
  // it first), or of every parameter of the type for an empty name (no client recorded).
  void get(std::vector<number> &ps, const std::string &name, const std::string &client);
  void get(std::vector<string> &ps, const std::string &name, const std::string &client);
  void get(std::vector<region> &ps, const std::string &name, const std::string &client);
  void get(std::vector<function> &ps, const std::string &name, const std::string &client);

  // The registry: one entry per name (a later client of a name replaces the earlier one).
  void registerClient(localClient *c);
  void unregisterClient(const std::string &name);
  int getNbrClients() const { return (int)clients.size(); }
  localClient *findClient(const std::string &name) const;

  // Tests only: forgets every parameter and every registered client, so that each test
  // starts from an empty server.
  void clearForTests();

 private:
  localServer() = default;
  std::map<std::string, localClient *> clients;
  std::map<std::string, number> numbers;
  std::map<std::string, string> strings;
  std::map<std::string, region> regions;
  std::map<std::string, function> functions;
};

// readMessageFile: the records of a database file (first line ignored, then "%d " and that
// many bytes, the rest of the line dropped); false when it cannot be opened or is empty.
// A length beyond what the file still holds gives what it holds, and that record is the last.
bool readMessageFile(const std::string &fileName, std::vector<std::string> &msg);

}  // namespace onelab

#endif
