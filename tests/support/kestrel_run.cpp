/*
 * Loads the script before the run and turns a RunTimeStop from runKestrel into its code, so tests
 * compare one int; other exceptions pass through.
 */
#include "support/kestrel_run.h"

#include "platform/run_time_stop.h"
#include "shell/run_kestrel.h"

namespace testing_support {

KestrelRun::KestrelRun(std::string scriptText, std::string keys, bool graphics, unsigned threads)
    : tm(std::move(keys), graphics, threads) {
  script.openText(std::move(scriptText));
}

int KestrelRun::run() {
  try {
    return runKestrel(k);
  } catch (const dos::RunTimeStop& stop) {
    return stop.code();
  }
}

}  // namespace testing_support
