/*
 * Checks that saving a picture writes a PNG under the first free numbered name and reports failure
 * in its result. pictureFileName builds the name; saveScreen returns a name and an error, with the
 * error empty on success and the name empty on failure. Each test works in its own temporary
 * folder.
 */
#include "frontends/window/screen_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontends/display_core.h"
#include "support/files.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using frontends::pictureFileName;
using frontends::window::saveScreen;

TEST(WindowScreenFile, NamesCountUpAndNeverOverwrite) {
  EXPECT_EQ(pictureFileName("kestrel", 1), "kestrel-0001.png");
  EXPECT_EQ(pictureFileName("plover_b", 9999), "plover_b-9999.png");
  EXPECT_EQ(pictureFileName("plover_b", 12345), "plover_b-12345.png");

  testing_support::TempFolder folder;
  const std::string dir = folder.path().string();
  folder.write("kestrel-0001.png", "mine");
  folder.write("kestrel-0003.png", "also mine");
  fs::create_directory(folder.path() / "kestrel-0004.png");  // a folder of that name
  const std::vector<std::uint8_t> rgb(4 * 2 * 3, 0x55);
  // Numbers 1, 3 and 4 are taken, the last by a folder, so the first save gets 2. With that gap
  // filled, the next free numbers are 5 and 6.
  const char* expected[] = {"kestrel-0002.png", "kestrel-0005.png", "kestrel-0006.png"};
  for (const char* name : expected) {
    const auto saved = saveScreen(dir, "kestrel", 4, 2, rgb);
    EXPECT_EQ(saved.name, name);
    EXPECT_EQ(saved.error, "");
    // A PNG file begins with one non-ASCII byte, then these three letters.
    EXPECT_EQ(testing_support::readFile(folder.path() / name).substr(1, 3), "PNG");
  }
  EXPECT_EQ(testing_support::readFile(folder.path() / "kestrel-0001.png"), "mine");
  EXPECT_EQ(testing_support::readFile(folder.path() / "kestrel-0003.png"), "also mine");
  EXPECT_TRUE(fs::is_directory(folder.path() / "kestrel-0004.png"));
}

TEST(WindowScreenFile, AFolderThatCannotTakeFilesSaysWhyAndLeavesNothing) {
  testing_support::TempFolder folder;
  // Three bytes make one RGB pixel: enough for 1 x 1, while the 10 x 10 save below would need 300.
  const std::vector<std::uint8_t> rgb(3, 0);
  const auto missing = saveScreen((folder.path() / "gone").string(), "kestrel", 1, 1, rgb);
  EXPECT_EQ(missing.name, "");
  EXPECT_NE(missing.error.find("kestrel-0001.png"), std::string::npos) << missing.error;
  // A picture that cannot be written leaves no empty file behind.
  const auto bad = saveScreen(folder.path().string(), "kestrel", 10, 10, rgb);
  EXPECT_EQ(bad.name, "");
  EXPECT_FALSE(fs::exists(folder.path() / "kestrel-0001.png"));
}

}  // namespace
