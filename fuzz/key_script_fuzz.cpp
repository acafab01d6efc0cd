// The key script reader: every operation on any script text, in an order chosen by the first
// byte. Texts stay within their maximum and stop before a line end; a pause never exceeds the
// 16-bit delay; the end of the keys is the only stop besides a bad number (106).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::FuzzKestrel run(std::string(reinterpret_cast<const char*>(data), size));
  KeyScript& script = run.script;
  const dos::Clock& clock = run.m.machine.clock;
  std::uint32_t state = data[0] * 2654435761u + 1;  // xorshift: the order of the reads
  try {
    for (int op = 0; op < 4096; ++op) {
      state ^= state << 13, state ^= state >> 17, state ^= state << 5;
      const std::int64_t before = clock.nowMs();
      switch (state % 5) {
        case 0:
          script.readScriptKey();
          break;
        case 1:
          fuzz::require(script.scriptKeyPressed(), "scriptKeyPressed returns true");
          break;
        case 2:
          script.readScriptReal();
          break;
        case 3: {
          const std::size_t maxLength = state >> 24;
          const std::string text = script.readScriptText(maxLength);
          fuzz::require(text.size() <= maxLength, "text within its maximum");
          fuzz::require(text.find_first_of("\r\n\x1a") == std::string::npos,
                        "text stops before a line end");
          break;
        }
        default:
          script.skipScriptLine();
          break;
      }
      fuzz::require(clock.nowMs() - before <= 65535, "a pause of at most 65535 ms");
    }
  } catch (const dos::RunTimeStop& stop) {
    // A bad number, or the keys ending (no keyboard here).
    fuzz::require(stop.code() == 106 || !stop.isRuntimeError(), "stop 106 or the end of keys");
  }
  return 0;
}
