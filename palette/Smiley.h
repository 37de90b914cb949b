// One smiley of the set, as the loader made it: what a click types, what a hover shows,
// and its picture's place in the image list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace palette {

struct Smiley {
  std::u16string keys;        // the key string; for the credit button, the credit line itself
  std::u16string tip;         // the description: tooltip and hover label
  std::int16_t picture = 0;   // 1-based; 0 for none

  friend bool operator==(const Smiley&, const Smiley&) = default;
};

// Button k of the toolbar is smileys[k - 1]; the last one is the credit button.
using SmileySet = std::vector<Smiley>;

}  // namespace palette
