/*
 * Checks the text viewer by what it draws and how many keys it takes. The tests put files into the
 * run's folder, set the name in the state and call viewCurrentFile, which plays the key script.
 * The screens logged at the waits then show the pages, and the next key left in the script shows
 * where reading stopped.
 */
#include "shell/text_file_viewer.h"

#include <gtest/gtest.h>

#include "platform/run_time_stop.h"
#include "shell/shell_run.h"

namespace {

using namespace shell_test;
using testing_support::screenText;

std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

const std::string kPrompt = "Нажмите ENTER, ESC - конец просмотра";

// Views "f.txt" with the given content and script; leaves a "q" key after the script so that a
// test can tell how many keys the viewer took.
struct Viewing {
  Viewing(const std::string& content, const std::string& script) : run(script + key('q')) {
    run.folder().write("f.txt", content);
    run.state.display.sf = "f.txt";
    viewCurrentFile(run.k);
  }
  std::size_t pages() const { return run.tm.log.screens.size(); }
  std::string row(std::size_t page, int r) const { return run.rowAt(page, r); }
  KestrelRun run;
};

TEST(TextFileViewer, PageLayoutAndPaging) {
  const struct {
    const char* what;
    int lines;
    std::size_t pages;
    // Text starts on row 3 and a blank row precedes the prompt: 20 lines fill rows 3 to 22, so the
    // prompt stands on row 24.
    int promptRow;  // on the last page
  } cases[] = {
      {"one line", 1, 1, 5},
      {"exactly 20 lines", 20, 1, 24},
      {"21 lines", 21, 2, 5},
      {"40 lines", 40, 2, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Viewing v(numberedLines(c.lines), repeat(kEnter, static_cast<int>(c.pages)));
    ASSERT_EQ(v.pages(), c.pages);
    EXPECT_EQ(screenText(v.run.tm.log.screens[0], 1, 1, 14), "   Файл f.txt ");
    EXPECT_EQ(v.row(0, 2), std::string(80, ' '));
    EXPECT_EQ(v.row(0, 3).substr(0, 7), "line 1 ");
    const std::size_t last = c.pages - 1;
    const std::string first = "line " + std::to_string(20 * last + 1) + " ";
    EXPECT_EQ(v.row(last, 3).substr(0, first.size()), first);
    EXPECT_EQ(v.row(last, c.promptRow - 1), std::string(80, ' '));
    EXPECT_EQ(screenText(v.run.tm.log.screens[last], 1, c.promptRow, 36), kPrompt);
    // The Enter after the last page ended the viewing: the next key is still unread.
    EXPECT_EQ(v.run.script.readScriptKey(), 'q');
  }
}

TEST(TextFileViewer, EscOrAnyOtherKeyEndsAtOnce) {
  for (const std::string& stop : {kEsc, key('x'), key(' ')}) {
    // 45 lines would fill three pages, so a single logged page shows that the key ended the
    // viewing.
    Viewing v(numberedLines(45), stop);
    EXPECT_EQ(v.pages(), 1u);
    EXPECT_EQ(v.run.script.readScriptKey(), 'q');
  }
}

TEST(TextFileViewer, LongLinesAreCutAndTheTextEndsAtCharacter26) {
  const std::string longLine(100, 'x');
  // The literal is split after \x1a because the hex escape would otherwise take in the "a" of
  // "after".
  Viewing v(longLine +
                "\r\nnext\r\nbefore\x1a"
                "after\r\nhidden\r\n",
            kEnter);
  ASSERT_EQ(v.pages(), 1u);
  // Of 100 characters 79 remain and column 80 stays blank; the rest does not wrap, since row 4
  // holds the next line.
  EXPECT_EQ(v.row(0, 3), std::string(79, 'x') + " ");
  EXPECT_EQ(v.row(0, 4).substr(0, 5), "next ");
  EXPECT_EQ(v.row(0, 5).substr(0, 7), "before ");
  EXPECT_EQ(v.row(0, 6), std::string(80, ' '));
  EXPECT_EQ(screenText(v.run.tm.log.screens[0], 1, 7, 36), kPrompt);
  EXPECT_EQ(v.run.script.readScriptKey(), 'q');
}

TEST(TextFileViewer, EmptyFileClearsTheScreenAndTakesNoKey) {
  for (const std::string& content : {std::string(),
                                     std::string("\x1a"
                                                 "text after the end"),
                                     std::string("\x1a")}) {
    Viewing v(content, "");
    EXPECT_EQ(v.pages(), 0u);
    EXPECT_EQ(v.run.row(1), std::string(80, ' '));
    EXPECT_EQ(v.run.script.readScriptKey(), 'q');
  }
}

TEST(TextFileViewer, HeaderNamesTheWholePath) {
  KestrelRun run(kEnter);
  // Created in lower case but named partly in upper case: the file must be found regardless of
  // case, while the header keeps the state's spelling.
  run.folder().write("data/sub/run.txt", "hello\r\n");
  run.state.display.sd = "DATA\\";
  run.state.chooser.subdirPath = "sub\\";
  run.state.display.sf = "RUN.TXT";
  viewCurrentFile(run.k);
  EXPECT_EQ(screenText(run.tm.log.screens[0], 1, 1, 25), "   Файл DATA\\sub\\RUN.TXT ");
  EXPECT_EQ(run.rowAt(0, 3).substr(0, 6), "hello ");
}

TEST(TextFileViewer, FailedOpenIsReportedAndTakesOnePause) {
  const struct {
    const char* sf;
    const char* report;
  } cases[] = {
      {"missing.txt", "Ошибка   2 Нажмите любую клавишу"},
      {"nofolder\\x.txt", "Ошибка   3 Нажмите любую клавишу"},
      {"folder", "Ошибка   5 Нажмите любую клавишу"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sf);
    KestrelRun run(pauseLine() + key('q'));
    // Makes "folder" a directory, whose opening must report 5, while a missing file reports 2 and
    // a missing directory 3.
    run.folder().write("folder/inside.txt", "x");
    // With text already on row 1, the report starts at column 1 only if the viewer first returns
    // to the top left.
    run.console().write("old text");
    run.state.display.sf = c.sf;
    viewCurrentFile(run.k);
    EXPECT_EQ(screenText(run.console(), 1, 1, 32), c.report);
    EXPECT_EQ(run.row(2), std::string(80, ' '));
    ASSERT_EQ(run.tm.log.waits.size(), 1u);
    EXPECT_EQ(run.tm.log.waits[0].kind, dos::WaitKind::Pause);
    EXPECT_EQ(run.script.readScriptKey(), 'q');
  }
}

}  // namespace
