#include "palette/frmMain.h"

#include <algorithm>
#include <cmath>

#include "platform/Unicode.h"

namespace palette {

namespace {
const std::u16string kApp = u"Quorvane";
const std::u16string kTransparency = u"Transparency";
const std::u16string kAlwaysOnTop = u"AlwaysOnTop";

}  // namespace

bool frmMain::ReadOption(const std::u16string& key) {
  std::u16string text = rt_.settings.GetSetting(kApp, rt_.app.ProductName(), key, u"True");
  // Only "False" turns an option off; anything unreadable keeps the default.
  return !platform::EqualsIgnoringAsciiCase(text, u"False");
}

void frmMain::SaveOption(const std::u16string& key, const std::u16string& caption, bool value) {
  const std::u16string section = rt_.app.ProductName();
  if (rt_.settings.SaveSetting(kApp, section, key, value ? u"True" : u"False")) return;
  // Told once a run: every later toggle holds for the run just the same.
  if (unsavedTold_) return;
  unsavedTold_ = true;
  const std::u16string name = platform::kProgramName;
  rt_.boxes.MsgBox(name + u" could not save the option " + caption + u" in " +
                       rt_.settings.Location(kApp, section) +
                       u".\r\n\r\nYour choice holds only until " + name + u" ends.",
                   platform::mb::Ok | platform::mb::IconExclamation);
}

bool frmMain::Form_Initialize() {
  if (rt_.app.PrevInstance()) {
    rt_.boxes.MsgBox(u"An Instance of " + rt_.app.ProductName() + u" is already running.",
                     platform::mb::Ok | platform::mb::IconExclamation);
    return false;
  }
  m_bTransparency = ReadOption(kTransparency);
  // The first touch of a control creates the window, hidden, with both timers running.
  window_ = rt_.windows.Create(*this);
  if (!window_) {
    // Nothing would show, and nothing could be closed: say so and end.
    rt_.boxes.MsgBox(std::u16string(platform::kProgramName) +
                         u" could not create its window and cannot start.",
                     platform::mb::Ok | platform::mb::IconError);
    return false;
  }
  tmrForm.Attach(window_.get());
  tmrTranslucent.Attach(window_.get());
  window_->SetChecked(PaletteMenuItem::Transparency, m_bTransparency);
  m_bAlwaysOnTop = ReadOption(kAlwaysOnTop);
  window_->SetChecked(PaletteMenuItem::AlwaysOnTop, m_bAlwaysOnTop);
  mod_.InitMain(hWnd());
  if (m_bAlwaysOnTop) mod_.SetAlwaysOnTop(hWnd(), true);
  loading_ = true;
  smileys_ = mod_.LoadSmileys(*window_, pictures_);
  rows_.Reset(static_cast<int>(smileys_.size()), window_->VisibleRows());
  ShowRows();
  loading_ = false;
  if (dpiChangedWhileLoading_) {
    dpiChangedWhileLoading_ = false;
    Form_DpiChanged();
  }
  m_bExiting = false;
  return true;
}

void frmMain::ShowStartupWindow() {
  // A close asked for while the set was loading takes effect now: to the tray.
  if (closeAfterLoad_) {
    closeAfterLoad_ = false;
    Unload();
    // The tray was not to be had: shown as any start, rather than hidden with no way back.
    if (!inTray_ && !destroyed_) window_->Show();
  } else {
    window_->Show();
  }
  mod_.LoadRest(pictures_, [this] { return destroyed_; });
}

void frmMain::RemakePictures() {
  pictures_.Resize(window_->PictureSide(), window_->PictureScale());
  ShowRows();
}

// Fading.

void frmMain::WakeWindow() {
  if (!tmrTranslucent.Enabled()) mod_.SetWindowOpacity(hWnd(), kOpaque);
  // Off and on again, as one restart of the countdown.
  tmrTranslucent.Restart();
}

void frmMain::tmrTranslucent_Timer() {
  if (m_bTransparency) {
    if (tmrTranslucent.Enabled()) {
      tmrTranslucent.SetInterval(kIdleMs);
      tmrTranslucent.SetEnabled(false);
      mod_.SetWindowOpacity(hWnd(), kTranslucent);
      SetLabelCaption(CreditLine);
    }
  } else {
    tmrTranslucent.SetEnabled(false);
  }
}

void frmMain::mnuTransparency_Click() {
  m_bTransparency = !m_bTransparency;
  window_->SetChecked(PaletteMenuItem::Transparency, m_bTransparency);
  SaveOption(kTransparency, kTransparencyCaption, m_bTransparency);
  tmrTranslucent_Timer();
}

void frmMain::mnuAlwaysOnTop_Click() {
  m_bAlwaysOnTop = !m_bAlwaysOnTop;
  window_->SetChecked(PaletteMenuItem::AlwaysOnTop, m_bAlwaysOnTop);
  SaveOption(kAlwaysOnTop, kAlwaysOnTopCaption, m_bAlwaysOnTop);
  mod_.SetAlwaysOnTop(hWnd(), m_bAlwaysOnTop);
}

// Key delivery.

void frmMain::tmrForm_Tick() {
  if (tmrForm.Tick()) tmrForm_Timer();
}

void frmMain::tmrTranslucent_Tick() {
  if (tmrTranslucent.Tick()) tmrTranslucent_Timer();
}

void frmMain::tmrForm_Timer() { mod_.TrackTargetWindow(hWnd()); }

const Smiley* frmMain::SmileyAt(std::int32_t index) const {
  if (index < 1 || index > static_cast<std::int32_t>(smileys_.size())) return nullptr;
  return &smileys_[index - 1];
}

std::int32_t frmMain::SmileyCount() const { return static_cast<std::int32_t>(smileys_.size()); }

// A smiley without a description is named by what a click types, never left nameless.
std::u16string frmMain::SmileyName(std::int32_t index) const {
  const Smiley* smiley = SmileyAt(index);
  if (!smiley) return {};
  return smiley->tip.empty() ? UnescapeKeys(smiley->keys) : smiley->tip;
}

const Smiley* frmMain::ShownSmiley(std::int32_t shown) const {
  return SmileyAt(rows_.IndexOf(shown));
}

void frmMain::tbSmiley_ButtonClick(std::int16_t index) { Send(ShownSmiley(index)); }

// One scrolled away is scrolled just into sight first: what is pressed shows, as by hand.
void frmMain::SmileyPress(std::int32_t index) {
  const Smiley* smiley = SmileyAt(index);
  if (!smiley) return;
  const int row = (index - 1) / kButtonsPerRow;
  const int top = index < rows_.First()                      ? row
                  : index >= rows_.First() + rows_.Shown() ? row - rows_.Visible() + 1
                                                             : rows_.Top();
  if (rows_.ScrollTo(top)) ShowRows();
  Send(smiley);
}

void frmMain::Send(const Smiley* smiley) {
  if (!smiley) return;
  // A copy: the send processes events, and nothing may pull the text from under it.
  const std::u16string keys = smiley->keys;
  mod_.SendSmiley(keys);
  tmrTranslucent.SetInterval(kAfterClickMs);
  tmrTranslucent.SetEnabled(true);
}

// Hover descriptions and the context menu.

std::int32_t HoverIndex(float x, float y, float buttonWidth, float buttonHeight) {
  // Single-precision quotients, a double 0.5 and rounding half to even, as the formula
  // was designed with; nearbyint rounds half to even in the default rounding mode.
  const float rowQuotient = y / buttonHeight;
  const float columnQuotient = x / buttonWidth;
  const double row = std::nearbyint(static_cast<double>(rowQuotient) - 0.5);
  const double column = std::nearbyint(static_cast<double>(columnQuotient) + 0.5);
  auto fits = [](double v) { return v >= -32768.0 && v <= 32767.0; };
  if (!fits(row) || !fits(column)) return -1;
  const double product = row * kButtonsPerRow;
  if (!fits(product) || !fits(product + column)) return -1;
  return static_cast<std::int32_t>(product + column);
}

// A press that may become a click: the chat window is asked now whether it answers, so
// that the click need not wait for the answer.
void frmMain::tbSmiley_MouseDown(std::int16_t button, std::int16_t /*shift*/, float /*x*/,
                                 float /*y*/) {
  if (button == 1) mod_.ExpectClick();  // the left button
}

void frmMain::tbSmiley_MouseMove(std::int16_t /*button*/, std::int16_t /*shift*/, float x,
                                 float y) {
  WakeWindow();
  const float w = window_->ButtonWidth();
  const float h = window_->ButtonHeight();
  if (!(w > 0) || !(h > 0)) return;
  if (const Smiley* smiley = ShownSmiley(HoverIndex(x, y, w, h))) SetLabelCaption(smiley->tip);
}

// Scrolling.

void frmMain::ShowRows() {
  pictures_.Show(rows_.First(), rows_.First() + rows_.Shown() - 1);
  std::vector<SmileyButton> shown;
  std::vector<platform::Picture> pictures;
  for (int i = 1; i <= rows_.Shown(); ++i) {
    const Smiley& smiley = *ShownSmiley(i);
    const platform::Picture& picture = pictures_.Get(smiley.picture);
    if (!picture.Empty()) pictures.push_back(picture);
    shown.push_back({smiley.tip, static_cast<std::int16_t>(picture.Empty() ? 0 : pictures.size())});
  }
  window_->SetButtons(shown, pictures);
  window_->SetScrollBar(rows_.Top(), rows_.MaxTop(), rows_.Visible());
}

void frmMain::Form_MouseWheel(int delta, std::uint32_t lines) {
  WakeWindow();
  if (rows_.Wheel(delta, lines)) ShowRows();
}

void frmMain::vsbSmiley_Scroll(ScrollAction action, int position) {
  WakeWindow();
  if (rows_.Scroll(action, position)) ShowRows();
}

void frmMain::SetLabelCaption(const std::u16string& text) {
  if (text == m_sCaption) return;
  m_sCaption = text;
  // The handler may set the caption again; that nests once and stops at equal text.
  lblHoverDesc_Change();
  if (m_sCaption != shownCaption_) {
    shownCaption_ = m_sCaption;
    window_->SetLabel(shownCaption_);
  }
}

void frmMain::lblHoverDesc_Change() {
  size_t cut = std::min(m_sCaption.size(), kLabelMax);
  // Never leave half of a surrogate pair at the end: it shows as a box.
  if (cut == kLabelMax && cut < m_sCaption.size() &&
      platform::IsHighSurrogate(m_sCaption[cut - 1]))
    --cut;
  SetLabelCaption(m_sCaption.substr(0, cut));
}

void frmMain::Form_MouseMove(std::int16_t, std::int16_t, float, float) { WakeWindow(); }

void frmMain::lblHoverDesc_MouseMove(std::int16_t, std::int16_t, float, float) { WakeWindow(); }

void frmMain::Form_MouseUp(std::int16_t button, std::int16_t /*shift*/, float /*x*/, float /*y*/) {
  if (button == 2) window_->PopupMenu();
}

void frmMain::lblHoverDesc_MouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
  if (button == 2) Form_MouseUp(button, shift, x, y);
}

