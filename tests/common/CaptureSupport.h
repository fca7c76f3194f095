// tests/common/CaptureSupport.h: what the tests of the runtime share: capturing a console
// stream through a pipe, and capping the allocations of a child that reads hostile counts.
#ifndef KESTRUM_CAPTURESUPPORT_H
#define KESTRUM_CAPTURESUPPORT_H

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

// Captures what one descriptor receives through a pipe (not a regular file, so the console
// behaves as on a terminal or in a pipeline). Output must fit the pipe buffer.
class PipeCapture {
 public:
  explicit PipeCapture(int fd) : fd_(fd)
  {
    fflush(nullptr);
    if(pipe(p_) != 0) abort();
    fcntl(p_[0], F_SETFL, O_NONBLOCK);
    saved_ = dup(fd_);
    dup2(p_[1], fd_);
  }
  std::string finish()
  {
    fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
    close(p_[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while((n = read(p_[0], buf, sizeof(buf))) > 0) out.append(buf, (size_t)n);
    close(p_[0]);
    return out;
  }

 private:
  int fd_, saved_, p_[2];
};

// Test_CapAllocations: in a death-test child, the sanitizer's own limit where it runs (read
// from the environment at its start), else a limit on the address space a little above what
// is mapped, so that an allocation sized from a hostile count fails there too.
inline void Test_CapAllocations()
{
#if !defined(__SANITIZE_ADDRESS__)
  long pages = 0;
  FILE *f = fopen("/proc/self/statm", "r");
  if(f) {
    if(fscanf(f, "%ld", &pages) != 1) pages = 0;
    fclose(f);
  }
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (512ul << 20);
  if(pages > 0) setrlimit(RLIMIT_AS, &limit);
#endif
}

#endif
