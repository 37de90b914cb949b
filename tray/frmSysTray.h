// The tray form: one notification-area icon owned by a hidden window, talking to the
// wide shell (NT family) or the narrow one, with a keyed popup menu.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "tray/Shell.h"
#include "tray/TrayWindow.h"
#include "tray/NotifyRecords.h"
#include "tray/TrayForm.h"

namespace tray {

class frmSysTray : public TrayForm,
                   private TrayWindowEvents,
                   public std::enable_shared_from_this<frmSysTray> {
 public:
  // Create it with std::make_shared: events keep it alive through a shared reference.
  frmSysTray(Shell& shell, TrayWindowFactory& windows, platform::AppInfo& appInfo,
             platform::AnsiCodec& codec, TrayEvents& owner);
  ~frmSysTray() override;
  frmSysTray(const frmSysTray&) = delete;
  frmSysTray& operator=(const frmSysTray&) = delete;

  void ShowBalloonTip(const std::u16string& sMessage, const std::u16string& sTitle = u"",
                      std::int32_t eIcon = 0, double lTimeOutMs = 30000) override;
  std::u16string ToolTip() const override;
  void SetToolTip(const std::u16string& sTip) override;
  std::uint32_t IconHandle() const override;
  void SetIconHandle(std::uint32_t hIcon) override;
  std::int32_t AddMenuItem(const std::u16string& sCaption, const std::u16string& sKey = u"",
                           bool bDefault = false) override;
  void EnableMenuItem(std::int32_t lIndex, bool bState) override;
  std::int32_t RemoveMenuItem(std::int32_t iIndex) override;
  std::int32_t DefaultMenuIndex() const override;
  void SetDefaultMenuIndex(std::int32_t lIndex) override;
  void ShowMenu() override;
  void Unload() override;
  bool HasIcon() const override;

  // The icon's uID: one value for every run, which is how the shell remembers the
  // user's choice to show it. The handle of an icon would differ each time.
  static constexpr std::uint32_t kIconId = 1;
  // How often a registration the shell refused is tried again.
  static constexpr std::uint32_t kRetryMs = 1000;

 private:
  struct MenuItem {
    std::u16string Caption;
    std::u16string Tag;
    bool Visible = true;
    bool Enabled = true;
  };
  enum class LoadState { Created, Loaded, Unloaded };

  void Load();
  bool EnsureLoaded();
  void Form_Load();
  std::uint32_t NotifyDataSize() const;
  std::int32_t CharsToBytes(std::int32_t lChars) const;
  // One shell call with the record in use (the narrow one through its ANSI copy);
  // the shell's answer.
  bool Notify(std::uint32_t message);
  // Adds the icon as the record holds it now; on a refusal the timer tries again.
  void Register();
  // Register with the registration's flags and version, whatever was sent since.
  void AddAgain();
  void SetTipField(const std::u16string& sTip);
  bool IsItemIndex(std::int32_t lIndex) const;
  void mnuSysTray_Click(std::int16_t index);

  void TrayWindow_MouseMove(std::int32_t x) override;
  void TrayWindow_TaskbarCreated() override;
  void TrayWindow_Timer() override;
  void TrayWindow_CloseRequest() override;

  NarrowNotifyRecord m_nidA{};
  NotifyIconDataW m_nidW{};
  bool m_bMenuCreated = false;
  std::int32_t m_lDefaultMenuIndex = 0;
  bool m_bUnicode = false;
  bool m_bShell5 = false;

  std::vector<MenuItem> mnuSysTray{MenuItem{}};  // the design-time element 0
  bool menuShowing_ = false;
  bool registered_ = false;     // the shell took the icon
  bool afterRightUp_ = false;   // the last code but mouse moves was a right-button release
  LoadState state_ = LoadState::Created;
  Shell& shell_;
  TrayWindowFactory& windows_;
  platform::AppInfo& appInfo_;
  platform::AnsiCodec& codec_;
  TrayEvents& owner_;
  std::unique_ptr<TrayWindow> window_;
};

// Makes frmSysTray forms over the given services, which must outlive the forms.
class SysTrayFactory : public TrayFormFactory {
 public:
  SysTrayFactory(Shell& shell, TrayWindowFactory& windows, platform::AppInfo& appInfo,
                 platform::AnsiCodec& codec)
      : shell_(shell), windows_(windows), appInfo_(appInfo), codec_(codec) {}
  std::shared_ptr<TrayForm> Create(TrayEvents& owner) override {
    return std::make_shared<frmSysTray>(shell_, windows_, appInfo_, codec_, owner);
  }

 private:
  Shell& shell_;
  TrayWindowFactory& windows_;
  platform::AppInfo& appInfo_;
  platform::AnsiCodec& codec_;
};

}  // namespace tray
