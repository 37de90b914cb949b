// Twips and mouse arguments for the palette's controls.
#pragma once
#include <windows.h>
#include <windowsx.h>

#include <cstdint>

#include "win32/Handles.h"

namespace win32 {

// Sent when the window moves to a monitor of another resolution (Windows 8.1 on); newer
// than the headers' Windows XP.
constexpr UINT kWmDpiChanged = 0x02E0;

// The screen resolution; places and mouse coordinates are in twips (1/1440 inch).
struct Dpi {
  int x = 96;
  int y = 96;

  static Dpi OfScreen() {
    Dpi dpi;
    if (const WindowDC screen{}) {
      dpi.x = GetDeviceCaps(screen.get(), LOGPIXELSX);
      dpi.y = GetDeviceCaps(screen.get(), LOGPIXELSY);
    }
    if (dpi.x <= 0) dpi.x = 96;
    if (dpi.y <= 0) dpi.y = 96;
    return dpi;
  }
  int PixelsX(int twips) const { return MulDiv(twips, x, 1440); }
  int PixelsY(int twips) const { return MulDiv(twips, y, 1440); }
  float TwipsX(int pixels) const { return static_cast<float>(pixels) * 1440.0f / x; }
  float TwipsY(int pixels) const { return static_cast<float>(pixels) * 1440.0f / y; }
};

// Button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; x, y in twips.
struct MouseArgs {
  std::int16_t button = 0;
  std::int16_t shift = 0;
  float x = 0;
  float y = 0;
};

// Shift and Ctrl come with the message; Alt must be asked for (a call to the system).
inline std::int16_t ShiftState(WPARAM keys, bool askAlt) {
  std::int16_t shift = 0;
  if (keys & MK_SHIFT) shift |= 1;
  if (keys & MK_CONTROL) shift |= 2;
  if (askAlt && GetKeyState(VK_MENU) < 0) shift |= 4;
  return shift;
}

inline MouseArgs MouseArgsAt(std::int16_t button, WPARAM keys, LPARAM lParam, const Dpi& dpi,
                             bool askAlt = true) {
  return {button, ShiftState(keys, askAlt), dpi.TwipsX(GET_X_LPARAM(lParam)),
          dpi.TwipsY(GET_Y_LPARAM(lParam))};
}

// A move reports the buttons held, and Shift and Ctrl: moves come by the hundred a
// second, and asking for Alt on each would cost a call to the system every time, for
// handlers that never look at it.
inline MouseArgs MouseMoveArgs(WPARAM keys, LPARAM lParam, const Dpi& dpi) {
  std::int16_t held = 0;
  if (keys & MK_LBUTTON) held |= 1;
  if (keys & MK_RBUTTON) held |= 2;
  if (keys & MK_MBUTTON) held |= 4;
  return MouseArgsAt(held, keys, lParam, dpi, false);
}

// A button-down (or the second press of a double click) reports the button pressed; 0 for
// any other message.
inline std::int16_t PressedButton(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return 4;
    default:
      return 0;
  }
}

// A button-up reports the button released; 0 for any other message.
inline std::int16_t ReleasedButton(UINT message) {
  switch (message) {
    case WM_LBUTTONUP:
      return 1;
    case WM_RBUTTONUP:
      return 2;
    case WM_MBUTTONUP:
      return 4;
    default:
      return 0;
  }
}

}  // namespace win32
