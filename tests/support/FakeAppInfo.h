// The program's facts as its version block and its folder give them, for every test that
// needs them: the palette's, the tray's (natively and under Wine).
#pragma once
#include <string>

#include "platform/Services.h"

namespace fakes {

class FakeAppInfo : public platform::AppInfo {
 public:
  std::u16string ProductName() override { return u"Grinlet 2.0"; }
  std::u16string FileDescription() override { return description; }
  std::u16string Title() override { return u"Grinlet"; }
  std::u16string Path() override { return path; }
  bool PrevInstance() override { return prevInstance; }

  std::u16string description = u"Grinlet";
  std::u16string path = u"C:\\Apps\\Grinlet";
  bool prevInstance = false;
};

}  // namespace fakes
