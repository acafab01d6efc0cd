// The solver's inner loops built twice, for 256-bit vectors (AVX2) and for the baseline of
// the target, the one to run chosen once from what the processor has. The arithmetic is the
// same either way, lane by lane (no fused multiply-add), so the results are the same bits.
// The choice is made by hand rather than by the loader, which runs its choosers before a
// sanitizer's runtime is ready.
#pragma once

namespace flow {

// True when the processor has AVX2.
bool wideVectors();

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
template <class Body>
__attribute__((target("avx2"))) void runWide(const Body& body) {
  body();
}
#endif

// Runs body, a lambda marked always_inline whose loops are inlined too, on wide vectors when
// there are.
template <class Body>
void runWidest(const Body& body) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (wideVectors()) return runWide(body);
#endif
  body();
}

}  // namespace flow
