/*
 * Plays queued tones as 16-bit square wave samples. start and sound append through push, stop
 * gives the open tone its final length, and fill consumes the queue from the front. Each tone's
 * played count carries its progress from one fill to the next.
 */
#include "frontends/window/square_wave.h"

#include <algorithm>

namespace frontends::window {

// rate_ is declared before maxQueued_, so samplesFor can already use it: 250 ms at 48000 Hz gives
// 12000 samples.
SquareWave::SquareWave(int sampleRate, std::int16_t amplitude, int maxQueuedMs)
    : rate_(sampleRate), amplitude_(amplitude), maxQueued_(samplesFor(maxQueuedMs)) {}

std::int64_t SquareWave::queuedSamples() const {
  std::int64_t n = 0;
  for (const Tone& t : tones_)
    if (t.length >= 0) n += t.length - t.played;
  return n;
}

void SquareWave::push(int hz, std::int64_t length) {
  if (hz <= 0 || length == 0) return;
  // An open tone before this one ends where it is.
  if (!tones_.empty() && tones_.back().length < 0) tones_.back().length = tones_.back().played;
  // Tested before adding, so the last tone accepted may run past the limit.
  if (queuedSamples() >= maxQueued_) return;
  tones_.push_back({hz, length});
}

void SquareWave::start(int hz) {
  push(hz, -1);
}

void SquareWave::stop(std::int64_t lengthMs) {
  if (tones_.empty() || tones_.back().length >= 0) return;
  Tone& t = tones_.back();
  t.length = std::max(t.played, samplesFor(std::max<std::int64_t>(lengthMs, 0)));
}

void SquareWave::sound(int hz, std::int64_t lengthMs) {
  push(hz, samplesFor(lengthMs));
}

void SquareWave::fill(std::int16_t* out, int count) {
  while (count > 0) {
    // Dropping used-up tones first leaves n at least 1 below, so the loop advances.
    while (!tones_.empty() && tones_.front().length >= 0 &&
           tones_.front().played >= tones_.front().length)
      tones_.pop_front();
    if (tones_.empty()) {
      std::fill(out, out + count, std::int16_t{0});
      return;
    }
    Tone& t = tones_.front();
    std::int64_t n = count;
    if (t.length >= 0) n = std::min(n, t.length - t.played);
    // At 48000 Hz a 1000 Hz tone flips every 24 samples.
    for (std::int64_t i = 0; i < n; ++i, ++t.played) {
      // Half periods elapsed since the tone began: even ones high, odd ones low.
      const std::int64_t half = 2 * t.hz * t.played / rate_;
      *out++ = (half % 2 == 0) ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
    }
    count -= static_cast<int>(n);
  }
}

}  // namespace frontends::window
