// The GIF decoder against the Win32 tests' fixtures, the shipped set, and small files made
// here for what those do not show (interlace, local tables, code sizes, damage).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pictures/Fit.h"
#include "pictures/GifDecoder.h"
#include "tests/unit/GifFiles.h"

namespace {

using gifs::Fixture;
using gifs::ReadFile;
using pictures::DecodeGif;
using pictures::GifProblem;
using pictures::Image;
using Pixels = std::vector<std::uint32_t>;

std::uint64_t Hash(const Pixels& pixels) {  // FNV-1a over the bytes
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint32_t p : pixels)
    for (int i = 0; i < 4; ++i) {
      h ^= p >> (8 * i) & 0xFF;
      h *= 1099511628211ull;
    }
  return h;
}

// Up to a few differing pixels, by position, rather than two long vectors.
void ExpectPixels(const Image& image, int width, int height, const Pixels& want) {
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  ASSERT_EQ(image.pixels.size(), want.size());
  int wrong = 0;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (image.pixels[i] != want[i] && wrong++ < 4)
      ADD_FAILURE() << "pixel " << i % width << "," << i / width << " is " << std::hex
                    << image.pixels[i] << ", expected " << want[i];
  EXPECT_EQ(wrong, 0);
}

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;
constexpr std::uint32_t K = 0xFF000000, T = 0;

std::vector<std::uint8_t> Noise(int n, int colours, std::uint32_t seed) {
  std::vector<std::uint8_t> out(n);
  for (auto& v : out) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>((seed >> 16) % colours);
  }
  return out;
}

std::vector<std::uint32_t> Palette(int n) {
  std::vector<std::uint32_t> out(n);
  for (int i = 0; i < n; ++i) out[i] = (i * 0x3B1F7u + 0x102030u) & 0xFFFFFF;
  return out;
}

// What the indices look like through an RGB table, opaque; one index may be transparent.
Pixels Paint(const std::vector<std::uint8_t>& indices, const std::vector<std::uint32_t>& rgb,
             int transparent = -1) {
  Pixels out;
  for (std::uint8_t i : indices)
    out.push_back(i == transparent ? 0 : 0xFF000000u | (i < rgb.size() ? rgb[i] : 0));
  return out;
}

std::string Gif(int width, int height, const std::vector<std::uint32_t>& global,
                const gifs::Frame& frame, const std::string& before = "") {
  return gifs::Header(width, height, global) + before + gifs::Image(frame) + gifs::kTrailer;
}

gifs::Frame Whole(int width, int height, std::vector<std::uint8_t> indices) {
  gifs::Frame f;
  f.width = width;
  f.height = height;
  f.indices = std::move(indices);
  return f;
}

