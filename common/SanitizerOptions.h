// common/SanitizerOptions.h: defaults of the sanitizer build (AddressSanitizer, LeakSanitizer,
// UndefinedBehaviorSanitizer), compiled into each program's main file so that every run of a
// sanitized program, by hand or under CTest, stops at the first report.
// Leaks are suppressed only inside the message-passing and mesher libraries (and one record of
// the sanitizer runtime itself); ours still fail.
#ifndef KESTRUM_SANITIZEROPTIONS_H
#define KESTRUM_SANITIZEROPTIONS_H

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime looks these up among the program's exported symbols, and our
// symbols are hidden by default.
#define KESTRUM_SANITIZER_HOOK extern "C" __attribute__((visibility("default"))) const char *
KESTRUM_SANITIZER_HOOK __asan_default_options()
{
  // Full stacks on allocation, so the suppressions below match frames of those libraries;
  // a failed huge allocation returns null, so our out-of-memory message is what ends the run.
  return "halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:allocator_may_return_null=1";
}

KESTRUM_SANITIZER_HOOK __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

KESTRUM_SANITIZER_HOOK __lsan_default_options() { return "print_suppressions=0"; }

KESTRUM_SANITIZER_HOOK __lsan_default_suppressions()
{
  return "leak:libmpi.so\n"
         "leak:libopen-pal.so\n"
         "leak:libopen-rte.so\n"
         "leak:libpmix.so\n"
         "leak:libhwloc.so\n"
         "leak:libevent\n"
         "leak:mca_\n"
         "leak:libgmsh.so\n"
         // The runtime's own record of a library thread (OpenBLAS starts its threads at load)
         // that is still starting when a short run ends.
         "leak:GetThreadStackTopAndBottom\n";
}
#endif

#endif
