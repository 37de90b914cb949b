// The palette window as the palette drives it: it shows what it is given and reports
// what the user does. The palette's own data (the smiley set, the label's text, the
// timers' state) stays with the palette.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "palette/SmileyRows.h"
#include "platform/Picture.h"
#include "platform/Types.h"

namespace palette {

// Handlers of the palette window, named by control and event. Mouse coordinates are
// in twips from the control's top-left corner; button 1 is left, 2 right, 4 middle;
// shift 1 Shift, 2 Ctrl, 4 Alt.
class PaletteEvents {
 public:
  virtual ~PaletteEvents() = default;
  virtual void Form_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  virtual void Form_MouseUp(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  // The wheel turned over the palette: delta in 120ths of a notch, positive away from the
  // user; lines, the system's setting of lines a notch (SmileyRows::kWheelPage: a page).
  virtual void Form_MouseWheel(int delta, std::uint32_t lines) = 0;
  // Every close request from outside (close box, Alt+F4, WM_CLOSE sent by anyone). The
  // window stays until the palette destroys it.
  virtual void Form_CloseRequest() = 0;
  // The session is ending (log-off or shutdown): the program must end now.
  virtual void Form_EndSession() = 0;
  // The window moved to a screen of another resolution and laid itself out for it: its
  // pictures are to be made again, at its new PictureSide and PictureScale.
  virtual void Form_DpiChanged() = 0;
  // The picture for the tray (the view's IconHandle) was made again, at the small-icon
  // size the shell wants since the display's scale changed.
  virtual void Form_TrayIconChanged() = 0;
  // The window's timers fired.
  virtual void tmrForm_Tick() = 0;
  virtual void tmrTranslucent_Tick() = 0;
  // The 1-based index of the clicked button among those the toolbar holds.
  virtual void tbSmiley_ButtonClick(std::int16_t index) = 0;
  virtual void tbSmiley_MouseDown(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  virtual void tbSmiley_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  // The scroll bar beside the rows; position is the row asked for while the thumb moves.
  virtual void vsbSmiley_Scroll(ScrollAction action, int position) = 0;
  virtual void lblHoverDesc_MouseMove(std::int16_t button, std::int16_t shift, float x,
                                      float y) = 0;
  virtual void lblHoverDesc_MouseUp(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  virtual void mnuTransparency_Click() = 0;
  virtual void mnuAlwaysOnTop_Click() = 0;
  virtual void mnuExit_Click() = 0;
  // What assistive technology reads, asked one smiley at a time of the palette's own
  // data, so that nothing is copied however large the set: how many smileys there are,
  // and the 1-based smiley's name.
  virtual std::int32_t SmileyCount() const = 0;
  virtual std::u16string SmileyName(std::int32_t index) const = 0;
  // Assistive technology pressed the 1-based smiley, shown or scrolled away.
  virtual void SmileyPress(std::int32_t index) = 0;
  // The smiley the toolbar's first button shows; the other buttons follow it in order.
  virtual std::int32_t FirstShown() const = 0;
};

enum class PaletteTimer { Form, Translucent };             // tmrForm, tmrTranslucent
enum class PaletteMenuItem { Transparency, AlwaysOnTop };  // the check-mark items
// Their captions, as the menu shows them and the box about an unsaved option names them.
inline constexpr const char16_t* kTransparencyCaption = u"Transparency";
inline constexpr const char16_t* kAlwaysOnTopCaption = u"Always On Top";

// The label's caption until the palette sets another.
inline constexpr const char16_t* kLabelDesignText = u"right-click here for more options";

// One toolbar button: its tooltip and its picture (1-based among the pictures given with
// the buttons; 0 shows none).
struct SmileyButton {
  std::u16string tip;
  std::int16_t image = 0;

  friend bool operator==(const SmileyButton&, const SmileyButton&) = default;
};

class PaletteView {
 public:
  virtual ~PaletteView() = default;
  virtual platform::Handle hWnd() const = 0;
  // The picture the tray shows for the palette, at the shell's small-icon size.
  virtual platform::Handle IconHandle() const = 0;
  // The side of the image list's square pictures in pixels, and the screen's scale
  // (1 at 96 dpi) that a picture's own size is shown at.
  virtual int PictureSide() const = 0;
  virtual double PictureScale() const = 0;
  // The toolbar's buttons from now on, numbered from 1, in rows of kButtonsPerRow, and
  // the pictures they show: the image list holds these and no others.
  virtual void SetButtons(const std::vector<SmileyButton>& buttons,
                          const std::vector<platform::Picture>& pictures) = 0;
  // How many rows of buttons fit above the label.
  virtual int VisibleRows() const = 0;
  // The scroll bar beside the rows, at row top of 0 to maxTop with visible rows a page;
  // none (and the toolbar across the whole width) when maxTop is 0.
  virtual void SetScrollBar(int top, int maxTop, int visible) = 0;
  // The toolbar's button size in twips.
  virtual float ButtonWidth() const = 0;
  virtual float ButtonHeight() const = 0;
  virtual void SetLabel(const std::u16string& text) = 0;
  virtual void SetChecked(PaletteMenuItem item, bool checked) = 0;
  // Starts the timer's countdown from zero with the interval; 0 stops it.
  virtual void SetTimer(PaletteTimer timer, std::uint32_t ms) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Opens mnuPopup at the mouse; a choice reaches its handler before this returns.
  virtual void PopupMenu() = 0;
  // Destroys the window; the event loop ends with it.
  virtual void Destroy() = 0;
};

class PaletteViewFactory {
 public:
  virtual ~PaletteViewFactory() = default;
  // Creates the window and its controls, hidden; nullptr when the system refuses.
  virtual std::unique_ptr<PaletteView> Create(PaletteEvents& events) = 0;
};

}  // namespace palette
