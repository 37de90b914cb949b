// A recording shell: every notify call with a byte copy of the record it was given.
#pragma once
#include <cstring>
#include <deque>
#include <vector>

#include "tray/Shell.h"

namespace fakes {

struct ShellCall {
  bool wide;
  std::uint32_t message;
  tray::NotifyIconDataW w;  // zero unless wide
  tray::NotifyIconDataA a;  // zero unless narrow
};

// Each call answers as the test scripted it, in order; once the script has run out,
// with `otherwise`. The fake keeps no model of the icons: tests assert the calls made.
class FakeShell : public tray::Shell {
 public:
  std::uint32_t version = 0x0A280105;  // NT 5.1
  std::deque<bool> answers;            // the answers of the next calls, in order
  bool otherwise = true;               // then every call answers so
  std::vector<ShellCall> calls;

  std::uint32_t GetVersion() override { return version; }
  bool Shell_NotifyIconW(std::uint32_t message, const tray::NotifyIconDataW& data) override {
    ShellCall call{};
    call.wide = true;
    call.message = message;
    std::memcpy(&call.w, &data, sizeof data);
    calls.push_back(call);
    return Answer();
  }
  bool Shell_NotifyIconA(std::uint32_t message, const tray::NotifyIconDataA& data) override {
    ShellCall call{};
    call.wide = false;
    call.message = message;
    std::memcpy(&call.a, &data, sizeof data);
    calls.push_back(call);
    return Answer();
  }
  std::vector<std::uint32_t> Messages() const {
    std::vector<std::uint32_t> out;
    for (const ShellCall& c : calls) out.push_back(c.message);
    return out;
  }

 private:
  bool Answer() {
    if (answers.empty()) return otherwise;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace fakes
