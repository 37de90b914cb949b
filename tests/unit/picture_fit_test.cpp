// Fitting decoded pictures into the image list's square: where they land at each screen
// scale (the Win32 loader's numbers for the same fixtures), and how pixels are resampled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/Fit.h"
#include "pictures/GifDecoder.h"
#include "platform/Geometry.h"
#include "tests/unit/GifFiles.h"

namespace {

using gifs::Fixture;
using pictures::Fit;
using pictures::FitSize;
using pictures::GifProblem;
using pictures::Image;
using pictures::Size;
using Pixels = std::vector<std::uint32_t>;

// The EXPECT checks let a test carry on after a failed load, so a picture of the wrong size is
// replaced by side x side zeros. Callers index pixels as y * side + x and would otherwise read
// past the end.
platform::Picture Load(const std::string& file, int side, double scale) {
  platform::Picture picture;
  EXPECT_EQ(pictures::LoadGif(file, side, scale, picture), GifProblem::kNone);
  EXPECT_EQ(picture.side, side);
  EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(side) * side);
  if (picture.pixels.size() != static_cast<std::size_t>(side) * side)
    picture.pixels.assign(static_cast<std::size_t>(side) * side, 0);
  return picture;
}

TEST(FitSize, GrowsWithTheScreenThenFitsKeepingTheShape) {
  const struct {
    int width, height, side;
    double scale;
    Size fit;
  } cases[] = {
      {19, 19, 22, 1.0, {19, 19}},    {19, 19, 28, 1.25, {24, 24}},
      {19, 19, 33, 1.5, {29, 29}},    {19, 19, 44, 2.0, {38, 38}},
      {40, 30, 22, 1.0, {22, 17}},    {40, 30, 44, 2.0, {44, 33}},
      {12, 44, 22, 1.0, {6, 22}},     {12, 44, 33, 1.5, {9, 33}},
      {22, 22, 22, 1.0, {22, 22}},    {1, 1000, 22, 1.0, {1, 22}},  // never narrower than 1
      {1000, 3, 22, 1.0, {22, 1}},    {5, 5, 22, 0.5, {3, 3}},      // rounded, half up
  };
  // Each expected size is the source times the scale, shrunk further if it overflows the square,
  // then rounded half up. 19 x 19 at 1.25 is 23.75, so 24. 40 x 30 at 2.0 would be 80 x 60, which
  // 44 limits to 44 x 33. In a square of 22 its height is 30 x 22 / 40 = 16.5, so 17.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.scale));
    EXPECT_EQ(FitSize(c.width, c.height, c.side, c.scale), c.fit);
  }
}

// The rectangle is in pixels of the finished square, and colour is the full 32-bit value expected
// inside it, alpha included. The scale is not stored: the test derives it from dpi, 144 / 96
// giving 1.5.
struct Landing {
  const char* name;
  const char* file;
  int dpi;
  int left, top, width, height;
  std::uint32_t colour;
};

class PictureLanding : public testing::TestWithParam<Landing> {};

// Inside the landing rectangle every pixel has the fixture's colour, outside none.
TEST_P(PictureLanding, CentresAndFitsAtTheScreensScale) {
  const Landing& c = GetParam();
  const int side = platform::PictureSide(c.dpi);
  const platform::Picture p = Load(Fixture(c.file), side, c.dpi / 96.0);
  int wrong = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool inside =
          x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
      // Pixels lie row by row without padding, so pixel (x, y) is at y * side + x.
      const std::uint32_t want = inside ? c.colour : 0, got = p.pixels[y * side + x];
      // The counter goes up on a mismatch only, because && skips its right side otherwise. The
      // first five mismatches are reported one by one, the rest just counted, so a shifted picture
      // does not flood the log.
      if (got != want && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", expected "
                      << want;
    }
  EXPECT_EQ(wrong, 0);
}

