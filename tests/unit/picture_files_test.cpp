// The picture files loader: which decoder reads a file, how the system's pictures are
// fitted, and what a file that cannot be read says.
#include "pictures/PictureFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/Fit.h"
#include "pictures/GifDecoder.h"
#include "tests/support/FakeServices.h"
#include "tests/unit/GifFiles.h"

namespace {

// Answers with a solid picture at the size the loader's limit allows for ownSize.
class FakeSystemDecoder : public pictures::SystemDecoder {
 public:
  pictures::Image Decode(const std::u16string& path,
                         const std::function<pictures::Size(int, int)>& limit) override {
    paths.push_back(platform::ToUtf8(path));
    if (fail) throw platform::Error(u"it is not a picture (0x88982F50)", platform::kProgramName);
    pictures::Size size = limit(ownSize.width, ownSize.height);
    if (size.width > ownSize.width || size.height > ownSize.height) size = ownSize;
    return {size.width, size.height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(size.width) * size.height,
                                       0xFF2040C0)};
  }
  pictures::Size ownSize{4, 4};
  bool fail = false;
  std::vector<std::string> paths;
};

struct Loader {
  fakes::FakeFileSystem files;
  FakeSystemDecoder system;
  pictures::PictureFiles loader{files, system};
};

TEST(PictureFiles, GifsAreReadByOurDecoderAlone) {
  Loader l;
  const std::string gif = gifs::Fixture("plain.gif");
  l.files.files["C:\\s\\a.gif"] = gif;
  platform::Picture expected;
  ASSERT_EQ(pictures::LoadGif(gif, 33, 1.5, expected), pictures::GifProblem::kNone);
  const platform::Picture got = l.loader.LoadPicture(u"C:\\s\\a.gif", 33, 1.5);
  EXPECT_EQ(got.side, 33);
  EXPECT_EQ(got.pixels, expected.pixels);
  EXPECT_TRUE(l.system.paths.empty());
  EXPECT_EQ(l.files.opened, l.files.closed);
}

// Another format under a .gif name goes to the system's codecs: a small picture comes at
// its own size and is fitted at the screen's scale, a large one comes scaled down by the
// system to its fitted size and is only centred.
TEST(PictureFiles, OtherFormatsAreFittedAsOurOwn) {
  struct Case {
    pictures::Size own;
    double scale;
    pictures::Size delivered;
    double fitScale;
  } cases[] = {
      {{4, 4}, 1.5, {4, 4}, 1.5},
      {{22, 22}, 1.0, {22, 22}, 1.0},
      {{100, 50}, 1.0, {22, 11}, 1.0},
      {{100, 50}, 2.0, {44, 22}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.own.width) + "x" + std::to_string(c.own.height) + " at " +
                 std::to_string(c.scale));
    Loader l;
    l.files.files["C:\\s\\p.gif"] = "\x89PNG\r\n\x1a\n not a GIF";
    l.system.ownSize = c.own;
    const int side = c.scale == 2.0 ? 44 : 22;
    const platform::Picture got = l.loader.LoadPicture(u"C:\\s\\p.gif", side, c.scale);
    ASSERT_EQ(l.system.paths, std::vector<std::string>{"C:\\s\\p.gif"});
    const pictures::Image delivered{
        c.delivered.width, c.delivered.height,
        std::vector<std::uint32_t>(
            static_cast<std::size_t>(c.delivered.width) * c.delivered.height, 0xFF2040C0)};
    EXPECT_EQ(got.pixels, pictures::Fit(delivered, side, c.fitScale).pixels);
  }
}

TEST(PictureFiles, FilesThatCannotBeReadSayWhy) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no such file
    bool systemFails;
    std::u16string description;
  } cases[] = {
      {"missing", nullptr, false, u"the file is missing"},
      {"damaged GIF", "GIF89a\x01", false, u"it is damaged"},
      {"unknown to the system too", "plain text", true, u"it is not a picture (0x88982F50)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loader l;
    if (c.bytes) l.files.files["C:\\s\\x.gif"] = c.bytes;
    l.system.fail = c.systemFails;
    try {
      l.loader.LoadPicture(u"C:\\s\\x.gif", 22, 1.0);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
      EXPECT_EQ(platform::ToUtf8(e.Description()), platform::ToUtf8(c.description));
    }
    EXPECT_EQ(l.files.opened, l.files.closed);
  }
}

}  // namespace
