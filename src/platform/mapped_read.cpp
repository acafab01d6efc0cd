#include "platform/mapped_read.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace dos {

namespace {

// The guarded call of this thread; a read past the end of a shrunk mapping raises SIGBUS in
// the thread that read.
thread_local sigjmp_buf* guarded = nullptr;
struct sigaction previous {};

void onBusError(int signal, siginfo_t* info, void* context) {
  if (guarded) siglongjmp(*guarded, 1);
  // Not ours: as before.
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) return previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    return previous.sa_handler(signal);
  }
  ::signal(SIGBUS, SIG_DFL);
  ::raise(SIGBUS);
}

}  // namespace

bool readMapped(const std::function<void()>& read) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
  });
  sigjmp_buf here;
  sigjmp_buf* const outer = guarded;
  if (sigsetjmp(here, 1) != 0) {
    guarded = outer;
    return false;
  }
  guarded = &here;
  try {
    read();
  } catch (...) {
    guarded = outer;
    throw;
  }
  guarded = outer;
  return true;
}

}  // namespace dos
