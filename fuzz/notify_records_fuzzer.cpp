// The tray's notify records: the text routines on fields of every size, the narrow copy
// through two code pages, and a tray form driven through every shell version with texts
// of every length and code point. Every fixed text field stays terminated inside itself,
// and nothing is written past a field.
//
// Input: read by FuzzedDataProvider; the first byte chooses the routines or the form.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "tests/support/FakeAnsiCodec.h"
#include "tests/support/FakeShell.h"
#include "tests/support/FakeTrayWindow.h"
#include "tray/NotifyRecords.h"
#include "tray/TrayForm.h"
#include "tray/frmSysTray.h"

namespace {

// A code page that needs two bytes for everything past ASCII, so that texts shrink by
// whole characters to fit a narrow field.
class TwoByteCodec : public platform::AnsiCodec {
 public:
  std::u16string Decode(std::string_view bytes) override {
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b >= 0x81 && i + 1 < bytes.size()) {
        out += static_cast<char16_t>(0x100 + ((b - 0x81) << 8) + static_cast<unsigned char>(bytes[++i]));
      } else {
        out += static_cast<char16_t>(b < 0x80 ? b : u'?');
      }
    }
    return out;
  }
  std::string Encode(std::u16string_view text) override {
    std::string out;
    for (char16_t c : text) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += static_cast<char>(0x81 + (c >> 8) % 0x7E);
        out += static_cast<char>(0x40 | (c & 0x3F));
      }
    }
    return out;
  }
};

// A text of up to 700 units: from the input, or a run of one repeated code unit, so that
// long texts cost few input bytes.
std::u16string Text(FuzzedDataProvider& in) {
  const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 700);
  std::u16string text;
  if (in.ConsumeBool()) {
    text.assign(length, in.ConsumeIntegral<char16_t>());
  } else {
    for (std::size_t i = 0; i < length && in.remaining_bytes() >= 2; ++i)
      text += in.ConsumeIntegral<char16_t>();
  }
  return text;
}

std::u16string UpToNul(const std::u16string& text, std::size_t limit) {
  return text.substr(0, std::min(limit, text.find(u'\0')));
}

bool AllZero(const void* p, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return std::all_of(b, b + n, [](std::uint8_t x) { return x == 0; });
}

// A narrow text field: a NUL inside, nothing but NULs after it.
void CheckNarrowField(const char* field, std::size_t size) {
  const char* nul = std::find(field, field + size, '\0');
  FUZZ_CHECK(nul < field + size);
  FUZZ_CHECK(AllZero(nul, field + size - nul));
}

// A wide text field: a zero unit within the first limit bytes, untouched zeros beyond.
void CheckWideField(const std::uint8_t* field, std::size_t size, std::size_t limit) {
  bool terminated = false;
  for (std::size_t i = 0; i + 1 < limit && !terminated; i += 2)
    terminated = field[i] == 0 && field[i + 1] == 0;
  FUZZ_CHECK(terminated);
  FUZZ_CHECK(AllZero(field + limit, size - limit));
}

// StringToBytes: text, then zeros up to n, nothing from n on.
void StringToBytesKeepsToItsLimit(FuzzedDataProvider& in) {
  constexpr std::uint8_t kGuard = 0xA5;
  static constexpr std::size_t kSizes[] = {128, 256, 512};
  const std::size_t size = kSizes[in.ConsumeIntegralInRange(0, 2)];
  const auto n = in.ConsumeIntegralInRange<std::int32_t>(-2, static_cast<std::int32_t>(size) + 2);
  const std::u16string text = Text(in);
  std::vector<std::uint8_t> field(size + 8, kGuard);
  bool threw = false;
  try {
    tray::StringToBytes(text, field.data(), size, n);
  } catch (const std::out_of_range&) {
    threw = true;
  }
  const bool valid = n >= 2 && static_cast<std::size_t>(n) <= size;
  if (text.empty()) {
    FUZZ_CHECK(!threw);
    FUZZ_CHECK(std::all_of(field.begin(), field.end(), [](std::uint8_t b) { return b == kGuard; }));
  } else {
    FUZZ_CHECK(threw == !valid);
  }
  if (!text.empty() && valid) {
    const std::size_t copied = std::min(text.size() * 2, static_cast<std::size_t>(n) - 2);
    for (std::size_t i = 0; i < copied; ++i)
      FUZZ_CHECK(field[i] == static_cast<std::uint8_t>(i % 2 ? text[i / 2] >> 8 : text[i / 2] & 0xFF));
    FUZZ_CHECK(AllZero(field.data() + copied, n - copied));
    FUZZ_CHECK(std::all_of(field.begin() + n, field.end(), [](std::uint8_t b) { return b == kGuard; }));
    if (n % 2 == 0)
      FUZZ_CHECK(tray::BytesToString(field.data(), n) == UpToNul(text, (n - 2) / 2));
  }
}

