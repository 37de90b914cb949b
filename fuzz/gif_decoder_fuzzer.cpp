// The GIF decoder and the fit on any bytes. It must never crash, must need no more memory
// while decoding than a row of the file and the square (an animation: and its canvas
// twice over, for a frame that is put back), must give the square it was asked
// for in valid premultiplied pixels, and must fit row by row exactly what the whole
// decoded picture fits to, which for small pictures is the area average by its definition.
//
// Input: byte 0 picks the square's side (1..64), byte 1 the screen's scale; the rest is
// the file.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "pictures/Fit.h"
#include "pictures/GifDecoder.h"

namespace {

constexpr double kScales[] = {1.0, 1.25, 1.5, 2.0, 0.75, 3.0, 0.5, 1.1};

// Forwards to the fitter, noting the picture's size and the most heap in use on the way.
class Watch final : public pictures::RowSink {
 public:
  Watch(pictures::Fitter& fitter, std::size_t heap) : peak(heap), fitter_(fitter) {}
  void Start(int width, int height) override {
    FUZZ_CHECK(!started_);
    FUZZ_CHECK(width >= 1 && width <= pictures::kMaxGifSide);
    FUZZ_CHECK(height >= 1 && height <= pictures::kMaxGifSide);
    started_ = true;
    width_ = width;
    height_ = height;
    fitter_.Start(width, height);
    Note();
  }
  void Row(int y, int x, const std::uint32_t* pixels, int count) override {
    FUZZ_CHECK(started_);
    FUZZ_CHECK(y >= 0 && y < height_ && x >= 0 && count >= 1 && x + count <= width_);
    fitter_.Row(y, x, pixels, count);
    Note();
  }
  void Note() {
    const std::size_t now = fuzz::HeapInUse();
    if (now > peak) peak = now;
  }

  std::size_t peak;
  bool started_ = false;
  int width_ = 0, height_ = 0;

 private:
  pictures::Fitter& fitter_;
};

// The fit by its definition, slowly: each fitted pixel the overlap-weighted mean of the
// source pixels under it, rounded half up, centred in the square.
platform::Picture Reference(const pictures::Image& image, int side, double scale) {
  const pictures::Size fit = pictures::FitSize(image.width, image.height, side, scale);
  const std::int64_t w = image.width, h = image.height, fw = fit.width, fh = fit.height;
  // Source pixel i spans [i * fw, (i + 1) * fw), fitted pixel j [j * w, (j + 1) * w).
  auto overlap = [](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    return std::max<std::int64_t>(0, std::min(b, d) - std::max(a, c));
  };
  platform::Picture out{side, std::vector<std::uint32_t>(static_cast<std::size_t>(side) * side)};
  for (std::int64_t r = 0; r < fh; ++r)
    for (std::int64_t j = 0; j < fw; ++j) {
      std::uint64_t sum[4] = {};
      for (std::int64_t y = 0; y < h; ++y) {
        const std::int64_t wy = overlap(y * fh, (y + 1) * fh, r * h, (r + 1) * h);
        for (std::int64_t i = 0; wy && i < w; ++i) {
          const std::int64_t wx = overlap(i * fw, (i + 1) * fw, j * w, (j + 1) * w);
          const std::uint32_t p = image.pixels[y * w + i];
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c) & 0xFF) * wx * wy;
        }
      }
      std::uint32_t p = 0;
      for (int c = 0; c < 4; ++c)
        p |= static_cast<std::uint32_t>((sum[c] + w * h / 2) / (w * h)) << (8 * c);
      out.pixels[((side - fh) / 2 + r) * side + (side - fw) / 2 + j] = p;
    }
  return out;
}

void CheckSquare(const platform::Picture& picture, int side) {
  FUZZ_CHECK(picture.side == side);
  FUZZ_CHECK(picture.pixels.size() == static_cast<std::size_t>(side) * side);
  for (std::uint32_t p : picture.pixels) {
    const std::uint32_t a = p >> 24;
    FUZZ_CHECK((p & 0xFF) <= a && (p >> 8 & 0xFF) <= a && (p >> 16 & 0xFF) <= a);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int side = 1 + data[0] % 64;
  const double scale = kScales[data[1] % 8];
  const std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::size_t before = fuzz::HeapInUse();
  pictures::Fitter fitter(side, scale);
  Watch watch(fitter, before);
  const pictures::GifProblem problem = pictures::DecodeGif(file, watch);
  // The square's sums (64 x 64 x 4 channels x 8 bytes), a row of at most 16384 pixels,
  // the code tables: well under half a megabyte, whatever the file says; an animation's
  // canvas and what lies under a frame to be put back, 4 bytes a pixel each.
  const std::int64_t pixels = std::int64_t{watch.width_} * watch.height_;
  const std::size_t canvas = pixels <= pictures::kMaxComposedPixels ? 8 * pixels : 0;
  FUZZ_CHECK(watch.peak - before < 512 * 1024 + canvas);
  if (problem != pictures::GifProblem::kNone) {
    FUZZ_CHECK(!pictures::Describe(problem).empty());
    return 0;
  }
  FUZZ_CHECK(watch.started_);
  const platform::Picture rows = fitter.Finish();
  CheckSquare(rows, side);

  platform::Picture loaded;
  FUZZ_CHECK(pictures::LoadGif(file, side, scale, loaded) == pictures::GifProblem::kNone);
  FUZZ_CHECK(loaded.pixels == rows.pixels);

  // The whole picture, where it is small enough to be worth the time.
  if (static_cast<std::int64_t>(watch.width_) * watch.height_ <= 1 << 20) {
    pictures::Image image;
    FUZZ_CHECK(pictures::DecodeGif(file, image) == pictures::GifProblem::kNone);
    FUZZ_CHECK(image.width == watch.width_ && image.height == watch.height_);
    FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height);
    FUZZ_CHECK(pictures::Fit(image, side, scale).pixels == rows.pixels);
    if (image.width <= 24 && image.height <= 24)
      FUZZ_CHECK(Reference(image, side, scale).pixels == rows.pixels);
  }
  return 0;
}
