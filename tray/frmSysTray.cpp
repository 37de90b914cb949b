/*
 * Keeps one icon in the notification area through a hidden window, which the first call that needs
 * it creates. Form_Load picks the wide or the narrow record from the system version and registers
 * the icon; later changes write that record, name the changed fields in uFlags and send it through
 * Notify. The shell's codes reach the owner through TrayWindow_MouseMove, while the timer and
 * TaskbarCreated register the icon again. state_ only moves forward, so an unloaded form is never
 * loaded again.
 */
#include "tray/frmSysTray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tray {

namespace {

constexpr std::int32_t kLastMenuPosition = 32767;

// CLng: round half to even, overflow outside the 32-bit range.
std::int32_t ToLong(double value) {
  double r = std::nearbyint(value);
  // The range is tested after rounding: 2147483647.4 becomes 2147483647 and passes, 2147483647.5
  // becomes 2147483648 and throws. NaN compares false with both limits, hence its own test.
  if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0) throw platform::OverflowError();
  return static_cast<std::int32_t>(r);
}

// Wide field setter: an empty text clears the field rather than keeping the old text.
template <std::size_t N>
void SetWideText(std::uint8_t (&field)[N], const std::u16string& text,
                 std::int32_t limit = static_cast<std::int32_t>(N)) {
  if (text.empty()) {
    std::fill(field, field + limit, std::uint8_t{0});
    return;
  }
  StringToBytes(text, field, limit);
}

}  // namespace

frmSysTray::frmSysTray(Shell& shell, TrayWindowFactory& windows,
                       platform::AppInfo& appInfo, platform::AnsiCodec& codec, TrayEvents& owner)
    : shell_(shell), windows_(windows), appInfo_(appInfo), codec_(codec), owner_(owner) {}

frmSysTray::~frmSysTray() {
  // Released without an Unload: the icon must not outlive its window.
  if (state_ == LoadState::Loaded) frmSysTray::Unload();
}

// Only a form in Created loads. After Unload the answer stays false, and callers that ignore it
// then work on the menu list alone.
bool frmSysTray::EnsureLoaded() {
  if (state_ == LoadState::Created) Load();
  return state_ == LoadState::Loaded;
}

void frmSysTray::Load() {
  window_ = windows_.Create(*this);
  // Set before Form_Load: should that throw, the destructor still destroys the window, and the
  // next call does not create a second one.
  state_ = LoadState::Loaded;
  Form_Load();
}

std::uint32_t frmSysTray::NotifyDataSize() const {
  if (m_bShell5) return m_bUnicode ? kNotifyIconDataWSize : kNotifyIconDataASize;
  return m_bUnicode ? kOldNotifyIconDataWSize : kOldNotifyIconDataASize;
}

std::int32_t frmSysTray::CharsToBytes(std::int32_t lChars) const {
  if (!m_bUnicode) return lChars;
  // Tested before the multiplication, since signed overflow is undefined: 1073741823 gives
  // 2147483646, 1073741824 throws.
  if (lChars > std::numeric_limits<std::int32_t>::max() / 2 ||
      lChars < std::numeric_limits<std::int32_t>::min() / 2)
    throw platform::OverflowError();
  return lChars * 2;
}

void frmSysTray::Form_Load() {
  // NT 4 gets the wide record with the old sizes, later NT systems the wide one with the new; 4.90
  // outside NT gets the narrow record with the new.
  const OsVersion v = DecodeOsVersion(shell_.GetVersion());
  if (v.nt) {
    m_bUnicode = true;
    if (v.major > 4) m_bShell5 = true;
  } else if (v.major == 4 && v.minor == 90) {
    m_bShell5 = true;
  }

  const std::u16string description = appInfo_.FileDescription();
  if (m_bUnicode) {
    m_nidW.hWnd = window_->hWnd();
    m_nidW.uID = kIconId;
    m_nidW.uFlags = kNifMessage | kNifIcon | kNifTip;
    // With this callback message the notification code arrives where a mouse move carries x, and
    // TrayWindow_MouseMove switches on it.
    m_nidW.uCallbackMessage = kWmMouseMove;
    m_nidW.hIcon = window_->IconHandle();
    StringToBytes(description, m_nidW.szTip, CharsToBytes(m_bShell5 ? kTipChars : kOldTipChars));
    if (m_bShell5) m_nidW.uTimeout = kNotifyIconVersion;
    m_nidW.cbSize = NotifyDataSize();
  } else {
    m_nidA.hWnd = window_->hWnd();
    m_nidA.uID = kIconId;
    m_nidA.uFlags = kNifMessage | kNifIcon | kNifTip;
    m_nidA.uCallbackMessage = kWmMouseMove;
    m_nidA.hIcon = window_->IconHandle();
    SetFixedText(m_nidA.szTip, description);
    if (m_bShell5) m_nidA.uTimeout = kNotifyIconVersion;
    m_nidA.cbSize = NotifyDataSize();
  }
  Register();
}

