#include "platform/Geometry.h"

namespace platform {

int PictureSide(int dpi) {
  if (dpi <= 0) dpi = 96;
  return (22 * dpi + 48) / 96;
}

Rect FitInside(const Rect& window, const Rect& work) {
  std::int32_t dx = 0, dy = 0;
  if (window.right > work.right) dx = work.right - window.right;
  if (window.left + dx < work.left) dx = work.left - window.left;
  if (window.bottom > work.bottom) dy = work.bottom - window.bottom;
  if (window.top + dy < work.top) dy = work.top - window.top;
  return {window.left + dx, window.top + dy, window.right + dx, window.bottom + dy};
}

}  // namespace platform
