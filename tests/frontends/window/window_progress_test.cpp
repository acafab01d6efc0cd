// The window during a long loop of a program: it keeps answering, and closing it ends the
// program there.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "frontends/window/window_display.h"
#include "graphs/build_record_table.h"
#include "make_result_file/result_file_generator.h"
#include "platform/run_time_stop.h"
#include "platform/text_file.h"
#include "shell/kestrel.h"
#include "window_run.h"

namespace {

using window_testing::WindowRun;

class WindowProgressTest : public window_testing::WindowTest {};

TEST_F(WindowProgressTest, ClosingTheWindowDuringATableBuildEndsTheProgram) {
  WindowRun run("window_test_build");
  ASSERT_TRUE(run.window);
  std::string body = result_file_generator::header();
  for (std::uint64_t i = 0; i < 30000; ++i)
    result_file_generator::appendRecord(body, i, 0.001 * static_cast<double>(i));
  run.folder.write("BIG.DAT", body);
  KeyScript script(run.machine);
  ProgramState state;
  Kestrel k{run.machine, script, state};
  dos::TextFile file;
  ASSERT_EQ(file.open(run.machine.files, "BIG.DAT"), 0);
  for (int line = 0; line < 7; ++line) file.skipLine();

  // The close button, pressed as the build begins.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  try {
    buildRecordTable(k, file, "BIG.DAT");
    ADD_FAILURE() << "the build went on to its end";
  } catch (const dos::RunTimeStop& stop) {
    EXPECT_EQ(stop.code(), frontends::kWindowClosedStatus);
    EXPECT_EQ(stop.line(), "window closed");
  }
  EXPECT_TRUE(state.graphs.recordTable.empty());  // cut short: no table taken
  EXPECT_NO_THROW(run.machine.end(frontends::kWindowClosedStatus));
}

}  // namespace
