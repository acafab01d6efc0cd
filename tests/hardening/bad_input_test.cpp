// Each program fed a folder of bad input: the outcome of every case is stated, the program
// never crashes or hangs, and no file of the folder changes.
#include "hardening/bad_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_lines.h"

namespace {

using hardening::Entry;
using hardening::file;
using hardening::folder;
using hardening::Program;
using hardening::sparse;
using hardening::unreadable;

// Ends every line with CR LF, the last one too, so lines({"", ""}) gives two empty lines and an
// empty list gives no bytes. Cases that need a file cut inside a line append plain text after the
// result instead.
std::string lines(std::initializer_list<std::string> ls) {
  std::string s;
  for (const std::string& l : ls) s += l + "\r\n";
  return s;
}

using key_lines::kDown, key_lines::kEnter, key_lines::kEsc, key_lines::kRight, key_lines::kUp;
const std::string kPause = key_lines::pauseLine();
// The menu starts on the file chooser and comes back to it after every entry: the end entry
// is one Down away, the field entry two Ups.
const std::string kEndProgram = kDown + kEnter;
const std::string kFieldEntry = kUp + kUp + kEnter;

// One Up from the chooser, against two for kFieldEntry and three for the text viewer in the cases
// below. All three counts start at the chooser, so an entry put between them in the menu shifts
// them together.
const std::string kGraphEntry = kUp + kEnter;

// The graph driver on RUN.DAT with these keys, then the end of the program.
Entry graphVisit(const std::string& keys) {
  // The keys must bring the driver back to the menu, since kEndProgram counts its Down from the
  // chooser. The cases built on this expect status 0, which also tells that the driver did return:
  // a script that runs out of keys ends the program with status 1, as the case of the empty script
  // states.
  return file("protokol.dem", kGraphEntry + keys + kEndProgram);
}

// The field driver on RUN.DAT with these keys, then the end of the program.
Entry fieldVisit(const std::string& keys) {
  // RUN.DAT is not part of this entry. Each case lays it separately, and leaving it out is what
  // makes the case of the missing file.
  return file("protokol.dem", kFieldEntry + keys + kEndProgram);
}

// A header for the field driver (lines 1 to 7) with these grid sizes.
std::string header(const std::string& NN, const std::string& MM) {
  return lines({"BAD INPUT RUN       1", " " + NN + " " + MM, " 1000.0 0.0 0.71 1.0",
                " 1.0 0.5 0.00125", " 0.0001 0.001 1.5", " 0.0 0.0", "- no boundary values"});
}
std::string record() {
  return lines({"T= 0.25   step 1", " passed over", " passed over"});
}
std::string block(const std::string& rows) {
  return lines({"M3 temperature"}) + rows + lines({"after the block"});
}

// One run and what it must lead to. For Kestrel the key script is among the entries and keys stays
// empty; the viewer cases give their keys here and lay no protokol.dem.
struct Case {
  const char* name;
  Program program;
  std::vector<Entry> entries;
  std::string keys;  // the viewer's keyboard
  // A run-time stop comes out as the exit status: "Runtime error 106" goes with 106 and "Runtime
  // error 002" with 2. The field and graph cases expect 0, because a bad RUN.DAT must end in a
  // message and not in a stop.
  int status;
  // On a screen the text may be a part of what is shown, but a stop line has to equal it whole.
  // When it is empty, the case rests on the status and the unchanged files.
  std::string shown;  // a text on some screen, UTF-8 (empty for none)
};

// "Ошибка чтения файла RUN.DAT" and the line with what was wrong.
std::string readFailure(int line, const std::string& what) {
  // Gives the second of the two lines alone: readFailure(12, "число не читается") is "строка 12:
  // число не читается". The number counts from 1 over the whole file, header included.
  return "строка " + std::to_string(line) + ": " + what;
}

// Bytes with a NUL among them are passed as std::string(literal, length), since a plain literal
// would end at the first NUL. The length must follow each change of the bytes: "\0\0\r\n" is 4.
// "\x7f" and "ELF" are separate literals because a hex escape would take the E as one more digit.
std::vector<Case> cases() {
  // A well-formed file: MM = 2 rows of NN = 3 numbers. It is laid without read permission, so the
  // error 5 expected there must come from the file's mode and cannot come from its content.
  const std::string good = header("3", "2") + record() + block(lines({" 0 500 1000", " 1 2 3"}));
  // Fits files in which a block is found. Files without one, such as the bare header with NN =
  // 65539, get a second Enter before the Esc.
  const std::string fieldOk = kEnter + kEsc;  // the header, then Esc at the first block
  // Several cases sit at the edge of 16 bits. A delay of 65536 becomes 0, and NN = 65539 becomes
  // 65539 - 65536 = 3. A slide of 65535 rows has -1 rows as a signed number and draws none, while
  // 32767 stays positive, so the short file runs out and gives error 100. A block cut after " 7 8"
  // shows 0 for its third number. The sparse files are 1ull << 30 zero bytes without a line end,
  // so a reader meets them as one line of 1 GB.
  return {
      // The key script itself.
      {"script missing", Program::Kestrel, {}, "", 2, "Runtime error 002"},
      {"script is a folder", Program::Kestrel, {folder("protokol.dem")}, "", 5, ""},
      {"script unreadable", Program::Kestrel, {unreadable("protokol.dem", kEndProgram)}, "", 5, ""},
      {"script empty", Program::Kestrel, {file("protokol.dem", "")}, "", 1, ""},
      {"script only blanks",
       Program::Kestrel,
       {file("protokol.dem", "  \t \r\n \r\n\t")},
       "",
       1,
       ""},
      {"script without a line end",
       Program::Kestrel,
       {file("protokol.dem", kDown + "0 #13")},
       "",
       0,
       ""},
      {"script with NUL bytes between lines",
       Program::Kestrel,
       {file("protokol.dem", kDown + std::string("\0\0\r\n", 4) + kEnter)},
       "",
       0,
       ""},
      {"script with a NUL key",
       Program::Kestrel,
       {file("protokol.dem", std::string("0 \0\r\n0 #80\r\n", 12) + kEnter)},
       "",
       0,
       ""},
      {"script of binary garbage",
       Program::Kestrel,
       {file("protokol.dem", std::string("\x7f"
                                         "ELF\x02\x01\x01\0\0\0\0\0",
                                         12))},
       "",
       106,
       "Runtime error 106"},
      {"script delay not a number",
       Program::Kestrel,
       {file("protokol.dem", "1O0 #13\r\n")},
       "",
       106,
       ""},
      {"script delay above 32 bits",
       Program::Kestrel,
       {file("protokol.dem", "99999999999 #13\r\n")},
       "",
       106,
       ""},
      {"script delay above 16 bits keeps its low bits",
       Program::Kestrel,
       {file("protokol.dem", "65536 #0\r\n65536 #80\r\n65536 #13\r\n")},
       "",
       0,
       ""},
      {"script key code huge real",
       Program::Kestrel,
       {file("protokol.dem", "0 #1e400\r\n")},
       "",
       106,
       ""},

      // The field driver on RUN.DAT.
      {"fields: file missing",
       Program::Kestrel,
       {fieldVisit(kPause)},
       "",
       0,
       "Ошибка   2 Нажмите любую клавишу"},
      {"fields: a folder where the file is expected",
       Program::Kestrel,
       {fieldVisit(kPause), folder("RUN.DAT")},
       "",
       0,
       "Ошибка   5 Нажмите любую клавишу"},
      {"fields: file unreadable",
       Program::Kestrel,
       {fieldVisit(kPause), unreadable("RUN.DAT", good)},
       "",
       0,
       "Ошибка   5 Нажмите любую клавишу"},
      {"fields: file empty",
       Program::Kestrel,
       {fieldVisit(kPause), file("RUN.DAT", "")},
       "",
       0,
       readFailure(1, "файл кончается внутри заголовка")},
      {"fields: binary garbage",
       Program::Kestrel,
       {fieldVisit(kPause), file("RUN.DAT", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
       "",
       0,
       readFailure(1, "файл кончается внутри заголовка")},
      {"fields: cut in the header",
       Program::Kestrel,
       {fieldVisit(kPause), file("RUN.DAT", header("3", "2").substr(0, 50))},
       "",
       0,
       readFailure(4, "файл кончается внутри заголовка")},
      {"fields: cut in a summary line",
       Program::Kestrel,
       {fieldVisit(kEnter + kEnter + kEsc),
        file("RUN.DAT", header("3", "2") + record() + "1 PSI               0.5 1")},
       "",
       0,
       " Поиск данных в файле"},
      {"fields: cut in a field block reads zeros",
       Program::Kestrel,
       {fieldVisit(fieldOk), file("RUN.DAT", header("3", "2") + record() + "M3 t\r\n 7 8")},
       "",
       0,
       "   7   8   0"},
      {"fields: a number that does not parse",
       Program::Kestrel,
       {fieldVisit(kEnter + kPause),
        file("RUN.DAT", header("3", "2") + record() + block(lines({" 1 2 x3", " 4 5 6"})))},
       "",
       0,
       readFailure(12, "число не читается")},
      {"fields: a huge real in the header",
       Program::Kestrel,
       {fieldVisit(kPause), file("RUN.DAT", header("3", "2").replace(28, 6, "1e9999"))},
       "",
       0,
       readFailure(3, "число не читается")},
      {"fields: NN above 16 bits keeps its low bits",
       Program::Kestrel,
       {fieldVisit(kEnter + kEnter + kEsc), file("RUN.DAT", header("65539", "2"))},
       "",
       0,
       "NN=   3 MM=   2"},
      {"fields: NN = 0",
       Program::Kestrel,
       {fieldVisit(fieldOk), file("RUN.DAT", header("0", "2") + record() + block(lines({"", ""})))},
       "",
       0,
       "Температура"},
      {"fields: MM negative",
       Program::Kestrel,
       {fieldVisit(fieldOk), file("RUN.DAT", header("3", "-4") + record() + block(""))},
       "",
       0,
       "Температура"},
      {"fields: NN above 31",
       Program::Kestrel,
       {fieldVisit(kPause), file("RUN.DAT", header("32", "2") + record())},
       "",
       0,
       "NN=32 MM=2: сетка больше 31 x 31"},
      {"fields: one line of 1 GB",
       Program::Kestrel,
       {fieldVisit(kPause), sparse("RUN.DAT", 1ull << 30)},
       "",
       0,
       readFailure(1, "файл кончается внутри заголовка")},

      // The graph driver on RUN.DAT: the header, the curve selection (Enter), the table.
      {"graphs: file missing",
       Program::Kestrel,
       {graphVisit(kPause)},
       "",
       0,
       "Ошибка   2 Нажмите любую клавишу"},
      {"graphs: file empty",
       Program::Kestrel,
       {graphVisit(kPause), file("RUN.DAT", "")},
       "",
       0,
       readFailure(1, "файл кончается внутри заголовка")},
      {"graphs: header without line 7",
       Program::Kestrel,
       {graphVisit(kPause), file("RUN.DAT", header("3", "2").substr(0, 98))},
       "",
       0,
       readFailure(7, "файл кончается внутри заголовка")},
      {"graphs: cut in a summary line (still written): the record is left out",
       Program::Kestrel,
       {graphVisit(kEnter + kEnter + kEsc),
        file("RUN.DAT",
             header("3", "2") + lines({"T= 0.5 step", " ignored"}) + "1 PSI               0.5 1")},
       "",
       0,
       " Последняя запись файла не дописана и не взята"},
      {"graphs: a summary value that does not parse",
       Program::Kestrel,
       {graphVisit(kEnter + kEnter + kPause),
        file("RUN.DAT", header("3", "2") + lines({"T= 0.5 step", " ignored",
                                                  "1 PSI               0.5 1 2 -0.5 3 4 0,1"}))},
       "",
       0,
       readFailure(10, "число не читается")},
      {"graphs: a huge real as a time",
       Program::Kestrel,
       {graphVisit(kEnter + kEnter + kPause),
        file("RUN.DAT", header("3", "2") + lines({"T= 1e400 step", " ignored"}))},
       "",
       0,
       readFailure(8, "число не читается")},
      {"graphs: records read, Esc at the prompt",
       Program::Kestrel,
       {graphVisit(kEnter + kEnter + kEsc),
        file("RUN.DAT", header("3", "2") + lines({"T= 0.5 step", " ignored",
                                                  "1 PSI               0.5 1 2 -0.5 3 4 0.1",
                                                  " ----", "T= 1.0 step", " ignored"}))},
       "",
       0,
       " Создано 2 записей"},
      {"graphs: one line of 1 GB",
       Program::Kestrel,
       {graphVisit(kPause), sparse("RUN.DAT", 1ull << 30)},
       "",
       0,
       readFailure(1, "файл кончается внутри заголовка")},

      // The file chooser (the first menu entry) and the text viewer (three Ups) on host names
      // that DOS never had: control bytes show as "?" and keep the grid in its cells, and
      // the name taken opens the very file.
      {"chooser: names with control bytes and invalid UTF-8",
       Program::Kestrel,
       {file("protokol.dem", kEnter + kRight + kRight + kRight + kRight + kEnter + kUp + kUp + kUp +
                                 kEnter + kEnter + kEndProgram),
        file("bell\x07.txt", "BELL\r\n"), file("feed\n.txt", "THE LINE FEED FILE\r\n"),
        file("bad\xff.txt", "BAD\r\n")},
       "",
       0,
       "     bad?.txt    bell?.txt    feed?.txt"},
      {"viewer: the file taken with a line feed in its name",
       Program::Kestrel,
       {file("protokol.dem", kEnter + kRight + kRight + kRight + kRight + kEnter + kUp + kUp + kUp +
                                 kEnter + kEnter + kEndProgram),
        file("feed\n.txt", "THE LINE FEED FILE\r\n"), file("bad\xff.txt", "BAD\r\n"),
        file("bell\x07.txt", "BELL\r\n")},
       "",
       0,
       "THE LINE FEED FILE"},
      {"viewer: one line of 1 GB",
       Program::Kestrel,
       {file("protokol.dem", kUp + kUp + kUp + kEnter + kEnter + kEndProgram),
        sparse("RUN.DAT", 1ull << 30)},
       "",
       0,
       "   Файл RUN.DAT"},
      {"viewer: binary garbage",
       Program::Kestrel,
       {file("protokol.dem", kUp + kUp + kUp + kEnter + kEnter + kEndProgram),
        file("RUN.DAT", std::string("\x7f"
                                    "ELF\x02\x01\x01\0\r\x1a more",
                                    15))},
       "",
       0,
       "   Файл RUN.DAT"},

      // The slide viewer: topic 1 shows caption TT1 and slides P11 to P18.
      {"slide missing",
       Program::Viewer,
       {file("TT1", "CAPTION\r\n")},
       "\r",
       1,
       "Ошибка   2 Нажмите любую клавишу"},
      {"slide a folder",
       Program::Viewer,
       {file("TT1", ""), folder("P11")},
       "\r",
       1,
       "Ошибка   5 Нажмите любую клавишу"},
      {"slide empty",
       Program::Viewer,
       {file("TT1", ""), file("P11", "")},
       "\r",
       100,
       "Runtime error 100"},
      {"slide cut in a row",
       Program::Viewer,
       {file("TT1", ""), file("P11", std::string("\x0f\0\x03\0\x01\0\x02", 7))},
       "\r",
       100,
       "Runtime error 100"},
      {"slide 65535 x 65535 draws no row (rows are signed)",
       Program::Viewer,
       {file("TT1", ""), file("P11", std::string("\xff\xff\xff\xff\x01\0", 6))},
       "\r",
       1,
       ""},
      {"slide 65535 x 32767 with a short file",
       Program::Viewer,
       {file("TT1", ""), file("P11", std::string("\xff\xff\xff\x7f\x01\0", 6))},
       "\r",
       100,
       "Runtime error 100"},
      {"caption missing", Program::Viewer, {}, "\r", 2, "Runtime error 002"},
      {"caption unreadable",
       Program::Viewer,
       {unreadable("TT1", "x")},
       "\r",
       5,
       "Runtime error 005"},
      {"caption of binary garbage with NUL bytes",
       Program::Viewer,
       {file("TT1", std::string("\0\x01\xff\x80\r\r\n\n\x1a", 9)), folder("P11")},
       "\r",
       1,
       "Ошибка   5"},
      {"caption of one line of 1 GB",
       Program::Viewer,
       {sparse("TT1", 1ull << 30), folder("P11")},
       "\r",
       1,
       "Ошибка   5"},
  };
}

// Runs the table from top to bottom, each case on a folder made from its own entries. The checks
// are EXPECT ones, so a case that fails does not keep its other checks or the later cases from
// running.
TEST(BadInput, EveryProgramHasItsStatedOutcomeAndLeavesTheFilesAlone) {
  for (const Case& c : cases()) {
    // Adds the name of the case to each failure until the end of the loop body. Without it the
    // failures of all cases would point at the same few lines.
    SCOPED_TRACE(c.name);
    const hardening::Outcome out = hardening::runOnFolder(c.program, c.entries, c.keys);
    // The stop line goes into the message because a wrong status often comes from a run-time stop,
    // and the line then tells which one.
    EXPECT_EQ(out.status, c.status) << out.stopLine;
    if (!c.shown.empty()) {
      // A run-time stop may be told in stopLine and on no screen, so either place counts. "Ошибка
      // 5", for example, is found inside a longer screen line, whereas "Runtime error 100" must be
      // the entire stop line.
      EXPECT_TRUE(out.showed(c.shown) || out.stopLine == c.shown) << out.screens.back();
    }
    // Checked whatever the status, since a run that stops half way must leave the folder as it was
    // too.
    EXPECT_TRUE(out.filesUnchanged);
  }
}

}  // namespace
