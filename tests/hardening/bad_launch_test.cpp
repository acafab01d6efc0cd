// The built programs started with bad surroundings: a snapshot folder that is not theirs, a
// full disk, closed standard streams. Each case states its exit status and message; the files
// around the run do not change, and snapshots on disk are always whole.
#include "hardening/bad_launch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/snapshot_recorder.h"
#include "support/files.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using hardening::Entry;
using hardening::fifo;
using hardening::file;
using hardening::folder;
using hardening::Launch;
using hardening::link;
using hardening::locked;
using testing_support::lines;
using testing_support::readFile;
using testing_support::sourcePath;

// Down to the end entry of the menu, Enter: the program ends with status 0.
const std::string kEndProgram = "0 #0\r\n0 #80\r\n0 #13\r\n";
// The bar moved many times, then the end: hundreds of snapshots.
std::string manyMoves() {
  std::string s;
  // Each round moves the bar one Down (80) and one Up (72), so after 150 rounds it stands where it
  // started and the Down of kEndProgram still lands on the end entry. The rounds must be enough
  // for events.jsonl to outgrow the 8192 bytes allowed in the disk-full case; with too few the run
  // would end with status 0.
  for (int i = 0; i < 150; ++i) s += "0 #0\r\n0 #80\r\n0 #0\r\n0 #72\r\n";
  return s + kEndProgram;
}

const std::string kMarker(frontends::SnapshotRecorder::kMarkerName);
// A folder whose marker holds any other text is refused, so earlierRun has to write exactly this
// for its folder to be taken.
const std::string kMarkerText(frontends::SnapshotRecorder::kMarkerText);

// The files of an earlier run in folder dir.
std::vector<Entry> earlierRun(const std::string& dir) {
  // The old events.jsonl lists snapshots 1 and 2 but not 9. If 00009.png outlived the new run,
  // expectWholeSnapshots would report it as a file that the new events.jsonl does not list, unless
  // that run reached a ninth snapshot itself.
  return {file(dir + "/" + kMarker, kMarkerText),
          file(dir + "/00001.txt", "old"),
          file(dir + "/00001.attr", "old"),
          file(dir + "/00002.txt", "old"),
          file(dir + "/00002.attr", "old"),
          file(dir + "/00009.png", "old"),
          file(dir + "/events.jsonl", "{\"snapshot\": 1}\n{\"snapshot\": 2}\n")};
}

std::vector<Entry> with(std::vector<Entry> entries, std::initializer_list<Entry> more) {
  entries.insert(entries.end(), more);
  return entries;
}

struct Case {
  const char* name;
  Launch launch;
  int status;
  // Compared whole, so an empty text demands that nothing at all was written to standard error.
  std::string message;  // all of standard error
  std::string writes;   // the snapshot folder, whose files may change; empty: nothing may
};

std::string refused(const std::string& dir, const std::string& name) {
  // The name expected is the first in name order, not the first laid: the dumps case lays
  // 00002.png before 00001.txt and expects 00001.txt.
  return "kestrel: the snapshot folder '" + dir + "' holds '" + name +
         "', which no snapshot run wrote; give an empty or a new folder\n";
}

// The viewer on the first topic of the demonstration (its caption and slides), with snapshots
// in snaps and a file size limit: the first picture is its second snapshot.
Launch slideShow(std::uint64_t limit) {
  Launch l;
  l.program = "plover_a";
  l.args = {"--display=headless", "--fast", "--snapshots=snaps"};
  for (const std::string name : {"TT1", "P11", "P12", "P13", "P14", "P15", "P16", "P17", "P18"}) {
    // The bytes come from the demo folder of the source tree, so the viewer has real pictures to
    // draw. The case counts on the first of them making a PNG file above the limit while the files
    // written before it stay below.
    l.entries.push_back(file(name, readFile(sourcePath("demo") / name)));
  }
  l.input = "\r\r\r\r\r\x1b\x1b";
  l.fileSizeLimit = limit;
  return l;
}

