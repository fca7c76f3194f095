// tests/common/FrontendPeer.h: runs tests/common/frontend_peer.py, the stand-in front end,
// under Debian's interpreter, and reads back the frames it received. KESTRUM_PYTHON and
// KESTRUM_FRONTEND_PEER name the interpreter and the script (compile definitions).
#ifndef KESTRUM_FRONTENDPEER_H
#define KESTRUM_FRONTENDPEER_H

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

// A parameter as the peer's own reader decoded it (frames 23, 24 and 25): its KEY=value
// pairs in the record's order, a key repeated for each entry of a list (see the script).
struct PeerParameter {
  std::vector<std::pair<std::string, std::string>> fields;
  bool refused = false;  // the reader refused the text (version or type word)

  bool has(const std::string &key) const
  {
    for(const auto &f : fields)
      if(f.first == key) return true;
    return false;
  }
  // The first value of the key, "" when absent.
  std::string text(const std::string &key) const
  {
    for(const auto &f : fields)
      if(f.first == key) return f.second;
    return "";
  }
  std::vector<std::string> texts(const std::string &key) const
  {
    std::vector<std::string> all;
    for(const auto &f : fields)
      if(f.first == key) all.push_back(f.second);
    return all;
  }
  // A real or integer field; NaN when absent.
  double real(const std::string &key) const
  {
    return has(key) ? strtod(text(key).c_str(), nullptr) : NAN;
  }
  std::vector<double> reals(const std::string &key) const
  {
    std::vector<double> all;
    for(const std::string &t : texts(key)) all.push_back(strtod(t.c_str(), nullptr));
    return all;
  }
  // The text of the free attribute Key; "" when absent.
  std::string attribute(const std::string &key) const
  {
    for(const std::string &t : texts("attribute")) {
      size_t nul = t.find('\0');
      if(nul != std::string::npos && t.compare(0, nul, key) == 0 && nul == key.size())
        return t.substr(nul + 1);
    }
    return "";
  }
};

struct PeerFrame {
  int type;
  int length;
  std::string body;
  PeerParameter param;  // no fields unless the frame carries a parameter
};

struct FrontendPeer {
  pid_t pid = -1;
  int port = 0;
  std::string dir;

  FrontendPeer() = default;
  FrontendPeer(const FrontendPeer &) = delete;
  FrontendPeer &operator=(const FrontendPeer &) = delete;

  static void sleepSeconds(double s)
  {
    struct timespec t = {(time_t)s, (long)((s - (double)(time_t)s) * 1e9)};
    nanosleep(&t, nullptr);
  }

  // Spawns the peer with the options and waits up to 10 s for its port.
  bool start(const std::vector<std::string> &options)
  {
    char tmpl[] = "/tmp/kestrum-peer-XXXXXX";
    if(!mkdtemp(tmpl)) return false;
    dir = tmpl;
    std::vector<std::string> args = {KESTRUM_PYTHON, KESTRUM_FRONTEND_PEER, dir + "/port",
                                     dir + "/record"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for(std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    if(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      pid = -1;
      return false;
    }
    for(int i = 0; i < 1000; i++) {
      std::ifstream f(dir + "/port");
      if(f >> port && port > 0) return true;
      int status;
      if(waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return false;
      }
      sleepSeconds(0.01);
    }
    return false;
  }

  std::string address() const { return "127.0.0.1:" + std::to_string(port); }

  // Waits for the peer's end (the connection closed, or its own deadline); kills it after
  // the time. True when it ended by itself.
  bool finish(double seconds = 30)
  {
    if(pid < 0) return true;
    int status;
    for(double t = 0; t < seconds; t += 0.01) {
      if(waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return true;
      }
      sleepSeconds(0.01);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
    return false;
  }

  static int hexDigit(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

  static std::string unhex(const std::string &hex)
  {
    std::string bytes;
    for(size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes += (char)(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
    return bytes;
  }

  // The record: one frame per line, "TYPE LENGTH HEXBODY", then for a parameter frame the
  // decoded parameter as KEY=HEX tokens.
  std::vector<PeerFrame> frames() const
  {
    std::vector<PeerFrame> result;
    std::ifstream f(dir + "/record");
    std::string line;
    while(std::getline(f, line)) {
      std::istringstream s(line);
      PeerFrame frame;
      std::string hex;
      if(!(s >> frame.type >> frame.length >> hex)) continue;
      if(hex != "-") frame.body = unhex(hex);
      for(std::string token; s >> token;) {
        size_t eq = token.find('=');
        if(eq == std::string::npos) continue;
        std::string key = token.substr(0, eq);
        if(key == "refused") frame.param.refused = true;
        else frame.param.fields.emplace_back(key, unhex(token.substr(eq + 1)));
      }
      result.push_back(frame);
    }
    return result;
  }

  ~FrontendPeer()
  {
    if(pid > 0) {
      int status;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if(!dir.empty()) {
      std::string cmd = "rm -rf '" + dir + "'";
      if(system(cmd.c_str()) != 0) {}
    }
  }
};

#endif
