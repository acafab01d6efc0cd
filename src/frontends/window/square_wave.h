// The speaker as audio samples: a square wave at each tone's pitch, sounding for exactly the
// tone's length from its first sample. Tones follow each other without overlap; the caller
// serialises access (the audio callback runs on its own thread).
#pragma once

#include <cstdint>
#include <deque>

namespace frontends::window {

class SquareWave {
 public:
  // At most maxQueuedMs of finished tones wait to be played; later ones are dropped, so a
  // program on the virtual clock cannot pile up minutes of sound.
  SquareWave(int sampleRate, std::int16_t amplitude, int maxQueuedMs = 250);

  // A tone starts and sounds until stop.
  void start(int hz);
  // The tone started last has ended after lengthMs in all; if more of it has been played
  // already, it ends now.
  void stop(std::int64_t lengthMs);
  // A tone of known length (the bell).
  void sound(int hz, std::int64_t lengthMs);

  // The next count samples (silence when no tone sounds).
  void fill(std::int16_t* out, int count);

  int sampleRate() const { return rate_; }
  // Samples for a length in milliseconds at this rate, rounded.
  std::int64_t samplesFor(std::int64_t ms) const { return (ms * rate_ + 500) / 1000; }

 private:
  struct Tone {
    int hz;
    std::int64_t length;  // samples; -1 while open
    std::int64_t played = 0;
  };
  std::int64_t queuedSamples() const;
  void push(int hz, std::int64_t length);

  int rate_;
  std::int16_t amplitude_;
  std::int64_t maxQueued_;
  std::deque<Tone> tones_;
};

}  // namespace frontends::window