// SetFixedText and FixedText: cut to the field, terminated inside it.
void FixedTextsStayInTheirFields(FuzzedDataProvider& in) {
  static constexpr std::size_t kChars[] = {1, 64, 128, 256};
  const std::size_t chars = kChars[in.ConsumeIntegralInRange(0, 3)];
  const std::u16string text = Text(in);
  std::vector<char16_t> field(chars + 4, char16_t{0xA5A5});
  tray::SetFixedText(field.data(), chars, text);
  FUZZ_CHECK(field[std::min(text.size(), chars - 1)] == 0);
  FUZZ_CHECK(std::all_of(field.begin() + chars, field.end(), [](char16_t c) { return c == 0xA5A5; }));
  FUZZ_CHECK(tray::FixedText(field.data(), chars) == UpToNul(text, chars - 1));
}

// The narrow copy of a record whose texts may lack their NUL, and back.
void NarrowCopiesKeepTheirTexts(FuzzedDataProvider& in, platform::AnsiCodec& codec) {
  tray::NarrowNotifyRecord nid;
  std::vector<std::uint8_t> raw = in.ConsumeBytes<std::uint8_t>(sizeof nid);
  raw.resize(sizeof nid, static_cast<std::uint8_t>(raw.empty() ? 0x41 : raw.back()));
  std::memcpy(&nid, raw.data(), sizeof nid);
  const tray::NotifyIconDataA a = tray::ToNarrowCopy(nid, codec);
  FUZZ_CHECK(a.cbSize == nid.cbSize && a.hWnd == nid.hWnd && a.uID == nid.uID &&
             a.uFlags == nid.uFlags && a.hIcon == nid.hIcon && a.uTimeout == nid.uTimeout &&
             a.dwInfoFlags == nid.dwInfoFlags && a.dwState == nid.dwState);
  CheckNarrowField(a.szTip, sizeof a.szTip);
  CheckNarrowField(a.szInfo, sizeof a.szInfo);
  CheckNarrowField(a.szInfoTitle, sizeof a.szInfoTitle);
  tray::NarrowNotifyRecord back;
  std::memset(&back, 0x5A, sizeof back);
  tray::FromNarrowCopy(a, back, codec);
  FUZZ_CHECK(back.cbSize == a.cbSize && back.dwInfoFlags == a.dwInfoFlags);
  const std::pair<const char16_t*, std::size_t> fields[] = {
      {back.szTip, 128}, {back.szInfo, 256}, {back.szInfoTitle, 64}};
  for (auto [field, chars] : fields) {
    const std::size_t length = tray::FixedText(field, chars).size();
    FUZZ_CHECK(length < chars);
    FUZZ_CHECK(std::all_of(field + length, field + chars, [](char16_t c) { return c == 0; }));
  }
}

void Routines(FuzzedDataProvider& in, platform::AnsiCodec& codec) {
  StringToBytesKeepsToItsLimit(in);
  FixedTextsStayInTheirFields(in);
  NarrowCopiesKeepTheirTexts(in, codec);
}

struct Owner : tray::TrayEvents {};

struct AppInfo : platform::AppInfo {
  std::u16string description;
  std::u16string ProductName() override { return u"Grinlet 2.0"; }
  std::u16string FileDescription() override { return description; }
  std::u16string Title() override { return u"Grinlet"; }
  std::u16string Path() override { return u"C:\\Grinlet"; }
  bool PrevInstance() override { return false; }
};

// The shell the version word gives the form.
struct ShellKind {
  bool wide;            // the wide records
  bool shell5;          // version 5: balloons, the long tip
  std::size_t tipLimit; // bytes of the wide tip
};

ShellKind KindOf(std::uint32_t version) {
  const tray::OsVersion v = tray::DecodeOsVersion(version);
  const bool shell5 = v.nt ? v.major > 4 : v.major == 4 && v.minor == 90;
  return {v.nt, shell5, v.nt ? (shell5 ? std::size_t{256} : std::size_t{128}) : 0};
}

