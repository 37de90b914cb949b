// The controls of the palette window as the palette code drives them. Indexes are
// 1-based and 16-bit, as the toolbar and image list number their items.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace platform {

// A decoded picture, already fitted to the image list's 22 x 22 pixels.
class PictureData {
 public:
  virtual ~PictureData() = default;
};
using Picture = std::shared_ptr<const PictureData>;

class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  // Throws Error (naming the problem) when the file cannot be read or decoded.
  virtual Picture LoadPicture(const std::u16string& path) = 0;
};

class Timer {
 public:
  virtual ~Timer() = default;
  virtual bool Enabled() const = 0;
  // Enabling starts the countdown from zero; disabling stops it.
  virtual void SetEnabled(bool enabled) = 0;
  virtual std::uint32_t Interval() const = 0;
  // Takes effect for the next countdown; a running countdown restarts.
  virtual void SetInterval(std::uint32_t ms) = 0;
};

class ImageList {
 public:
  virtual ~ImageList() = default;
  virtual void Clear() = 0;
  // Appends a picture with the next index; a null picture keeps its slot blank.
  virtual void Add(const std::u16string& key, const Picture& picture) = 0;
  virtual std::int16_t Count() const = 0;
};

class Toolbar {
 public:
  virtual ~Toolbar() = default;
  virtual void SetImageList(ImageList& list) = 0;
  virtual void ClearButtons() = 0;
  // Appends a plain button and returns its index.
  virtual std::int16_t AddButton() = 0;
  virtual std::int16_t ButtonCount() const = 0;
  virtual std::u16string Description(std::int16_t index) const = 0;
  virtual void SetDescription(std::int16_t index, const std::u16string& text) = 0;
  virtual std::u16string ToolTipText(std::int16_t index) const = 0;
  virtual void SetToolTipText(std::int16_t index, const std::u16string& text) = 0;
  virtual std::int16_t Image(std::int16_t index) const = 0;
  // 0 means no picture.
  virtual void SetImage(std::int16_t index, std::int16_t image) = 0;
  // Button size in twips.
  virtual float ButtonWidth() const = 0;
  virtual float ButtonHeight() const = 0;
};

class Label {
 public:
  virtual ~Label() = default;
  virtual std::u16string Caption() const = 0;
  // Raises the label's Change event (synchronously) only when the text differs.
  virtual void SetCaption(const std::u16string& text) = 0;
};

class MenuItem {
 public:
  virtual ~MenuItem() = default;
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

}  // namespace platform
