// The smiley toolbar: a common-controls toolbar over an image list of square pictures,
// one button per smiley in rows of palette::kButtonsPerRow, and one tooltip whose text
// follows the button under the mouse.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "palette/PaletteView.h"
#include "win32/Handles.h"
#include "win32/Twips.h"
#include "win32/Win32Accessible.h"
#include "win32/Window.h"

namespace win32 {

class Win32Toolbar : public Control, private AccessibleButtons {
 public:
  // Command ids are kFirstCommand + the 1-based button index.
  static constexpr int kFirstCommand = 1000;

  // Across the parent's top edge, width pixels wide; it grows a row at a time as buttons
  // are added, but never taller than maxHeight pixels. Buttons are buttonSize, narrowed
  // as far as 11 must fit a row. Pictures are side x side pixels. The tooltip is owned
  // by tipOwner.
  Win32Toolbar(HWND parent, HINSTANCE instance, int id, int width, int maxHeight, SIZE buttonSize,
               int side, Dpi dpi, HWND tipOwner, palette::PaletteEvents& events);
  ~Win32Toolbar() override;

  int PictureSide() const { return side_; }
  // The buttons from now on, and the pictures they show (the image list's only ones).
  void SetButtons(const std::vector<palette::SmileyButton>& buttons,
                  const std::vector<platform::Picture>& pictures);
  // Narrower (or wider again) beside the scroll bar; the buttons follow.
  void SetWidth(int width);
  // Whole rows that fit in its greatest height.
  int VisibleRows() const;
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  // The button size in twips.
  float ButtonWidth() const;
  float ButtonHeight() const;
  // The button size in pixels, as the toolbar lays them out.
  SIZE RealButtonSize() const;
  HWND Tooltip() const { return tip_.get(); }
  // A new resolution: as if made with these sizes, the image list empty at the new side.
  void SetScale(Dpi dpi, int width, int maxHeight, SIZE buttonSize, int side);

  bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  // The smileys as assistive technology reads them.
  long AccessibleCount() const override;
  std::u16string AccessibleName(long child) const override;
  bool AccessibleRect(long child, RECT& screen) const override;
  long AccessibleAt(POINT screen) const override;
  int ShownButton(long child) const;
  void AccessiblePress(long child) override;
  // Tells assistive technology which smileys came into or went out of sight, moved or
  // were renamed, now that the buttons show others than those of `was` from `wasFirst`.
  void AnnounceShown(long wasFirst, const std::vector<palette::SmileyButton>& was);
  // A left press whose release went to another window ends, without a click.
  void EndLostPress(WPARAM keys);

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Whether a WM_MOUSEACTIVATE is a left click on a button.
  bool IsButtonClick(LPARAM mouseActivate) const;
  void SetPictures(const std::vector<platform::Picture>& pictures);
  void DropStrip();
  void OnMouseMove(WPARAM keys, LPARAM lParam);
  void Rehover();
  // The button under the mouse changed (0: none); the tip follows it.
  void SetHot(int button);
  void ShowTip();
  void HideTip();
  bool OnTipText(NMHDR* header);
  LRESULT OnCustomDraw(const NMTBCUSTOMDRAW& draw) const;
  void DrawPicture(const NMCUSTOMDRAW& item) const;
  void ApplyButtonSize();
  void FitHeight();

  int maxHeight_;
  LONG designWidth_;
  SIZE buttonSize_;
  int side_;
  int height_ = 0;
  Dpi dpi_;
  palette::PaletteEvents& events_;
  UniqueImageList images_;
  // The image list's pictures once more, selected into a memory DC of their own: drawn
  // from there with one alpha blend, as under Wine the list's own draw makes a bitmap for
  // every picture drawn (about a millisecond each, for every hot or pressed button). The
  // DC goes first (declared after), with the strip still selected, and then the strip.
  UniqueBitmap strip_;
  UniqueMemoryDC stripDC_;
  UniqueWindow tip_;
  std::vector<palette::SmileyButton> buttons_;
  int hot_ = 0;            // the button under the mouse, 1-based
  bool tracking_ = false;  // a WM_MOUSELEAVE is asked for
  bool tipShown_ = false;
  bool showPending_ = false;  // the show timer is set
  DWORD tipHiddenAt_ = 0;  // when a shown tip went away, for the short re-show delay
  long shownFirst_ = 0;    // the smiley the first button showed, as last announced
  long setCount_ = 0;      // and how many smileys there were then
  bool pressing_ = false;  // the left button went down on a button, and no release came
  std::unique_ptr<ToolbarAccessible> accessible_;
};

}  // namespace win32
