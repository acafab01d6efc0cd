#include "window_built.h"
#if WINDOW_FRONTEND_BUILT

#include <gtest/gtest.h>

#include <set>

#include "frontends/screen_picture.h"
#include "frontends/window/picture_layout.h"

namespace {

using frontends::window::layoutPicture;
using frontends::window::PictureLayout;

TEST(WindowPictureLayout, KeepsFourThreeScalingByWholeNumbersWhereTheyFit) {
  struct Case {
    int w, h;
    PictureLayout expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480, 1}},
      {1280, 960, {0, 0, 1280, 960, 2}},
      {1920, 1080, {320, 60, 1280, 960, 2}},  // full HD: scale 2, borders all round
      {2560, 1440, {320, 0, 1920, 1440, 3}},
      {1279, 959, {319, 239, 640, 480, 1}},  // just short of 2: stays sharp at 1
      {800, 600, {80, 60, 640, 480, 1}},
      {3000, 500, {1180, 10, 640, 480, 1}},  // very wide
      {700, 2000, {30, 760, 640, 480, 1}},   // very tall
      {400, 300, {0, 0, 400, 300, 0}},       // too small: shrunk, still 4:3
      {600, 300, {100, 0, 400, 300, 0}},
      {320, 600, {0, 180, 320, 240, 0}},
      {0, 480, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const PictureLayout got = layoutPicture(c.w, c.h);
    EXPECT_EQ(got, c.expected) << c.w << " x " << c.h << ": got " << got.x << "," << got.y << " "
                               << got.width << " x " << got.height << " scale " << got.scale;
  }
}

TEST(WindowPictureLayout, FillTakesTheLargestFourThreeDrawnSharpAtTheNextWholeScale) {
  struct Case {
    int w, h;
    PictureLayout expected;
  };
  const Case cases[] = {
      {900, 700, {0, 12, 900, 675, 2}},   // 1.4: drawn at 2, smoothed down
      {1280, 960, {0, 0, 1280, 960, 2}},  // a whole multiple stays exact
      {1300, 1000, {0, 12, 1300, 975, 3}}, {1920, 1080, {240, 0, 1440, 1080, 3}},
      {400, 300, {0, 0, 400, 300, 0}},  // too small: shrunk, as without fill
      {0, 480, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const PictureLayout got = layoutPicture(c.w, c.h, true);
    EXPECT_EQ(got, c.expected) << c.w << " x " << c.h << ": got " << got.x << "," << got.y << " "
                               << got.width << " x " << got.height << " scale " << got.scale;
  }
}

TEST(WindowPictureLayout, FirstWindowIsTheLargestWholeMultipleThatFitsWithItsFrame) {
  using frontends::window::firstWindowSize;
  using frontends::window::WindowSize;
  struct Case {
    int w, h, frameW, frameH;
    WindowSize expected;
  };
  const Case cases[] = {
      {1280, 1024, 0, 0, {1280, 960}},
      {1280, 1024 - 27, 2, 38, {640, 480}},  // a panel and a title bar: 2x no longer fits
      {1920, 1053, 2, 30, {1280, 960}},
      {3840, 2160, 2, 30, {2560, 1920}},
      {1400, 990, 0, 0, {1280, 960}},
      {800, 500, 2, 30, {626, 470}},  // no room for 640 x 480 with its frame: 4:3 as large as fits
      {100, 100, 0, 0, {160, 120}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(firstWindowSize(c.w, c.h, c.frameW, c.frameH), c.expected)
        << c.w << " x " << c.h << " frame " << c.frameW << " x " << c.frameH;
}

TEST(WindowPictureLayout, TextRowsStretchToTheFrameKeepingEveryRowInOrder) {
  using frontends::sourceRow;
  for (const int target : {480, 960, 1440, 300}) {
    std::set<int> seen;
    int previous = 0;
    for (int y = 0; y < target; ++y) {
      const int r = sourceRow(y, 400, target);
      ASSERT_GE(r, previous) << "row " << y << " of " << target;
      ASSERT_LE(r, 399);
      previous = r;
      seen.insert(r);
    }
    // Stretching shows every row; shrinking (to 300) drops some, evenly.
    if (target >= 400)
      EXPECT_EQ(seen.size(), 400u) << target;
    else
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(target));
  }
  // At scale 1 each text row is one or two window rows: 400 rows in 480.
  int doubled = 0;
  for (int y = 1; y < 480; ++y) doubled += sourceRow(y, 400, 480) == sourceRow(y - 1, 400, 480);
  EXPECT_EQ(doubled, 80);
}

}  // namespace

#endif