std::vector<Case> cases() {
  const Entry script = file("protokol.dem", kEndProgram);
  // One byte above the 255 that common Linux file systems allow for a name.
  const std::string longName(256, 'n');
  auto kestrel = [](std::vector<std::string> args, std::vector<Entry> entries) {
    // The options go in front of the case's own arguments, so a folder to run in, such as
    // "locked", comes last.
    args.insert(args.begin(), {"--display=headless", "--fast"});
    Launch l;
    l.program = "kestrel";
    l.args = std::move(args);
    l.entries = std::move(entries);
    return l;
  };
  // The limit plays the full disk. It holds for each file and not for their sum, so its size picks
  // the file that fails: 1024 bytes stop the first screen, while 8192 let the screens pass until
  // the growing events.jsonl reaches it. By default SIGXFSZ would kill the process at that point,
  // so the expected status 2 also shows that the program got the error and reported it.
  auto limited = [](Launch l, std::uint64_t bytes) {
    l.fileSizeLimit = bytes;
    return l;
  };
  Launch noStdin = kestrel({}, {file("protokol.dem", "0 #0\r\n")});
  // Replaces the headless display that kestrel() put in, because this case is about keys coming
  // from standard input.
  noStdin.args = {"--display=terminal", "--fast"};
  noStdin.stdinClosed = true;
  // This script runs out before the end entry, so the program stops with status 1. With descriptor
  // 2 closed, a file opened later could get that number, and whatever is written to standard error
  // would land in it.
  Launch noStderr = kestrel({"--snapshots=snaps"}, {file("protokol.dem", "0 #0\r\n")});
  noStderr.stderrClosed = true;
  return {
      {"snapshots: a new folder is made", kestrel({"--snapshots=new/snaps"}, {script}), 0, "",
       "new/snaps"},
      {"snapshots: an empty folder", kestrel({"--snapshots=snaps"}, {script, folder("snaps")}), 0,
       "", "snaps"},
      {"snapshots: the folder of an earlier run is taken and its files replaced",
       kestrel({"--snapshots=snaps"}, with(earlierRun("snaps"), {script})), 0, "", "snaps"},
      {"snapshots: frame dumps named like snapshots, no marker",
       kestrel({"--snapshots=dumps"},
               {script, file("dumps/00002.png", "a picture"), file("dumps/00001.txt", "a frame"),
                file("dumps/events.jsonl", "mine")}),
       2, refused("dumps", "00001.txt"), ""},
      {"snapshots: a file of the user's beside an earlier run",
       kestrel({"--snapshots=snaps"},
               with(earlierRun("snaps"), {script, file("snaps/notes.txt", "mine")})),
       2, refused("snaps", "notes.txt"), ""},
      {"snapshots: a marker that is not ours",
       kestrel({"--snapshots=snaps"}, {script, file("snaps/" + kMarker, "something else")}), 2,
       refused("snaps", kMarker), ""},
      {"snapshots: events.jsonl a link to a file of the user's",
       kestrel({"--snapshots=snaps"},
               {script, file("precious.txt", "keep me"), file("snaps/" + kMarker, kMarkerText),
                link("snaps/events.jsonl", "../precious.txt")}),
       2, refused("snaps", "events.jsonl"), ""},
      {"snapshots: a dangling link named 00001.txt",
       kestrel({"--snapshots=snaps"}, {script, file("snaps/" + kMarker, kMarkerText),
                                       link("snaps/00001.txt", "../created-through-the-link")}),
       2, refused("snaps", "00001.txt"), ""},
      {"snapshots: a FIFO named 00001.txt",
       kestrel({"--snapshots=snaps"},
               {script, file("snaps/" + kMarker, kMarkerText), fifo("snaps/00001.txt")}),
       2, refused("snaps", "00001.txt"), ""},
      {"snapshots: a folder named 00001.png",
       kestrel({"--snapshots=snaps"},
               {script, file("snaps/" + kMarker, kMarkerText), folder("snaps/00001.png")}),
       2, refused("snaps", "00001.png"), ""},
      {"snapshots: the folder is a FIFO", kestrel({"--snapshots=pipe"}, {script, fifo("pipe")}), 2,
       "kestrel: cannot open the snapshot folder 'pipe': Not a directory\n", ""},
      {"snapshots: the folder is a plain file",
       kestrel({"--snapshots=plain"}, {script, file("plain", "text")}), 2,
       "kestrel: cannot open the snapshot folder 'plain': Not a directory\n", ""},
      {"snapshots: behind a symbolic link loop",
       kestrel({"--snapshots=loop/snaps"}, {script, link("loop", "loop")}), 2,
       "kestrel: cannot open the snapshot folder 'loop/snaps': Too many levels of symbolic "
       "links\n",
       ""},
      {"snapshots: a name of 256 bytes", kestrel({"--snapshots=" + longName}, {script}), 2,
       "kestrel: cannot open the snapshot folder '" + longName + "': File name too long\n", ""},
      {"snapshots: behind a folder nobody may enter",
       kestrel({"--snapshots=locked/snaps"}, {script, locked("locked")}), 2,
       "kestrel: cannot open the snapshot folder 'locked/snaps': Permission denied\n", ""},
      {"snapshots: a folder nobody may read",
       kestrel({"--snapshots=snaps"}, {script, locked("snaps")}), 2,
       "kestrel: cannot open the snapshot folder 'snaps': Permission denied\n", ""},
      {"FOLDER: a folder nobody may enter", kestrel({"locked"}, {script, locked("locked")}), 2,
       "kestrel: cannot run in 'locked': it cannot be read (Permission denied)\n", ""},
      {"snapshots: the disk full at the first screen",
       limited(kestrel({"--snapshots=snaps"}, {script}), 1024), 2,
       "kestrel: cannot write the snapshot file 'snaps/00001.txt': File too large\n", "snaps"},
      {"snapshots: the disk full in events.jsonl",
       limited(kestrel({"--snapshots=snaps"}, {file("protokol.dem", manyMoves())}), 8192), 2,
       "kestrel: cannot write the snapshot file 'snaps/events.jsonl': File too large\n", "snaps"},

      {"snapshots: the disk full at the first picture", slideShow(6 * 1024), 2,
       "plover_a: cannot write the snapshot file 'snaps/00002.png': File too large\n", "snaps"},

      // Closed standard streams are not taken for the program's own pipes and files.
      {"standard input closed: the terminal's keyboard has ended", noStdin, 1,
       "kestrel: keyboard input has ended; the program stops here\n", ""},
      {"standard error closed: no message lands in a snapshot file", noStderr, 1, "", "snaps"},
  };
}

