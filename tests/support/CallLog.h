// One log of calls shared by the fakes, so that a test can assert their order across
// services.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

namespace fakes {

struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
  // The calls that start with the prefix, in order.
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

inline std::string U8(const std::u16string& s) { return platform::ToUtf8(s); }

}  // namespace fakes
