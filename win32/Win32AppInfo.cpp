#include "win32/Win32AppInfo.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "win32/Win32Util.h"

namespace win32 {

namespace {

std::u16string ModuleFileName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A full buffer may mean a cut name (XP does not report that as an error).
    if (length < buffer.size() - 1) {
      return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The version resource is a tree of nodes: length, value length, type, a terminated
// key, then (each at a 4-byte boundary of the block) the value and the child nodes.
// Read here rather than through version.dll, which is no known DLL: a static import of
// it loads a file of that name from the program's folder.
struct VersionNode {
  std::size_t start = 0, end = 0;          // the node's bytes in the block
  std::u16string key;
  std::size_t value = 0, valueBytes = 0;
  std::size_t children = 0;
};

class VersionBlock {
 public:
  VersionBlock(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  bool Node(std::size_t at, std::size_t limit, VersionNode& node) const {
    if (at + 6 > limit) return false;
    const std::size_t length = Word(at);
    if (length < 6 || at + length > limit) return false;
    node.start = at;
    node.end = at + length;
    node.key.clear();
    std::size_t p = at + 6;
    for (;; p += 2) {
      if (p + 2 > node.end) return false;
      const char16_t c = static_cast<char16_t>(Word(p));
      if (c == u'\0') break;
      node.key += c;
    }
    node.value = Align(p + 2);
    // A text value's length counts characters, a binary one's bytes.
    const std::size_t units = Word(at + 2) * (Word(at + 4) == 1 ? 2 : 1);
    node.valueBytes = node.value >= node.end ? 0 : std::min(units, node.end - node.value);
    node.children = Align(node.value + node.valueBytes);
    return true;
  }

  // The child of parent with this key, compared as the system does, case aside.
  bool Child(const VersionNode& parent, const std::u16string& key, VersionNode& found) const {
    for (std::size_t at = parent.children; Node(at, parent.end, found); at = Align(found.end)) {
      if (platform::EqualsIgnoringAsciiCase(found.key, key)) return true;
    }
    return false;
  }

  bool Path(std::initializer_list<std::u16string> keys, VersionNode& node) const {
    if (!Node(0, size_, node)) return false;
    for (const std::u16string& key : keys) {
      VersionNode child;
      if (!Child(node, key, child)) return false;
      node = child;
    }
    return true;
  }

  std::size_t Word(std::size_t at) const { return bytes_[at] | (bytes_[at + 1] << 8); }

 private:
  static std::size_t Align(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

  const unsigned char* bytes_;
  std::size_t size_;
};

}  // namespace

Win32AppInfo::Win32AppInfo(std::u16string instanceMutex)
    : instanceMutex_(std::move(instanceMutex)) {}

std::u16string Win32AppInfo::VersionString(HMODULE module, const std::u16string& name,
                                           const std::u16string& fallback) {
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return fallback;
  const VersionBlock block(static_cast<const unsigned char*>(data),
                           ::SizeofResource(module, found));

  // The first translation names the string table; US English Unicode when there is none.
  std::u16string table = u"040904b0";
  VersionNode node;
  if (block.Path({u"VarFileInfo", u"Translation"}, node) && node.valueBytes >= 4) {
    const unsigned value = (block.Word(node.value) << 16) | block.Word(node.value + 2);
    for (int i = 0; i < 8; ++i) table[i] = u"0123456789abcdef"[(value >> (28 - 4 * i)) & 0xF];
  }
  if (!block.Path({u"StringFileInfo", table, name}, node) || node.valueBytes < 2) return fallback;
  // The text ends at its first terminator.
  std::u16string text;
  for (std::size_t at = node.value; at + 2 <= node.value + node.valueBytes; at += 2) {
    const char16_t c = static_cast<char16_t>(block.Word(at));
    if (c == u'\0') break;
    text += c;
  }
  return text;
}

std::u16string Win32AppInfo::ProductName() {
  return VersionString(nullptr, u"ProductName", platform::kProductName);
}

std::u16string Win32AppInfo::FileDescription() {
  return VersionString(nullptr, u"FileDescription", platform::kProgramName);
}
std::u16string Win32AppInfo::Path() {
  std::u16string file = ModuleFileName();
  std::size_t slash = file.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : file.substr(0, slash);
}

bool Win32AppInfo::PrevInstance() {
  if (checked_) return prevInstance_;
  checked_ = true;
  // One instance per user session; Windows 9x and NT 4 know no "Local\" prefix.
  const std::u16string local = u"Local\\" + instanceMutex_;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, Wide(local));
  DWORD error = ::GetLastError();
  if (!mutex && error != ERROR_ACCESS_DENIED) {
    mutex = ::CreateMutexW(nullptr, FALSE, Wide(instanceMutex_));
    error = ::GetLastError();
  }
  mutex_.reset(mutex);
  // A name that cannot be had is taken: by an instance under other rights (access
  // denied), or by something else of that name. Starting then would make two palettes.
  prevInstance_ = !mutex || error == ERROR_ALREADY_EXISTS;
  return prevInstance_;
}

}  // namespace win32
