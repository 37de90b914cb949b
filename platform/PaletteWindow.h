// The palette window: its controls and the events its window procedure raises.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/Controls.h"
#include "platform/Types.h"

namespace platform {

// Handlers of the palette window, named by control and event. Mouse coordinates are
// in twips from the control's top-left corner; button 1 is left, 2 right, 4 middle.
class PaletteEvents {
 public:
  virtual ~PaletteEvents() = default;
  virtual void Form_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  virtual void Form_MouseUp(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  // Every close request (close box, Alt+F4, WM_CLOSE from outside, Unload()).
  // Setting cancel keeps the window.
  virtual void Form_Unload(bool& cancel) = 0;
  // The session is ending (log-off or shutdown): the program must end now.
  virtual void Form_EndSession() = 0;
  virtual void tmrForm_Timer() = 0;
  virtual void tmrTranslucent_Timer() = 0;
  virtual void tbSmiley_ButtonClick(std::int16_t index) = 0;
  virtual void tbSmiley_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  virtual void lblHoverDesc_Change() = 0;
  virtual void lblHoverDesc_MouseMove(std::int16_t button, std::int16_t shift, float x,
                                      float y) = 0;
  virtual void lblHoverDesc_MouseUp(std::int16_t button, std::int16_t shift, float x,
                                    float y) = 0;
  virtual void mnuTransparency_Click() = 0;
  virtual void mnuAlwaysOnTop_Click() = 0;
  virtual void mnuExit_Click() = 0;
};

class PaletteWindow {
 public:
  virtual ~PaletteWindow() = default;
  virtual Handle hWnd() const = 0;
  virtual Timer& tmrForm() = 0;
  virtual Timer& tmrTranslucent() = 0;
  virtual ImageList& imgListSmiley() = 0;
  virtual Toolbar& tbSmiley() = 0;
  virtual Label& lblHoverDesc() = 0;
  virtual MenuItem& mnuTransparency() = 0;
  virtual MenuItem& mnuAlwaysOnTop() = 0;
  // The icon held by the hidden imgIcon control.
  virtual Handle imgIconHandle() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  // Runs the close handling (Form_Unload); destroys the window unless it was cancelled.
  // Destroying the last window ends the event loop.
  virtual void Unload() = 0;
  // Opens mnuPopup at the mouse; menu choices reach the handlers before it returns.
  virtual void PopupMenu() = 0;
};

class PaletteWindowFactory {
 public:
  virtual ~PaletteWindowFactory() = default;
  // Creates the window and its controls, hidden, with both timers running.
  virtual std::unique_ptr<PaletteWindow> Create(PaletteEvents& events) = 0;
};

}  // namespace platform