// What a snapshot folder holds is whole: events.jsonl of whole JSON lines, every snapshot it
// lists on disk, no file of a snapshot it does not list, nothing half written.
void expectWholeSnapshots(const fs::path& dir) {
  const std::string events = readFile(dir / "events.jsonl");
  // Empty is allowed, as a run may stop before its first snapshot is listed. Otherwise a missing
  // line feed at the end means that a line was cut.
  EXPECT_TRUE(events.empty() || events.back() == '\n') << "events.jsonl ends inside a line";
  std::set<std::string> listed;
  for (const std::string& line : lines(events)) {
    EXPECT_TRUE(line.starts_with("{\"") && line.ends_with("}")) << line;
    if (line.starts_with("{\"snapshot\": ")) {
      char base[16];
      // The prefix {"snapshot": with its blank is 13 characters long, so atoi starts at the number
      // and stops behind its digits. A line for snapshot 12 gives "00012", the form used in the
      // file names.
      std::snprintf(base, sizeof base, "%05d", std::atoi(line.c_str() + 13));
      listed.insert(base);
      // The text and the attributes must exist for each listed snapshot. A PNG is not asked for
      // here; if there is one, the loop below checks that it is listed.
      EXPECT_TRUE(fs::exists(dir / (std::string(base) + ".txt"))) << base;
      EXPECT_TRUE(fs::exists(dir / (std::string(base) + ".attr"))) << base;
    }
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // A file with this ending is taken as one whose writing did not finish.
    EXPECT_FALSE(name.ends_with(".part")) << name;
    // Names that start with a digit count as snapshot files and are looked up by their first five
    // characters: "00009.png" needs 00009 in the list. Names such as events.jsonl are passed over.
    if (name.size() > 5 && std::isdigit(static_cast<unsigned char>(name[0]))) {
      EXPECT_TRUE(listed.count(name.substr(0, 5))) << name << " is not in events.jsonl";
    }
  }
}

TEST(BadInput, LaunchesWithBadSurroundingsHaveTheirStatedOutcome) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so nothing a run leaves behind can change the outcome of the
    // next one.
    testing_support::TempFolder place;
    const hardening::LaunchOutcome out = hardening::launchOnFolder(c.launch, place.path());
    EXPECT_EQ(out.status, c.status) << out.errors;
    EXPECT_EQ(out.errors, c.message);
    // Everything but the snapshot folder (and the folders it was made in) as it was.
    auto outside = [&](std::map<std::string, std::uint64_t> sums) {
      // Works on its own copy of the checksums, so out stays as it was measured. When writes is
      // empty nothing is taken out, and any new, changed or missing file fails the comparison.
      if (!c.writes.empty())
        std::erase_if(sums, [&](const auto& s) {
          // With writes "new/snaps", the first test drops "new/snaps/00001.txt" and the second
          // drops "new" and "new/snaps", which the run itself may make. The slash at the end keeps
          // a neighbour such as "snaps2" in the comparison when the folder is "snaps".
          return s.first.starts_with(c.writes + "/") || (c.writes + "/").starts_with(s.first);
        });
      return sums;
    };
    EXPECT_EQ(outside(out.after), outside(out.before));
    if (!c.writes.empty()) {
      // Asked also of the runs that ended with status 2 on a full disk: what they left must still
      // be marked and whole.
      EXPECT_TRUE(fs::exists(place.path() / c.writes / kMarker));
      expectWholeSnapshots(place.path() / c.writes);
    }
    // Without permissions an ordinary user can neither list nor empty a folder, so the owner's
    // rights are given back before place goes out of scope.
    for (const Entry& e : c.launch.entries)
      if (e.kind == Entry::Locked)
        fs::permissions(place.path() / e.name, fs::perms::owner_all, fs::perm_options::add);
  }
}

}  // namespace
