/*
 * Checks a reader that plays keys, pauses, numbers and texts from a script, and then takes them
 * from the keyboard. The tests load the script with openText, or from the machine's folder with
 * openKeyScript, then compare what the read calls return with the clock, the logged waits and the
 * screen. All reads on one script share a single position, so the order of calls and the line
 * skips between them decide what the next read sees. When the script ends or the user takes over,
 * the same calls go on with typed keys. Running out of those as well ends the program with a stop
 * of code 1 that is not a run-time error.
 */
#include "shell/key_script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/run_time_stop.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// Times are totals since the machine started, not the delays of single lines: delays of 500 and
// 300 put the second key at 800. The list must name every key of the script, because the test then
// expects the script to be exhausted.
struct KeyCase {
  const char* name;
  const char* script;
  std::vector<std::pair<int, std::int64_t>> keys;  // key and the virtual time it arrives
};

TEST(KeyScript, KeyLinesGiveTheirKeysAfterTheirPauses) {
  // The two cases with a bare line end differ by one blank. In "100\r\n" the character after the
  // number is the CR, so the key is the LF (10). In "100 \r\n" the blank takes that place and the
  // key is the CR (13). Either way the skip to the end of the line then swallows "200 y", so z
  // comes at 100 + 300 = 400 and the 200 is never waited. Delays keep their low 16 bits: -1
  // becomes 65535 and 65537 becomes 1.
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
      {"line end as the key: its CR LF is one line end, the skip takes the next line",
       "100 \r\n200 y\r\n300 z\r\n",
       {{13, 100}, {'z', 400}}},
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

// The logged times are when each wait began, not how long it lasted. The key wait is logged at 0
// and its pause moves the clock to 300; the second wait is logged there, and its 200 brings the
// clock to 500.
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

// scriptKeyPressed consumes a script line as well: it waits the delay, answers true and drops
// whatever else the line holds. Scripts therefore need one line for each such call, besides the
// lines for the keys.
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
  // Reading a number stops right behind it, so "ignored" is still ahead and would be the next
  // token. A number read does pass line ends by itself, which is how 4.25 is reached without a
  // skip after -3.
  script.skipScriptLine();
  EXPECT_DOUBLE_EQ(script.readScriptReal(), -3.0);
  EXPECT_DOUBLE_EQ(script.readScriptReal(), 4.25);  // from the following line
  // A text starts exactly at the current position, so the line end behind 4.25 has to be taken
  // first.
  script.skipScriptLine();
  EXPECT_EQ(script.readScriptText(5), "hello");
  // The maximum of 5 cut the text short; this skip drops the remaining " world" along with the
  // line end.
  script.skipScriptLine();
  EXPECT_EQ(script.readScriptText(255), "");  // a blank line is empty text
  script.skipScriptLine();
  EXPECT_EQ(script.readScriptText(255), "last");
  script.skipScriptLine();
  script.skipScriptLine();  // at the end: nothing
  EXPECT_TRUE(script.exhausted());
  EXPECT_TRUE(t.log.waits.empty());                               // nothing came from the keyboard
  EXPECT_EQ(t.machine.console.rowText(1), std::string(80, ' '));  // and nothing was echoed
}

TEST(KeyScript, BadTokensStopWithCode106) {
  // The bad token stands in each place where a key line wants a whole number: a delay that is no
  // number, a code after # that is no number, and a delay with a fraction.
  const char* scripts[] = {"abc #13\r\n", "10 #x1\r\n", "1.5 a\r\n"};
  for (const char* s : scripts) {
    TestMachine t;
    KeyScript script(t.machine);
    script.openText(s);
    try {
      script.readScriptKey();
      // ADD_FAILURE lets the loop go on to the other scripts, where FAIL would leave the test.
      ADD_FAILURE() << "no stop for " << s;
    } catch (const dos::RunTimeStop& stop) {
      EXPECT_EQ(stop.code(), 106) << s;
      EXPECT_TRUE(stop.isRuntimeError());
      EXPECT_EQ(stop.line(), "Runtime error 106");
    }
  }
  TestMachine t;
  KeyScript script(t.machine);
  // The whole token must parse: the valid beginning "1e5" does not rescue it.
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
    // The launcher names the file and the folder on standard error.
    ASSERT_TRUE(stop.unusableFile());
    EXPECT_EQ(stop.unusableFile()->name, "protokol.dem");
    // The stop carries the resolved path, so the expected one is made canonical too; a temporary
    // folder reached through a link would otherwise compare unequal.
    EXPECT_EQ(stop.unusableFile()->folder, std::filesystem::canonical(t.folder.path()).string());
  }
  t.folder.write("protokol.dem", "0 a\r\n");
  KeyScript found(t.machine);
  found.openKeyScript();
  EXPECT_EQ(found.readScriptKey(), 'a');
}

