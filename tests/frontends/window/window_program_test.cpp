// A whole program in the window as a person uses it: the slide viewer on the real clock, with
// the snapshot recorder attached as well. At every snapshot a person (a second thread) looks
// at the window until it shows exactly the snapshot of that moment, then presses the next key.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "frontends/snapshot_recorder.h"
#include "platform/run_time_stop.h"
#include "shell/run_kestrel.h"
#include "support/files.h"
#include "viewer/slide_viewer.h"
#include "viewer/viewer_build.h"
#include "viewer/viewer_fixture.h"
#include "window_run.h"

namespace {

namespace fs = std::filesystem;
using namespace window_testing;
using testing_support::cellsOfSnapshot;
using testing_support::keepPictures;
using testing_support::readPng;
using testing_support::textPicture;

class WindowProgramTest : public WindowTest {};

// The events.jsonl line of snapshot n, once the recorder has written it (its files are
// written before it).
std::optional<std::string> snapshotEvent(const fs::path& dir, int n) {
  const std::string key = "{\"snapshot\": " + std::to_string(n) + ",";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(dir / "events.jsonl");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(key, 0) == 0) return line;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::string numbered(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d", n);
  return name;
}

// The picture a snapshot describes.
std::optional<Image> snapshotPicture(const fs::path& dir, int n, const std::string& event) {
  const std::string base = (dir / numbered(n)).string();
  if (event.find("\"mode\": \"graphics\"") != std::string::npos) return readPng(base + ".png");
  const auto cells = cellsOfSnapshot(testing_support::readFile(base + ".txt"),
                                     testing_support::readFile(base + ".attr"));
  if (!cells) return std::nullopt;
  return textPicture(*cells);
}

TEST_F(WindowProgramTest, TheSlideViewerLooksInTheWindowAsInItsSnapshots) {
  SKIP_WITHOUT_XDOTOOL();
  WindowRun run("window_test_viewer");
  ASSERT_TRUE(run.window);
  for (int t = 1; t <= 7; ++t) {
    run.folder.write("TT" + std::to_string(t), "Topic " + std::to_string(t) + " caption\r\n");
    for (int s = 1; s <= 8; ++s) {
      std::vector<std::uint16_t> words;
      for (int i = 0; i < 4 * 32; ++i)
        words.push_back(static_cast<std::uint16_t>(viewer_testing::galleryWord(t, s) * (i + 1)));
      run.folder.write("P" + std::to_string(t) + std::to_string(s),
                       viewer_testing::slideFile(63, 31, words));
    }
  }
  const fs::path snapshots = run.folder.path() / "snapshots";
  frontends::SnapshotRecorder recorder(run.machine, snapshots.string());
  ASSERT_TRUE(recorder.ok()) << recorder.error();
  run.machine.addObserver(&recorder);

  // Into the first topic, two pairs of slides, back out, and the end. (Keys of one byte: the
  // second byte of an arrow is read without blocking, so the window may be past that wait
  // before anyone could look at it.)
  const std::vector<std::string> keys = {"Return", "space", "Escape", "Escape"};
  std::vector<std::string> failures;
  int compared = 0;
  std::thread person([&] {
    for (int n = 1;; ++n) {
      const auto event = snapshotEvent(snapshots, n);
      if (!event) {
        failures.push_back("no snapshot " + std::to_string(n));
        break;
      }
      const auto expected = snapshotPicture(snapshots, n, *event);
      if (!expected) {
        failures.push_back("unreadable snapshot " + std::to_string(n));
        break;
      }
      std::optional<Image> shown;
      const std::string why = waitUntilShown(
          run.name, *expected, {0, 0, 640, 480}, 640, 480,
          [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }, shown);
      ++compared;
      if (!why.empty()) {
        failures.push_back("snapshot " + std::to_string(n) + " " + *event + ": " + why + " (" +
                           keepPictures("window-viewer-" + numbered(n), shown, *expected) + ")");
        break;
      }
      if (event->find("\"wait\": \"exit\"") != std::string::npos) return;
      if (static_cast<std::size_t>(n) > keys.size()) {
        failures.push_back("the viewer waits for more keys than the test has");
        break;
      }
      if (!window_testing::run(run.search() + " windowfocus --sync key " + keys[n - 1])) {
        failures.push_back("xdotool failed");
        break;
      }
    }
    // Something went wrong: close the window, which ends the program.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });

  int status = -1;
  try {
    status = runViewer(run.machine, viewerBuild('a'));
  } catch (const dos::RunTimeStop& stop) {
    status = stop.code();
    failures.push_back("the viewer stopped: " + stop.line());
  }
  run.machine.end(status);
  person.join();  // the window stays until the person has seen the last screen
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_EQ(status, 0);
  // Title, the topic's first and second pair, the title again, the end: text and graphics.
  EXPECT_GE(compared, 5);
  EXPECT_NE(testing_support::readFile(snapshots / "00003.png"), "");
}

// The text of the first text snapshot that holds this text, once the recorder writes it (about
// 20 s at most); empty when none came.
std::string textSnapshotWith(const fs::path& dir, const std::string& wanted) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(dir))
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".txt") {
          const std::string text = testing_support::readFile(entry.path());
          if (text.find(wanted) != std::string::npos) return text;
        }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

TEST_F(WindowProgramTest, F9InKestrelsWindowEndsTheScriptAndEnterOpensTheChooserAtOnce) {
  SKIP_WITHOUT_XDOTOOL();
  WindowRun run("window_test_kestrel", true);
  ASSERT_TRUE(run.window);
  run.folder.write("protokol.dem", "500 #27\r\n60000 #27\r\n");  // the menu for a minute
  const fs::path snapshots = run.folder.path() / "snapshots";
  frontends::SnapshotRecorder recorder(run.machine, snapshots.string());
  ASSERT_TRUE(recorder.ok()) << recorder.error();
  run.machine.addObserver(&recorder);

  std::vector<std::string> failures;
  std::chrono::steady_clock::duration tookChooser{};
  std::thread person([&] {
    const auto pressed = std::chrono::steady_clock::now();
    if (!window_testing::run("xdotool search --sync --name "
                             "'^window_test_kestrel - demonstration - F9 takes the keyboard$' "
                             "windowfocus --sync key F9 Return")) {
      failures.push_back("no demonstration title, or xdotool failed");
    } else if (textSnapshotWith(snapshots, "пометьте нужный файл").empty()) {
      failures.push_back("the chooser did not come");
    } else {
      tookChooser = std::chrono::steady_clock::now() - pressed;
      // The keyboard's now: the title says no more, and the keys lead out (an empty cell of the
      // chooser, then the end entry).
      if (!window_testing::run("xdotool search --name '^window_test_kestrel$' windowfocus "
                               "--sync key Down Return Down Return"))
        failures.push_back("the title still says demonstration");
      else
        return;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  int status = -1;
  try {
    status = runKestrel(run.machine);
  } catch (const dos::RunTimeStop& stop) {
    status = stop.code();
    failures.push_back("kestrel stopped: " + stop.line());
  }
  run.machine.end(status);
  person.join();
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_EQ(status, 0);
  EXPECT_LT(tookChooser, std::chrono::seconds(30)) << "the minute's pause was not cut";
}

}  // namespace