bool frmSysTray::Notify(std::uint32_t message) {
  if (m_bUnicode) return shell_.Shell_NotifyIconW(message, m_nidW);
  const NotifyIconDataA copy = ToNarrowCopy(m_nidA, codec_);
  const bool done = shell_.Shell_NotifyIconA(message, copy);
  FromNarrowCopy(copy, m_nidA, codec_);
  return done;
}

void frmSysTray::Register() {
  // A shell that is not up yet (at log-on) refuses the icon. A busy one may time out
  // and add it all the same: then the icon takes a modify.
  registered_ = Notify(kNimAdd) || Notify(kNimModify);
  // The version applies to an icon already there, so it follows the add; the shell reads it from
  // uTimeout.
  if (registered_ && m_bShell5) Notify(kNimSetVersion);
  window_->SetTimer(registered_ ? 0 : kRetryMs);
}

bool frmSysTray::HasIcon() const { return state_ == LoadState::Loaded && registered_; }

void frmSysTray::Unload() {
  if (state_ != LoadState::Loaded) {
    state_ = LoadState::Unloaded;
    return;
  }
  // The state changes first, so that events during the two calls below are ignored and a nested
  // Unload returns early. The icon goes before the window whose handle identifies it.
  state_ = LoadState::Unloaded;
  Notify(kNimDelete);
  window_->Destroy();
}

// ---- tooltip, icon, balloon

void frmSysTray::SetTipField(const std::u16string& sTip) {
  SetWideText(m_nidW.szTip, sTip, CharsToBytes(m_bShell5 ? kTipChars : kOldTipChars));
}

void frmSysTray::SetToolTip(const std::u16string& sTip) {
  if (!EnsureLoaded()) return;
  if (m_bUnicode) {
    SetTipField(sTip);
    m_nidW.uFlags = kNifTip;
  } else {
    // Cut before the comparison: a text too long for the field would otherwise never equal the
    // stored one and would be sent each time.
    const std::u16string tip = sTip.substr(0, kTipChars - 1);
    if (tip == FixedText(m_nidA.szTip)) return;
    SetFixedText(m_nidA.szTip, tip);
    m_nidA.uFlags = kNifTip;
  }
  Notify(kNimModify);
}

std::u16string frmSysTray::ToolTip() const {
  if (m_bUnicode) return BytesToString(m_nidW.szTip, sizeof m_nidW.szTip);
  return FixedText(m_nidA.szTip);
}

void frmSysTray::SetIconHandle(std::uint32_t hIcon) {
  if (!EnsureLoaded()) return;
  std::uint32_t& field = m_bUnicode ? m_nidW.hIcon : m_nidA.hIcon;
  if (hIcon == field) return;
  field = hIcon;
  (m_bUnicode ? m_nidW.uFlags : m_nidA.uFlags) = kNifIcon;
  Notify(kNimModify);
}

std::uint32_t frmSysTray::IconHandle() const { return m_bUnicode ? m_nidW.hIcon : m_nidA.hIcon; }