void frmMain::mnuExit_Click() {
  m_bExiting = true;
  Unload();
}

// Going to the tray and back.

void frmMain::Unload() {
  // A close request that arrives while one is handled (from a box inside it) is ignored.
  if (unloading_ || !window_) return;
  unloading_ = true;
  bool cancel = false;
  Form_Unload(cancel);
  unloading_ = false;
  if (cancel) return;
  destroyed_ = true;
  window_->Destroy();
}

void frmMain::Form_CloseRequest() { Unload(); }

void frmMain::Form_Unload(bool& cancel) {
  if (m_bExiting) return;
  cancel = true;
  if (loading_) {
    // Half a set in the tray, then shown by the start-up anyway, would leave both.
    closeAfterLoad_ = true;
    return;
  }
  // A close that reaches the hidden palette from outside keeps the icon it has: a second
  // icon would no longer lead back to the palette.
  if (inTray_) return;
  if (!trayIcon) {
    trayIcon = rt_.trays.Create(*this);
    trayIcon->AddMenuItem(u"&Show Icon List", u"show", true);
    trayIcon->AddMenuItem(u"&About", u"about", false);
    trayIcon->AddMenuItem(u"-", u"", false);
    trayIcon->AddMenuItem(u"&Exit", u"exit", false);
    trayIcon->SetToolTip(platform::kProgramName);
    trayIcon->SetIconHandle(window_->IconHandle());
  }
  // Hidden without an icon, the palette could never come back. The form keeps trying
  // (a shell not up yet at log-on); until it is there, a close leaves the palette as it
  // is, with a beep and a line in the label, so that the close box does not seem dead.
  if (!trayIcon->HasIcon()) {
    rt_.user32.MessageBeep(platform::mb::IconExclamation);
    if (m_sCaption != kNoTrayYet) captionBeforeNoTray_ = m_sCaption;
    SetLabelCaption(kNoTrayYet);
    return;
  }
  // Back from the tray, the label does not tell of a failure long past.
  if (m_sCaption == kNoTrayYet) SetLabelCaption(captionBeforeNoTray_);
  window_->Hide();
  inTray_ = true;
  const std::u16string name = platform::kProgramName;
  trayIcon->ShowBalloonTip(
      name + u" is still running. Use the tray icon to open the smiley window.",
      name + u" Minimized", 1, 30000);
}

