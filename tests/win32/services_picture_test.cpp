// The program's picture loader (our GIF decoder, the imaging component for anything
// else) against small files made with ImageMagick (fixtures/).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/PictureFiles.h"
#include "platform/Geometry.h"
#include "platform/Types.h"
#include "win32/WicDecoder.h"
#include "win32/Win32FileSystem.h"

namespace {

// The loader as the program wires it: real files, our decoder, WIC for the rest.
class ProgramPictures {
 public:
  platform::Picture LoadPicture(const std::u16string& path, int side, double scale) {
    return loader_.LoadPicture(path, side, scale);
  }

 private:
  win32::Win32FileSystem files_;
  win32::WicDecoder wic_;
  pictures::PictureFiles loader_{files_, wic_};
};

// The fixtures sit beside this file; the cross build runs them through Wine's Z: drive.
std::u16string Fixture(const char* name) {
  std::string dir = __FILE__;
  dir = dir.substr(0, dir.find_last_of("/\\")) + "/fixtures/" + name;
  if (!dir.empty() && dir[0] == '/') dir = "Z:" + dir;
  for (char& c : dir) {
    if (c == '/') c = '\\';
  }
  return std::u16string(dir.begin(), dir.end());
}

// A picture's pixels by row and column; rows top-down (big.gif lands 2 rows from the
// top, 3 from the bottom).
struct Pixels {
  int side = 0;
  std::vector<std::uint32_t> pixels;  // BGRA as stored
  std::uint32_t At(int x, int y) const { return pixels[y * side + x]; }
};

Pixels Read(const platform::Picture& picture, int side = 22) {
  EXPECT_EQ(picture.side, side);
  EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(side) * side);
  if (picture.pixels.size() != static_cast<std::size_t>(side) * side)
    return {side, std::vector<std::uint32_t>(side * side, 0)};
  return {side, picture.pixels};
}

struct FitCase {
  const char* name;
  const char* file;
  int dpi;
  int left, top, width, height;  // where the picture lands
  std::uint32_t colour;          // its solid colour, opaque
};

class PictureFit : public testing::TestWithParam<FitCase> {};

// Inside the landing rectangle every pixel has the colour, outside it is transparent.
TEST_P(PictureFit, CentresAndFitsAtTheScreensScale) {
  const FitCase& c = GetParam();
  ProgramPictures loader;
  const int side = platform::PictureSide(c.dpi);
  Pixels p = Read(loader.LoadPicture(Fixture(c.file), side, c.dpi / 96.0), side);
  int wrong = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
      std::uint32_t want = inside ? c.colour : 0;
      if (p.At(x, y) != want && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << p.At(x, y)
                      << ", expected " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ServicesGifs, PictureFit,
    testing::Values(FitCase{"plain", "plain.gif", 96, 1, 1, 19, 19, 0xFF2060C0},
                    FitCase{"animated", "animated.gif", 96, 6, 6, 10, 10, 0xFFFF0000},  // frame 0
                    FitCase{"big", "big.gif", 96, 0, 2, 22, 17, 0xFF30A040},       // 40x30
                    FitCase{"tall", "tall.gif", 96, 8, 0, 6, 22, 0xFFA03090},      // 12x44
                    // On larger screens a picture grows with the screen, then fits.
                    FitCase{"plain120", "plain.gif", 120, 2, 2, 24, 24, 0xFF2060C0},
                    FitCase{"plain144", "plain.gif", 144, 2, 2, 29, 29, 0xFF2060C0},
                    FitCase{"plain192", "plain.gif", 192, 3, 3, 38, 38, 0xFF2060C0},
                    FitCase{"animated120", "animated.gif", 120, 7, 7, 13, 13, 0xFFFF0000},
                    FitCase{"big192", "big.gif", 192, 0, 5, 44, 33, 0xFF30A040},
                    FitCase{"tall144", "tall.gif", 144, 12, 0, 9, 33, 0xFFA03090}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Twice the size is every pixel twice, edges included, not a blur.
TEST(ServicesPicture, AWholeFactorRepeatsEveryPixel) {
  ProgramPictures loader;
  const Pixels own = Read(loader.LoadPicture(Fixture("transparent.gif"), 22, 1.0));
  const Pixels two = Read(loader.LoadPicture(Fixture("transparent.gif"), 44, 2.0), 44);
  int wrong = 0, edges = 0;
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x) {
      if (two.At(x, y) != own.At(x / 2, y / 2)) ++wrong;
      if (x > 0 && two.At(x, y) != two.At(x - 1, y)) ++edges;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(edges, 0) << "the fixture has a shape with edges";
}

// Another format under a .gif name still shows: the imaging component reads it.
TEST(ServicesPicture, APictureOfAnotherFormatIsReadByTheSystem) {
  ProgramPictures loader;
  Pixels p = Read(loader.LoadPicture(Fixture("png.gif"), 22, 1.0));
  EXPECT_EQ(p.At(0, 0), 0u);             // 12 x 12, centred
  EXPECT_EQ(p.At(5, 5), 0xFF20C060u);
  EXPECT_EQ(p.At(16, 16), 0xFF20C060u);
  EXPECT_EQ(p.At(17, 17), 0u);
}

TEST(ServicesPicture, KeepsTransparencyPremultiplied) {
  ProgramPictures loader;
  Pixels p = Read(loader.LoadPicture(Fixture("transparent.gif"), 22, 1.0));
  EXPECT_EQ(p.At(0, 0), 0u);
  EXPECT_EQ(p.At(21, 21), 0u);
  EXPECT_EQ(p.At(11, 11), 0xFFFFCC00u);
}

TEST(ServicesPicture, UnreadableFilesThrowSayingWhy) {
  const struct {
    const char* file;
    const char16_t* reason;
    const char16_t* orReason;  // another reason a decoder may well give
  } cases[] = {
      {"truncated-header.gif", u"it is damaged", nullptr},
      {"truncated-data.gif", u"it is damaged", nullptr},
      {"garbage.gif", u"it is damaged", nullptr},
      // No GIF signature: the imaging component is asked, and says so with its code.
      {"text.gif", u"it is not a picture (0x", nullptr},
      {"missing.gif", u"the file is missing", nullptr},
  };
  ProgramPictures loader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::u16string path = Fixture(c.file);
    try {
      loader.LoadPicture(path, 22, 1.0);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      std::string text = platform::ToUtf8(e.Description());
      // The imaging component's codes differ between Windows versions: the start is
      // what is checked.
      const bool named = e.Description().rfind(c.reason, 0) == 0 ||
                         (c.orReason && e.Description().rfind(c.orReason, 0) == 0);
      EXPECT_TRUE(named) << text;
    }
  }
  // A failure leaves the loader usable.
  EXPECT_FALSE(loader.LoadPicture(Fixture("plain.gif"), 22, 1.0).Empty());
}

}  // namespace
