// The WIC picture loader against small GIFs made with ImageMagick (fixtures/).
#include "platform/win32/WicPictureLoader.h"
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using platform::win32::WicPictureLoader;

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

struct Pixels {
  std::uint32_t at[22][22];  // BGRA as stored
};

// Rows top-down: big.gif lands 2 rows from the top, 3 from the bottom.
Pixels Read(const platform::Picture& picture) {
  Pixels out{};
  EXPECT_EQ(picture.side, 22);
  EXPECT_EQ(picture.pixels.size(), 22u * 22u);
  if (picture.pixels.size() == 22u * 22u)
    std::memcpy(out.at, picture.pixels.data(), sizeof out.at);
  return out;
}

struct FitCase {
  const char* file;
  int left, top, width, height;  // where the picture lands
  std::uint32_t colour;          // its solid colour, opaque
};

class PictureFit : public testing::TestWithParam<FitCase> {};

// Inside the landing rectangle every pixel has the colour, outside it is transparent.
TEST_P(PictureFit, CentresAndFitsWithoutScalingUp) {
  const FitCase& c = GetParam();
  WicPictureLoader loader;
  Pixels p = Read(loader.LoadPicture(Fixture(c.file), 22));
  int wrong = 0;
  for (int y = 0; y < 22; ++y) {
    for (int x = 0; x < 22; ++x) {
      bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
      std::uint32_t want = inside ? c.colour : 0;
      if (p.at[y][x] != want && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << p.at[y][x]
                      << ", expected " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ServicesGifs, PictureFit,
    testing::Values(FitCase{"plain.gif", 1, 1, 19, 19, 0xFF2060C0},
                    FitCase{"animated.gif", 6, 6, 10, 10, 0xFFFF0000},  // frame 0 is red
                    FitCase{"big.gif", 0, 2, 22, 17, 0xFF30A040},       // 40x30
                    FitCase{"tall.gif", 8, 0, 6, 22, 0xFFA03090}),      // 12x44
    [](const testing::TestParamInfo<FitCase>& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST(ServicesPicture, KeepsTransparencyPremultiplied) {
  WicPictureLoader loader;
  Pixels p = Read(loader.LoadPicture(Fixture("transparent.gif"), 22));
  EXPECT_EQ(p.at[0][0], 0u);
  EXPECT_EQ(p.at[21][21], 0u);
  EXPECT_EQ(p.at[11][11], 0xFFFFCC00u);
}

TEST(ServicesPicture, UnreadableFilesThrowNamingTheFile) {
  const struct {
    const char* file;
    const char16_t* reason;
    const char16_t* orReason;  // another reason a decoder may well give
  } cases[] = {
      {"truncated-header.gif", u"damaged", nullptr},
      {"truncated-data.gif", u"damaged", nullptr},
      // A GIF header and random bytes: Wine calls it damaged, Windows may find no decoder.
      {"garbage.gif", u"damaged", u"not a picture"},
      {"text.gif", u"not a picture", nullptr},
      {"missing.gif", u"missing", nullptr},
  };
  WicPictureLoader loader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::u16string path = Fixture(c.file);
    try {
      loader.LoadPicture(path, 22);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      std::string text = platform::ToUtf8(e.Description());
      EXPECT_NE(e.Description().find(path), std::u16string::npos) << text;
      // Wine fails all damaged files at decoder creation with E_FAIL ("damaged");
      // Windows may report other codes, so the reason is checked loosely.
      const bool named = e.Description().find(c.reason) != std::u16string::npos ||
                         (c.orReason && e.Description().find(c.orReason) != std::u16string::npos);
      EXPECT_TRUE(named) << text;
      EXPECT_NE(e.Description().find(u"(0x"), std::u16string::npos) << text;
    }
  }
  // A failure leaves the loader usable.
  EXPECT_FALSE(loader.LoadPicture(Fixture("plain.gif"), 22).Empty());
}

}  // namespace
