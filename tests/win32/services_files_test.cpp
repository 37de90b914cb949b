// Folder listing, chunked reading and the ANSI code page.
#include "win32/Win32AnsiCodec.h"
#include "win32/Win32FileSystem.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win32/Handles.h"

namespace {

using win32::Win32AnsiCodec;
using win32::Win32FileSystem;

// wchar_t has 16 bits on Windows, so the text can be passed on without a copy. The pointer lives
// no longer than the string: a temporary such as dir + name lasts just until the end of the call
// it is made for.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Creates the file or replaces its content. A failed ASSERT leaves only this helper; the calling
// test goes on.
void WriteFile(const std::u16string& path, const std::string& bytes) {
  win32::UniqueKernel file(::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  DWORD written = 0;
  ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // The handle shares nothing, so it has to be closed before the code under test can open the
  // file.
  file.reset();
  ASSERT_EQ(written, bytes.size());
}

// A scratch folder with two files and a subfolder holding a third.
class ServicesFiles : public testing::Test {
 protected:
  Win32FileSystem fs;
  std::u16string dir;

  // GetTempPathW ends its path with a backslash, so the name follows directly. The process id
  // keeps test programs running side by side apart. A folder left over under the same name makes
  // CreateDirectoryW fail, and the test with it.
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    DWORD length = ::GetTempPathW(MAX_PATH, temp);
    std::string id = std::to_string(::GetCurrentProcessId());
    dir = std::u16string(reinterpret_cast<const char16_t*>(temp), length) +
          u"grinlet-services-" + std::u16string(id.begin(), id.end());
    ASSERT_TRUE(::CreateDirectoryW(W(dir), nullptr));
    // A folder with a picture's extension: a listing that went by names alone would take it for a
    // file.
    ASSERT_TRUE(::CreateDirectoryW(W(dir + u"\\Sub.gif"), nullptr));
    WriteFile(dir + u"\\Smile.GIF", "gif");
    WriteFile(dir + u"\\Configuration.ini", "ini");
    WriteFile(dir + u"\\Sub.gif\\inner.gif", "inner");
  }
  void TearDown() override {
    ::DeleteFileW(W(dir + u"\\Sub.gif\\inner.gif"));
    ::RemoveDirectoryW(W(dir + u"\\Sub.gif"));
    // Not every test makes big.bin, and deleting a missing file does no harm. RemoveDirectoryW
    // takes only empty folders, so any other file a test adds must be deleted by that test.
    for (const auto& name : {u"\\Smile.GIF", u"\\Configuration.ini", u"\\big.bin"}) {
      ::DeleteFileW(W(dir + name));
    }
    ::RemoveDirectoryW(W(dir));
  }
};

TEST_F(ServicesFiles, FolderExistsOnlyForFolders) {
  EXPECT_TRUE(fs.FolderExists(dir));
  EXPECT_TRUE(fs.FolderExists(dir + u"\\"));
  EXPECT_TRUE(fs.FolderExists(dir + u"\\Sub.gif"));
  EXPECT_FALSE(fs.FolderExists(dir + u"\\Smile.GIF"));
  EXPECT_FALSE(fs.FolderExists(dir + u"\\Missing"));
}

TEST_F(ServicesFiles, ListsFilesOnlyWithTheirNamesAsStored) {
  // The same folder with and without its closing backslash must give the same list, in which
  // neither Sub.gif nor the file inside it appears.
  for (const std::u16string& folder : {dir, dir + u"\\"}) {
    SCOPED_TRACE(platform::ToUtf8(folder));
    std::vector<std::u16string> names = fs.ListFiles(folder);
    std::sort(names.begin(), names.end());  // the listing's order is the volume's
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Configuration.ini", u"Smile.GIF"}));
  }
  // A missing folder is an empty list, not an error.
  EXPECT_TRUE(fs.ListFiles(dir + u"\\Missing").empty());
}

TEST_F(ServicesFiles, OpenReadReadsALargeFileInChunks) {
  std::string content(200000, '\0');
  // The first term alone repeats every 256 bytes; the second shifts it, so that a chunk lost,
  // doubled or out of place shows. Byte 0 is 0, for example, and byte 256 is 1792 + 1, which is 1
  // in a char.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
  WriteFile(dir + u"\\big.bin", content);
  // Another program may hold the file open for writing.
  const win32::UniqueKernel writer(::CreateFileW(W(dir + u"\\big.bin"), GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer);
  // The buffers are much smaller than the file, no even divisor of it, and larger than all of it.
  // With full reads, 4096 takes 48 of them and a last one of 3392 bytes.
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{65536 + 7}, std::size_t{1} << 20}) {
    SCOPED_TRACE(chunk);
    std::u16string why;
    auto stream = fs.OpenRead(dir + u"\\big.bin", why);
    ASSERT_NE(stream, nullptr);
    std::string read;
    std::vector<char> buffer(chunk);
    // A read of 0 bytes is the end. Shorter reads are fine, since only the bytes reported are
    // appended.
    while (std::size_t got = stream->Read(buffer.data(), buffer.size())) {
      read.append(buffer.data(), got);
    }
    // Compared inside EXPECT_TRUE, so that a failure does not print 200000 bytes twice.
    EXPECT_TRUE(read == content) << read.size() << " bytes read";
    EXPECT_EQ(stream->Read(buffer.data(), buffer.size()), 0u) << "stays at the end";
  }
}

