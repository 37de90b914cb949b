// The palette window: start-up, options, fading, hover descriptions, the context menu
// and the close model that hides the palette in the tray.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "palette/Runtime.h"
#include "palette/Smiley.h"
#include "palette/PictureCache.h"
#include "palette/SmileyRows.h"
#include "palette/Timer.h"
#include "palette/modMain.h"

namespace palette {

class frmMain : public PaletteEvents, public tray::TrayEvents {
 public:
  explicit frmMain(Runtime& rt)
      : tmrForm(PaletteTimer::Form, 500, rt.loop),
        tmrTranslucent(PaletteTimer::Translucent, 5000, rt.loop),
        rt_(rt),
        mod_(rt),
        pictures_(rt.pictures) {}

  // The whole start-up. False when the program must end at once (another instance, or
  // no window to be had).
  bool Form_Initialize();
  // Shows the window once the start-up is done, then reads the pictures past the first
  // screen while the palette answers.
  void ShowStartupWindow();
  // The screen's resolution changed: every picture is made again at the view's new size.
  void RemakePictures();

  // Window events.
  void Form_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;
  void Form_MouseUp(std::int16_t button, std::int16_t shift, float x, float y) override;
  void Form_MouseWheel(int delta, std::uint32_t lines) override;
  void Form_CloseRequest() override;
  void Form_EndSession() override;
  void Form_DpiChanged() override;
  void Form_TrayIconChanged() override;
  void tmrForm_Tick() override;
  void tmrTranslucent_Tick() override;
  void tbSmiley_ButtonClick(std::int16_t index) override;
  void tbSmiley_MouseDown(std::int16_t button, std::int16_t shift, float x, float y) override;
  void tbSmiley_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;
  void vsbSmiley_Scroll(ScrollAction action, int position) override;
  void lblHoverDesc_MouseMove(std::int16_t button, std::int16_t shift, float x, float y) override;
  void lblHoverDesc_MouseUp(std::int16_t button, std::int16_t shift, float x, float y) override;
  void mnuTransparency_Click() override;
  void mnuAlwaysOnTop_Click() override;
  void mnuExit_Click() override;
  std::int32_t SmileyCount() const override;
  std::u16string SmileyName(std::int32_t index) const override;
  void SmileyPress(std::int32_t index) override;
  std::int32_t FirstShown() const override { return rows_.First(); }

  // Tray form events.
  void MenuClick(std::int32_t lIndex, const std::u16string& sKey) override;
  void SysTrayDoubleClick(std::int32_t eButton) override;
  void SysTrayMouseDown(std::int32_t eButton) override;
  void SysTrayKeySelect() override;
  void SysTrayContextMenu() override;
  void SysTrayCloseRequest() override;

  void tmrForm_Timer();
  void tmrTranslucent_Timer();
  void WakeWindow();
  // Unloads the palette: runs Form_Unload, and destroys the window unless it cancelled.
  void Unload();
  // The close handling: hides the palette in the tray unless it is really exiting.
  void Form_Unload(bool& cancel);

  // The label's caption; setting a different text raises its Change handler.
  const std::u16string& LabelCaption() const { return m_sCaption; }
  void SetLabelCaption(const std::u16string& text);
  void lblHoverDesc_Change();

  bool m_bExiting = false;
  bool m_bTransparency = false;
  bool m_bAlwaysOnTop = false;
  std::shared_ptr<tray::TrayForm> trayIcon;
  Timer tmrForm;
  Timer tmrTranslucent;

  const SmileySet& smileys() const { return smileys_; }
  const SmileyRows& rows() const { return rows_; }
  modMain& module() { return mod_; }

  static constexpr std::uint32_t kIdleMs = 5000;
  static constexpr std::uint32_t kAfterClickMs = 500;
  static constexpr std::int16_t kOpaque = 255;
  static constexpr std::int16_t kTranslucent = 100;
  static constexpr size_t kLabelMax = 50;
  // The label's line while a close cannot reach the tray.
  static constexpr const char16_t* kNoTrayYet = u"Cannot hide: the notification area is not ready";

 private:
  bool ReadOption(const std::u16string& key);
  // Writes the option; when it cannot be stored, says so (once a run), naming it by its
  // menu caption.
  void SaveOption(const std::u16string& key, const std::u16string& caption, bool value);
  void LeaveTray(bool bShow);
  void ShowTrayMenu();
  platform::Handle hWnd() const { return window_->hWnd(); }
  // The smiley of a 1-based button index, or nullptr.
  const Smiley* SmileyAt(std::int32_t index) const;
  // The smiley of the toolbar's button number shown (1-based), or nullptr.
  const Smiley* ShownSmiley(std::int32_t shown) const;
  // The toolbar and its scroll bar show the rows from the top row on.
  void ShowRows();
  // What a click on the smiley's button does.
  void Send(const Smiley* smiley);

  Runtime& rt_;
  modMain mod_;
  std::unique_ptr<PaletteView> window_;
  SmileySet smileys_;
  PictureCache pictures_;
  SmileyRows rows_;
  std::u16string m_sCaption = kLabelDesignText;
  std::u16string shownCaption_ = kLabelDesignText;  // what the window shows
  bool unloading_ = false;
  bool destroyed_ = false;       // the window is gone: the program is ending
  bool loading_ = false;         // the smiley set is loading, events run in between
  bool closeAfterLoad_ = false;  // a close came meanwhile
  bool unsavedTold_ = false;     // the box about an option not stored was shown
  bool dpiChangedWhileLoading_ = false;
  bool inTray_ = false;          // hidden, with the tray icon as the way back
  std::u16string captionBeforeNoTray_;  // the label's text before it said kNoTrayYet
};

// The toolbar button under (x, y), counted from 1 row by row; 0 or more than the count
// means none. Returns -1 when the numbers leave the 16-bit range.
std::int32_t HoverIndex(float x, float y, float buttonWidth, float buttonHeight);

}  // namespace palette
