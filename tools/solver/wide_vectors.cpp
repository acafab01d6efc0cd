/*
 * Detects AVX2 on the first call and remembers the answer.
 */
#include "solver/wide_vectors.h"

namespace flow {

bool wideVectors() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool wide = [] {
    // Fills the feature data in case a caller runs before constructors do.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return wide;
#else
  return false;
#endif
}

}  // namespace flow