// A new resolution: as many rows as fit now, from the same top row, and every picture
// made again at the new size. A change while the set loads waits until it is in.
void frmMain::Form_DpiChanged() {
  if (loading_) {
    dpiChangedWhileLoading_ = true;
    return;
  }
  const int top = rows_.Top();
  rows_.Reset(static_cast<int>(smileys_.size()), window_->VisibleRows());
  rows_.ScrollTo(top);
  RemakePictures();
}

// A tray form made already (in the tray, or still trying to get there) shows the new
// picture at once; the next close takes it anyway.
void frmMain::Form_TrayIconChanged() {
  if (trayIcon) trayIcon->SetIconHandle(window_->IconHandle());
}

void frmMain::Form_EndSession() {
  // Log-off or shutdown: end now and take the icon away, rather than cancel the session.
  if (trayIcon)
    LeaveTray(false);
  else
    m_bExiting = true;
  Unload();
}

void frmMain::LeaveTray(bool bShow) {
  if (bShow) {
    mod_.SetWindowOpacity(hWnd(), kOpaque);
    window_->Show();
    inTray_ = false;
  } else {
    m_bExiting = true;
  }
  if (trayIcon) trayIcon->Unload();
  trayIcon.reset();
  mod_.SetAlwaysOnTop(hWnd(), m_bAlwaysOnTop);
}