TEST(GifDecoder, ReadsTheFixturesAsOtherDecodersDo) {
  // Hashes of the pixels ImageMagick decodes from the same files (premultiplied BGRA).
  const struct {
    const char* file;
    GifProblem problem;
    int width, height;
    std::uint32_t centre;
    std::uint64_t hash;
  } cases[] = {
      {"plain.gif", GifProblem::kNone, 19, 19, 0xFF2060C0, 0x2E623998230A6B18},
      {"transparent.gif", GifProblem::kNone, 22, 22, 0xFFFFCC00, 0xA541A1B7FF5DCDA7},
      {"animated.gif", GifProblem::kNone, 10, 10, 0xFFFF0000, 0x2D5063BADBA2F2BD},
      {"big.gif", GifProblem::kNone, 40, 30, 0xFF30A040, 0x3AF23BD34152C2A5},
      {"tall.gif", GifProblem::kNone, 12, 44, 0xFFA03090, 0xAF7B3CC006E60DA5},
      {"noisy.gif", GifProblem::kNone, 30, 30, 0xFF33481B, 0xB0A60C172589EDA8},
      {"truncated-header.gif", GifProblem::kDamaged, 0, 0, 0, 0},
      {"truncated-data.gif", GifProblem::kDamaged, 0, 0, 0, 0},
      {"garbage.gif", GifProblem::kDamaged, 0, 0, 0, 0},
      {"text.gif", GifProblem::kNotAGif, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Image image;
    ASSERT_EQ(DecodeGif(Fixture(c.file), image), c.problem);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    if (c.problem != GifProblem::kNone) {
      EXPECT_TRUE(image.pixels.empty());
      continue;
    }
    EXPECT_EQ(image.pixels[c.height / 2 * c.width + c.width / 2], c.centre);
    EXPECT_EQ(Hash(image.pixels), c.hash);
  }
}

TEST(GifDecoder, ReadsTheShippedSetAsOpaqueColoursOnAClearGround) {
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(gifs::Source("resources/Smileys"))) {
    if (entry.path().extension() != ".gif") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    Image image;
    ASSERT_EQ(DecodeGif(ReadFile(entry.path()), image), GifProblem::kNone);
    EXPECT_EQ(image.width, 22);
    EXPECT_EQ(image.height, 22);
    int clear = 0, opaque = 0;
    for (std::uint32_t p : image.pixels) {
      if (p == 0) ++clear;
      if (p >> 24 == 0xFF) ++opaque;
    }
    EXPECT_EQ(clear + opaque, 22 * 22) << "every pixel opaque or wholly transparent";
    EXPECT_GT(clear, 0);
    EXPECT_GT(opaque, 0);
  }
  EXPECT_GT(files, 0);
}

struct Built {
  std::string name;
  std::string gif;
  int width, height;
  Pixels pixels;
};

Built Interlaced(int height) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < height; ++y) rows.insert(rows.end(), {static_cast<std::uint8_t>(y), 0});
  gifs::Frame f = Whole(2, height, rows);
  f.interlaced = true;
  const auto rgb = Palette(32);
  return {"interlaced, " + std::to_string(height) + " rows", Gif(2, height, rgb, f), 2, height,
          Paint(rows, rgb)};
}

