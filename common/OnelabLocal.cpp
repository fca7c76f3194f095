// common/OnelabLocal.cpp: the local OneLab client, the in-process server behind it and the
// reader of database files (option -onelab FILE without a server address).
// Reads:   the database file named by the caller (stdio, binary).
// Writes:  the server's parameter sets and client registry.
// State:   localServer::instance(), made on first use and never destroyed, so that its
//          parameters live until the process ends.
// Errors:  none reported: set and get always succeed, readMessageFile answers false for a
//          file that cannot be opened or is empty (its caller has announced the file).
#include "OnelabLocal.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace onelab {

localServer *localServer::instance()
{
  // Never deleted: parameters set by one client outlive it, to the end of the process.
  static localServer *server = new localServer;
  return server;
}

// storeParameter: a new copy, or the stored one merged; then the client name recorded.
template <class T>
static void storeParameter(std::map<std::string, T> &set, const T &p, const std::string &client)
{
  auto it = set.find(p.name);
  if(it == set.end()) it = set.emplace(p.name, p).first;
  else it->second.mergeFrom(p);
  if(!client.empty()) it->second.addClient(client);
}

// copyParameters: every parameter in name order (no client recorded), or the one named
// (the client recorded first, so the copy carries it); nothing for an unknown name.
template <class T>
static void copyParameters(std::map<std::string, T> &set, std::vector<T> &ps,
                           const std::string &name, const std::string &client)
{
  ps.clear();
  if(name.empty()) {
    for(const auto &entry : set) ps.push_back(entry.second);
    return;
  }
  auto it = set.find(name);
  if(it == set.end()) return;
  if(!client.empty()) it->second.addClient(client);
  ps.push_back(it->second);
}

void localServer::set(const number &p, const std::string &c) { storeParameter(numbers, p, c); }
void localServer::set(const string &p, const std::string &c) { storeParameter(strings, p, c); }
void localServer::set(const region &p, const std::string &c) { storeParameter(regions, p, c); }
void localServer::set(const function &p, const std::string &c) { storeParameter(functions, p, c); }

void localServer::get(std::vector<number> &ps, const std::string &name, const std::string &c)
{
  copyParameters(numbers, ps, name, c);
}

void localServer::get(std::vector<string> &ps, const std::string &name, const std::string &c)
{
  copyParameters(strings, ps, name, c);
}

void localServer::get(std::vector<region> &ps, const std::string &name, const std::string &c)
{
  copyParameters(regions, ps, name, c);
}

void localServer::get(std::vector<function> &ps, const std::string &name, const std::string &c)
{
  copyParameters(functions, ps, name, c);
}

void localServer::registerClient(localClient *c) { clients[c->getName()] = c; }

void localServer::unregisterClient(const std::string &name) { clients.erase(name); }

localClient *localServer::findClient(const std::string &name) const
{
  auto it = clients.find(name);
  return it == clients.end() ? nullptr : it->second;
}

void localServer::clearForTests()
{
  clients.clear();
  numbers.clear();
  strings.clear();
  regions.clear();
  functions.clear();
}

localClient::localClient(const std::string &n) : client(n)
{
  localServer *server = localServer::instance();
  server->registerClient(this);
  // The registry's size after registering: a second client of one name gets the same id.
  id = server->getNbrClients();
}

// Removes the name whichever client it points to now.
localClient::~localClient() { localServer::instance()->unregisterClient(name); }

bool localClient::setParameter(const number &p)
{
  localServer::instance()->set(p, name);
  return true;
}

bool localClient::setParameter(const string &p)
{
  localServer::instance()->set(p, name);
  return true;
}

bool localClient::setParameter(const region &p)
{
  localServer::instance()->set(p, name);
  return true;
}

bool localClient::setParameter(const function &p)
{
  localServer::instance()->set(p, name);
  return true;
}

bool localClient::getParameters(std::vector<number> &ps, const std::string &n)
{
  localServer::instance()->get(ps, n, name);
  return true;
}

bool localClient::getParameters(std::vector<string> &ps, const std::string &n)
{
  localServer::instance()->get(ps, n, name);
  return true;
}

bool localClient::getParameters(std::vector<region> &ps, const std::string &n)
{
  localServer::instance()->get(ps, n, name);
  return true;
}

bool localClient::getParameters(std::vector<function> &ps, const std::string &n)
{
  localServer::instance()->get(ps, n, name);
  return true;
}

// skipSpace: the white space of a "%d " conversion (the C locale's set).
static void skipSpace(FILE *fp)
{
  int c;
  while((c = getc(fp)) != EOF && isspace(c)) {}
  if(c != EOF) ungetc(c, fp);
}

// readLength: a record length as "%d " reads it (blanks, sign, digits, blanks); false when
// no digit follows. A length beyond an int is clamped: the file bounds the record anyway.
static bool readLength(FILE *fp, int *n)
{
  skipSpace(fp);
  int c = getc(fp);
  bool negative = false;
  if(c == '+' || c == '-') {
    negative = (c == '-');
    c = getc(fp);
  }
  if(c == EOF || !isdigit(c)) return false;
  long long value = 0;
  for(; c != EOF && isdigit(c); c = getc(fp))
    if(value <= INT_MAX) value = value * 10 + (c - '0');
  if(c != EOF) ungetc(c, fp);
  if(value > INT_MAX) value = INT_MAX;
  *n = (int)(negative ? -value : value);
  skipSpace(fp);
  return true;
}

// readRecord: up to n bytes, in chunks, so that memory follows the bytes the file holds and
// never the length it announces; false when the file ends first.
static bool readRecord(FILE *fp, int n, std::string &text)
{
  char chunk[65536];
  size_t left = (size_t)n;
  while(left > 0) {
    size_t want = left < sizeof(chunk) ? left : sizeof(chunk);
    size_t got = fread(chunk, 1, want, fp);
    text.append(chunk, got);
    left -= got;
    if(got < want) return false;
  }
  return true;
}

bool readMessageFile(const std::string &fileName, std::vector<std::string> &msg)
{
  msg.clear();
  FILE *fp = fopen(fileName.c_str(), "rb");
  if(!fp) return false;
  // The first line is the writer's own (at most 999 bytes of it are skipped here).
  char line[1000];
  if(!fgets(line, sizeof(line), fp)) {
    fclose(fp);
    return false;
  }
  int n = 0;
  while(readLength(fp, &n) && n != 0) {
    msg.emplace_back();
    // A record cut short by the end of the file is the last one.
    if(n > 0 && !readRecord(fp, n, msg.back())) break;
    if(!fgets(line, sizeof(line), fp)) break;
  }
  fclose(fp);
  return true;
}

}  // namespace onelab
