#include "pictures/Fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pictures {

namespace {

// The picture's size times scale, as the screen shows it: rounded, at least a pixel.
std::uint64_t Scaled(int length, double scale) {
  if (scale == 1.0) return static_cast<std::uint64_t>(length);
  const double v = std::floor(length * scale + 0.5);
  return static_cast<std::uint64_t>(std::clamp(v, 1.0, 1073741824.0));
}

}  // namespace

Size FitSize(int width, int height, int side, double scale) {
  const std::uint64_t w = Scaled(width, scale), h = Scaled(height, scale);
  const std::uint64_t s = static_cast<std::uint64_t>(side);
  std::uint64_t fw, fh;
  if (w <= s && h <= s) {
    fw = w;
    fh = h;
  } else if (w >= h) {
    fw = s;
    fh = (h * s + w / 2) / w;
  } else {
    fh = s;
    fw = (w * s + h / 2) / h;
  }
  return {static_cast<int>(std::max<std::uint64_t>(fw, 1)),
          static_cast<int>(std::max<std::uint64_t>(fh, 1))};
}

Fitter::Fitter(int side, double scale)
    : side_(std::max(side, 1)), scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0) {
  picture_.side = side_;
  picture_.pixels.assign(static_cast<std::size_t>(side_) * side_, 0);
}

void Fitter::Start(int width, int height) {
  width_ = width;
  height_ = height;
  fit_ = FitSize(width, height, side_, scale_);
  left_ = (side_ - fit_.width) / 2;
  top_ = (side_ - fit_.height) / 2;
  // A whole factor is what the averaging would give too, only faster.
  const int k = fit_.width / width;
  repeat_ = k >= 1 && fit_.width == width * k && fit_.height == height * k ? k : 0;
  if (repeat_) return;
  across_.assign(static_cast<std::size_t>(fit_.width) * 4, 0);
  const std::size_t n = static_cast<std::size_t>(fit_.width) * fit_.height * 4;
  const std::uint64_t area = static_cast<std::uint64_t>(width) * height;
  if (255 * area + area / 2 <= UINT32_MAX)
    sums32_.assign(n, 0);
  else
    sums64_.assign(n, 0);
}

void Fitter::Row(int y, int x, const std::uint32_t* pixels, int count) {
  if (repeat_ == 1)
    CopyRow(y, x, pixels, count);
  else if (repeat_)
    RepeatRow(y, x, pixels, count);
  else
    ShrinkRow(y, x, pixels, count);
}

void Fitter::CopyRow(int y, int x, const std::uint32_t* pixels, int count) {
  std::memcpy(picture_.pixels.data() + static_cast<std::size_t>(top_ + y) * side_ + left_ + x,
              pixels, static_cast<std::size_t>(count) * 4);
}

// Each pixel becomes a repeat_ by repeat_ block.
void Fitter::RepeatRow(int y, int x, const std::uint32_t* pixels, int count) {
  std::uint32_t* first =
      picture_.pixels.data() + static_cast<std::size_t>(top_ + y * repeat_) * side_ + left_ +
      static_cast<std::size_t>(x) * repeat_;
  for (int i = 0; i < count; ++i)
    for (int r = 0; r < repeat_; ++r) first[i * repeat_ + r] = pixels[i];
  for (int r = 1; r < repeat_; ++r)
    std::memcpy(first + static_cast<std::size_t>(r) * side_, first,
                static_cast<std::size_t>(count) * repeat_ * 4);
}