std::vector<Built> BuiltCases() {
  std::vector<Built> cases;
  const std::vector<std::uint32_t> rgbw{kRed, kGreen, kBlue, kWhite};
  {
    gifs::Frame f = Whole(3, 2, {0, 1, 2, 3, 2, 1});
    cases.push_back({"87a with a global table",
                     gifs::Header(3, 2, rgbw, "GIF87a") + gifs::Image(f) + gifs::kTrailer, 3, 2,
                     {R, G, B, W, B, G}});
  }
  {
    gifs::Frame f = Whole(2, 2, {0, 1, 1, 0});
    f.local = {kBlue, kWhite};
    cases.push_back({"a local table over the global one", Gif(2, 2, {kRed, kGreen}, f), 2, 2,
                     {B, W, W, B}});
    cases.push_back({"a local table alone", Gif(2, 2, {}, f), 2, 2, {B, W, W, B}});
  }
  {
    const auto rgb = Palette(256);
    const auto noise = Noise(64 * 64, 256, 1);
    gifs::Frame f = Whole(64, 64, noise);
    cases.push_back({"256 colours: codes up to 12 bits, a clear when the table is full",
                     Gif(64, 64, rgb, f), 64, 64, Paint(noise, rgb)});
  }
  {
    // Few colours, so that the strings of a full table come back, its last one too.
    const auto rgb = Palette(4);
    const auto noise = Noise(256 * 256, 3, 5);
    gifs::Frame f = Whole(256, 256, noise);
    f.lzw.clearWhenFull = false;
    cases.push_back({"a full table kept until the end (no clear)", Gif(256, 256, rgb, f), 256,
                     256, Paint(noise, rgb)});
  }
  {
    const auto rgb = Palette(16);
    const auto noise = Noise(16 * 16, 16, 2);
    gifs::Frame f = Whole(16, 16, noise);
    f.lzw.clearEvery = 37;
    cases.push_back({"clear codes on the way", Gif(16, 16, rgb, f), 16, 16, Paint(noise, rgb)});
    f.lzw.clearEvery = 0;
    f.blockSize = 1;
    cases.push_back({"codes across one-byte blocks", Gif(16, 16, rgb, f), 16, 16,
                     Paint(noise, rgb)});
  }
  {
    const auto noise = Noise(8 * 8, 2, 3);
    gifs::Frame f = Whole(8, 8, noise);
    f.minCodeSize = 1;
    cases.push_back({"code size 1", Gif(8, 8, {kRed, kBlue}, f), 8, 8,
                     Paint(noise, {kRed, kBlue})});
    f.minCodeSize = 8;
    cases.push_back({"code size 8 for two colours", Gif(8, 8, {kRed, kBlue}, f), 8, 8,
                     Paint(noise, {kRed, kBlue})});
  }
  cases.push_back({"a long run of one colour (codes just being defined)",
                   Gif(100, 10, {kRed, kGreen}, Whole(100, 10, std::vector<std::uint8_t>(1000, 1))),
                   100, 10, Pixels(1000, G)});
  {
    gifs::Frame f = Whole(2, 2, {0, 1, 0, 1});
    cases.push_back({"a transparent index", Gif(2, 2, {kRed, kGreen}, f, gifs::Control(1)), 2, 2,
                     {R, T, R, T}});
    cases.push_back({"the last control block before the frame counts",
                     Gif(2, 2, {kRed, kGreen}, f, gifs::Control(1) + gifs::Control(0)), 2, 2,
                     {T, G, T, G}});
    cases.push_back({"a control block without transparency",
                     Gif(2, 2, {kRed, kGreen}, f, gifs::Control(-1)), 2, 2, {R, G, R, G}});
    cases.push_back({"comment, application and plain text blocks are stepped over",
                     Gif(2, 2, {kRed, kGreen}, f,
                         gifs::Extension(0xFE, "made by hand") +
                             gifs::Extension(0xFF, std::string("NETSCAPE2.0\x03\x01\0\0", 16)) +
                             gifs::Extension(0x01, std::string(300, 'x')) + gifs::Control(0)),
                     2, 2, {T, G, T, G}});
  }
  for (int height : {1, 2, 3, 4, 5, 8, 9, 17}) cases.push_back(Interlaced(height));
  {
    gifs::Frame f = Whole(2, 2, {0, 1, 1, 0});
    f.left = 2;
    f.top = 1;
    cases.push_back({"a frame smaller than the screen lies at its place, clear around it",
                     Gif(5, 4, {kRed, kGreen}, f), 5, 4,
                     {T, T, T, T, T,  //
                      T, T, R, G, T,  //
                      T, T, G, R, T,  //
                      T, T, T, T, T}});
    f.left = f.top = 3;
    cases.push_back({"a frame reaching out of the screen is taken alone",
                     Gif(4, 4, {kRed, kGreen}, f), 2, 2, {R, G, G, R}});
  }
  cases.push_back({"indices past the colour table are black",
                   Gif(4, 1, {kRed, kGreen}, Whole(4, 1, {0, 1, 2, 3})), 4, 1, {R, G, K, K}});
  cases.push_back({"no colour table at all: black",
                   Gif(2, 1, {}, Whole(2, 1, {0, 1})), 2, 1, {K, K}});
  {
    cases.push_back({"an end code before the last pixel leaves the rest clear",
                     Gif(3, 3, {kRed, kGreen}, Whole(3, 3, {0, 1, 1, 0})), 3, 3,
                     {R, G, G, R, T, T, T, T, T}});
    gifs::Frame f = Whole(3, 3, {0, 1, 1, 0});
    f.lzw.endCode = false;
    cases.push_back({"data blocks that end before the last pixel, no end code",
                     Gif(3, 3, {kRed, kGreen}, f), 3, 3, {R, G, G, R, T, T, T, T, T}});
    f.indices = {0, 1, 1, 0, 0, 1, 1, 0, 0};
    cases.push_back({"no end code after the last pixel", Gif(3, 3, {kRed, kGreen}, f), 3, 3,
                     {R, G, G, R, R, G, G, R, R}});
  }
  {
    // Codes at 3, 3, 3 and then 4 bits (min code size 2); after the 4th pixel comes a code
    // no decoder could take, never read since the frame is full.
    gifs::Bits bits;
    for (auto [code, width] : {std::pair{4, 3}, {0, 3}, {1, 3}, {1, 3}, {0, 4}, {15, 4}})
      bits.Put(code, width);
    cases.push_back({"what follows the last pixel is not read",
                     gifs::Header(2, 2, {kRed, kGreen}) +
                         std::string("\x2C\0\0\0\0\x02\0\x02\0\0\x02", 11) +
                         gifs::Blocks(bits.Bytes()) + gifs::kTrailer,
                     2, 2, {R, G, G, R}});
  }
  return cases;
}

