// A recording shell: every notify call with a byte copy of the record it was given.
#pragma once
#include <cstring>
#include <vector>

#include "tray/Shell.h"

namespace fakes {

struct ShellCall {
  bool wide;
  std::uint32_t message;
  tray::NotifyIconDataW w;  // zero unless wide
  tray::NotifyIconDataA a;  // zero unless narrow
};

class FakeShell : public tray::Shell {
 public:
  std::uint32_t version = 0x0A280105;  // NT 5.1
  bool result = true;        // false: every call fails
  int refuseAdds = 0;        // so many adds fail first, adding nothing (no shell yet)
  int timedOutAdds = 0;      // so many adds fail first, adding the icon all the same
  bool known = false;        // the shell holds the icon
  std::vector<ShellCall> calls;

  std::uint32_t GetVersion() override { return version; }
  bool Shell_NotifyIconW(std::uint32_t message, const tray::NotifyIconDataW& data) override {
    ShellCall call{};
    call.wide = true;
    call.message = message;
    std::memcpy(&call.w, &data, sizeof data);
    calls.push_back(call);
    return Answer(message);
  }
  bool Shell_NotifyIconA(std::uint32_t message, const tray::NotifyIconDataA& data) override {
    ShellCall call{};
    call.wide = false;
    call.message = message;
    std::memcpy(&call.a, &data, sizeof data);
    calls.push_back(call);
    return Answer(message);
  }
  std::vector<std::uint32_t> Messages() const {
    std::vector<std::uint32_t> out;
    for (const ShellCall& c : calls) out.push_back(c.message);
    return out;
  }

 private:
  bool Answer(std::uint32_t message) {
    if (!result) return false;
    switch (message) {
      case tray::kNimAdd:
        if (refuseAdds > 0) return --refuseAdds, false;
        known = true;
        if (timedOutAdds > 0) return --timedOutAdds, false;
        return true;
      case tray::kNimDelete: {
        const bool had = known;
        known = false;
        return had;
      }
      default:
        return known;
    }
  }
};

}  // namespace fakes
