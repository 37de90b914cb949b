// The one box that tells what is wrong with a smiley set: it must stay readable and fit
// on the screen however much is wrong and however deep the folder.
#include <gtest/gtest.h>

#include "palette/LoadProblems.h"
#include "platform/Types.h"

using palette::LoadProblems;
using palette::ShortPath;

namespace {

std::size_t Count(const std::u16string& text, const std::u16string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::size_t Lines(const std::u16string& text) { return Count(text, u"\n") + 1; }

}  // namespace

TEST(LoadProblems, CountsFirstThenFilesByNameAFewAtMost) {
  const std::u16string folder = u"C:\\Apps\\Grinlet\\Smileys\\";
  LoadProblems p(folder);
  for (int i = 0; i < 40; ++i)
    p.Unreadable(u"bad" + platform::FromUtf8(std::to_string(i)) + u".gif",
                 u"it is damaged (0x80004005)");
  p.RecordShortage(33, 72);
  const std::u16string text = p.Text();
  SCOPED_TRACE(platform::ToUtf8(text));
  EXPECT_EQ(Count(text, folder), 1u);  // the folder once, the files by name
  const auto shortage = text.find(u"records for only 33 of 72 pictures");
  const auto unreadable = text.find(u"40 pictures could not be read");
  const auto firstFile = text.find(u"bad0.gif: it is damaged (0x80004005)");
  ASSERT_NE(shortage, std::u16string::npos);
  ASSERT_NE(unreadable, std::u16string::npos);
  ASSERT_NE(firstFile, std::u16string::npos);
  EXPECT_LT(shortage, firstFile);
  EXPECT_LT(unreadable, firstFile);
  EXPECT_NE(text.find(u"... and 33 more."), std::u16string::npos);
  EXPECT_LE(Lines(text), 14u);
}

TEST(LoadProblems, OneProblemReadsAsASentence) {
  struct Case {
    const char* name;
    void (*add)(LoadProblems&);
    std::u16string text;
  } cases[] = {
      {"one unreadable picture", [](LoadProblems& p) { p.Unreadable(u"a.gif", u"it is not a picture (0x88982F50)"); },
       u"The smiley set in C:\\S\\ could not be loaded completely.\n\n1 picture could not be "
       u"read.\n\na.gif: it is not a picture (0x88982F50)"},
      {"a note", [](LoadProblems& p) { p.Add(u"Configuration.ini is missing."); },
       u"The smiley set in C:\\S\\ could not be loaded completely.\n\nConfiguration.ini is "
       u"missing."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadProblems p(u"C:\\S\\");
    EXPECT_TRUE(p.Empty());
    c.add(p);
    EXPECT_FALSE(p.Empty());
    EXPECT_EQ(p.Text(), c.text);
  }
}

TEST(LoadProblems, LongNamesAndDeepFoldersAreShortened) {
  std::u16string deep = u"C:\\";
  for (int i = 0; i < 30; ++i) deep += u"folder" + platform::FromUtf8(std::to_string(i)) + u"\\";
  deep += u"Grinlet\\Smileys\\";
  LoadProblems p(deep);
  p.Unreadable(std::u16string(300, u'n') + u".gif", u"it is damaged (0x80004005)");
  const std::u16string text = p.Text();
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    EXPECT_LE(end - start, 140u) << platform::ToUtf8(text.substr(start, end - start));
  }
  EXPECT_NE(text.find(u"C:\\...\\"), std::u16string::npos);
  EXPECT_NE(text.find(u"\\Grinlet\\Smileys\\"), std::u16string::npos);
}

TEST(ShortPath, KeepsTheRootAndTheLastFolders) {
  struct Case {
    std::u16string path;
    std::size_t max;
    std::u16string shortened;
  } cases[] = {
      {u"C:\\Apps\\Grinlet\\Smileys\\", 70, u"C:\\Apps\\Grinlet\\Smileys\\"},
      {u"C:\\a\\b\\c\\d\\Grinlet\\Smileys\\", 24, u"C:\\...\\Grinlet\\Smileys\\"},
      {u"\\\\server\\share\\x\\y\\z\\Smileys\\", 28, u"\\\\server\\share\\...\\Smileys\\"},
      {u"C:\\" + std::u16string(80, u'x') + u"\\", 20, u"C:\\xxxxxxxxxxxxxx..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    const std::u16string got = ShortPath(c.path, c.max);
    EXPECT_EQ(got, c.shortened);
    EXPECT_LE(got.size(), c.max);
  }
}
