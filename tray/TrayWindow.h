// The tray form's hidden window: the shell's callbacks come to it, and it shows the
// popup menu.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace tray {

// One item of the tray popup, by its position in the item list.
struct TrayMenuItem {
  std::u16string caption;  // "-" draws a separator
  bool visible = true;
  bool enabled = true;
};

// What the hidden tray window reports to its form.
class TrayWindowEvents {
 public:
  virtual ~TrayWindowEvents() = default;
  // WM_MOUSEMOVE reached the window; x in pixels. The window is never shown, so every
  // one comes from the shell and x is the notification code.
  virtual void TrayWindow_MouseMove(std::int32_t x) = 0;
  // The shell's "TaskbarCreated" message: the notification area was made anew.
  virtual void TrayWindow_TaskbarCreated() = 0;
  // The window's timer (SetTimer) is due.
  virtual void TrayWindow_Timer() = 0;
  // WM_CLOSE reached the window (from outside: it is never shown). It stays.
  virtual void TrayWindow_CloseRequest() = 0;
};

// The hidden top-level window "Sys Tray Interface".
class TrayWindow {
 public:
  virtual ~TrayWindow() = default;
  virtual platform::Handle hWnd() const = 0;
  // The handle of the window's own icon; constant for the window's life.
  virtual platform::Handle IconHandle() const = 0;
  virtual void SetForegroundWindow() = 0;
  // Pops the visible items up at the mouse position, left aligned, chosen with the left
  // button; runs the menu loop and returns the chosen item's position, or -1 when the
  // menu was dismissed. defaultIndex -1 draws no bold item.
  virtual std::int32_t TrackPopupMenu(const std::vector<TrayMenuItem>& items,
                                      std::int32_t defaultIndex) = 0;
  // Posts WM_NULL to the window, so that the next click away closes a later menu.
  virtual void PostNullMessage() = 0;
  // Starts the window's one timer, due every ms milliseconds from now; 0 stops it.
  // Destroying the window stops it too.
  virtual void SetTimer(std::uint32_t ms) = 0;
  // Idempotent; safe from inside one of the window's own events.
  virtual void Destroy() = 0;
};

class TrayWindowFactory {
 public:
  virtual ~TrayWindowFactory() = default;
  // Creates the hidden window; its events go to the given form until it is destroyed.
  virtual std::unique_ptr<TrayWindow> Create(TrayWindowEvents& events) = 0;
};

}  // namespace tray
