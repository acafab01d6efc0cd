// The build's font table maker, run as the build runs it: it makes the folder it writes into,
// and any failure is one line naming the file and the reason, with nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/shell.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::quoted;
using testing_support::shell;

// FONT_DIR has to be a string literal set by the build, because it is joined to the file name as
// an adjacent literal.
const std::string kFont8 = FONT_DIR "/FullCyrSlav-VGA8.psf.gz";
const std::string kFont16 = FONT_DIR "/FullCyrSlav-VGA16.psf.gz";

struct FontgenRun {
  int status = 0;
  std::string errors;
};

FontgenRun fontgen(const std::string& font8, const std::string& font16, const fs::path& out) {
  FontgenRun run;
  // The order of the redirections matters: stderr is pointed at the captured output first, then
  // stdout alone goes to /dev/null. Swapped, both would be discarded and errors would be empty
  // even on a failure.
  run.errors = shell(quoted(FONTGEN_PROGRAM) + " " + quoted(font8) + " " + quoted(font16) + " " +
                         quoted(out.string()) + " 2>&1 >/dev/null",
                     &run.status);
  return run;
}

TEST(Fontgen, MakesTheFolderItWritesInto) {
  testing_support::TempFolder folder;
  const fs::path out = folder.path() / "generated" / "deeper" / "fonts_data.cpp";
  const FontgenRun run = fontgen(kFont8, kFont16, out);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
  // file_size throws when the file is missing, which fails the test as well.
  EXPECT_GT(fs::file_size(out), 10000u);
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
}

TEST(Fontgen, EachFailureIsOneLineNamingTheFileAndWhy) {
  testing_support::TempFolder folder;
  folder.write("plain.txt", "not a font at all");
  // A plain file that the last case uses as a folder, so that making the output folder fails
  // there.
  folder.write("file", "");
  const std::string notFont = (folder.path() / "plain.txt").string();
  const std::string missing = (folder.path() / "none.psf.gz").string();
  const fs::path out = folder.path() / "out" / "fonts_data.cpp";
  const struct {
    std::string font8, font16;
    fs::path out;
    std::string line;
  } cases[] = {
      {missing, kFont16, out,
       missing + ": No such file or directory (the fonts come with console-setup-linux)"},
      {kFont8, notFont, out,
       notFont + ": not a PSF1 font (the fonts come with console-setup-linux)"},
      {kFont16, kFont16, out,
       kFont16 + ": glyphs 16 rows high, not 8 (the fonts come with console-setup-linux)"},
      {kFont8, kFont16, folder.path() / "file" / "fonts_data.cpp",
       (folder.path() / "file").string() + ": cannot create the folder: Not a directory"},
  };
  for (const auto& c : cases) {
    const FontgenRun run = fontgen(c.font8, c.font16, c.out);
    EXPECT_EQ(run.status, 1) << c.line;
    // The whole text is compared, so a second line of errors fails here too.
    EXPECT_EQ(run.errors, "fontgen: " + c.line + "\n");
  }
  // The three font failures all aim at this folder, so it must not exist after them; the last case
  // writes elsewhere.
  EXPECT_FALSE(fs::exists(out.parent_path()));
}

}  // namespace