TEST(KeyScript, WhenTheScriptEndsTheKeyboardTakesOver) {
  // The length is given because the first byte is zero, and a plain C string would end there. An
  // extended key arrives as two reads, first 0 and then its second code.
  TestMachine t(std::string("\x00\x48z", 3), true);
  KeyScript script(t.machine);
  // Blank lines after the last key hold no further key, so the read after 'a' already goes to the
  // keyboard instead of failing on a missing delay.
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

// A real-time host whose person presses the take-over key during the pause of the second
// script line: the sleeps it is asked for are recorded, and the pause ends there.
class TakeOverHost : public dos::Host {
 public:
  explicit TakeOverHost(std::string keys) : keys_(std::move(keys)) {}
  std::optional<std::uint8_t> nextKey() override {
    if (keys_.empty()) return std::nullopt;
    // The cast keeps key codes in the range 0 to 255 where char is signed.
    const auto key = static_cast<std::uint8_t>(keys_.front());
    keys_.erase(0, 1);
    return key;
  }
  bool keyReady() override { return !keys_.empty(); }
  void sleepFor(int ms) override { plainSleeps.push_back(ms); }
  bool takeOverRequested() override { return requested; }
  void sleepUntilTakeOver(int ms) override {
    pauses.push_back(ms);
    // The count includes the pause just recorded, so the request rises during the second one and
    // stays up from then on.
    if (pauses.size() == 2) requested = true;  // pressed during it: the sleep returns early
  }
  std::vector<int> plainSleeps, pauses;
  bool requested = false;

 private:
  std::string keys_;
};

TEST(KeyScript, TheTakeOverEndsTheScriptInItsPauseAndTheKeyboardGoesOn) {
  // Typed keys in the order they are used: x for the cut key line, "4" and Enter for the number,
  // "T" and Enter for the text.
  TakeOverHost host("x4\rT\r");
  dos::MachineOptions options;
  options.graphicsHardware = false;
  dos::Machine machine(options, host);
  KeyScript script(machine);
  script.openText("10 a\r\n60000 b\r\n20 c\r\n5\r\nWORDS\r\n");
  EXPECT_EQ(script.readScriptKey(), 'a');
  EXPECT_EQ(script.readScriptKey(), 'x');  // not the b: the keyboard has it from the cut pause
  // Exhausted is true although the lines from "20 c" on were never read: the take-over gives up
  // the rest of the script.
  EXPECT_TRUE(script.exhausted());
  EXPECT_DOUBLE_EQ(script.readScriptReal(), 4);  // typed, not the script's 5
  script.skipScriptLine();
  EXPECT_EQ(script.readScriptText(20), "T");
  // The script's pauses waited for the take-over key; nothing after it.
  EXPECT_EQ(host.pauses, (std::vector<int>{10, 60000}));
  EXPECT_TRUE(host.plainSleeps.empty());
  EXPECT_FALSE(host.keyReady());
}

// Once taken over, a pause asked for takes no time at all, on either clock.
TEST(KeyScript, APauseAfterTheTakeOverTakesNoTime) {
  for (const bool virtualClock : {false, true}) {
    SCOPED_TRACE(virtualClock ? "virtual clock" : "real clock");
    TakeOverHost host("");
    // Set before the pause is asked for, so the clock must look at the request first and not sleep
    // at all.
    host.requested = true;
    dos::MachineOptions options;
    options.graphicsHardware = false;
    options.virtualClock = virtualClock;
    dos::Machine machine(options, host);
    const std::int64_t before = machine.clock.nowMs();
    machine.clock.delayUntilTakeOver(60000);
    EXPECT_TRUE(host.pauses.empty());
    EXPECT_TRUE(host.plainSleeps.empty());
    // A real clock may move between the two readings, so equality is checked on the virtual one
    // alone; for both, the empty sleep lists show that the host was not asked to wait.
    if (virtualClock) {
      EXPECT_EQ(machine.clock.nowMs(), before);
    }
  }
}

// After the script, numbers and texts are lines typed at the keyboard, echoed at the cursor.
struct Step {
  char op;  // 'R' a real, 'T' a text (at most max), 'K' a key, 'S' skipScriptLine
  double real = 0;
  // For 'T' the whole text is compared, for 'K' just its first byte.
  std::string text = {};
  std::size_t max = 255;
};

struct TypedCase {
  const char* name;
  const char* script;
  // A std::string, so that keys can contain the zero byte that starts an extended key.
  std::string keys;
  std::vector<Step> steps;
  std::vector<std::string> rows;  // screen rows 3 onwards (row 3 from column 5), trimmed
  // One tone is expected for each typed line that is refused.
  std::size_t bells = 0;
};

TEST(KeyScript, AfterTheScriptNumbersAndTextsAreLinesTypedAtTheKeyboard) {
  // A number line is checked as a whole before any of it is used: "1 x" is refused for its x
  // although the 1 would do. With "abc" and the empty line that makes three bells, and the 7 then
  // stands alone on the same row, so refused input is wiped. An accepted line serves several
  // reads: "0 2" answers two of them, and what is left over waits until the line skip drops it.
  const TypedCase cases[] = {
      {"a real", "", "2.5\r", {{'R', 2.5}}, {"2.5"}},
      {"two reals on one line", "", "0 2\r", {{'R', 0}, {'R', 2}, {'S'}}, {"0 2"}},
      {"two reals on two lines", "", "-1\r1e2\r", {{'R', -1}, {'R', 100}}, {"-1", "1e2"}},
      {"the first from the script, the second typed", "7\r\n", "8\r", {{'R', 7}, {'R', 8}}, {"8"}},
      {"a key, then the line",
       "",
       "x0 2\rq",
       {{'K', 0, "x"}, {'R', 0}, {'R', 2}, {'S'}, {'K', 0, "q"}},
       {"0 2"}},
      {"the rest of a line is dropped at the line skip",
       "",
       "1 2 3\rz",
       {{'R', 1}, {'R', 2}, {'S'}, {'K', 0, "z"}},
       {"1 2 3"}},
      {"a text", "", "Hello world\r", {{'T', 0, "Hello world"}}, {"Hello world"}},
      {"Enter alone is an empty text", "", "\r", {{'T', 0, ""}}, {""}},
      {"a text keeps its maximum", "", "abcdef\r", {{'T', 0, "abc", 3}}, {"abc"}},
      {"Backspace takes back a character", "", "12\b3\r", {{'R', 13}}, {"13"}},
      {"Backspace on nothing does nothing", "", "\b\b9\b8\r", {{'T', 0, "8"}}, {"8"}},
      {"extended keys type nothing", "", std::string("4\0H\0K5\r", 7), {{'R', 45}}, {"45"}},
      {"a line that does not parse is asked again", "", "abc\r1 x\r\r7\r", {{'R', 7}}, {"7"}, 3},
      {"a token of more than 64 characters does not parse",
       "",
       std::string(65, '1') + "\r3\r",
       {{'R', 3}},
       {"3"},
       1},
      {"the line skip alone reads nothing", "", "k", {{'S'}, {'K', 0, "k"}}, {""}},
      {"a blank line left in the script is its empty text",
       "\r\n",
       "",
       {{'T', 0, ""}, {'S'}},
       {""}},
  };
  for (const TypedCase& c : cases) {
    TestMachine t(c.keys);
    KeyScript script(t.machine);
    script.openText(c.script);
    // Starting at column 5 shows that the echo begins at the cursor. Later typed lines begin at
    // column 1, hence the four blanks expected on the first row alone.
    t.machine.console.moveCursor(5, 3);
    for (const Step& step : c.steps) {
      switch (step.op) {
        case 'R':
          EXPECT_DOUBLE_EQ(script.readScriptReal(), step.real) << c.name;
          break;
        case 'T':
          EXPECT_EQ(script.readScriptText(step.max), step.text) << c.name;
          break;
        case 'K':
          EXPECT_EQ(script.readScriptKey(), static_cast<std::uint8_t>(step.text[0])) << c.name;
          break;
        default:
          script.skipScriptLine();
          break;
      }
    }
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      EXPECT_EQ(testing_support::trimmed(
                    testing_support::screenRow(t.machine.console, 3 + static_cast<int>(r))),
                testing_support::trimmed((r == 0 ? "    " : "") + c.rows[r]))
          << c.name;
    EXPECT_EQ(t.log.tones.size(), c.bells) << c.name;
    // A leftover key would mean that a read stopped early, for example before the Enter of its
    // line.
    EXPECT_EQ(t.host.keyReady(), false) << c.name << ": every key typed was used";
  }
}

TEST(KeyScript, ATypedLineStaysOnItsRowAndEndsItOnEnter) {
  // Columns 71 to 79 take nine digits and the other 91 are dropped as they are typed. All 100
  // together would exceed the 64 characters allowed in a token and be refused.
  TestMachine t(std::string(100, '9') + "\r");
  KeyScript script(t.machine);
  script.openText("");
  // Row 25 is the bottom row, so Enter has to scroll, and the typed line is found on row 24
  // afterwards.
  t.machine.console.moveCursor(71, 25);
  EXPECT_DOUBLE_EQ(script.readScriptReal(), 999999999.0);  // nine fit before column 80
  // Enter ended the line: the screen scrolled up and the cursor stands on a new row.
  EXPECT_EQ(testing_support::trimmed(testing_support::screenRow(t.machine.console, 24)),
            std::string(70, ' ') + "999999999");
  EXPECT_EQ(t.machine.console.cursorColumn(), 1);
  EXPECT_EQ(t.machine.console.cursorRow(), 25);
}

TEST(KeyScript, AtTheEndOfTheKeyboardALineStopsTheProgram) {
  // No Enter follows the digits, so the line is never finished: the read stops the program instead
  // of returning 12.
  TestMachine t("12");
  KeyScript script(t.machine);
  script.openText("");
  try {
    script.readScriptReal();
    FAIL();
  } catch (const dos::RunTimeStop& stop) {
    EXPECT_FALSE(stop.isRuntimeError());
    EXPECT_EQ(stop.code(), 1);
  }
}

}  // namespace