TEST_F(ServicesFiles, OpenReadSaysWhyItCannot) {
  WriteFile(dir + u"\\locked.ini", "x");
  // Held by another program that shares nothing.
  win32::UniqueKernel holder(::CreateFileW(W(dir + u"\\locked.ini"), GENERIC_READ, 0, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder);
  // A missing file and a missing folder are different errors to Windows but must give the same
  // words here.
  struct Case {
    const char16_t* name;
    const char16_t* why;
  } cases[] = {{u"\\Missing.ini", u"is missing"},
               {u"\\NoFolder\\Configuration.ini", u"is missing"},
               {u"\\Sub.gif", u"is a folder, not a file"},
               {u"\\locked.ini", u"is in use by another program"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.name));
    std::u16string why;
    EXPECT_EQ(fs.OpenRead(dir + c.name, why), nullptr);
    EXPECT_EQ(why, c.why);
  }
  // Closed first, because the file cannot be deleted while this handle shares nothing. TearDown
  // does not know locked.ini, and the scratch folder would stay behind with it.
  holder.reset();
  ::DeleteFileW(W(dir + u"\\locked.ini"));
}

// Names in any script compare as the file system does, not as the user's language would.
TEST_F(ServicesFiles, UpperCaseIsTheInvariantOne) {
  struct Case {
    const char16_t* name;
    const char16_t* upper;
  } cases[] = {
      {u"smile.gif", u"SMILE.GIF"},
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9"},                    // Latin-1
      {u"i\u0131", u"I\u0131"},                                  // i to I, never the Turkish dotted I
      {u"\u0561\u0562", u"\u0531\u0532"},                      // Armenian
      {u"\u2d00\u2d01", u"\u10a0\u10a1"},                      // Georgian Nuskhuri
      {u"\uff41\uff42", u"\uff21\uff22"},                      // full-width Latin
      {u"\u03b1\u0430", u"\u0391\u0410"},                      // Greek, Cyrillic
      {u"a_1-\u263a", u"A_1-\u263a"},                            // no case: as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.name));
    EXPECT_EQ(fs.UpperCase(c.name), c.upper);
  }
}

TEST(ServicesAnsiCodec, RoundTripsTheCodePageAndDefaultsTheRest) {
  CPINFOEXW cp{};
  // CP_ACP only means "the current one"; the structure returns the real number, which the next
  // check needs.
  ASSERT_TRUE(::GetCPInfoExW(CP_ACP, 0, &cp));
  if (cp.CodePage != 1252) GTEST_SKIP() << "cases written for code page 1252, not " << cp.CodePage;
  Win32AnsiCodec codec;
  // Byte 0xE9 has the same number in Unicode, but 0x80 becomes U+20AC, so merely widening the
  // bytes would fail. The last case gives its length because a plain literal would end at the
  // embedded zero.
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"", u""},
      {":-) {enter}", u":-) {enter}"},
      {"caf\xE9 \x80 \x93\x94", u"caf\u00e9 \u20ac \u201c\u201d"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    EXPECT_EQ(codec.Decode(c.bytes), c.text);
    EXPECT_EQ(codec.Encode(c.text), c.bytes);
  }
  // Not in the code page: the default character, not a look-alike (U+0100 would best-fit to "A").
  const std::string fallback(1, static_cast<char>(cp.DefaultChar[0]));
  // Code page 1252 has one byte for each character, so the first byte of DefaultChar is the whole
  // fallback.
  EXPECT_EQ(codec.Encode(u"\u4e2d"), fallback);
  EXPECT_EQ(codec.Encode(u"x\u0100y"), "x" + fallback + "y");
}

}  // namespace
