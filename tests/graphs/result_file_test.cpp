/*
 * Checks how the header of a result file is read, stored and drawn on the screen, and how body
 * lines are then told apart and their summary numbers picked out. The header tests feed lines from
 * memory through HeaderRun, then compare screen rows, header fields and the text still unread,
 * which shows where the header's reader stopped. Waits take their input from a key script, so the
 * clock and the log of waits can be checked as well.
 */
#include "graphs/result_file.h"

#include <gtest/gtest.h>

#include "platform/text_file.h"
#include "result_fixtures.h"
#include "shell/kestrel.h"
#include "support/kestrel_run.h"
#include "support/test_machine.h"

namespace {

using namespace graphs_fixtures;
using testing_support::screenRow;

struct HeaderRun : testing_support::KestrelRun {
  dos::TextFile file;
  ResultHeader header;

  // The script is opened before the read because a failing header waits for a key.
  bool read(const std::string& content, bool readBoundary, std::string keys = "") {
    script.openText(std::move(keys));
    file.openMemory(content);
    return readAndShowResultHeader(k, file, "C:\\DATA\\RUN1.DAT", readBoundary, header);
  }
  std::string row(int r) { return screenRow(tm.machine.console, r); }
  // Takes up to 80 characters from where the header's reader left off, without the line end.
  std::string rest() { return file.readString(80); }
};

// Screen rows come padded with blanks. Only the trailing ones go, so leading blanks still count in
// the comparisons.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(ResultHeader, GraphDriverScreenShowsEveryLineAndBoundaryBlock) {
  HeaderRun run;
  ASSERT_TRUE(run.read(headerLines1to6() + boundaryLine() + "T= 0.5\r\n", true));
  EXPECT_EQ(trimmed(run.row(1)), "Имя файла C:\\DATA\\RUN1.DAT");
  EXPECT_EQ(trimmed(run.row(2)), "RUN KONV 12          7");
  EXPECT_EQ(trimmed(run.row(3)), " NN=  31 MM=  21");
  EXPECT_EQ(trimmed(run.row(4)), " GRT= 1000.0000 GRC=    0.0000 PR=    0.7100 PL=    1.0000");
  // 0.00125 fills its seven columns and so runs into the 0.500 before it.
  EXPECT_EQ(trimmed(run.row(5)), "  1.000  0.5000.00125");
  EXPECT_EQ(trimmed(run.row(6)), " DTAUL=0.00010000 DTAUG=0.00100000 TAUF=1.50000000");
  EXPECT_EQ(trimmed(run.row(7)), " ANGLE0=  30.000 OMEGA=  -2.500");
  EXPECT_EQ(trimmed(run.row(8)), " Tup Cup Tdn Cdn Tlf Clf Tri Cri");
  // Eight fields of ten characters fill the 80 columns, so there is nothing to trim. The minus of
  // the seventh value takes the place of its leading blank.
  EXPECT_EQ(run.row(9),
            " 1.0E+0000 0.0E+0000 0.0E+0000 1.0E+0000 5.0E-0001 5.0E-0001-5.0E-0001 2.5E-0003");
  EXPECT_TRUE(run.header.hasBoundaryValues);
  EXPECT_EQ(run.header.title, "RUN KONV 12         ");
  EXPECT_EQ(run.header.NN, 31);
  EXPECT_EQ(run.header.MM, 21);
  EXPECT_DOUBLE_EQ(run.header.Cri, 2.5e-3);
  EXPECT_EQ(run.rest(), "T= 0.5");  // the body starts at line 8
}

TEST(ResultHeader, FieldDriverNeverShowsBoundaryBlockAndStopsBeforeLine7) {
  HeaderRun run;
  ASSERT_TRUE(run.read(headerLines1to6() + boundaryLine(), false));
  EXPECT_EQ(trimmed(run.row(8)), "");
  EXPECT_FALSE(run.header.hasBoundaryValues);
  EXPECT_EQ(run.rest(), " 1.0 0.0 0.0 1.0 0.5 0.5 -0.5 2.5E-3");
}

TEST(ResultHeader, MinusOnLine7MeansNoBoundaryValuesAndBodyGoesOnInThatLine) {
  HeaderRun run;
  ASSERT_TRUE(run.read(headerLines1to6() + dosLines({"-T= 1.0", "x"}), true));
  EXPECT_FALSE(run.header.hasBoundaryValues);
  EXPECT_EQ(trimmed(run.row(8)), "");
  EXPECT_EQ(run.rest(), "T= 1.0");  // the body reader's first pair is "T="
}

TEST(ResultHeader, DigitAtStartOfLine7IsLost) {
  HeaderRun run;
  // The first character is taken to look for a minus, so "21" leaves 1 for Tup. The leading blank
  // of boundaryLine() is what normally goes there.
  ASSERT_TRUE(run.read(headerLines1to6() + dosLines({"21 2 3 4 5 6 7 8", "9"}), true));
  EXPECT_DOUBLE_EQ(run.header.Tup, 1);
  EXPECT_DOUBLE_EQ(run.header.Cri, 8);
  EXPECT_EQ(run.rest(), "9");
}

