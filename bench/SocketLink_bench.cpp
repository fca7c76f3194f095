// bench/SocketLink_bench.cpp: the speed-test view sent to a monitor, against a bare send loop.
// Two loopback TCP connections to a listener of this program (one thread per connection
// reads and discards): the message layer's link (Msg_ConnectSocket, then
// Msg_SendSpeedTestView, one frame of 32,000,017 bytes) and a plain socket that sends the
// same 32,000,017 bytes from a ready buffer with send(). The two alternate, round by round;
// prints the best and the median rate of each in MB/s (10^6 bytes per second), the ratio of
// the medians (target >= 0.9) and the load average before and after.
// Usage: socketlink_bench [rounds, default 10]
#include "BenchSupport.h"
#include "common/Message.h"
#include "common/SocketLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

static const size_t ViewBytes = 32000017;

static double now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads and discards until the peer closes; counts what came.
static void discard(int fd, std::atomic<long long> *received)
{
  std::vector<char> buf(1 << 20);
  ssize_t n;
  while((n = recv(fd, buf.data(), buf.size(), 0)) > 0) *received += n;
  close(fd);
}

// Waits until Counter has reached Target (the listener has read everything sent).
static void waitFor(const std::atomic<long long> &counter, long long target)
{
  while(counter.load() < target) std::this_thread::yield();
}

static int bareSend(int fd, const char *data, size_t n)
{
  size_t at = 0;
  while(at < n) {
    ssize_t sent = send(fd, data + at, n - at, MSG_NOSIGNAL);
    if(sent < 0 && errno == EINTR) continue;
    if(sent <= 0) return -1;
    at += (size_t)sent;
  }
  return 0;
}

static double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

int main(int argc, char **argv)
{
  int rounds = argc > 1 ? atoi(argv[1]) : 10;
  if(rounds < 1) rounds = 1;
  printf("load average at start %.2f\n", Bench_LoadAverage());

  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in a;
  memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  if(bind(listener, (struct sockaddr *)&a, sizeof(a)) || listen(listener, 2) ||
     getsockname(listener, (struct sockaddr *)&a, &len)) {
    perror("listener");
    return 1;
  }
  std::string address = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));

  std::atomic<long long> linkReceived(0), bareReceived(0);
  Msg_ConnectSocket(address.c_str());
  if(!Msg.socketClient) return 1;
  std::thread linkReader(discard, accept(listener, nullptr, nullptr), &linkReceived);
  MonitorSocketClient bare;
  if(bare.connectTo(address.c_str()) < 0) return 1;
  std::thread bareReader(discard, accept(listener, nullptr, nullptr), &bareReceived);
  close(listener);

  std::string view = "View \"test\" {\n";
  for(int i = 0; i < 1000000; i++) view += "ST(0,0,0, 1,0,0, 0,1,0){1,2,3};\n";
  view += "};\n";
  if(view.size() != ViewBytes) return 1;

  // The Start frame is already on its way; each round waits for its own bytes to be read.
  waitFor(linkReceived, 1);
  long long linkTarget = linkReceived.load(), bareTarget = 0;
  std::vector<double> linkRates, bareRates;
  for(int r = 0; r < rounds; r++) {
    double t = now();
    Msg_SendSpeedTestView();
    linkTarget += 8 + (long long)ViewBytes;
    waitFor(linkReceived, linkTarget);
    linkRates.push_back(ViewBytes / (now() - t) / 1e6);

    t = now();
    if(bareSend(bare.handle(), view.data(), view.size())) return 1;
    bareTarget += (long long)ViewBytes;
    waitFor(bareReceived, bareTarget);
    bareRates.push_back(ViewBytes / (now() - t) / 1e6);
  }
  bool linkAlive = !Msg.socketClient->isDead();
  Msg_CloseSocketClient();
  bare.closeSocket();
  linkReader.join();
  bareReader.join();

  printf("rounds %d, %zu bytes per send\n", rounds, ViewBytes);
  printf("Msg_SendSpeedTestView  best %8.1f MB/s   median %8.1f MB/s%s\n",
         *std::max_element(linkRates.begin(), linkRates.end()), median(linkRates),
         linkAlive ? "" : "   (the link died)");
  printf("bare send loop         best %8.1f MB/s   median %8.1f MB/s\n",
         *std::max_element(bareRates.begin(), bareRates.end()), median(bareRates));
  printf("ratio of medians %.3f   (target >= 0.9)\n", median(linkRates) / median(bareRates));
  printf("load average at end %.2f\n", Bench_LoadAverage());
  return linkAlive ? 0 : 1;
}
