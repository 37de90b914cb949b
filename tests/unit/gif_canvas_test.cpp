// Frames drawn one over another on the logical screen, and the frame picked as the face.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/Canvas.h"

namespace {

using pictures::Canvas;
using pictures::Disposal;
using pictures::Rect;

// Pixels as letters: '.' transparent, any other letter an opaque colour of its own.
std::uint32_t Colour(char c) { return c == '.' ? 0 : 0xFF000000u | static_cast<std::uint8_t>(c); }

std::string Letters(const Canvas& canvas) {
  std::string out;
  const auto& image = canvas.image();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      out += p == 0 ? '.' : static_cast<char>(p & 0xFF);
    }
    out += '/';
  }
  return out;
}

struct Frame {
  Rect place;
  Disposal disposal;
  std::vector<std::string> rows;  // place.width letters each
};

// Draws the frame's rows as the decoder does, one run per row at the frame's place.
void Draw(Canvas& canvas, const Frame& f) {
  canvas.Begin(f.place, f.disposal);
  for (int y = 0; y < f.place.height; ++y) {
    std::vector<std::uint32_t> run;
    for (char c : f.rows[y]) run.push_back(Colour(c));
    canvas.Draw(f.place.top + y, f.place.left, run.data(), static_cast<int>(run.size()));
  }
}

std::int64_t Count(const Canvas& canvas) {
  std::int64_t n = 0;
  for (std::uint32_t p : canvas.image().pixels) n += p != 0;
  return n;
}

TEST(GifCanvas, DrawsFramesAsTheirDisposalSays) {
  const Frame base{{0, 0, 3, 3}, Disposal::kNone, {"aaa", "a.a", "aaa"}};
  auto patch = [](Disposal d) { return Frame{{1, 1, 2, 2}, d, {"bb", ".b"}}; };
  const Frame next{{0, 0, 1, 1}, Disposal::kNone, {"c"}};
  const struct {
    const char* name;
    std::vector<Frame> frames;
    const char* want;  // rows, each ended by '/'
  } cases[] = {
      {"one frame", {base}, "aaa/a.a/aaa/"},
      {"transparent pixels of a later frame show what is below", {base, patch(Disposal::kNone)},
       "aaa/abb/aab/"},
      {"unsaid: the frame stays", {base, patch(Disposal::kNone), next}, "caa/abb/aab/"},
      {"kept: the frame stays", {base, patch(Disposal::kKeep), next}, "caa/abb/aab/"},
      {"background: the frame's place cleared, though it was drawn over",
       {base, patch(Disposal::kBackground), next}, "caa/a../a../"},
      {"previous: the frame's place as it was before", {base, patch(Disposal::kPrevious), next},
       "caa/a.a/aaa/"},
      {"previous on the first frame: clear again",
       {{{0, 0, 3, 3}, Disposal::kPrevious, {"aaa", "a.a", "aaa"}}, next}, "c../.../.../"},
      {"previous after previous goes back to the last kept screen",
       {base, patch(Disposal::kPrevious), {{0, 0, 2, 1}, Disposal::kPrevious, {"dd"}}, next},
       "caa/a.a/aaa/"},
      {"the disposal of the last frame waits for a next one", {base, patch(Disposal::kBackground)},
       "aaa/abb/aab/"},
      {"a frame partly outside the screen is cut off there",
       {base, {{2, 1, 3, 3}, Disposal::kBackground, {"xyz", "xyz", "xyz"}}}, "aaa/a.x/aax/"},
      {"cleared after it, only its part inside the screen goes",
       {base, {{2, 1, 3, 3}, Disposal::kBackground, {"xyz", "xyz", "xyz"}}, next},
       "caa/a../aa./"},
      {"a frame wholly outside the screen draws nothing and clears nothing",
       {base, {{3, 0, 2, 2}, Disposal::kBackground, {"xx", "xx"}}, next}, "caa/a.a/aaa/"},
      {"a frame at the largest offset", {base, {{65535, 65535, 65535, 65535}, Disposal::kNone,
                                               {}}},
       "aaa/a.a/aaa/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(3, 3);
    for (const Frame& f : c.frames) {
      if (f.rows.empty()) {
        canvas.Begin(f.place, f.disposal);  // too large to spell out: a row at its top only
        const std::vector<std::uint32_t> run(8, Colour('x'));
        canvas.Draw(f.place.top, f.place.left, run.data(), 8);
        continue;
      }
      Draw(canvas, f);
    }
    EXPECT_EQ(Letters(canvas), c.want);
    EXPECT_EQ(canvas.Visible(), Count(canvas)) << "the visible area follows every change";
  }
}

TEST(GifCanvas, DropsRunsOutsideTheFramesPlace) {
  // A frame cut by the screen gets whole rows from the decoder, off the screen's edges too.
  Canvas canvas(4, 2);
  canvas.Begin({-2, -1, 8, 3}, Disposal::kNone);
  const std::vector<std::uint32_t> row(8, Colour('r'));
  for (int y = -1; y < 2; ++y) canvas.Draw(y, -2, row.data(), 8);
  EXPECT_EQ(Letters(canvas), "rrrr/rrrr/");
  canvas.Begin({1, 0, 2, 1}, Disposal::kNone);
  const std::vector<std::uint32_t> g(4, Colour('g'));
  canvas.Draw(0, 0, g.data(), 4);  // wider than the frame: only its place is drawn
  canvas.Draw(1, 1, g.data(), 2);  // a row the frame does not have
  EXPECT_EQ(Letters(canvas), "rggr/rrrr/");
  EXPECT_EQ(canvas.Visible(), 8);
}

TEST(GifCanvas, PicksTheFirstFrameThatShowsHalfTheLargestArea) {
  const struct {
    std::vector<std::int64_t> visible;
    std::size_t face;
    bool settledIn100;  // on a screen of 100 pixels, whatever frames follow
  } cases[] = {
      {{}, 0, false},
      {{0}, 0, false},
      {{0, 0, 0}, 0, false},
      {{80}, 0, true},
      {{50, 100}, 0, true},             // exactly half
      {{49, 98}, 0, false},             // half of 98, but a later 100 would leave it below
      {{0, 1, 60, 100}, 2, true},       // blank, a dot, then the face
      {{10, 30, 25, 40}, 1, false},
      {{49, 100}, 1, true},
      {{40, 60, 30}, 0, false},         // a later, larger frame does not push out an earlier one
      {{5, 100, 100}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.visible));
    EXPECT_EQ(pictures::FaceFrame(c.visible), c.face);
    EXPECT_EQ(pictures::FaceSettled(c.visible, 100), c.settledIn100);
  }
}

TEST(GifCanvas, ReadsTheDisposalField) {
  const Disposal want[] = {Disposal::kNone,     Disposal::kKeep, Disposal::kBackground,
                           Disposal::kPrevious, Disposal::kNone, Disposal::kNone,
                           Disposal::kNone,     Disposal::kNone};
  for (int d = 0; d < 8; ++d) {
    SCOPED_TRACE(d);
    // The other bits (transparency, user input, reserved) do not matter.
    EXPECT_EQ(pictures::DisposalFromFlags(static_cast<std::uint8_t>(d << 2)), want[d]);
    EXPECT_EQ(pictures::DisposalFromFlags(static_cast<std::uint8_t>(d << 2 | 0xE3)), want[d]);
  }
}

}  // namespace
