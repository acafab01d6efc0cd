/*
 * Builds temporary folder trees to check that the demonstration folder is sought relative to the
 * program's own folder, with links resolved, and that a failed search gives an empty path and
 * names the place.
 */
#include "frontends/demo_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using frontends::findDemoFolder;

TEST(DemoFolder, FoundFromTheProgramsFolderAsInstalledOrThroughALink) {
  testing_support::TempFolder root;
  root.write("usr/bin/kestrel", "");
  root.write("usr/share/kestrel/demo/protokol.dem", "");
  root.write("build/src/apps/kestrel", "");
  fs::create_directories(root.path() / "build/src/share/kestrel");
  fs::create_directory_symlink(root.path() / "usr/share/kestrel/demo",
                               root.path() / "build/src/share/kestrel/demo");
  const fs::path demo = fs::canonical(root.path() / "usr/share/kestrel/demo");

  // From build/src/apps the relative path lands on the link in build/src/share, which must come
  // back as the real folder under usr/share.
  for (const char* program : {"usr/bin/kestrel", "build/src/apps/kestrel"}) {
    const auto found = findDemoFolder((root.path() / program).string(), "../share/kestrel/demo");
    EXPECT_EQ(found.error, "") << program;
    EXPECT_EQ(found.path, demo.string()) << program;
  }
}

TEST(DemoFolder, MissingFolderOrAFileInItsPlaceIsNamedInTheError) {
  testing_support::TempFolder root;
  root.write("bin/kestrel", "");
  root.write("share/kestrel/demo-file", "");
  for (const char* relative : {"../share/kestrel/demo", "../share/kestrel/demo-file"}) {
    const auto found = findDemoFolder((root.path() / "bin/kestrel").string(), relative);
    EXPECT_EQ(found.path, "");
    // canonical would throw for the folder that does not exist; weakly_canonical resolves the
    // existing part and keeps the rest.
    const std::string place = fs::weakly_canonical(root.path() / "bin" / relative).string();
    EXPECT_EQ(found.error, "no demonstration folder at " + place);
  }
}

TEST(DemoFolder, PicturesGoToTheWorkingFolderWhenItCanBeWritten) {
  // Holds only when the tests run in a folder they can write to.
  EXPECT_EQ(frontends::userPictureFolder(), fs::current_path().string());
}

}  // namespace