// An odd margin leaves its spare pixel on the right or at the bottom: plain.gif at 96 dpi has 22 -
// 19 = 3 to share and lands at 1, and big.gif at 192 dpi has 44 - 33 = 11 and lands at 5.
// GoogleTest builds the test names from the name field, so a new entry needs a unique one of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PictureLanding,
    testing::Values(Landing{"plain", "plain.gif", 96, 1, 1, 19, 19, 0xFF2060C0},
                    Landing{"animated", "animated.gif", 96, 6, 6, 10, 10, 0xFFFF0000},
                    Landing{"big", "big.gif", 96, 0, 2, 22, 17, 0xFF30A040},
                    Landing{"tall", "tall.gif", 96, 8, 0, 6, 22, 0xFFA03090},
                    Landing{"plain120", "plain.gif", 120, 2, 2, 24, 24, 0xFF2060C0},
                    Landing{"plain144", "plain.gif", 144, 2, 2, 29, 29, 0xFF2060C0},
                    Landing{"plain192", "plain.gif", 192, 3, 3, 38, 38, 0xFF2060C0},
                    Landing{"animated120", "animated.gif", 120, 7, 7, 13, 13, 0xFFFF0000},
                    Landing{"big192", "big.gif", 192, 0, 5, 44, 33, 0xFF30A040},
                    Landing{"tall144", "tall.gif", 144, 12, 0, 9, 33, 0xFFA03090}),
    [](const testing::TestParamInfo<Landing>& info) { return std::string(info.param.name); });

// A 22 x 22 picture at scale 1.0 fills the square exactly, with no margin and no resampling, so
// the loaded pixels must equal the decoded ones. The folder is listed when the test runs, so a
// .gif added to it is checked too and has to be 22 x 22.
TEST(PictureFit, CopiesAPictureAtItsOwnSizePixelForPixel) {
  std::vector<std::filesystem::path> files{gifs::Source("tests/win32/fixtures/transparent.gif")};
  for (const auto& entry : std::filesystem::directory_iterator(gifs::Source("resources/Smileys")))
    if (entry.path().extension() == ".gif") files.push_back(entry.path());
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::string file = gifs::ReadFile(path);
    Image image;
    ASSERT_EQ(pictures::DecodeGif(file, image), GifProblem::kNone);
    ASSERT_EQ(image.width, 22);
    ASSERT_EQ(image.height, 22);
    EXPECT_EQ(Load(file, 22, 1.0).pixels, image.pixels);
  }
}

// Twice the size is every pixel twice, edges included, not a blur.
TEST(PictureFit, AWholeFactorRepeatsEveryPixel) {
  const std::string file = Fixture("transparent.gif");
  const platform::Picture own = Load(file, 22, 1.0), two = Load(file, 44, 2.0);
  int wrong = 0, edges = 0;
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x) {
      // Integer division maps each 2 x 2 block back to one source pixel: x = 5, y = 3 gives row 1,
      // column 2, index 24.
      if (two.pixels[y * 44 + x] != own.pixels[y / 2 * 22 + x / 2]) ++wrong;
      // Counts colour changes along the rows. A blank picture would pass the comparison above
      // trivially, so at least one change is demanded.
      if (x > 0 && two.pixels[y * 44 + x] != two.pixels[y * 44 + x - 1]) ++edges;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(edges, 0) << "the fixture has a shape with edges";
}

// Colours are 0xAARRGGBB with premultiplied channels, so T, fully transparent, is zero in every
// channel.
constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;
constexpr std::uint32_t K = 0xFF000000, T = 0;

TEST(PictureFit, AveragesTheAreasOfPremultipliedPixels) {
  const struct {
    const char* name;
    Image image;
    int side;
    double scale;
    Pixels square;
  } cases[] = {
      {"halved: each output the mean of 2 x 2, half up",
       {4, 2, {R, B, T, T,  //
               R, B, G, T}},
       2, 1.0,
       {0xFF800080, 0x40004000,  //
        T, T}},
      {"three into two: a pixel and a half each", {3, 1, {R, G, B}}, 2, 1.0,
       {0xFFAA5500, 0xFF0055AA,  //
        T, T}},
      {"an edge against transparency stays premultiplied", {2, 1, {R, T}}, 1, 1.0,
       {0x80800000}},
      {"up by one and a half: a blend only where an output pixel straddles two",
       {2, 1, {K, W}}, 3, 1.5,
       {K, 0xFF808080, W,  //
        K, 0xFF808080, W,  //
        T, T, T}},
      {"up by three: each pixel three times", {2, 1, {R, B}}, 6, 3.0,
       {T, T, T, T, T, T,  //
        R, R, R, B, B, B,  //
        R, R, R, B, B, B,  //
        R, R, R, B, B, B,  //
        T, T, T, T, T, T,  //
        T, T, T, T, T, T}},
  };
  // In the first case 4 x 2 shrinks to 2 x 1. The left output averages two R and two B: 255 / 2 =
  // 127.5, rounded to 0x80, for red and blue alike. The right one averages one G with three T:
  // 63.75, so 0x40 in both alpha and green. The spare row stays empty at the bottom, since a
  // margin of 1 halves to 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Picture p = Fit(c.image, c.side, c.scale);
    EXPECT_EQ(p.side, c.side);
    EXPECT_EQ(p.pixels, c.square);
  }
}

