// The picture's place and scaling in a window or a page, and the text rows stretched to it.
#include "frontends/picture_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "frontends/screen_picture.h"

namespace {

using frontends::layoutPicture;
using frontends::PictureLayout;

using frontends::ScaleMethod;
using frontends::Scaling;
using enum frontends::ScaleMethod;

// The space w x h is in window units, ratio is the device pixels in each unit, and the expected
// layout is in device pixels. So 1300 x 980 at ratio 2 is a space of 2600 x 1960, where a picture
// of 2560 x 1920 leaves margins of 20.
struct LayoutCase {
  const char* what;
  int w, h;
  double ratio;
  Scaling scaling;
  PictureLayout expected;
};

// GoogleTest finds this overload by the argument's type and prints a failing case by its text
// instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.what;
}

class PictureLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(PictureLayoutTable, FillsTheSpaceWithCrispPixels) {
  const LayoutCase& c = GetParam();
  const PictureLayout got = layoutPicture(c.w, c.h, c.ratio, c.scaling);
  EXPECT_EQ(got, c.expected) << "got " << got.x << "," << got.y << " " << got.width << " x "
                             << got.height << " scale " << got.scale << " method "
                             << static_cast<int>(got.method);
}

// Auto keeps a whole multiple only where it fills enough of the limiting side. On the retina
// laptop page 3 x 480 = 1440 of 1578 device rows, about 91%, stays Nearest; in full HD 960 of
// 1080, about 89%, gives way to the largest 4:3 picture, 1440 x 1080. That is 2.25 frames, and
// Sharp carries the next whole number up, 3. Where even 640 x 480 does not fit, the scale is 0 and
// the method Smooth. Odd leftovers round down: 1920 - 1249 = 671 puts x at 335.
INSTANTIATE_TEST_SUITE_P(
    Spaces, PictureLayoutTable,
    testing::Values(
        // Desktops: a whole multiple that fills most of the space stays one.
        LayoutCase{
            "window 1300x1000", 1300, 1000, 1, Scaling::Auto, {10, 20, 1280, 960, 2, Nearest}},
        LayoutCase{"1280x1024 window, title bar",
                   1278,
                   959,
                   1,
                   Scaling::Auto,
                   {0, 0, 1278, 958, 2, Sharp}},
        LayoutCase{
            "full HD full screen", 1920, 1080, 1, Scaling::Auto, {240, 0, 1440, 1080, 3, Sharp}},
        LayoutCase{
            "full HD browser page", 1920, 937, 1, Scaling::Auto, {335, 0, 1249, 937, 2, Sharp}},
        LayoutCase{"4K full screen", 3840, 2160, 1, Scaling::Auto, {480, 0, 2880, 2160, 5, Sharp}},
        LayoutCase{
            "1440p full screen", 2560, 1440, 1, Scaling::Auto, {320, 0, 1920, 1440, 3, Nearest}},
        LayoutCase{"exactly the frame", 640, 480, 1, Scaling::Auto, {0, 0, 640, 480, 1, Nearest}},
        // Laptops, some with twice the device pixels.
        LayoutCase{
            "laptop 1366x768 page", 1366, 657, 1, Scaling::Auto, {245, 0, 876, 657, 2, Sharp}},
        LayoutCase{"retina laptop page, a whole multiple near",
                   1440,
                   789,
                   2,
                   Scaling::Auto,
                   {480, 69, 1920, 1440, 3, Nearest}},
        LayoutCase{"retina window", 1300, 980, 2, Scaling::Auto, {20, 20, 2560, 1920, 4, Nearest}},
        // Phones: the page in CSS pixels, three or two device pixels each.
        LayoutCase{"phone portrait", 390, 844, 3, Scaling::Auto, {0, 827, 1170, 877, 2, Sharp}},
        LayoutCase{"phone landscape", 844, 390, 3, Scaling::Auto, {486, 0, 1560, 1170, 3, Sharp}},
        LayoutCase{"small phone", 320, 568, 2, Scaling::Auto, {0, 328, 640, 480, 1, Nearest}},
        LayoutCase{"tiny space", 200, 300, 1, Scaling::Auto, {0, 75, 200, 150, 0, Smooth}},
        // The other choices.
        LayoutCase{
            "whole, full HD", 1920, 1080, 1, Scaling::Whole, {320, 60, 1280, 960, 2, Nearest}},
        LayoutCase{"whole, just short of 2",
                   1279,
                   959,
                   1,
                   Scaling::Whole,
                   {319, 239, 640, 480, 1, Nearest}},
        LayoutCase{"whole, too small", 600, 300, 1, Scaling::Whole, {100, 0, 400, 300, 0, Smooth}},
        LayoutCase{
            "fill, near a multiple", 1300, 1000, 1, Scaling::Fill, {0, 12, 1300, 975, 3, Sharp}},
        LayoutCase{
            "fill, on a multiple", 1280, 960, 1, Scaling::Fill, {0, 0, 1280, 960, 2, Nearest}},
        LayoutCase{"no space", 0, 480, 1, Scaling::Auto, {0, 0, 0, 0, 0, Smooth}}));

TEST(PictureLayout, FirstWindowFillsTheDesktopWithItsFrame) {
  using frontends::firstWindowSize;
  using frontends::WindowSize;
  struct Case {
    int w, h, frameW, frameH;
    Scaling scaling;
    WindowSize expected;
  };
  // The frame comes off the desktop before the picture is fitted: 800 x 500 less 2 x 30 leaves 798
  // x 470, and 470 * 4 / 3 cut to a whole number gives 626. The last case shows a floor: a desktop
  // of 100 x 100 still gets 160 x 120.
  const Case cases[] = {
      {1280, 1024, 0, 0, Scaling::Auto, {1280, 960}},
      {1280, 1024 - 27, 2, 38, Scaling::Auto, {1278, 958}},  // a panel and a title bar
      {1280, 1024 - 27, 2, 38, Scaling::Whole, {640, 480}},
      {1920, 1053, 2, 30, Scaling::Auto, {1280, 960}},
      {3840, 2160, 2, 30, Scaling::Auto, {2560, 1920}},
      {800, 500, 2, 30, Scaling::Auto, {626, 470}},  // no room for 640 x 480 with its frame
      {100, 100, 0, 0, Scaling::Auto, {160, 120}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(firstWindowSize(c.w, c.h, c.frameW, c.frameH, c.scaling), c.expected)
        << c.w << " x " << c.h << " frame " << c.frameW << " x " << c.frameH;
}

TEST(PictureLayout, TextRowsStretchToTheFrameKeepingEveryRowInOrder) {
  using frontends::sourceRow;
  for (const int target : {480, 960, 1440, 300}) {
    std::set<int> seen;
    int previous = 0;
    for (int y = 0; y < target; ++y) {
      const int r = sourceRow(y, 400, target);
      ASSERT_GE(r, previous) << "row " << y << " of " << target;
      ASSERT_LE(r, 399);
      previous = r;
      // With the order and the limit of 399 checked above, 400 distinct rows mean that no text row
      // is lost; when shrinking, as many distinct rows as window rows mean that none is shown
      // twice.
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
  // y starts at 1 because each row is compared with the one above. The 480 window rows hold 400
  // distinct text rows in order, so 480 - 400 = 80 of them repeat their neighbour.
  for (int y = 1; y < 480; ++y) doubled += sourceRow(y, 400, 480) == sourceRow(y - 1, 400, 480);
  EXPECT_EQ(doubled, 80);
}

}  // namespace
