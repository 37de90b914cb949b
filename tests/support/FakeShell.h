// A recording shell: every notify call with a byte copy of the record it was given.
#pragma once
#include <cstring>
#include <vector>

#include "platform/Shell.h"

namespace fakes {

struct ShellCall {
  bool wide;
  std::uint32_t message;
  platform::NotifyIconDataW w;  // zero unless wide
  platform::NotifyIconDataA a;  // zero unless narrow
};

class FakeShell : public platform::Shell {
 public:
  std::uint32_t version = 0x0A280105;  // NT 5.1
  bool result = true;
  std::vector<ShellCall> calls;

  std::uint32_t GetVersion() override { return version; }
  bool Shell_NotifyIconW(std::uint32_t message, const platform::NotifyIconDataW& data) override {
    ShellCall call{};
    call.wide = true;
    call.message = message;
    std::memcpy(&call.w, &data, sizeof data);
    calls.push_back(call);
    return result;
  }
  bool Shell_NotifyIconA(std::uint32_t message, const platform::NotifyIconDataA& data) override {
    ShellCall call{};
    call.wide = false;
    call.message = message;
    std::memcpy(&call.a, &data, sizeof data);
    calls.push_back(call);
    return result;
  }
};

}  // namespace fakes
