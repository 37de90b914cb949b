// The icons of the built grinlet.exe: both groups at every size Windows asks for, in 16
// colours and in 32 bits with alpha, each a BMP image (Windows XP reads no PNG ones);
// and its version block as the program reads it.
#include "resources/resource.h"
#include "win32/Win32AppInfo.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "win32/Handles.h"

namespace {

constexpr int kSizes[] = {16, 20, 24, 32, 48};
constexpr int kDepths[] = {4, 32};

#pragma pack(push, 2)
// An RT_GROUP_ICON resource is this header followed directly by count entries. Packing to 2 bytes
// keeps an entry at 14 bytes; with the default alignment it would be padded to 16 and each entry
// after the first would be read from the wrong place.
struct GroupHeader {
  WORD reserved, type, count;
};
struct GroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// GRINLET_PRODUCT is the product's path relative to this test's folder.
std::wstring ProductPath() {
  wchar_t self[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  // The last separator stays, so the relative path can be appended as it is.
  path.erase(path.find_last_of(L"\\/") + 1);
  // The empty wide literal in front turns the macro's narrow literal into a wide one.
  for (wchar_t c : std::wstring(L"" GRINLET_PRODUCT)) path += c == L'/' ? L'\\' : c;
  return path;
}

struct Group {
  const char* name;
  int id;
};
// GoogleTest finds this by its name and prints the group's name for a parameter instead of its raw
// bytes.
void PrintTo(const Group& group, std::ostream* os) { *os << group.name; }

// The product is opened once for the suite and as data only, so its resources can be read while
// none of its code runs. module is a plain copy of the handle in owned and is cleared along with
// it.
class ProductIcons : public testing::TestWithParam<Group> {
 protected:
  static void SetUpTestSuite() {
    owned.reset(::LoadLibraryExW(ProductPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    module = owned.get();
  }
  static void TearDownTestSuite() {
    owned.reset();
    module = nullptr;
  }
  void SetUp() override {
    // A fatal failure here keeps the test body from running. With a null module the resource
    // functions would search the test program itself.
    ASSERT_NE(module, nullptr) << "cannot open the product (build it first): "
                               << std::string(ProductPath().begin(), ProductPath().end());
  }

  // Gives null, with size left alone, when there is no such resource. The pointer leads into the
  // mapped module: it needs no freeing and is good until the suite is torn down.
  static const void* Resource(LPCWSTR type, int id, DWORD* size) {
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found) return nullptr;
    *size = ::SizeofResource(module, found);
    return ::LockResource(::LoadResource(module, found));
  }

  static win32::UniqueModule owned;
  static HMODULE module;
};
win32::UniqueModule ProductIcons::owned;
HMODULE ProductIcons::module = nullptr;

TEST_P(ProductIcons, EverySizeInBothDepthsAsBitmaps) {
  DWORD size = 0;
  auto* header = static_cast<const GroupHeader*>(Resource(RT_GROUP_ICON, GetParam().id, &size));
  ASSERT_NE(header, nullptr);
  // Checked before any entry is read: ten images, for example, need 6 + 10 * 14 = 146 bytes.
  ASSERT_GE(size, sizeof(GroupHeader) + header->count * sizeof(GroupEntry));
  auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);

  std::set<std::pair<int, int>> found;
  for (int i = 0; i < header->count; ++i) {
    const GroupEntry& e = entries[i];
    // A byte cannot hold 256, so the format writes that width as 0.
    int side = e.width ? e.width : 256;
    SCOPED_TRACE(testing::Message() << "image " << e.id << ": " << side << " px, " << e.bits << " bits");
    found.insert({side, e.bits});

    DWORD bytes = 0;
    auto* image = static_cast<const BYTE*>(Resource(RT_ICON, e.id, &bytes));
    ASSERT_NE(image, nullptr);
    ASSERT_GE(bytes, sizeof(BITMAPINFOHEADER));
    // Copied out, so that the fields are read from an aligned structure.
    BITMAPINFOHEADER bmp;
    memcpy(&bmp, image, sizeof bmp);
    ASSERT_EQ(bmp.biSize, sizeof(BITMAPINFOHEADER)) << "not a BMP image (PNG?)";
    EXPECT_EQ(bmp.biWidth, side);
    // The header counts the rows of both parts: a 32 px image says 64.
    EXPECT_EQ(bmp.biHeight, 2 * side) << "colour image and mask";
    EXPECT_EQ(bmp.biBitCount, e.bits);
    EXPECT_EQ(bmp.biCompression, static_cast<DWORD>(BI_RGB));
    if (bmp.biBitCount != 32) continue;

    // Real alpha: a see-through corner (both faces are round there) and an opaque middle.
    ASSERT_GE(bytes, sizeof bmp + 4u * side * side);
    // 32-bit pixels have no palette, so they start right behind the header. Each takes four bytes
    // with alpha last: at 16 px the top-left corner is row 15, and its alpha is byte 4 * (15 * 16
    // + 0) + 3 = 963.
    const BYTE* pixels = image + sizeof bmp;
    auto alpha = [&](int x, int y) { return pixels[4 * (y * side + x) + 3]; };
    EXPECT_EQ(alpha(0, side - 1), 0) << "top-left corner (rows are stored bottom-up)";
    EXPECT_EQ(alpha(side / 2, side / 2), 255);
  }
  // Sizes beyond these are allowed in the group; only a missing one fails.
  for (int side : kSizes) {
    for (int bits : kDepths) {
      EXPECT_TRUE(found.count({side, bits})) << side << " px in " << bits << " bits is missing";
    }
  }
}

TEST_P(ProductIcons, LoadImageGivesEachSize) {
  for (int side : kSizes) {
    SCOPED_TRACE(testing::Message() << side << " px");
    const win32::UniqueIcon icon(static_cast<HICON>(
        ::LoadImageW(module, MAKEINTRESOURCEW(GetParam().id), IMAGE_ICON, side, side, 0)));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon.get(), &info));
    // GetIconInfo makes two new bitmaps that the caller must delete, so they get owners before an
    // assertion can leave the test.
    const win32::UniqueBitmap colourBits(info.hbmColor), maskBits(info.hbmMask);
    BITMAP colour{}, mask{};
    ASSERT_NE(info.hbmColor, nullptr) << "a colour icon";
    ::GetObjectW(info.hbmColor, sizeof colour, &colour);
    ::GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(colour.bmWidth, side);
    EXPECT_EQ(colour.bmHeight, side);
    EXPECT_EQ(mask.bmWidth, side);
    // An icon without a colour bitmap would have both its masks stacked here, at twice the height.
    EXPECT_EQ(mask.bmHeight, side);
  }
}

TEST(ProductVersion, ReadFromTheProgramsOwnResource) {
  const win32::UniqueModule owned(
      ::LoadLibraryExW(ProductPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  const HMODULE module = owned.get();
  ASSERT_NE(module, nullptr) << "cannot open the product (build it first)";
  // "-" is also the fall-back passed below, so the last pair expects what a block without Comments
  // gives.
  const std::pair<const char16_t*, const char16_t*> strings[] = {
      {u"ProductName", u"Grinlet 2.0"}, {u"FileDescription", u"Grinlet"},
      {u"FileVersion", u"2.00"}, {u"ProductVersion", u"2.00"}, {u"Comments", u"-"}};
  for (const auto& [name, value] : strings) {
    EXPECT_EQ(win32::Win32AppInfo::VersionString(module, name, u"-"), value)
        << std::string(name, name + std::char_traits<char16_t>::length(name));
  }
}

// The group names become the ends of the test names, where GoogleTest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Icons, ProductIcons,
                         testing::Values(Group{"Program", IDI_GRINLET}, Group{"Tray", IDI_TRAY}),
                         [](const testing::TestParamInfo<Group>& info) { return info.param.name; });

}  // namespace
