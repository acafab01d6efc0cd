// The core every display shares: the keys it keeps, the title, the delays and the frames.
#include "frontends/display_core.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "support/test_machine.h"

namespace {

using frontends::DisplayClock;
using frontends::DisplayCore;

// Empties the core's queue: takeKey() removes one key a call until none is left, so a later check
// starts with nothing waiting. Appending char by char keeps the 0 byte of an extended key.
std::string keysOf(DisplayCore& core) {
  std::string keys;
  while (auto key = core.takeKey()) keys += static_cast<char>(*key);
  return keys;
}

TEST(DisplayCore, KeysAreKeptOnlyOnceTheKeyboardIsReadAndUntilTheEnd) {
  DisplayCore demo("kestrel", true);
  EXPECT_EQ(demo.title(), "kestrel - demonstration - F9 takes the keyboard");
  demo.addKeys("ab");  // typed while the script plays: not kept
  EXPECT_FALSE(demo.hasKey());
  EXPECT_TRUE(demo.takeKeyboard());
  EXPECT_FALSE(demo.takeKeyboard());  // the title changes once
  EXPECT_EQ(demo.title(), "kestrel");
  demo.addKeys("cd");
  // Keys already waiting count towards the limit: "cd" stays in front, x's fill the queue up to
  // kMostPendingKeys, and the rest of the hundred are dropped.
  demo.addKeys(std::string(100, 'x'));
  const std::string kept = keysOf(demo);
  EXPECT_EQ(kept.size(), DisplayCore::kMostPendingKeys);
  EXPECT_EQ(kept.substr(0, 3), "cdx");
  // This key is still waiting when end() comes, so the check after it covers keys queued before
  // the end, and "f" covers those that come later.
  demo.addKeys("e");
  demo.end();
  EXPECT_FALSE(demo.hasKey());
  demo.addKeys("f");
  EXPECT_FALSE(demo.hasKey());

  DisplayCore viewer("plover_a", false);
  EXPECT_EQ(viewer.title(), "plover_a");
  viewer.addKeys("\r");
  EXPECT_EQ(keysOf(viewer), "\r");
}

TEST(DisplayCore, FNineTakesTheKeyboardOnlyWhileTheDemonstrationPlays) {
  // The braces make a string of two chars, 0 and the key's code. Built from a C string, it would
  // stop at the 0 and be empty.
  const std::string f9{'\0', static_cast<char>(dos::keys::kF9)};
  DisplayCore demo("kestrel", true);
  EXPECT_FALSE(demo.takeOverKey("a"));
  EXPECT_TRUE(demo.takeOverKey(f9));
  EXPECT_TRUE(demo.takeOverRequested());
  EXPECT_EQ(demo.title(), "kestrel");
  EXPECT_FALSE(demo.takeOverKey(f9));  // from now on F9 is a key as any other
  demo.addKeys(f9);
  EXPECT_EQ(keysOf(demo), f9);

  DisplayCore viewer("plover_a", false);
  EXPECT_FALSE(viewer.takeOverKey(f9));
  EXPECT_FALSE(viewer.requestTakeOver());
  EXPECT_FALSE(viewer.takeOverRequested());
  // The demonstration was never taken over here, so the refusal comes from end() alone.
  DisplayCore ended("kestrel", true);
  ended.end();
  EXPECT_FALSE(ended.requestTakeOver());
}

TEST(DisplayCore, FramesFollowTheScreenAndTheirPace) {
  testing_support::TestMachine t;
  DisplayCore core("kestrel", false);
  EXPECT_FALSE(core.presentDue(false));  // no machine yet
  core.attach(t.machine);
  // An hour cannot run out during the test, so the pace alone decides when presentDue(true) is
  // refused below.
  core.pacer().setInterval(std::chrono::hours(1));
  EXPECT_TRUE(core.presentDue(true));  // nothing shown yet
  core.shown();
  EXPECT_FALSE(core.contentChanged());
  t.machine.console.write("x");
  EXPECT_TRUE(core.contentChanged());
  EXPECT_TRUE(core.presentDue(false));
  EXPECT_FALSE(core.presentDue(true));  // shown within the interval: its frame is not due
  EXPECT_GT(core.pacer().msUntilNext(), 0);
  core.pacer().setInterval(std::chrono::milliseconds(0));
  EXPECT_TRUE(core.presentDue(true));
  core.shown();
  std::int16_t driver = 0, mode = 0;
  // The "x" was marked as shown just before, so the change seen next comes from the switch to
  // graphics and not from new text.
  t.machine.graphics.InitGraph(driver, mode, "");
  EXPECT_TRUE(core.contentChanged());  // to the other screen

  frontends::Picture picture;
  core.drawScreen(picture);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  t.machine.graphics.CloseGraph();
  core.drawScreen(picture);
  EXPECT_EQ(picture.height, 400);
}

TEST(DisplayCore, ASleepRunsFromTheStartOfItsDelay) {
  DisplayCore core("kestrel", false);
  core.delayBegins(500);
  // Read after delayBegins(), so it is no earlier than the start the core recorded, and that start
  // plus 500 ms cannot pass this bound. Read before it, the bound could be too early.
  const DisplayClock::time_point begun = DisplayClock::now();
  const DisplayClock::time_point end = core.sleepEnd(500);
  EXPECT_LE(end, begun + std::chrono::milliseconds(500));
  // Another length, or a second sleep, runs from now.
  core.delayBegins(500);
  const DisplayClock::time_point before = DisplayClock::now();
  // 200 does not match the 500 announced, so the recorded start is not used. The call also uses
  // that start up: the sleep of 500 after it runs from now too.
  EXPECT_GE(core.sleepEnd(200), before + std::chrono::milliseconds(200));
  EXPECT_GE(core.sleepEnd(500), before + std::chrono::milliseconds(500));
  EXPECT_EQ(frontends::pictureFileName("kestrel", 7), "kestrel-0007.png");
}

}  // namespace