// The sums of a picture of more than 16 million pixels outgrow 32 bits; both widths must
// round alike. A red band 200 rows tall across the top of a square screen: the first
// fitted row lies wholly inside it, the second overlaps it by what is left.
TEST(PictureFit, AveragesLargePicturesExactlyToo) {
  const struct {
    int screen;
    std::uint32_t second;  // 255 x the second row's overlap, rounded half up
  } cases[] = {
      {4000, 0x1A1A0000},  // 16 M pixels: 32-bit sums; overlap 400 / 4000 -> 25.5 -> 26
      {4200, 0x0C0C0000},  // 17.6 M pixels: 64-bit sums; overlap 200 / 4200 -> 12.1 -> 12
  };
  // A fitted row covers screen / 22 source rows, 181.8 for 4000, so the 200 red rows fill the
  // first and leave 18.2 for the second, a tenth of it. Alpha and red shrink together because the
  // pixels are premultiplied, hence 0x1A in both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    gifs::Frame band;
    band.width = c.screen;
    band.height = 200;
    band.indices.assign(static_cast<std::size_t>(band.width) * band.height, 0);
    const std::string file =
        gifs::Header(c.screen, c.screen, {0xFF0000, 0x00FF00}) + gifs::Image(band) + gifs::kTrailer;
    const platform::Picture p = Load(file, 22, 1.0);
    // Rows the band does not cover belong to no frame and stay transparent, which is why
    // everything after the second fitted row is zero.
    Pixels want(22 * 22, 0);
    std::fill(want.begin(), want.begin() + 22, R);
    std::fill(want.begin() + 22, want.begin() + 44, c.second);
    EXPECT_EQ(p.pixels, want);
  }
}

// Row by row, only the frame's rows and in any order (interlaced), gives what the whole
// picture gives.
TEST(PictureFit, FittingRowByRowMatchesFittingTheWholePicture) {
  gifs::Frame f;
  f.left = 3;
  f.top = 5;
  f.width = 13;
  f.height = 9;
  // The indices run 0, 2, 4, 1, 3 and repeat, so neighbours in a row differ and a misplaced row or
  // column changes the result.
  for (int i = 0; i < f.width * f.height; ++i)
    f.indices.push_back(static_cast<std::uint8_t>(i * 7 % 5));
  // An interlaced GIF of nine rows stores them in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, so a fitted
  // row can receive its source rows far apart.
  f.interlaced = true;
  const std::string made = gifs::Header(19, 17, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}) +
                           gifs::Control(4) + gifs::Image(f) + gifs::kTrailer;
  const std::string files[] = {made, Fixture("noisy.gif"), Fixture("big.gif")};
  for (const std::string& file : files) {
    Image image;
    ASSERT_EQ(pictures::DecodeGif(file, image), GifProblem::kNone);
    for (int dpi : {72, 96, 120, 144, 192}) {
      SCOPED_TRACE(std::to_string(image.width) + "x" + std::to_string(image.height) + " at " +
                   std::to_string(dpi));
      const int side = platform::PictureSide(dpi);
      // The left side decodes and fits in one LoadGif call, the right side decodes the whole
      // picture first and then calls Fit. 72 dpi adds a scale below one, 0.75.
      EXPECT_EQ(Load(file, side, dpi / 96.0).pixels, Fit(image, side, dpi / 96.0).pixels);
    }
  }
}

}  // namespace