void frmSysTray::ShowBalloonTip(const std::u16string& sMessage, const std::u16string& sTitle,
                                std::int32_t eIcon, double lTimeOutMs) {
  if (!EnsureLoaded() || !m_bShell5) return;
  if (m_bUnicode) {
    SetWideText(m_nidW.szInfo, sMessage);
    SetWideText(m_nidW.szInfoTitle, sTitle);
    // ToLong may throw with the texts already written but nothing sent. The timeout replaces the
    // version kept in this field, which AddAgain puts back.
    m_nidW.uTimeout = static_cast<std::uint32_t>(ToLong(lTimeOutMs));
    m_nidW.dwInfoFlags = static_cast<std::uint32_t>(eIcon);
    m_nidW.uFlags = kNifInfo;
  } else {
    SetFixedText(m_nidA.szInfo, sMessage);
    SetFixedText(m_nidA.szInfoTitle, sTitle);
    m_nidA.uTimeout = static_cast<std::uint32_t>(ToLong(lTimeOutMs));
    m_nidA.dwInfoFlags = static_cast<std::uint32_t>(eIcon);
    m_nidA.uFlags = kNifInfo;
  }
  Notify(kNimModify);
}

// ---- menu

bool frmSysTray::IsItemIndex(std::int32_t lIndex) const {
  return lIndex >= 0 && lIndex <= static_cast<std::int32_t>(mnuSysTray.size()) - 1;
}

std::int32_t frmSysTray::AddMenuItem(const std::u16string& sCaption, const std::u16string& sKey,
                                     bool bDefault) {
  EnsureLoaded();
  std::int32_t position;
  // Element 0 exists from the start, so the first add fills it and returns 0; the next one appends
  // and returns 1.
  if (!m_bMenuCreated) {
    m_bMenuCreated = true;
    position = 0;
  } else {
    // The menu array numbers its elements with 16 bits.
    if (static_cast<std::int32_t>(mnuSysTray.size()) - 1 >= kLastMenuPosition) return -1;
    mnuSysTray.emplace_back();
    position = static_cast<std::int32_t>(mnuSysTray.size()) - 1;
  }
  MenuItem& item = mnuSysTray[position];
  item.Visible = true;
  item.Tag = sKey;
  item.Caption = sCaption;
  if (bDefault) m_lDefaultMenuIndex = position;
  return position;
}

void frmSysTray::EnableMenuItem(std::int32_t lIndex, bool bState) {
  EnsureLoaded();
  if (IsItemIndex(lIndex)) mnuSysTray[lIndex].Enabled = bState;
}

std::int32_t frmSysTray::RemoveMenuItem(std::int32_t iIndex) {
  EnsureLoaded();
  if (!IsItemIndex(iIndex)) return 0;
  if (iIndex == 0) {
    mnuSysTray[0].Caption.clear();
    return 0;
  }
  // Removing item 1 of items 0 to 3 copies 2 to 1 and 3 to 2, then drops the last. Positions
  // handed out earlier for the later items are one too high afterwards.
  for (std::size_t p = iIndex + 1; p < mnuSysTray.size(); ++p) {
    mnuSysTray[p - 1].Caption = mnuSysTray[p].Caption;
    mnuSysTray[p - 1].Tag = mnuSysTray[p].Tag;
  }
  mnuSysTray.pop_back();
  return 0;
}

std::int32_t frmSysTray::DefaultMenuIndex() const { return m_lDefaultMenuIndex; }

void frmSysTray::SetDefaultMenuIndex(std::int32_t lIndex) {
  EnsureLoaded();
  m_lDefaultMenuIndex = IsItemIndex(lIndex) ? lIndex : 0;
}

void frmSysTray::ShowMenu() {
  // A second popup inside the menu loop would fail (ERROR_POPUP_ALREADY_ACTIVE).
  if (!EnsureLoaded() || menuShowing_) return;
  // The owner may unload and release this form inside the menu loop or in MenuClick.
  const std::shared_ptr<frmSysTray> self = weak_from_this().lock();
  // A copy, so the owner may change the list inside the menu loop; the choice is therefore checked
  // against the list again below.
  std::vector<TrayMenuItem> items;
  items.reserve(mnuSysTray.size());
  for (const MenuItem& item : mnuSysTray) items.push_back({item.Caption, item.Visible, item.Enabled});
  // A default left behind by RemoveMenuItem draws no bold item.
  const std::int32_t defaultIndex = IsItemIndex(m_lDefaultMenuIndex) ? m_lDefaultMenuIndex : -1;

  menuShowing_ = true;
  window_->SetForegroundWindow();
  const std::int32_t chosen = window_->TrackPopupMenu(items, defaultIndex);
  window_->PostNullMessage();
  // Cleared before the click is reported, so that MenuClick may open the menu again.
  menuShowing_ = false;
  if (state_ == LoadState::Loaded && IsItemIndex(chosen))
    mnuSysTray_Click(static_cast<std::int16_t>(chosen));
}

