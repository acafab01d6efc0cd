#include "shell/key_script.h"

#include <gtest/gtest.h>

#include "platform/run_time_stop.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

struct KeyCase {
  const char* name;
  const char* script;
  std::vector<std::pair<int, std::int64_t>> keys;  // key and the virtual time it arrives
};

TEST(KeyScript, KeyLinesGiveTheirKeysAfterTheirPauses) {
  const KeyCase cases[] = {
      {"enter after a second", "1000 #13\r\n", {{13, 1000}}},
      {"no pause", "0 #13\r\n", {{13, 0}}},
      {"extended down", "500 #0\r\n300 #80\r\n", {{0, 500}, {'P', 800}}},
      {"letter for the second code", "10 #0\r\n10 H\r\n", {{0, 10}, {'H', 20}}},
      {"unlisted code is #", "800 #65\r\n", {{'#', 800}}},
      {"digit key", "800 1\r\n", {{'1', 800}}},
      {"two blanks give a blank", "800  \r\n", {{' ', 800}}},
      {"rest of line ignored", "5 a trailing words\r\n5 b\r\n", {{'a', 5}, {'b', 10}}},
      {"bare # takes the next line's delay as its code",
       "100 #\r\n72 rest of that line\r\n300 x\r\n",
       {{'H', 100}, {'x', 400}}},
      {"line ending after its delay", "100\r\n200 y\r\n300 z\r\n", {{10, 100}, {'z', 400}}},
      {"-1 waits 65535 ms", "-1 a\r\n", {{'a', 65535}}},
      {"low 16 bits of the delay", "65537 a\r\n", {{'a', 1}}},
      {"blank lines before a delay", "\r\n\r\n  50 a\r\n", {{'a', 50}}},
      {"hex delay", "$10 a\r\n", {{'a', 16}}},
      {"lone LF line ends", "10 a\n10 b\n", {{'a', 10}, {'b', 20}}},
      {"key line with no line end", "7 q", {{'q', 7}}},
  };
  for (const auto& c : cases) {
    TestMachine t;
    KeyScript script(t.machine);
    script.openText(c.script);
    for (const auto& [key, ms] : c.keys) {
      EXPECT_EQ(script.readScriptKey(), key) << c.name;
      EXPECT_EQ(t.machine.clock.nowMs(), ms) << c.name;
    }
    EXPECT_TRUE(script.exhausted()) << c.name;
  }
}

TEST(KeyScript, EachKeyWaitIsReportedBeforeItsPause) {
  TestMachine t;
  KeyScript script(t.machine);
  script.openText("300 a\r\n200 b\r\n");
  script.readScriptKey();
  script.scriptKeyPressed();
  ASSERT_EQ(t.log.waits.size(), 2u);
  EXPECT_EQ(t.log.waits[0].kind, dos::WaitKind::Key);
  EXPECT_EQ(t.log.waits[0].ms, 0);
  EXPECT_EQ(t.log.waits[1].kind, dos::WaitKind::Pause);
  EXPECT_EQ(t.log.waits[1].ms, 300);
  EXPECT_EQ(t.machine.clock.nowMs(), 500);
}

TEST(KeyScript, PauseLineTakesItsWholeLine) {
  TestMachine t;
  KeyScript script(t.machine);
  script.openText("250 q\r\n0 z\r\n");
  EXPECT_TRUE(script.scriptKeyPressed());
  EXPECT_EQ(t.machine.clock.nowMs(), 250);
  EXPECT_EQ(script.readScriptKey(), 'z');  // the q was not a key
}

TEST(KeyScript, NumbersAndTexts) {
  TestMachine t;
  KeyScript script(t.machine);
  script.openText("0.5 1e2 ignored\r\n-3\r\n4.25\r\nhello world\r\n\r\nlast");
  EXPECT_DOUBLE_EQ(script.readScriptReal(), 0.5);
  EXPECT_DOUBLE_EQ(script.readScriptReal(), 100.0);
  script.skipScriptLine();
  EXPECT_DOUBLE_EQ(script.readScriptReal(), -3.0);
  EXPECT_DOUBLE_EQ(script.readScriptReal(), 4.25);  // from the following line
  script.skipScriptLine();
  EXPECT_EQ(script.readScriptText(5), "hello");
  script.skipScriptLine();
  EXPECT_EQ(script.readScriptText(255), "");  // a blank line is empty text
  script.skipScriptLine();
  EXPECT_EQ(script.readScriptText(255), "last");
  script.skipScriptLine();
  script.skipScriptLine();  // at the end: nothing
  EXPECT_DOUBLE_EQ(script.readScriptReal(), 0.0);
  EXPECT_EQ(script.readScriptText(10), "");
}

TEST(KeyScript, BadTokensStopWithCode106) {
  const char* scripts[] = {"abc #13\r\n", "10 #x1\r\n", "1.5 a\r\n"};
  for (const char* s : scripts) {
    TestMachine t;
    KeyScript script(t.machine);
    script.openText(s);
    try {
      script.readScriptKey();
      ADD_FAILURE() << "no stop for " << s;
    } catch (const dos::RunTimeStop& stop) {
      EXPECT_EQ(stop.code(), 106) << s;
      EXPECT_TRUE(stop.isRuntimeError());
      EXPECT_EQ(stop.line(), "Runtime error 106");
    }
  }
  TestMachine t;
  KeyScript script(t.machine);
  script.openText("1e5x\r\n");
  EXPECT_THROW(script.readScriptReal(), dos::RunTimeStop);
}

TEST(KeyScript, MissingScriptStopsWithCode2) {
  TestMachine t;
  KeyScript script(t.machine);
  try {
    script.openKeyScript();
    FAIL();
  } catch (const dos::RunTimeStop& stop) {
    EXPECT_EQ(stop.code(), 2);
  }
  t.folder.write("protokol.dem", "0 a\r\n");
  KeyScript found(t.machine);
  found.openKeyScript();
  EXPECT_EQ(found.readScriptKey(), 'a');
}

TEST(KeyScript, WhenTheScriptEndsTheKeyboardTakesOver) {
  TestMachine t(std::string("\x00\x48z", 3), true);
  KeyScript script(t.machine);
  script.openText("5 a\r\n\r\n   \r\n");
  EXPECT_EQ(script.readScriptKey(), 'a');
  EXPECT_EQ(script.readScriptKey(), 0);  // from the keyboard
  EXPECT_EQ(script.readScriptKey(), 'H');
  EXPECT_TRUE(script.scriptKeyPressed());  // takes the z
  EXPECT_EQ(t.log.waits.back().kind, dos::WaitKind::Keyboard);
  try {
    script.readScriptKey();  // no keys left: the program ends, it never spins
    FAIL();
  } catch (const dos::RunTimeStop& stop) {
    EXPECT_FALSE(stop.isRuntimeError());
    EXPECT_EQ(stop.code(), 1);
  }
}

}  // namespace
