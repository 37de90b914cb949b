/*
 * Pairs a native common-controls toolbar with a vector holding each button's texts and picture
 * number. The 1-based button index ties them together: it is the command id minus kFirstCommand,
 * and one more than the vector slot. Clicks and tip requests come in from the parent through
 * OnCommand and OnNotify, while mouse moves arrive through a subclass procedure on the toolbar
 * itself. Changes to the button set or image list end in FitHeight, which resizes the window to
 * its rows. Destroying the window clears hwnd_, which later calls test or pass on as null.
 */
#include "platform/win32/ToolbarWin32.h"

#include <algorithm>
#include <utility>

#include "platform/Types.h"
#include "platform/win32/ToolbarImageListWin32.h"
#include "platform/win32/Win32Util.h"

namespace platform::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;

}  // namespace

ToolbarWin32::ToolbarWin32(HWND parent, HINSTANCE instance, int id, int width, int maxHeight,
                           SIZE buttonSize, Dpi dpi, ToolbarHandlers handlers)
    : maxHeight_(maxHeight), buttonSize_(buttonSize), dpi_(dpi), handlers_(std::move(handlers)) {
  // CCS_NORESIZE: the palette places the toolbar itself, in its fixed width.
  hwnd_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT |
                              TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                              CCS_NORESIZE | CCS_TOP,
                          0, 0, width, buttonSize.cy, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  // Must match the height the window was created with, since FitHeight skips resizing when its
  // result equals this value.
  height_ = buttonSize.cy;
  // The control needs the TBBUTTON size before the first button is added, to know which layout it
  // is given.
  SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ApplyButtonSize();
  // Tips must show on the palette while another window is active, as it mostly is.
  if (HWND tips = reinterpret_cast<HWND>(SendMessageW(hwnd_, TB_GETTOOLTIPS, 0, 0))) {
    SetWindowLongW(tips, GWL_STYLE, GetWindowLongW(tips, GWL_STYLE) | TTS_ALWAYSTIP);
    // Wine stacks a window just below the popups it owns and takes their band; an
    // always-tip popup owned by the palette would keep the palette out of the topmost
    // band. Let the palette's hidden owner own the tips instead.
    if (HWND owner = GetWindow(parent, GW_OWNER))
      SetWindowLongPtrW(tips, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  }
  // The subclass keeps a raw pointer to this object, so the object must stay at this address until
  // WM_NCDESTROY.
  SetWindowSubclass(hwnd_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void ToolbarWin32::ApplyButtonSize() {
  constexpr int picture = ImageListWin32::kSize;
  SendMessageW(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(picture, picture));
  // Under visual styles a button is its picture plus the padding, whatever
  // TB_SETBUTTONSIZE asked for: make the two agree.
  SendMessageW(hwnd_, TB_SETPADDING, 0,
               MAKELPARAM(std::max<LONG>(0, buttonSize_.cx - picture),
                          std::max<LONG>(0, buttonSize_.cy - picture)));
  SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonSize_.cx, buttonSize_.cy));
}

bool ToolbarWin32::OnCommand(HWND from, int id) {
  // Menu commands carry a null window handle. Without the first test they would match hwnd_ once
  // the toolbar is gone.
  if (!hwnd_ || from != hwnd_) return false;
  const int index = id - kFirstCommand;
  // Id 1003 gives index 3, while id 1000 gives 0 and is ignored. The command still counts as
  // handled, because it came from our toolbar.
  if (index >= 1 && index <= static_cast<int>(buttons_.size()) && handlers_.buttonClick) {
    handlers_.buttonClick(static_cast<std::int16_t>(index));
  }
  return true;
}

bool ToolbarWin32::OnNotify(NMHDR* header) {
  if (header->code != TTN_GETDISPINFOW || !hwnd_) return false;
  // Another tooltip's ids are not our command ids.
  HWND tips = reinterpret_cast<HWND>(SendMessageW(hwnd_, TB_GETTOOLTIPS, 0, 0));
  if (!tips || header->hwndFrom != tips) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
  const int index = static_cast<int>(header->idFrom) - kFirstCommand;
  // An empty buffer serves as the fallback text below, and a null hinst makes the tip read
  // lpszText as a string, not a resource.
  info->szText[0] = L'\0';
  info->hinst = nullptr;
  if (index >= 1 && index <= static_cast<int>(buttons_.size())) {
    // The tip copies the text at once; our storage outlives that.
    info->lpszText = const_cast<wchar_t*>(Wide(buttons_[index - 1].toolTipText));
  } else {
    info->lpszText = info->szText;
  }
  return true;
}

void ToolbarWin32::SetImageList(platform::ImageList& list) {
  // A list of another implementation casts to null, which detaches the current pictures.
  auto* imageList = dynamic_cast<ImageListWin32*>(&list);
  SendMessageW(hwnd_, TB_SETIMAGELIST, 0,
               reinterpret_cast<LPARAM>(imageList ? imageList->Handle() : nullptr));
  // Attaching a list resets the button size to fit its pictures.
  ApplyButtonSize();
  FitHeight();
}

void ToolbarWin32::ClearButtons() {
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  // Deleting from the back leaves the positions still to be visited unchanged.
  for (int i = static_cast<int>(buttons_.size()) - 1; i >= 0; --i) {
    SendMessageW(hwnd_, TB_DELETEBUTTON, i, 0);
  }
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  buttons_.clear();
  FitHeight();
  // Turning redraw back on paints nothing by itself. The null test matters because InvalidateRect
  // on a null window repaints every window.
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

std::int16_t ToolbarWin32::AddButton() {
  // The index is returned as a 16-bit signed number, so button 32767 is the last that fits.
  if (buttons_.size() >= 32767) throw platform::OverflowError();
  const int index = static_cast<int>(buttons_.size()) + 1;
  TBBUTTON button{};
  button.iBitmap = I_IMAGENONE;
  button.idCommand = kFirstCommand + index;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON;
  button.iString = -1;
  SendMessageW(hwnd_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  buttons_.emplace_back();
  FitHeight();
  return static_cast<std::int16_t>(index);
}

std::int16_t ToolbarWin32::ButtonCount() const {
  return static_cast<std::int16_t>(buttons_.size());
}

// The accessors taking an index come through here, so 0, negative and too large values throw
// before anything changes.
const ToolbarWin32::Button& ToolbarWin32::At(std::int16_t index) const {
  if (index < 1 || index > static_cast<int>(buttons_.size())) {
    throw platform::Error(u"Index out of bounds", u"tbSmiley");
  }
  return buttons_[index - 1];
}

ToolbarWin32::Button& ToolbarWin32::At(std::int16_t index) {
  return const_cast<Button&>(static_cast<const ToolbarWin32*>(this)->At(index));
}

std::u16string ToolbarWin32::Description(std::int16_t index) const {
  return At(index).description;
}

void ToolbarWin32::SetDescription(std::int16_t index, const std::u16string& text) {
  At(index).description = text;
}

std::u16string ToolbarWin32::ToolTipText(std::int16_t index) const {
  return At(index).toolTipText;
}

void ToolbarWin32::SetToolTipText(std::int16_t index, const std::u16string& text) {
  // Nothing is sent to the control: OnNotify looks the text up when the tip asks for it.
  At(index).toolTipText = text;
}

std::int16_t ToolbarWin32::Image(std::int16_t index) const { return At(index).image; }

void ToolbarWin32::SetImage(std::int16_t index, std::int16_t image) {
  At(index).image = image;
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_IMAGE;
  // Picture numbers are 1-based here and 0-based in the control: 3 becomes 2, and 0 or less shows
  // no picture.
  info.iImage = image > 0 ? image - 1 : I_IMAGENONE;
  SendMessageW(hwnd_, TB_SETBUTTONINFOW, kFirstCommand + index, reinterpret_cast<LPARAM>(&info));
}

// Asks the control, since the size in effect can differ from the one requested.
SIZE ToolbarWin32::RealButtonSize() const {
  if (!hwnd_) return buttonSize_;
  const LRESULT size = SendMessageW(hwnd_, TB_GETBUTTONSIZE, 0, 0);
  return {LOWORD(size), HIWORD(size)};
}

float ToolbarWin32::ButtonWidth() const { return dpi_.TwipsX(RealButtonSize().cx); }

float ToolbarWin32::ButtonHeight() const { return dpi_.TwipsY(RealButtonSize().cy); }

// Grows or shrinks to whole rows; cheap, since the toolbar keeps its row count.
void ToolbarWin32::FitHeight() {
  if (!hwnd_) return;
  const int rows = std::max(1, static_cast<int>(SendMessageW(hwnd_, TB_GETROWS, 0, 0)));
  // With 24-pixel buttons, three rows need 72 pixels; a maxHeight_ of 60 cuts that to 60. An empty
  // toolbar still gets one row.
  const int height = std::min(rows * static_cast<int>(RealButtonSize().cy), maxHeight_);
  if (height == height_) return;
  height_ = height;
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK ToolbarWin32::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  return GuardedDispatch([&]() -> LRESULT {
    if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
      // Clearing the handle makes OnCommand, OnNotify and FitHeight return early from now on.
      reinterpret_cast<ToolbarWin32*>(self)->hwnd_ = nullptr;
      return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    return reinterpret_cast<ToolbarWin32*>(self)->HandleMessage(message, wParam, lParam);
  });
}

LRESULT ToolbarWin32::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = hwnd_;  // a handler may close the palette
  if (message == WM_MOUSEMOVE) OnMouseMove(wParam, lParam);
  // Uses the local copy because hwnd_ may be null after the handler. Passing the move on keeps the
  // control's own hover tracking working.
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void ToolbarWin32::OnMouseMove(WPARAM keys, LPARAM lParam) {
  if (handlers_.mouseMove) handlers_.mouseMove(MouseMoveArgs(keys, lParam, dpi_));
}

}  // namespace platform::win32
