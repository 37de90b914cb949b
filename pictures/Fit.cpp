#include "pictures/Fit.h"

#include <algorithm>
#include <cmath>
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
  copy_ = fit_.width == width && fit_.height == height;
  if (!copy_) {
    across_.assign(static_cast<std::size_t>(fit_.width) * 4, 0);
    sums_.assign(static_cast<std::size_t>(fit_.width) * fit_.height * 4, 0);
  }
}

// In the units used here a source column is fit_.width wide and a fitted column width_
// wide (rows alike), so every overlap is a whole number and the sums are exact.
void Fitter::Row(int y, int x, const std::uint32_t* pixels, int count) {
  if (copy_) {
    std::memcpy(picture_.pixels.data() + static_cast<std::size_t>(top_ + y) * side_ + left_ + x,
                pixels, static_cast<std::size_t>(count) * 4);
    return;
  }
  const std::int64_t fw = fit_.width, fh = fit_.height;
  std::int64_t low = fw, high = -1;  // the fitted columns this row reached
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    if (p == 0) continue;  // transparent adds nothing
    std::int64_t pos = (x + i) * fw;
    const std::int64_t end = pos + fw;
    std::int64_t j = pos / width_;
    low = std::min(low, j);
    for (; pos < end; ++j) {
      const std::int64_t segment = std::min(end, (j + 1) * width_);
      const auto weight = static_cast<std::uint32_t>(segment - pos);
      std::uint32_t* to = &across_[static_cast<std::size_t>(j) * 4];
      to[0] += (p & 0xFF) * weight;
      to[1] += (p >> 8 & 0xFF) * weight;
      to[2] += (p >> 16 & 0xFF) * weight;
      to[3] += (p >> 24) * weight;
      pos = segment;
    }
    high = std::max(high, j - 1);
  }
  if (high < low) return;

  std::int64_t pos = static_cast<std::int64_t>(y) * fh;
  const std::int64_t end = pos + fh;
  for (std::int64_t r = pos / height_; pos < end; ++r) {
    const std::int64_t segment = std::min(end, (r + 1) * height_);
    const auto weight = static_cast<std::uint64_t>(segment - pos);
    std::uint64_t* to = &sums_[static_cast<std::size_t>(r * fw) * 4];
    for (std::int64_t k = low * 4; k < (high + 1) * 4; ++k) to[k] += across_[k] * weight;
    pos = segment;
  }
  std::fill(across_.begin() + low * 4, across_.begin() + (high + 1) * 4, 0);
}

platform::Picture Fitter::Finish() {
  if (!copy_ && width_ > 0) {
    const std::uint64_t area = static_cast<std::uint64_t>(width_) * height_;
    for (int r = 0; r < fit_.height; ++r) {
      std::uint32_t* to = picture_.pixels.data() + static_cast<std::size_t>(top_ + r) * side_ + left_;
      const std::uint64_t* from = &sums_[static_cast<std::size_t>(r) * fit_.width * 4];
      for (int j = 0; j < fit_.width; ++j, from += 4) {
        std::uint32_t p = 0;
        for (int c = 0; c < 4; ++c)
          p |= static_cast<std::uint32_t>((from[c] + area / 2) / area) << (8 * c);
        to[j] = p;
      }
    }
  }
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