void frmMain::MenuClick(std::int32_t /*lIndex*/, const std::u16string& sKey) {
  if (sKey == u"show") {
    LeaveTray(true);
  } else if (sKey == u"exit") {
    LeaveTray(false);
    Unload();
  } else if (sKey == u"about") {
    rt_.boxes.MsgBox(CreditLine, platform::mb::Ok | platform::mb::IconInformation);
  } else {
    rt_.boxes.MsgBox(u"Error", platform::mb::Ok | platform::mb::IconError);
  }
}

void frmMain::SysTrayDoubleClick(std::int32_t /*eButton*/) { LeaveTray(true); }

void frmMain::SysTrayMouseDown(std::int32_t eButton) {
  if (eButton == 2) ShowTrayMenu();
}

void frmMain::SysTrayKeySelect() { LeaveTray(true); }

void frmMain::SysTrayContextMenu() { ShowTrayMenu(); }

// WM_CLOSE to the tray form's window (taskkill sends one to each of our windows).
void frmMain::SysTrayCloseRequest() { Form_CloseRequest(); }

void frmMain::ShowTrayMenu() {
  // The menu's choice may release the tray form; keep it alive until ShowMenu returns.
  std::shared_ptr<tray::TrayForm> keep = trayIcon;
  if (keep) keep->ShowMenu();
}

}  // namespace palette
