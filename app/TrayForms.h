// The tray form on the real system, for the composition root. Free of <windows.h>.
#pragma once
#include <memory>

#include "platform/Services.h"
#include "tray/TrayForm.h"

struct HINSTANCE__;
typedef struct HINSTANCE__* HINSTANCE;

namespace app {

// Makes frmSysTray forms with the real shell and hidden window. appInfo and codec must
// outlive the factory, and the factory every form it made.
std::unique_ptr<tray::TrayFormFactory> CreateTrayFormFactory(HINSTANCE instance,
                                                             platform::AppInfo& appInfo,
                                                             platform::AnsiCodec& codec);

}  // namespace app
