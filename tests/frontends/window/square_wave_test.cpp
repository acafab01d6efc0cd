#include "frontends/window/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using frontends::window::SquareWave;

constexpr int kRate = 48000;
constexpr std::int16_t kAmp = 1000;

std::vector<std::int16_t> play(SquareWave& wave, int count) {
  std::vector<std::int16_t> out(count, 12345);
  wave.fill(out.data(), count);
  return out;
}

int soundingSamples(const std::vector<std::int16_t>& s) {
  int n = 0;
  for (const auto v : s) {
    EXPECT_TRUE(v == 0 || v == kAmp || v == -kAmp) << v;
    n += v != 0;
  }
  return n;
}

int levelChanges(const std::vector<std::int16_t>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i] != 0 && s[i - 1] != 0 && s[i] != s[i - 1];
  return n;
}

TEST(WindowSquareWave, SoundsAtThePitchForExactlyTheLength) {
  struct Case {
    int hz;
    int ms;
  };
  for (const Case c : {Case{440, 1000}, Case{3220, 10}, Case{20, 100}, Case{4790, 10}}) {
    SquareWave wave(kRate, kAmp);
    wave.start(c.hz);
    const auto first = play(wave, 100);  // the callback takes part of it before the tone ends
    wave.stop(c.ms);
    auto rest = play(wave, kRate * 2);
    std::vector<std::int16_t> all(first);
    all.insert(all.end(), rest.begin(), rest.end());
    const int length = kRate * c.ms / 1000;
    EXPECT_EQ(soundingSamples(all), length) << c.hz;
    // Two level changes per period, the first half high.
    const int changes = levelChanges(all);
    const double expected = 2.0 * c.hz * c.ms / 1000.0;
    EXPECT_NEAR(changes, expected, 1.0) << c.hz << " Hz";
    EXPECT_EQ(all[0], kAmp);
  }
}

TEST(WindowSquareWave, TonesFollowEachOtherAndTheBellHasItsOwnLength) {
  SquareWave wave(kRate, kAmp);
  wave.start(1000);
  wave.stop(10);
  wave.start(2000);
  wave.stop(10);
  wave.sound(800, 100);  // the bell: no start, a known length
  const auto s = play(wave, kRate);
  EXPECT_EQ(soundingSamples(s), 480 + 480 + 4800);
  for (int i = 0; i < 5760; ++i) ASSERT_NE(s[i], 0) << i;  // no gaps between them
  EXPECT_EQ(s[5760], 0);
  // 1000 Hz: 48 samples a period, the level changes after 24.
  EXPECT_EQ(s[23], kAmp);
  EXPECT_EQ(s[24], -kAmp);
  // 2000 Hz starts afresh at 480: 24 samples a period.
  EXPECT_EQ(s[480 + 11], kAmp);
  EXPECT_EQ(s[480 + 12], -kAmp);
}

TEST(WindowSquareWave, ATonePlayedLongerThanItsLengthEndsAtOnce) {
  SquareWave wave(kRate, kAmp);
  wave.start(500);
  EXPECT_EQ(soundingSamples(play(wave, 2000)), 2000);  // open: sounds on
  wave.stop(10);                                       // 480 samples: already past
  EXPECT_EQ(soundingSamples(play(wave, 1000)), 0);
  EXPECT_EQ(soundingSamples(play(wave, 1000)), 0);  // silence when nothing sounds
}

TEST(WindowSquareWave, DropsTonesBeyondTheQueueSoNothingPilesUp) {
  SquareWave wave(kRate, kAmp, 100);
  for (int i = 0; i < 1000; ++i) {
    wave.start(1000 + i);
    wave.stop(10);
  }
  EXPECT_EQ(soundingSamples(play(wave, kRate * 20)), 10 * 480);
}

}  // namespace