// The row's weighted sums across, then into the fitted rows it overlaps.
// In the units used here a source column is fit_.width wide and a fitted column width_
// wide (rows alike), so every overlap is a whole number and the sums are exact. Positions
// only ever grow by additions: no division per pixel, which a 32-bit build pays dearly.
void Fitter::ShrinkRow(int y, int x, const std::uint32_t* pixels, int count) {
  const std::uint32_t fw = static_cast<std::uint32_t>(fit_.width);
  const std::uint32_t w = static_cast<std::uint32_t>(width_);
  std::uint64_t pos = static_cast<std::uint64_t>(x) * fw;
  std::uint32_t j = static_cast<std::uint32_t>(pos / w);
  std::uint64_t boundary = static_cast<std::uint64_t>(j + 1) * w;
  int low = fit_.width, high = -1;  // the fitted columns this row reached
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    const std::uint64_t end = pos + fw;
    while (pos < end) {
      const std::uint64_t segment = end < boundary ? end : boundary;
      if (p != 0) {  // transparent adds nothing
        const auto weight = static_cast<std::uint32_t>(segment - pos);
        std::uint32_t* to = &across_[static_cast<std::size_t>(j) * 4];
        to[0] += (p & 0xFF) * weight;
        to[1] += (p >> 8 & 0xFF) * weight;
        to[2] += (p >> 16 & 0xFF) * weight;
        to[3] += (p >> 24) * weight;
        low = std::min(low, static_cast<int>(j));
        high = std::max(high, static_cast<int>(j));
      }
      pos = segment;
      if (pos == boundary) {
        ++j;
        boundary += w;
      }
    }
  }
  if (high < low) return;
  if (!sums32_.empty())
    AddRow(sums32_, y, low, high);
  else
    AddRow(sums64_, y, low, high);
  std::fill(across_.begin() + low * 4, across_.begin() + (high + 1) * 4, 0);
}

template <typename Sum>
void Fitter::AddRow(std::vector<Sum>& sums, int y, int low, int high) {
  const std::uint32_t fh = static_cast<std::uint32_t>(fit_.height);
  const std::uint32_t h = static_cast<std::uint32_t>(height_);
  std::uint64_t pos = static_cast<std::uint64_t>(y) * fh;
  const std::uint64_t end = pos + fh;
  std::uint32_t r = static_cast<std::uint32_t>(pos / h);
  for (std::uint64_t boundary = static_cast<std::uint64_t>(r + 1) * h; pos < end;
       ++r, boundary += h) {
    const std::uint64_t segment = end < boundary ? end : boundary;
    const auto weight = static_cast<Sum>(segment - pos);
    Sum* to = &sums[static_cast<std::size_t>(r) * fit_.width * 4];
    for (int k = low * 4; k < (high + 1) * 4; ++k) to[k] += across_[k] * weight;
    pos = segment;
  }
}

// Each sum over the area (width_ x height_ units), rounded half up.
template <typename Sum>
void Fitter::Average(const std::vector<Sum>& sums) {
  const std::uint64_t area = static_cast<std::uint64_t>(width_) * height_;
  // The quotient by a multiplication, set right where it is one off.
  const std::uint64_t reciprocal = (std::uint64_t{1} << 32) / area;
  const double inverse = 1.0 / static_cast<double>(area);
  auto divide = [&](Sum sum) -> std::uint32_t {
    const Sum n = sum + static_cast<Sum>(area / 2);
    Sum q;
    if constexpr (sizeof(Sum) == 4)
      q = static_cast<Sum>((static_cast<std::uint64_t>(n) * reciprocal) >> 32);
    else  // sums below 2^37, exact as doubles
      q = static_cast<Sum>(static_cast<double>(n) * inverse);
    if (q * area > n)
      --q;
    else if (n - q * area >= area)
      ++q;
    return static_cast<std::uint32_t>(q);
  };
  for (int r = 0; r < fit_.height; ++r) {
    std::uint32_t* to = picture_.pixels.data() + static_cast<std::size_t>(top_ + r) * side_ + left_;
    const Sum* from = &sums[static_cast<std::size_t>(r) * fit_.width * 4];
    for (int j = 0; j < fit_.width; ++j, from += 4) {
      if (from[3] == 0) continue;  // no alpha, no colour: it stays transparent
      to[j] = divide(from[0]) | divide(from[1]) << 8 | divide(from[2]) << 16 |
              divide(from[3]) << 24;
    }
  }
}

platform::Picture Fitter::Finish() {
  if (!sums32_.empty())
    Average(sums32_);
  else if (!sums64_.empty())
    Average(sums64_);
  return std::move(picture_);
}

platform::Picture Fit(const Image& image, int side, double scale) {
  Fitter fitter(side, scale);
  if (image.width > 0 && image.height > 0) {
    fitter.Start(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
      fitter.Row(y, 0, image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                 image.width);
  }
  return fitter.Finish();
}

}  // namespace pictures