TEST(GifDecoder, DecodesMadeFiles) {
  for (const Built& c : BuiltCases()) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_EQ(DecodeGif(c.gif, image), GifProblem::kNone);
    ExpectPixels(image, c.width, c.height, c.pixels);
  }
}

TEST(GifDecoder, AnAnimationWhoseFirstFrameShowsThePictureIsThatFrame) {
  const std::string animated = Fixture("animated.gif");
  Image whole;
  ASSERT_EQ(DecodeGif(animated, whole), GifProblem::kNone);
  // Frame 0's data ends with the first terminator after its image descriptor's code size;
  // the file cut there, or the rest overwritten with junk, reads the same.
  const std::size_t frame = animated.find('\x2C');
  ASSERT_NE(frame, std::string::npos);
  const std::size_t end = animated.find('\0', frame + 11);
  ASSERT_NE(end, std::string::npos);
  for (const std::string& file :
       {animated.substr(0, end + 1), animated.substr(0, end + 1) + std::string(200, '\xEE')}) {
    Image image;
    ASSERT_EQ(DecodeGif(file, image), GifProblem::kNone);
    EXPECT_EQ(image.pixels, whole.pixels);
  }
}

TEST(GifDecoder, SaysWhyAFileCannotBeRead) {
  const std::vector<std::uint32_t> two{kRed, kGreen};
  const std::string header = gifs::Header(4, 4, two);
  const std::string frame = gifs::Image(Whole(4, 4, Noise(16, 2, 4)));
  const std::string whole = header + frame + gifs::kTrailer;
  // The image descriptor is 10 bytes; then the code size, then the data blocks.
  const std::string descriptor = frame.substr(0, 10);
  auto withCodes = [&](std::initializer_list<std::pair<int, int>> codes) {
    gifs::Bits bits;
    for (auto [code, width] : codes) bits.Put(code, width);
    return header + descriptor + '\x02' + gifs::Blocks(bits.Bytes()) + gifs::kTrailer;
  };
  gifs::Frame wide = Whole(1, 1, {0});
  const struct {
    const char* name;
    std::string file;
    GifProblem problem;
  } cases[] = {
      {"empty", "", GifProblem::kNotAGif},
      {"two bytes", "GI", GifProblem::kNotAGif},
      {"another format", "\x89PNG\r\n\x1A\n", GifProblem::kNotAGif},
      {"the signature alone", "GIF89a", GifProblem::kDamaged},
      {"the screen cut", header.substr(0, 10), GifProblem::kDamaged},
      {"the colour table cut", header.substr(0, header.size() - 1), GifProblem::kDamaged},
      {"nothing after the header", header, GifProblem::kDamaged},
      {"the trailer before any frame", header + gifs::kTrailer, GifProblem::kDamaged},
      {"a block of no known kind", header + '\0' + frame, GifProblem::kDamaged},
      {"an extension cut", header + "\x21\xFE\x05" "ab", GifProblem::kDamaged},
      {"a control block cut", header + "\x21\xF9\x04\x01", GifProblem::kDamaged},
      {"the image descriptor cut", header + frame.substr(0, 6), GifProblem::kDamaged},
      {"the local table cut",
       header + std::string("\x2C\0\0\0\0\x01\0\x01\0\x81", 10) + "abc", GifProblem::kDamaged},
      {"no code size", header + descriptor, GifProblem::kDamaged},
      {"code size 0", header + descriptor + '\0' + frame.substr(11), GifProblem::kDamaged},
      {"code size 9", header + descriptor + '\x09' + frame.substr(11), GifProblem::kDamaged},
      {"a frame of no width",
       header + std::string("\x2C\0\0\0\0\0\0\x01\0\0\x02\x01\x44\0", 14) + gifs::kTrailer,
       GifProblem::kDamaged},
      {"cut inside a data block", whole.substr(0, header.size() + 14), GifProblem::kDamaged},
      {"cut before the next data block",
       header + descriptor + '\x02' + gifs::Blocks(gifs::Lzw(Noise(16, 2, 4), 2), 1).substr(0, 4),
       GifProblem::kDamaged},
      {"a first code that is no colour", withCodes({{4, 3}, {6, 3}}), GifProblem::kDamaged},
      {"a code past the next free one", withCodes({{4, 3}, {0, 3}, {7, 3}}),
       GifProblem::kDamaged},
      {"a screen wider than 16384", gifs::Header(16385, 1, two) + gifs::Image(wide),
       GifProblem::kTooLarge},
      {"a lone frame taller than 16384",
       gifs::Header(1, 1, two) + gifs::Image([&] {
         gifs::Frame f = wide;
         f.height = 16385;
         return f;
       }()),
       GifProblem::kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    EXPECT_EQ(DecodeGif(c.file, image), c.problem);
    EXPECT_TRUE(image.pixels.empty());
  }
  Image sound;
  EXPECT_EQ(DecodeGif(whole, sound), GifProblem::kNone) << "the cases are cut from a sound file";
}

TEST(GifDecoder, NamesItsProblemsAsTheLoaderShowsThem) {
  EXPECT_EQ(pictures::Describe(GifProblem::kNotAGif), u"it is not a picture");
  EXPECT_EQ(pictures::Describe(GifProblem::kDamaged), u"it is damaged");
  EXPECT_EQ(pictures::Describe(GifProblem::kTooLarge), u"it is too large");
  EXPECT_EQ(pictures::Describe(GifProblem::kNone), u"");
}

TEST(GifDecoder, FitsAHugeScreenRowByRowThoughItIsTooLargeToHoldWhole) {
  // 16384 x 16384 would be 1 GB as a whole image; fitted row by row it is the square.
  gifs::Frame dot = Whole(1, 1, {1});
  const std::string file = gifs::Header(16384, 16384, {kRed, kGreen}) + gifs::Image(dot) +
                           gifs::kTrailer;
  Image image;
  EXPECT_EQ(DecodeGif(file, image), GifProblem::kTooLarge);
  platform::Picture picture;
  ASSERT_EQ(pictures::LoadGif(file, 22, 1.0, picture), GifProblem::kNone);
  EXPECT_EQ(picture.side, 22);
  EXPECT_EQ(picture.pixels, Pixels(22 * 22, 0)) << "one pixel in 745 x 745 fades away";
}


// --- animations: the frames composed as a viewer plays them, the face picked -------------

// Pixels as letters, by index of a table of eight: '.' is index 7, which the frames below
// make transparent unless they say otherwise; opaque, index 7 is black ('K').
constexpr char kLetters[] = "RGBWYCMK";
const std::vector<std::uint32_t> kEight{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                        0xFFFF00, 0x00FFFF, 0xFF00FF, 0x000000};

struct Shot {
  int left = 0, top = 0;
  std::vector<std::string> rows;
  int disposal = 0;
  char clear = '.';          // the letter made transparent; 0: no control block at all
  bool local = false;        // its own table: the eight colours in reverse order
  bool interlaced = false;
};

std::uint8_t Index(char letter, bool local) {
  const int i = letter == '.' ? 7 : static_cast<int>(std::string(kLetters).find(letter));
  return static_cast<std::uint8_t>(local ? 7 - i : i);
}

std::string Shots(const std::vector<Shot>& shots) {
  std::string out;
  for (const Shot& s : shots) {
    gifs::Frame f;
    f.left = s.left;
    f.top = s.top;
    f.height = static_cast<int>(s.rows.size());
    f.width = static_cast<int>(s.rows[0].size());
    for (const std::string& row : s.rows)
      for (char c : row) f.indices.push_back(Index(c, s.local));
    if (s.local) f.local.assign(kEight.rbegin(), kEight.rend());
    f.interlaced = s.interlaced;
    if (s.clear) out += gifs::Control(Index(s.clear, s.local), s.disposal);
    out += gifs::Image(f);
  }
  return out;
}

std::string Animation(int width, int height, const std::vector<Shot>& shots) {
  return gifs::Header(width, height, kEight) + Shots(shots) + gifs::kTrailer;
}

// The picture in letters, rows ended by '/'; '.' transparent, '?' a colour not in the table.
std::string Letters(const Image& image) {
  std::string out;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      char c = p == 0 ? '.' : '?';
      for (int i = 0; i < 8; ++i)
        if (p == (0xFF000000u | kEight[i])) c = kLetters[i];
      out += c;
    }
    out += '/';
  }
  return out;
}