// What every record handed to the shell holds, whatever was done to the form.
void CheckCall(const fakes::ShellCall& call, const ShellKind& kind) {
  FUZZ_CHECK(call.wide == kind.wide);
  if (kind.wide) {
    const tray::NotifyIconDataW& w = call.w;
    FUZZ_CHECK(w.cbSize == (kind.shell5 ? 936u : 152u));
    CheckWideField(w.szTip, sizeof w.szTip, kind.tipLimit);
    CheckWideField(w.szInfo, sizeof w.szInfo, kind.shell5 ? 512 : 2);
    CheckWideField(w.szInfoTitle, sizeof w.szInfoTitle, kind.shell5 ? 128 : 2);
    FUZZ_CHECK(w.dwState == 0 && w.dwStateMask == 0 && w.dwReserved == 0);
  } else {
    const tray::NotifyIconDataA& a = call.a;
    FUZZ_CHECK(a.cbSize == (kind.shell5 ? 488u : 88u));
    CheckNarrowField(a.szTip, sizeof a.szTip);
    CheckNarrowField(a.szInfo, sizeof a.szInfo);
    CheckNarrowField(a.szInfoTitle, sizeof a.szInfoTitle);
    FUZZ_CHECK(a.dwState == 0 && a.dwStateMask == 0 && a.dwReserved == 0);
  }
}

void SetTip(FuzzedDataProvider& in, tray::frmSysTray& form, const ShellKind& kind,
            bool unloaded) {
  const std::u16string tip = Text(in);
  form.SetToolTip(tip);
  const std::u16string now = form.ToolTip();
  if (unloaded) return;  // an unloaded form keeps its last tip
  if (kind.wide) {
    FUZZ_CHECK(now == UpToNul(tip, kind.tipLimit / 2 - 1));
  } else {
    FUZZ_CHECK(now.size() < 128 && now.find(u'\0') == std::u16string::npos);
  }
}

void ShowBalloon(FuzzedDataProvider& in, tray::frmSysTray& form) {
  const std::u16string message = Text(in);
  const std::u16string title = Text(in);
  const auto icon = in.ConsumeIntegral<std::int32_t>();
  const double timeout = in.ConsumeBool() ? in.ConsumeFloatingPoint<double>()
                                          : in.ConsumeIntegralInRange<std::int32_t>(0, 60000);
  try {
    form.ShowBalloonTip(message, title, icon, timeout);
  } catch (const platform::Error&) {
    // A time-out outside 32 bits overflows, as the form's contract says.
  }
}

// One thing done to the form, by its owner, the shell or the window.
void Step(FuzzedDataProvider& in, tray::frmSysTray& form, fakes::FakeTrayWindowFactory& windows,
          const ShellKind& kind, bool& unloaded) {
  switch (in.ConsumeIntegralInRange(0, 6)) {
    case 0: SetTip(in, form, kind, unloaded); break;
    case 1: ShowBalloon(in, form); break;
    case 2: form.SetIconHandle(in.ConsumeIntegral<std::uint32_t>()); break;
    case 3: windows.TaskbarCreated(); break;
    case 4: windows.Callback(in.ConsumeIntegralInRange(510, 1030)); break;
    case 5: form.AddMenuItem(Text(in), Text(in), in.ConsumeBool()); break;
    default:
      form.Unload();
      unloaded = true;
      break;
  }
}

void Form(FuzzedDataProvider& in, platform::AnsiCodec& codec) {
  static constexpr std::uint32_t kVersions[] = {0x0A280105, 0x05650004, 0xC0005A04, 0xC0000A04};
  fakes::FakeShell shell;
  shell.version = in.ConsumeBool() ? kVersions[in.ConsumeIntegralInRange(0, 3)]
                                   : in.ConsumeIntegral<std::uint32_t>();
  const ShellKind kind = KindOf(shell.version);
  fakes::FakeTrayWindowFactory windows;
  AppInfo app;
  app.description = Text(in);
  Owner owner;
  auto form = std::make_shared<tray::frmSysTray>(shell, windows, app, codec, owner);

  std::size_t checked = 0;
  auto checkCalls = [&] {
    for (; checked < shell.calls.size(); ++checked) CheckCall(shell.calls[checked], kind);
  };
  bool unloaded = false;
  while (in.remaining_bytes() > 0) {
    Step(in, *form, windows, kind, unloaded);
    checkCalls();
  }
  form.reset();
  checkCalls();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fakes::FakeAnsiCodec latin1;
  TwoByteCodec twoByte;
  const bool routines = in.ConsumeBool();
  platform::AnsiCodec& codec = in.ConsumeBool() ? static_cast<platform::AnsiCodec&>(twoByte) : latin1;
  if (routines) {
    Routines(in, codec);
  } else {
    Form(in, codec);
  }
  return 0;
}