TEST(ResultHeader, ShortTitleTakesNumberFromLine2AndReadingGoesOutOfStep) {
  HeaderRun run;
  const std::string file =
      dosLines({"SHORT 5", "  31  21", " 1 2", " 3 4 5 6", " 7 8 9", " 10 11 12", " 13 14"});
  ASSERT_TRUE(run.read(file, false));
  EXPECT_EQ(run.header.title, "SHORT 5");
  EXPECT_EQ(run.header.titleNumber, 31);  // the rest of line 2 is skipped
  EXPECT_EQ(trimmed(run.row(2)), "SHORT 5 31");
  EXPECT_EQ(run.header.NN, 1);  // taken from line 3
  EXPECT_EQ(run.header.MM, 2);
  EXPECT_DOUBLE_EQ(run.header.GRT, 3);
  EXPECT_DOUBLE_EQ(run.header.OMEGA, 14);
}

TEST(ResultHeader, BadNumberOrEarlyEndIsReportedWithFileAndLineAndOneWait) {
  struct Case {
    std::string content;
    std::string line2;
  };
  const std::string h = headerLines1to6();
  const Case cases[] = {
      {dosLines({"RUN KONV 12          7", "  31  2x1"}), "строка 2: число не читается."},
      {dosLines({"RUN KONV 12          7", "  31  21", " 1.0 2.0"}),
       "строка 3: файл кончается внутри заголовка."},
      {h, "строка 7: файл кончается внутри заголовка."},
      {h + dosLines({" 1 2 3 4 5 6 7 8.8.8"}), "строка 7: число не читается."},
  };
  for (const Case& c : cases) {
    HeaderRun run;
    EXPECT_FALSE(run.read(c.content, true, "100\r\n")) << c.line2;
    // The message may stand below header lines already shown, so its row is searched for.
    int row = 1;
    while (row < 25 && run.row(row).rfind("Ошибка чтения файла", 0) != 0) ++row;
    EXPECT_EQ(trimmed(run.row(row)), "Ошибка чтения файла C:\\DATA\\RUN1.DAT") << c.line2;
    EXPECT_EQ(trimmed(run.row(row + 1)), c.line2 + " Нажмите любую клавишу");
    ASSERT_EQ(run.tm.log.waits.size(), 1u);
    EXPECT_EQ(run.tm.log.waits[0].kind, dos::WaitKind::Pause);
    // The script's only entry, 100, is the length of the wait on the simulated clock.
    EXPECT_EQ(run.tm.machine.clock.nowMs(), 100);
  }
}

TEST(ResultHeader, ConfirmationIgnoresKeysUntilEnter) {
  HeaderRun run;
  // Each line gives a delay and a key: x and Esc (#27) are passed over, Enter (#13) ends the wait,
  // and q must be left for the next reader.
  run.script.openText("10 x\r\n10 #27\r\n10 #13\r\n10 q\r\n");
  waitForHeaderConfirmation(run.k);
  EXPECT_EQ(trimmed(run.row(1)), " <PrtSc> - печать данных, <Enter> - продолжить работу");
  EXPECT_EQ(run.tm.log.waits.size(), 3u);
  EXPECT_EQ(run.script.readScriptKey(), 'q');
}

TEST(ResultBody, LinesAreClassifiedByTheirFirstTwoCharacters) {
  struct Case {
    const char* pair;
    BodyLineKind kind;
  };
  // 0 and 8 lie just outside the digits that open a summary line. The second character decides
  // after T and M, but not after a summary digit.
  const Case cases[] = {
      {"T=", BodyLineKind::RecordStart}, {"T ", BodyLineKind::Other},
      {"t=", BodyLineKind::Other},       {"1 ", BodyLineKind::Summary},
      {"7x", BodyLineKind::Summary},     {"0 ", BodyLineKind::Other},
      {"8 ", BodyLineKind::Other},       {"M3", BodyLineKind::FieldBlock},
      {"M0", BodyLineKind::FieldBlock},  {"MX", BodyLineKind::Other},
      {"\r\n", BodyLineKind::Other},     {"\x1a\x1a", BodyLineKind::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(classifyBodyLine(static_cast<std::uint8_t>(c.pair[0]),
                               static_cast<std::uint8_t>(c.pair[1])),
              c.kind)
        << c.pair;
}

TEST(ResultBody, SummaryValuesAreTheFirstFourthAndSeventhTokens) {
  dos::TextFile f;
  f.openMemory(" 1.5  3  4 -2.5E-1  5  6 0.125 rest\r\n");
  SummaryLine s;
  EXPECT_EQ(readSummaryValues(f, s), SummaryReadResult::Ok);
  EXPECT_DOUBLE_EQ(s.maxValue, 1.5);
  EXPECT_DOUBLE_EQ(s.minValue, -0.25);
  EXPECT_DOUBLE_EQ(s.thirdValue, 0.125);
  f.openMemory(" 1.5  3  4 -2.5E-1\r\n");
  EXPECT_EQ(readSummaryValues(f, s), SummaryReadResult::EndOfFile);
  // The second token is not kept, yet it must be an integer: 3.5 fails where 3 passed.
  f.openMemory(" 1.5  3.5  4 -2.5E-1 5 6 7\r\n");
  EXPECT_EQ(readSummaryValues(f, s), SummaryReadResult::BadNumber);
}

TEST(ResultFile, FailedOpenIsReportedAndWaitsOnce) {
  HeaderRun run;
  run.script.openText("200\r\n");
  dos::TextFile f;
  EXPECT_FALSE(openResultFile(run.k, f, "NOFILE.DAT"));
  // 2 is the DOS code for a file that was not found.
  EXPECT_EQ(trimmed(run.row(1)), "Ошибка   2 Нажмите любую клавишу");
  EXPECT_EQ(run.tm.machine.clock.nowMs(), 200);
}

}  // namespace
