// The smiley toolbar as assistive technology reads it. Wine has no accessible proxy for
// a toolbar, and Windows' proxy names a button by its text or tooltip, which ours do not
// have: so the toolbar answers WM_GETOBJECT with an object of our own, whose children
// are the smileys (push buttons named by their descriptions, with the default action
// "Press"). Everything else about the toolbar comes from the system's standard object.
#pragma once
#include <windows.h>

#include <string>

#include "win32/Handles.h"

namespace win32 {

// What the object asks of the toolbar, one smiley at a time; children are the 1-based
// smiley indexes.
class AccessibleButtons {
 public:
  virtual ~AccessibleButtons() = default;
  virtual long AccessibleCount() const = 0;
  virtual std::u16string AccessibleName(long child) const = 0;
  // The button's rectangle on the screen; false when it has none.
  virtual bool AccessibleRect(long child, RECT& screen) const = 0;
  // The button at a point of the screen, 0 for none.
  virtual long AccessibleAt(POINT screen) const = 0;
  // Clicks it once the caller has had its answer: a screen reader's call must not wait
  // for the keys to be typed.
  virtual void AccessiblePress(long child) = 0;
};

class ButtonsObject;

// Answers WM_GETOBJECT for the client area of hwnd. Clients may hold the object after the
// window is gone: from then on it answers that it is disconnected.
class ToolbarAccessible {
 public:
  ToolbarAccessible(HWND hwnd, AccessibleButtons& buttons);
  ~ToolbarAccessible();
  ToolbarAccessible(const ToolbarAccessible&) = delete;
  ToolbarAccessible& operator=(const ToolbarAccessible&) = delete;

  // The message's answer: 0 for other objects, and where the system has no oleacc.
  LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);

 private:
  HWND hwnd_;
  AccessibleButtons& buttons_;
  ComApartment com_;  // before the object, so that it goes after it
  ComPtr<ButtonsObject> object_;
};

}  // namespace win32
