// The public face of the tray form (frmSysTray): one notification-area icon with its
// tooltip, picture, balloon tips and a keyed popup menu, raising events to one owner.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace tray {

// The owner of a tray form. Events are raised synchronously on the GUI thread; a
// handler may unload and release the very form that raised the event.
class TrayEvents {
 public:
  virtual ~TrayEvents() = default;
  virtual void SysTrayMouseDown(std::int32_t /*eButton*/) {}
  virtual void SysTrayMouseUp(std::int32_t /*eButton*/) {}
  virtual void SysTrayMouseMove() {}
  virtual void SysTrayDoubleClick(std::int32_t /*eButton*/) {}
  virtual void MenuClick(std::int32_t /*lIndex*/, const std::u16string& /*sKey*/) {}
  virtual void BalloonShow() {}
  virtual void BalloonHide() {}
  virtual void BalloonTimeOut() {}
  virtual void BalloonClicked() {}
  // Enter or Space on the focused icon (shells of version 5 on).
  virtual void SysTrayKeySelect() {}
  // The icon's menu asked for from the keyboard (Shift+F10, the menu key); a right
  // click reports its press and release instead.
  virtual void SysTrayContextMenu() {}
  // A close request (WM_CLOSE) reached the form's hidden window, which stays.
  virtual void SysTrayCloseRequest() {}
};

class TrayForm {
 public:
  virtual ~TrayForm() = default;
  virtual void ShowBalloonTip(const std::u16string& sMessage, const std::u16string& sTitle = u"",
                              std::int32_t eIcon = 0, double lTimeOutMs = 30000) = 0;
  virtual std::u16string ToolTip() const = 0;
  virtual void SetToolTip(const std::u16string& sTip) = 0;
  virtual std::uint32_t IconHandle() const = 0;
  virtual void SetIconHandle(std::uint32_t hIcon) = 0;
  // The first use of the menu loads the form, which registers the icon.
  virtual std::int32_t AddMenuItem(const std::u16string& sCaption, const std::u16string& sKey = u"",
                                   bool bDefault = false) = 0;
  virtual void EnableMenuItem(std::int32_t lIndex, bool bState) = 0;
  virtual std::int32_t RemoveMenuItem(std::int32_t iIndex) = 0;
  virtual std::int32_t DefaultMenuIndex() const = 0;
  virtual void SetDefaultMenuIndex(std::int32_t lIndex) = 0;
  virtual void ShowMenu() = 0;
  // Removes the icon and destroys the window; never refused. Safe inside an event.
  virtual void Unload() = 0;
  // Whether the shell has taken the icon. Until it has, the form tries again now and
  // then, and whenever the notification area is made anew.
  virtual bool HasIcon() const = 0;
};

// Makes a new tray form whose events go to the given owner.
class TrayFormFactory {
 public:
  virtual ~TrayFormFactory() = default;
  virtual std::shared_ptr<TrayForm> Create(TrayEvents& owner) = 0;
};

}  // namespace tray
