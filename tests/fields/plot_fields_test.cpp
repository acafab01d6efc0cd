#include "fields/plot_fields.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "field_fixtures.h"
#include "shell/file_chooser.h"

namespace {

using namespace fields_fixtures;
using testing_support::dosText;

constexpr const char* kPrompt = "1,2,3,4 - обработать, <ENTER> - листание <пробел> - построить";

// Chunks of a few lines and a short first stretch: the chunked scan for small fixtures.
constexpr dos::ChunkLimits kSmallChunks{0, 200, 4096, 300, 512};

std::string block3x3(char code) {
  return block(code, {"0 500 1000", "-5 12345 7", "1 2 3"});
}

TEST(PlotFields, BlockScreenEchoesTheIntegersAndTheSummary) {
  FieldRun run;
  const std::string file = header(3, 3) + recordStart("0.25") + summary('1', "0.5", "-0.25", "9") +
                           summary('2', "3", "-1.5", "9") + summary('3', "9", "9", "0.75") +
                           summary('4', "9", "9", "0.125") + summary('7', "8", "8", "8") +
                           block3x3('3');
  ASSERT_TRUE(run.run(file, keys({"#13", "#27"})));
  EXPECT_EQ(trimmed(run.row(1)), "   0 5001000");
  EXPECT_EQ(trimmed(run.row(2)), "  -512345   7");
  EXPECT_EQ(trimmed(run.row(3)), "   1   2   3");
  EXPECT_EQ(trimmed(run.row(4)), "TAU= 2.50000000000000E-0001");
  EXPECT_EQ(trimmed(run.row(5)), " PSImax    PSImin    OMmax     OMmin     Tcp        Ccp");
  EXPECT_EQ(trimmed(run.row(6)), "    0.5000   -0.2500    3.0000   -1.5000    0.7500    0.1250");
  EXPECT_EQ(trimmed(run.row(7)), "Температура");
  EXPECT_EQ(trimmed(run.row(8)), kPrompt);
  // Esc at the first prompt: back to the menu, nothing assigned, no picture.
  EXPECT_EQ(run.fields().fieldSlotUsed, (std::array<bool, 4>{}));
  EXPECT_EQ(run.picture.graphicsWaits, 0);
  EXPECT_TRUE(run.script.exhausted());
}

TEST(PlotFields, HeaderThenSearchLine) {
  FieldRun run;
  // A file without blocks: the search line under the header, then the picture.
  ASSERT_TRUE(run.run(header(3, 3), keys({"#13", "#13", "#27"})));
  EXPECT_EQ(trimmed(run.row(1)), "Имя файла a.dat");
  EXPECT_EQ(trimmed(run.row(8)), " <PrtSc> - печать данных, <Enter> - продолжить работу");
  EXPECT_EQ(trimmed(run.row(9)), " Поиск данных в файле");
  // On the first visit the picture is four empty frames.
  EXPECT_EQ(run.picture.at(1, 18), 15);
  EXPECT_EQ(run.picture.at(6, 23), 1);
  EXPECT_EQ(run.picture.at(310, 244), 1);
}

TEST(PlotFields, ScanPassesOverTheLinesAfterRecordStartsAndBlocks) {
  FieldRun run;
  const std::string file =
      header(3, 3) +
      // Both lines after the record start are passed over: Tcp and Ccp stay 0.
      "T= 1.0\r\n" + summary('4', "7", "7", "7") + summary('3', "9", "9", "9") +
      summary('1', "0.5", "-0.5", "0") +  // the third line after the record start is read
      dosLines({"M3 first", "1 2 3", "4 5 6", "7 8 9"}) +
      dosLines({"M1 directly after the rows: passed over"}) +
      dosLines({"2 quantity          5.0 3 4 -5.0 5 6 0.0", "0 0 0", "0 0 0"}) + block3x3('4');
  ASSERT_TRUE(run.run(file, keys({"#13", "#13", "#27"})));
  // The second block offered is the concentration block; the rows of the one passed over
  // gave a vorticity summary line.
  EXPECT_EQ(trimmed(run.row(7)), "Концентрация");
  EXPECT_EQ(trimmed(run.row(6)), "    0.5000   -0.5000    5.0000   -5.0000    0.0000    0.0000");
  EXPECT_EQ(trimmed(run.row(4)), "TAU= 1.00000000000000E+0000");
  EXPECT_TRUE(run.script.exhausted());
}

TEST(PlotFields, ScalingLettersAndDefaultCaptions) {
  FieldRun run;
  const std::string file = header(3, 3) + recordStart("0.25") +
                           block('1', {"-1000 0 1000", "0 0 0", "0 0 0"}) +
                           block('3', {"1000 0 -50", "0 0 0", "0 0 0"}) + recordStart("-12.5") +
                           block('8', {"-1000 0 1000", "0 0 0", "0 0 0"}) + recordStart("1e30") +
                           block('4', {"1 2 3", "4 5 6", "7 8 9"});
  // Each block into its slot with the default caption (Enter at the question).
  ASSERT_TRUE(run.run(file, keys({"#13", "1", "#13", "#13", "2", "#13", "#13", "3", "#13", "#13",
                                  "4", "#13", "#27"})));
  const FieldState& f = run.fields();
  EXPECT_EQ(f.fieldSlotUsed, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_DOUBLE_EQ(f.fieldSlots[0](1, 1), 0.0);
  EXPECT_DOUBLE_EQ(f.fieldSlots[0](1, 2), 0.5);
  EXPECT_DOUBLE_EQ(f.fieldSlots[0](1, 3), 1.0);
  EXPECT_DOUBLE_EQ(f.fieldSlots[1](1, 1), 1.0);
  EXPECT_DOUBLE_EQ(f.fieldSlots[1](1, 2), 0.0);
  EXPECT_DOUBLE_EQ(f.fieldSlots[1](1, 3), -0.05);  // outside the range: as the formula gives
  EXPECT_DOUBLE_EQ(f.fieldSlots[2](1, 1), 0.0);    // an unknown code is scaled as signed
  EXPECT_DOUBLE_EQ(f.fieldSlots[2](1, 3), 1.0);
  EXPECT_DOUBLE_EQ(f.fieldSlots[3](3, 3), 0.009);
  EXPECT_EQ(f.fieldCaptions[0], "\x94 0.2500 a.dat");  // the letter Ф is byte 148
  EXPECT_EQ(f.fieldCaptions[1], "T 0.2500 a.dat");
  EXPECT_EQ(f.fieldCaptions[2], "8 -12.5000 a.dat");
  EXPECT_EQ(f.fieldCaptions[3], "C 1000000000000000019884624838656.0000 a");  // cut at 40
  EXPECT_EQ(f.timeText, "1000000000000000019884624838656.0000");
}

TEST(PlotFields, TheFileTakenInTheChooserIsTheFileRead) {
  // Two host names that read alike, with a control byte: the chooser takes the second.
  FieldRun run;
  const std::string second = "M\xc3\xbcller\x01.dat";
  run.tm.folder.write("M\xc3\xb6ller\x01.dat", header(3, 3) + recordStart("9.5"));
  run.tm.folder.write(
      second, header(3, 3) + recordStart("0.25") + block('3', {"1000 0 -50", "0 0 0", "0 0 0"}));
  run.script.openText(keys({"#0", "#77", "#0", "#77", "#0", "#77", "#13"}));
  chooseCurrentFile(run.k);
  ASSERT_TRUE(run.runOn(currentFilePath(run.state), keys({"#13", "1", "#13", "#27"})));
  const FieldState& f = run.fields();
  EXPECT_TRUE(f.fieldSlotUsed[0]);
  EXPECT_DOUBLE_EQ(f.fieldSlots[0](1, 1), 1.0);
  EXPECT_EQ(f.fieldCaptions[0], "T 0.2500 M?ller\x01.dat");  // drawn as its glyph
}

TEST(PlotFields, UnknownCodeShowsNoNameLine) {
  FieldRun run;
  ASSERT_TRUE(run.run(header(3, 3) + block3x3('8'), keys({"#13", "#27"})));
  EXPECT_EQ(trimmed(run.row(6)), "    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000");
  EXPECT_EQ(trimmed(run.row(7)), kPrompt);
}

TEST(PlotFields, CaptionQuestionAndLegend) {
  FieldRun run;
  const std::string typed(300, 'a');
  // "5" goes on like Enter; "3" fills slot 3; the key before a typed caption is not part of
  // it; the caption is cut after 255 characters; Esc at the legend leaves without a picture.
  const std::string script = keys({"#13", "5", "3", "k"}) + typed + "\r\n" + keys({"#27"});
  ASSERT_TRUE(run.run(header(3, 3) + block3x3('3') +
                          block('3', {"1000 1000 1000", "1000 1000 1000", "1000 1000 1000"}),
                      script));
  EXPECT_EQ(trimmed(run.row(1)), " Какой информацией хотите сопроводить поле?");
  EXPECT_EQ(trimmed(run.row(2)), " Введите строку (не более 20 символов)");
  EXPECT_EQ(run.text(1, 3, 32), " <ПРОБЕЛ> - построение полей    ");
  EXPECT_EQ(run.text(1, 4, 32), " \"0\" - постpоение псевдополей   ");
  EXPECT_EQ(run.text(1, 5, 32), " <Esc> - окончание пpосмотpа    ");
  EXPECT_EQ(run.text(1, 6, 32), " <ENTER> - пpодолжение пpосмотpа");
  // The Latin p of the legend is stored as Latin.
  EXPECT_EQ(run.tm.machine.console.cell(13, 6).ch, 'p');
  const FieldState& f = run.fields();
  EXPECT_EQ(f.fieldSlotUsed, (std::array<bool, 4>{false, false, true, false}));
  EXPECT_EQ(f.fieldCaptions[2], std::string(255, 'a'));
  EXPECT_DOUBLE_EQ(f.fieldSlots[2](2, 2), 1.0);
  EXPECT_EQ(run.picture.graphicsWaits, 0);
  EXPECT_TRUE(run.script.exhausted());
}

TEST(PlotFields, SlotsOutlastVisitsAndFiles) {
  FieldRun run;
  // Visit 1: a 5 x 4 block into slot 1, Esc at the legend.
  const std::string big =
      header(5, 4) + block('3', {"0 0 0 0 0", "0 0 0 0 0", "0 0 1000 0 0", "0 0 0 0 350"});
  ASSERT_TRUE(run.run(big, keys({"#13", "1", "#13", "#27"}), "big.dat"));
  EXPECT_EQ(run.fields().fieldCaptions[0], "T  a.dat");  // no record start read yet
  // Visit 2 on a 3 x 3 file without blocks: the picture, then "0" for the character picture,
  // where slot 1 is sampled with 3 x 3: its far corner is g[3][3] (hot), not g[4][5].
  ASSERT_TRUE(run.run(header(3, 3), keys({"#13", "#13", "0", "#13"}), "small.dat"));
  EXPECT_EQ(run.picture.at(6, 23), 2);                     // g[1][1] = 0: cold
  EXPECT_EQ(run.picture.at(6 + 3 * 67, 23 + 3 * 67), 12);  // g[3][3] = 1: hot
  EXPECT_EQ(run.text(1, 2, 1), "█");
  EXPECT_EQ(run.text(38, 11, 1), " ");
  EXPECT_EQ(trimmed(run.text(1, 1, 40)), "T  a.dat");
}

TEST(PlotFields, EndOfFileInsideABlockReadsZeros) {
  for (char code : {'1', '3'}) {
    FieldRun run;
    ASSERT_TRUE(run.run(header(3, 3) + "M" + code + "\r\n200 400 600\r\n",
                        keys({"#13", "1", "#13", "#27"})));
    const FieldGrid& g = run.fields().fieldSlots[0];
    const double zero = code == '3' ? 0.0 : 0.5;
    EXPECT_DOUBLE_EQ(g(1, 3), code == '3' ? 0.6 : 0.8);
    EXPECT_DOUBLE_EQ(g(2, 1), zero);
    EXPECT_DOUBLE_EQ(g(3, 3), zero);
  }
}

struct FailureCase {
  const char* what;
  std::string file;
  std::string script;
  std::string message;          // the line that tells what was wrong
  bool cutAtTheHeader = false;  // another program cuts the file to nothing meanwhile
};

// Cuts a file to nothing at the first wait (the header's confirmation).
struct CutAtFirstWait : dos::MachineObserver {
  std::filesystem::path file;
  bool cut = false;
  void waitBegins(dos::WaitKind) override {
    if (!cut) std::filesystem::resize_file(file, 0);
    cut = true;
  }
};

TEST(PlotFields, UnreadableFilesAreReportedAndLeaveTheSlots) {
  const std::string pause = "0\r\n";
  const FailureCase cases[] = {
      {"NN above 31", header(32, 3), pause, "строка 2: NN=32 MM=3: сетка больше 31 x 31."},
      {"MM above 31", header(3, 40), pause, "строка 2: NN=3 MM=40: сетка больше 31 x 31."},
      {"bad number in a block", header(3, 3) + block('3', {"1 2 3", "4 x5 6", "7 8 9"}),
       keys({"#13"}) + pause, "строка 10: число не читается."},
      {"bad number in a summary line", header(3, 3) + summary('3', "1", "2", "zz"),
       keys({"#13"}) + pause, "строка 8: число не читается."},
      {"bad time", header(3, 3) + "T= 1.5.2\r\n", keys({"#13"}) + pause,
       "строка 8: число не читается."},
      // Tokens over line ends: the line of the number that does not parse.
      {"bad number after a summary line's line end",
       header(3, 3) + dosLines({"3 quantity           1 2", " 3 zz 4 5 6"}), keys({"#13"}) + pause,
       "строка 9: число не читается."},
      {"bad number before a summary line's line end",
       header(3, 3) + dosLines({"3 quantity           1 2 3 zz", " 4 5 6"}), keys({"#13"}) + pause,
       "строка 8: число не читается."},
      {"bad number before a number cut off at the very end",
       header(3, 3) + "3 quantity           1 2 3 z4 5 6 1.5E", keys({"#13"}) + pause,
       "строка 8: число не читается."},
      {"file ends inside the header", dosLines({"SHORT               1", " 3 3"}), pause,
       "файл кончается внутри заголовка"},
      {"file cut to nothing after its header was read", header(3, 3) + block3x3('3'),
       keys({"#13"}) + pause, "строка 7: файл не читается.", true},
  };
  for (const auto& c : cases) {
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
      FieldRun run(true, threads);
      if (threads > 1) run.tm.machine.chunkLimits = kSmallChunks;
      run.state.fields.fieldSlotUsed[1] = true;
      run.state.fields.fieldCaptions[1] = "kept";
      const FieldState before = run.state.fields;
      CutAtFirstWait cutter;
      cutter.file = run.tm.folder.path() / "a.dat";
      if (c.cutAtTheHeader) run.tm.machine.addObserver(&cutter);
      ASSERT_TRUE(run.run(c.file, c.script));
      EXPECT_EQ(cutter.cut, c.cutAtTheHeader);
      const int failure = run.rowWith("Ошибка чтения файла a.dat");
      ASSERT_NE(failure, 0);
      EXPECT_TRUE(run.row(failure).starts_with("Ошибка чтения"))  // on a line of its own
          << run.row(failure);
      EXPECT_NE(run.rowWith(c.message), 0) << c.message;
      EXPECT_TRUE(run.script.exhausted());
      EXPECT_EQ(run.tm.log.waits.back().kind, dos::WaitKind::Pause);
      EXPECT_EQ(run.picture.graphicsWaits, 0);
      EXPECT_EQ(run.state.fields.fieldSlotUsed, before.fieldSlotUsed);
      EXPECT_EQ(run.state.fields.fieldCaptions, before.fieldCaptions);
    }
  }
}

// A file still being written, cut off in its last number, gives the picture of its whole
// blocks as a file that ends there: no failure, the block being cut is not offered.
TEST(PlotFields, AFileCutOffInItsLastNumberGivesThePictureOfItsWholeBlocks) {
  // Records without blocks after the first block, so that several threads read in chunks.
  std::string records;
  for (int i = 0; i < 200; ++i)
    records += recordStart(std::to_string(i)) + summary('1', "1", "2", "3");
  const std::string cuts[] = {
      "T= ",
      "T=",
      "T= 1.5E",
      "3 quantity           1 2 3 4 5 6 1.5E",
      "1 quantity           1.5E",
      "M3 field block\r\n1 2 3\r\n4 -",
  };
  for (const std::string& cut : cuts) {
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(cut + ", threads " + std::to_string(threads));
      FieldRun run(true, threads);
      if (threads > 1) run.tm.machine.chunkLimits = kSmallChunks;
      // The block into slot 1 with its caption, on to the end; Enter and Esc at the picture.
      ASSERT_TRUE(run.run(header(3, 3) + block3x3('3') + records + cut,
                          keys({"#13", "1", "#13", "#13", "#13", "#27"})));
      EXPECT_EQ(run.rowWith("Ошибка чтения"), 0);
      EXPECT_TRUE(run.script.exhausted());
      EXPECT_GT(run.picture.graphicsWaits, 0);  // the picture of the slot
      EXPECT_TRUE(run.fields().fieldSlotUsed[0]);
      EXPECT_DOUBLE_EQ(run.fields().fieldSlots[0](1, 3), 1.0);
    }
  }
}

TEST(PlotFields, MissingFileIsTheOpenFailure) {
  FieldRun run;
  ASSERT_TRUE(run.runOn("none.dat", "0\r\n"));
  EXPECT_EQ(trimmed(run.row(1)), "Ошибка   2 Нажмите любую клавишу");
  EXPECT_TRUE(run.script.exhausted());
}

TEST(PlotFields, WithoutGraphicsTheFailureAndOnePause) {
  for (const char* endKey : {" ", "#13"}) {
    FieldRun run(false);
    // A blank at the prompt, or Enter at every prompt up to the end of the file.
    ASSERT_TRUE(run.run(header(3, 3) + block3x3('3'), keys({"#13", endKey}) + "0\r\n"));
    const int r = run.rowWith("Ошибка  -2 Нажмите любую клавишу");
    EXPECT_EQ(r, run.rowWith(kPrompt) + 1);
    EXPECT_EQ(run.state.display.Gd, -2);
    EXPECT_TRUE(run.script.exhausted());
    ASSERT_EQ(run.tm.log.waits.size(), 3u);
    EXPECT_EQ(run.tm.log.waits.back().kind, dos::WaitKind::Pause);
  }
}

}  // namespace