std::vector<std::string> Rows(int width, int height, char letter) {
  return std::vector<std::string>(height, std::string(width, letter));
}

TEST(GifDecoder, ShowsTheFirstComposedFrameThatShowsThePicture) {
  // A dot in two corners, a patch over one of them disposed of as the case says, then the
  // face drawn across the middle: the corner shows what the disposal left.
  auto disposed = [](int disposal) {
    return Animation(4, 4, {{0, 0, {"R...", "....", "....", "...R"}},
                            {3, 3, {"B"}, disposal},
                            {0, 1, Rows(4, 2, 'G')}});
  };
  const struct {
    const char* name;
    std::string gif;
    const char* want;
  } cases[] = {
      {"a blank first frame", Animation(3, 3, {{0, 0, Rows(3, 3, '.')},
                                              {0, 0, {"RRR", "RGR", "RRR"}}}),
       "RRR/RGR/RRR/"},
      {"a 1x1 first frame, the face drawn around it",
       Animation(3, 3, {{1, 1, {"R"}}, {0, 0, {"GGG", "G.G", "GGG"}}}), "GGG/GRG/GGG/"},
      {"patches that make the picture together",
       Animation(3, 3, {{0, 0, {"R"}}, {1, 0, {"GG"}}, {0, 1, Rows(3, 2, 'B')}}),
       "RGG/BBB/BBB/"},
      {"a first frame that shows the picture is the face, though more follows",
       Animation(3, 3, {{0, 0, {"RRR", "R.R", "RRR"}}, {0, 0, Rows(3, 3, 'G')}}),
       "RRR/R.R/RRR/"},
      {"not said: the patch stays", disposed(0), "R.../GGGG/GGGG/...B/"},
      {"kept: the patch stays", disposed(1), "R.../GGGG/GGGG/...B/"},
      {"to the background: the patch's place cleared", disposed(2), "R.../GGGG/GGGG/..../"},
      {"to the previous: what was under the patch", disposed(3), "R.../GGGG/GGGG/...R/"},
      {"a disposal no one defined leaves the patch", disposed(5), "R.../GGGG/GGGG/...B/"},
      {"an earlier frame that reaches half of the largest wins over it",
       Animation(10, 1, {{0, 0, {"RRRR......"}, 2}, {0, 0, {"..GGGGGG.."}}}), "RRRR....../"},
      {"a frame partly outside the screen is cut off at its edge",
       Animation(3, 3, {{0, 0, {"R"}}, {1, 1, Rows(3, 3, 'G')}}), "R../.GG/.GG/"},
      {"each frame its own transparent index",
       Animation(4, 1, {{0, 0, {"R..."}}, {0, 0, {"GRGG"}, 0, 'R'}}), "G.GG/"},
      {"a control block counts for one frame: the next has none, so nothing is clear",
       Animation(4, 1, {{0, 0, {"R..."}}, {0, 0, {"GG.."}, 0, 0}}), "GGKK/"},
      {"a later frame interlaced, with a table of its own",
       Animation(2, 5, {{0, 0, Rows(2, 5, '.')},
                        {0, 0, {"RG", "BW", "YC", "MR", "GB"}, 0, '.', true, true}}),
       "RG/BW/YC/MR/GB/"},
      {"a first frame that does not fit the screen sets it; the next ones at their places",
       Animation(2, 2, {{0, 0, {"R..", "..."}}, {1, 0, Rows(2, 2, 'G')}}), "RGG/.GG/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_EQ(DecodeGif(c.gif, image), GifProblem::kNone);
    EXPECT_EQ(Letters(image), c.want);
    // The loader's one pass gives the same picture, fitted.
    platform::Picture loaded;
    ASSERT_EQ(pictures::LoadGif(c.gif, 22, 1.0, loaded), GifProblem::kNone);
    EXPECT_EQ(loaded.pixels, pictures::Fit(image, 22, 1.0).pixels);
  }
}

TEST(GifDecoder, AnAnimationBrokenOrHugeShowsWhatItCanWithinBounds) {
  // On a screen of 10 x 10: a dot, a patch of 4 rows (not yet half the screen, so what
  // follows is read), a face that fills it.
  const std::string header = gifs::Header(10, 10, kEight);
  const std::string dot = Shots({{0, 0, {"R"}}});
  const std::string patch = Shots({{0, 0, Rows(10, 4, 'G')}});
  const std::string face = Shots({{0, 0, Rows(10, 10, 'B')}});
  const std::string blank = Shots({{0, 0, {"."}}});
  auto cut = [](const std::string& frame) { return frame.substr(0, frame.size() - 5); };
  auto codeSize = [](std::string frame, char size) {
    frame[8 + 10] = size;  // after the control block and the image descriptor
    return frame;
  };
  auto many = [](int n, const std::string& frame) {
    std::string out;
    for (int i = 0; i < n; ++i) out += frame;
    return out;
  };
  gifs::Frame wide;
  wide.width = pictures::kMaxGifSide + 1;
  wide.height = 1;
  wide.indices.assign(static_cast<std::size_t>(wide.width), 1);
  gifs::Frame vast;  // more pixels than the work allowed, though its data stops at once
  vast.width = pictures::kMaxGifSide;
  vast.height = static_cast<int>(pictures::kFaceWork / vast.width + 1);
  vast.indices.assign(100, 1);
  // The top rows of the picture; the rest are clear.
  auto top = [](std::vector<std::string> rows) {
    std::string out;
    rows.resize(10, std::string(10, '.'));
    for (const std::string& row : rows) out += row + '/';
    return out;
  };
  const std::string dotShown = top({"R........."});
  const std::string patchShown = top(Rows(10, 4, 'G'));
  const struct {
    const char* name;
    std::string gif;
    std::string want;
  } cases[] = {
      {"the second frame cut: the first", header + dot + cut(face), dotShown},
      {"a frame cut after the patch: the patch, nothing of the cut frame",
       header + dot + patch + cut(face), patchShown},
      {"no trailer after a whole frame", header + dot + face, top(Rows(10, 10, 'B'))},
      {"junk where the next block should be", header + dot + patch + "\x01junk", patchShown},
      {"a frame wider than any side read ends the animation before it",
       header + dot + gifs::Image(wide) + face + gifs::kTrailer, dotShown},
      {"a frame larger than the work allowed ends the animation before it",
       header + dot + gifs::Image(vast) + face + gifs::kTrailer, dotShown},
      {"a frame of code size 0 ends the animation",
       header + dot + codeSize(face, '\0') + face + gifs::kTrailer, dotShown},
      {"only the first frames count: the face after them is not looked for",
       header + dot + many(pictures::kFaceFrames - 1, blank) + face + gifs::kTrailer, dotShown},
      {"a hundred thousand blank frames", header + many(100000, blank) + face + gifs::kTrailer,
       top({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_EQ(DecodeGif(c.gif, image), GifProblem::kNone);
    EXPECT_EQ(Letters(image), c.want);
  }
}

}  // namespace