void frmSysTray::mnuSysTray_Click(std::int16_t index) {
  // Copied, because MenuClick may change the list that holds the key.
  const std::u16string sKey = mnuSysTray[index].Tag;
  TrayEvents& owner = owner_;
  owner.MenuClick(static_cast<std::int32_t>(index), sKey);
}

// ---- callbacks

void frmSysTray::TrayWindow_MouseMove(std::int32_t x) {
  if (state_ != LoadState::Loaded) return;
  const std::shared_ptr<frmSysTray> self = weak_from_this().lock();
  TrayEvents& owner = owner_;
  // A shell of version 5 follows a right click's release with WM_CONTEXTMENU; the
  // press has opened the menu already. Only one without that release is the keyboard's.
  const bool afterRightUp = afterRightUp_;
  // Mouse moves leave the flag alone, so release, move, context menu still counts as the mouse's.
  // The context menu code itself clears it, so a second one in a row is reported as the
  // keyboard's. It is updated before the owner is called, whose handler may run a menu loop that
  // brings further codes.
  if (x != code::kMouseMove) afterRightUp_ = x == code::kRButtonUp;
  switch (x) {
    case code::kMouseMove: owner.SysTrayMouseMove(); break;
    // The left button is reported on its release, the right one on its press. A left double click
    // thus gives SysTrayMouseDown, SysTrayDoubleClick, SysTrayMouseDown.
    case code::kLButtonUp: owner.SysTrayMouseDown(1); break;
    case code::kLButtonDblClk: owner.SysTrayDoubleClick(1); break;
    case code::kRButtonDown: owner.SysTrayMouseDown(2); break;
    case code::kRButtonUp: owner.SysTrayMouseUp(2); break;
    case code::kRButtonDblClk: owner.SysTrayDoubleClick(2); break;
    case code::kBalloonShow: owner.BalloonShow(); break;
    case code::kBalloonHide: owner.BalloonHide(); break;
    case code::kBalloonTimeout: owner.BalloonTimeOut(); break;
    case code::kBalloonUserClick: owner.BalloonClicked(); break;
    case code::kKeySelect: owner.SysTrayKeySelect(); break;
    case code::kContextMenu:
      if (!afterRightUp) owner.SysTrayContextMenu();
      break;
    default: break;  // kLButtonDown, the middle button, kSelect, ...
  }
}

void frmSysTray::TrayWindow_TaskbarCreated() {
  // The shell restarted and lost the icon: add it again as it is now.
  if (state_ == LoadState::Loaded) AddAgain();
}

// Later changes leave only their own bits in uFlags, and a balloon leaves its timeout in uTimeout;
// added like that, the icon could lack its image or callback message. Without kNifInfo the last
// balloon is not shown again.
void frmSysTray::AddAgain() {
  const std::uint32_t flags = kNifMessage | kNifIcon | kNifTip;
  if (m_bUnicode) {
    m_nidW.uFlags = flags;
    if (m_bShell5) m_nidW.uTimeout = kNotifyIconVersion;
  } else {
    m_nidA.uFlags = flags;
    if (m_bShell5) m_nidA.uTimeout = kNotifyIconVersion;
  }
  Register();
}

void frmSysTray::TrayWindow_Timer() {
  if (state_ != LoadState::Loaded) return;
  // A tick can still arrive after TaskbarCreated has registered the icon; it then only stops the
  // timer.
  if (registered_)
    window_->SetTimer(0);
  else
    AddAgain();
}

void frmSysTray::TrayWindow_CloseRequest() {
  if (state_ != LoadState::Loaded) return;
  const std::shared_ptr<frmSysTray> self = weak_from_this().lock();
  TrayEvents& owner = owner_;
  // The decision is the owner's: nothing here unloads the form.
  owner.SysTrayCloseRequest();
}

}  // namespace tray
