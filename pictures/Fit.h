// A decoded picture fitted into the square of an image list, at the screen's scale.
//
// The picture takes its own size times scale (1.0 at 96 dpi), rounded, and is scaled down
// keeping its shape when that is larger than the square; it is centred, with transparent
// margins. Every size change is an area average over premultiplied pixels, which makes a
// whole factor up repeat every pixel (crisp), a factor that is not whole blend only where
// an output pixel straddles two source pixels (the same as repeating by the next whole
// factor and averaging down), and a picture at its own size a copy, pixel for pixel.
#pragma once
#include <cstdint>
#include <vector>

#include "pictures/Image.h"
#include "platform/Picture.h"

namespace pictures {

// The size a width x height picture takes in the square of side pixels at scale, at
// least 1 x 1.
Size FitSize(int width, int height, int side, double scale);

// Fits rows as they come (RowSink), so that only the square is held, never the picture.
class Fitter final : public RowSink {
 public:
  // side >= 1; scale > 0.
  Fitter(int side, double scale);

  void Start(int width, int height) override;
  void Row(int y, int x, const std::uint32_t* pixels, int count) override;
  // The square, after Start and the rows; a blank one of side pixels without a Start.
  platform::Picture Finish();

 private:
  void CopyRow(int y, int x, const std::uint32_t* pixels, int count);
  void RepeatRow(int y, int x, const std::uint32_t* pixels, int count);
  void ShrinkRow(int y, int x, const std::uint32_t* pixels, int count);
  template <typename Sum>
  void AddRow(std::vector<Sum>& sums, int y, int low, int high);
  template <typename Sum>
  void Average(const std::vector<Sum>& sums);

  int side_;
  double scale_;
  int width_ = 0, height_ = 0;
  Size fit_;
  int left_ = 0, top_ = 0;
  int repeat_ = 0;  // the fitted size is the picture's times this whole factor (1: a copy)
  platform::Picture picture_;
  // Area averaging: channel sums weighted by overlap, for one row across and the square;
  // 32 bits hold the square's sums for any picture up to 16 million pixels.
  std::vector<std::uint32_t> across_;
  std::vector<std::uint32_t> sums32_;
  std::vector<std::uint64_t> sums64_;
};

// The whole-picture form of the same.
platform::Picture Fit(const Image& image, int side, double scale);

}  // namespace pictures
