// The smiley set loader and the key-string escaping.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/PaletteFixture.h"
#include "palette/modMain.h"

using fakes::PaletteFixture;
using palette::EscapeKeys;

TEST(EscapeKeys, BracesEveryCharacterAndUnescapesBack) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"", u""},           {u":)", u"{:}{)}"},       {u"{", u"{{}"},
      {u"}", u"{}}"},       {u"a b", u"{a}{ }{b}"},   {u"+^%~", u"{+}{^}{%}{~}"},
      {u"\u00e9", u"{\u00e9}"}, {u"\U0001F600", u"{\xD83D}{\xDE00}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.in));
    EXPECT_EQ(EscapeKeys(c.in), c.out);
    EXPECT_EQ(palette::UnescapeKeys(c.out), c.in);
  }
}

TEST(EscapeKeys, LengthLimitIs32767Units) {
  EXPECT_EQ(EscapeKeys(std::u16string(32767, u'x')).size(), 98301u);
  EXPECT_THROW(EscapeKeys(std::u16string(32768, u'x')), platform::Error);
}

TEST(SmileyNames, GifInAnyCaseOnly) {
  struct Case {
    const char16_t* name;
    bool picture;
  } cases[] = {{u"a.gif", true},  {u"A.GIF", true},      {u"b.GiF", true},  {u".gif", true},
               {u"gif", false},   {u"a.gifx", false},    {u"a.png", false}, {u"Configuration.ini", false},
               {u"a.gif.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.name));
    EXPECT_EQ(palette::IsSmileyPicture(c.name), c.picture);
  }
}

class Loader : public ::testing::Test, protected PaletteFixture {
 protected:
  void Load() {
    mod.InitMain(1);
    boxes.shown.clear();
    log.calls.clear();
    view = std::make_unique<fakes::FakePaletteView>(events, loop, log);
    set = mod.LoadSmileys(*view, cache);
    mod.LoadRest(cache, [] { return false; });
  }
  // The pictures kept, known by the number the fake loader filled each with; 0: blank.
  std::vector<std::uint32_t> Kept() {
    std::vector<std::uint32_t> out;
    for (int k = 1; k <= cache.Count(); ++k) {
      const platform::Picture& p = cache.Get(k);
      out.push_back(p.Empty() ? 0 : p.pixels.at(0));
    }
    return out;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    for (const auto& s : set) out.push_back(fakes::U8(s.keys));
    return out;
  }
  // The pictures in the order they were loaded, by file name.
  std::vector<std::string> Loaded() const {
    std::vector<std::string> out;
    for (const auto& c : log.Matching("LoadPicture("))
      out.push_back(c.substr(c.rfind('\\') + 1, c.size() - c.rfind('\\') - 2));
    return out;
  }
  palette::modMain mod{rt};
  palette::PictureCache cache{pictures};
  fakes::IgnoredEvents events;
  std::unique_ptr<fakes::FakePaletteView> view;
  palette::SmileySet set;
};

TEST_F(Loader, ThreePicturesMakeTwoSmileysAndTheCreditButton) {
  SmileySet({"a.gif", "b.gif", "c.gif"}, ":)\r\nhappy  \r\n\r\n:(\r\nsad\r\n\r\nunused\r\nx\r\n\r\n");
  Load();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"a.gif", "b.gif", "c.gif"}));
  EXPECT_EQ(Kept(), (std::vector<std::uint32_t>{1, 2, 3}));
  ASSERT_EQ(set.size(), 3u);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"{:}{)}", "{:}{(}", fakes::U8(palette::CreditLine)}));
  EXPECT_EQ(set[0].tip, u"happy  ");  // trailing spaces kept
  EXPECT_EQ(set[2].tip, palette::CreditLine);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(set[k].picture, k + 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(files.opened, files.closed);
  // Records are read only as far as needed.
  EXPECT_LT(files.bytesRead, files.files[kIni].size());
}

TEST_F(Loader, NoPictureOrOneGiveOnlyTheCreditButton) {
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    std::vector<std::string> names;
    if (n) names.push_back("only.gif");
    SmileySet(names, "");
    Load();
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].keys, palette::CreditLine);
    EXPECT_EQ(set[0].picture, n);
    EXPECT_EQ(Kept().size(), static_cast<size_t>(n));
    EXPECT_TRUE(boxes.shown.empty());
  }
  EXPECT_EQ(files.opened, 2u);  // opened (and closed) although no line is needed
  EXPECT_EQ(files.closed, 2u);
  EXPECT_EQ(files.bytesRead, 0u);
  files.files.erase(kIni);
  Load();
  EXPECT_EQ(boxes.shown.size(), 1u);  // it must be there all the same
}

TEST_F(Loader, PicturesAreTakenInCaseInsensitiveNameOrder) {
  // Wine and FAT list in creation order; the records follow the name order.
  SmileySet({"b.GIF", "notes.txt", "C.gif", "a.gif", "sub.gifs"}, "1\r\none\r\n\r\n2\r\ntwo\r\n\r\n");
  Load();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"a.gif", "b.GIF", "C.gif"}));
  EXPECT_EQ(set[0].tip, u"one");
  EXPECT_EQ(set[2].picture, 3);
}

TEST_F(Loader, OrderingComparesTheFileSystemsUpperCase) {
  SmileySet({"\xc3\xa9" "b.gif", "\xc3\x89" "a.gif", "e.gif"}, "1\r\none\r\n\r\n2\r\ntwo\r\n\r\n");
  Load();  // E < \u00c9A < \u00c9B, the accent in either case
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"e.gif", "\xc3\x89" "a.gif", "\xc3\xa9" "b.gif"}));
  // '_' sorts after upper-case letters, as on NTFS.
  SmileySet({"a_.gif", "AB.gif", "z.gif"}, "1\r\none\r\n\r\n2\r\ntwo\r\n\r\n");
  Load();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"AB.gif", "a_.gif", "z.gif"}));
}

TEST_F(Loader, LineEndsAndEncodings) {
  struct Case {
    const char* name;
    std::string ini;
    std::u16string code, tip;
  } cases[] = {
      {"LF only, last line without end", ":-)\nsmile\n", u"{:}{-}{)}", u"smile"},
      {"ANSI", "\xe9:)\r\ncaf\xe9\r\n\r\n", u"{\u00e9}{:}{)}", u"caf\u00e9"},
      {"UTF-8 BOM", "\xEF\xBB\xBF\xe2\x98\xba\r\nsmiley \xf0\x9f\x98\x80\r\n\r\n", u"{\u263a}",
       u"smiley \U0001F600"},
      {"UTF-16 BOM", std::string("\xFF\xFE:\0)\0\r\0\n\0h\0i\0\r\0\n\0\r\0\n\0", 22), u"{:}{)}", u"hi"},
      {"empty code", "\r\nnothing\r\n\r\n", u"", u"nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmileySet({"a.gif", "b.gif"}, c.ini);
    Load();
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].keys, c.code);
    EXPECT_EQ(set[0].tip, c.tip);
    EXPECT_TRUE(boxes.shown.empty());
  }
}

// A broken set never crashes: one box says what is wrong, the palette gets what could be
// built, and no button types another picture's code.
TEST_F(Loader, BrokenSetsAreReportedOnceAndKeepAlignment) {
  // An undecodable picture keeps its slot, blank.
  SmileySet({"a.gif", "b.gif", "c.gif"}, "1\r\none\r\n\r\n2\r\ntwo\r\n\r\n");
  pictures.broken.insert(std::string(kFolder) + "a.gif");
  Load();
  EXPECT_EQ(Kept(), (std::vector<std::uint32_t>{0, 2, 3}));
  EXPECT_EQ(Keys()[1], "{2}");
  EXPECT_EQ(set[1].picture, 2);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].style, platform::mb::IconExclamation);
}

TEST_F(Loader, ShortConfigurationMakesOnlyCompleteRecords) {
  SmileySet({"a.gif", "b.gif", "c.gif", "d.gif"}, "1\r\none\r\n\r\n2\r\n");
  Load();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"{1}", fakes::U8(palette::CreditLine)}));
  EXPECT_EQ(set.back().picture, 4);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(Loader, AConfigurationThatCannotBeOpenedGivesOnlyTheCreditButton) {
  SmileySet({"a.gif", "b.gif"}, "");
  files.files.erase(kIni);
  files.unopenable[kIni] = "is a folder, not a file";
  Load();
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(set.size(), 1u);
}

TEST_F(Loader, LastRecordMayLackItsEmptyLine) {
  SmileySet({"a.gif", "b.gif"}, "1\r\none");
  Load();
  EXPECT_EQ(Keys()[0], "{1}");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Loader, MissingFolderOrFileStillGivesTheCreditButton) {
  Load();  // no folder at all
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(boxes.shown.size(), 1u);

  files.folders[kFolder] = {"a.gif", "b.gif"};
  Load();  // folder without Configuration.ini
  EXPECT_EQ(Keys(), (std::vector<std::string>{fakes::U8(palette::CreditLine)}));
  EXPECT_EQ(set[0].picture, 2);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(Loader, TooLongCodeTypesNothingRatherThanACutCode) {
  SmileySet({"a.gif", "b.gif", "c.gif"},
            std::string(32768, 'x') + "\r\nlong\r\n\r\n" + std::string(32767, 'y') + "\r\nok\r\n\r\n");
  Load();
  ASSERT_EQ(set.size(), 3u);
  EXPECT_EQ(set[0].keys, u"");
  EXPECT_EQ(set[0].tip, u"long");
  EXPECT_EQ(set[1].keys.size(), 98301u);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

// A big set keeps the palette answering: the first screenful is read at once, the rest
// with pending events processed in between, never more than a slice of time apart, and
// the problems are told once every picture is read.
TEST_F(Loader, ReadsTheFirstScreenfulAtOnceAndTheRestBetweenEvents) {
  std::vector<std::string> names;
  std::string ini;
  for (int i = 0; i < 200; ++i) {
    names.push_back("p" + std::to_string(100 + i) + ".gif");
    ini += "c\r\ntip\r\n\r\n";
  }
  SmileySet(names, ini);
  pictures.broken.insert(std::string(kFolder) + "p290.gif");  // the 191st
  pictures.onLoad = [&] { loop.now += 4; };  // each decode takes 4 ms
  mod.InitMain(1);
  log.calls.clear();
  view = std::make_unique<fakes::FakePaletteView>(events, loop, log);
  set = mod.LoadSmileys(*view, cache);
  EXPECT_EQ(log.Matching("LoadPicture").size(), 88u);  // eight rows of 11
  EXPECT_TRUE(log.Matching("DoEvents").empty());
  EXPECT_TRUE(boxes.shown.empty());
  // The rest, and a stop asked for on the way.
  int pumps = 0;
  mod.LoadRest(cache, [&] { return ++pumps == 3; });
  EXPECT_EQ(pumps, 3);
  EXPECT_LT(log.Matching("LoadPicture").size(), 200u);
  EXPECT_TRUE(boxes.shown.empty());
  // Once again, to the end: the broken picture is told.
  log.calls.clear();
  mod.LoadRest(cache, [] { return false; });
  std::uint64_t last = 0;
  std::vector<std::uint64_t> at;
  for (const auto& c : log.calls) {
    if (c.rfind("LoadPicture", 0) == 0) last += 4;
    if (c == "DoEvents") at.push_back(last);
  }
  ASSERT_GE(at.size(), 5u);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_LE(at[i] - at[i - 1], 20u);
  EXPECT_EQ(log.Matching("LoadPicture").back(), "LoadPicture(" + std::string(kFolder) + "p299.gif)");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].prompt.find(u"p290.gif"), std::u16string::npos);
  // Only a screenful and its margin stays in memory.
  EXPECT_LE(cache.Resident(), 3u * 88u);
  mod.LoadRest(cache, [] { return false; });
  EXPECT_EQ(boxes.shown.size(), 1u) << "told once";
}

TEST_F(Loader, ManyPicturesAreCappedAt32767) {
  std::vector<std::string> names;
  for (int i = 0; i < 32768; ++i) names.push_back("p" + std::to_string(100000 + i) + ".gif");
  SmileySet(names, "");
  Load();
  EXPECT_EQ(cache.Count(), 32767);
  EXPECT_EQ(set.back().picture, 32767);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

// Each broken set, and the one box it shows, word for word.
TEST_F(Loader, BrokenSetsTellExactlyWhatIsWrong) {
  const std::u16string head =
      u"The smiley set in C:\\Apps\\Grinlet\\Smileys\\ could not be loaded completely.\n\n";
  const std::string records = "1\r\none\r\n\r\n2\r\ntwo\r\n\r\n";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::u16string text;
  } cases[] = {
      {"no folder", [] {}, u"The folder is missing."},
      {"no Configuration.ini",
       [this] { files.folders[kFolder] = {"a.gif", "b.gif"}; },
       u"Configuration.ini is missing."},
      {"Configuration.ini cannot be opened",
       [this] {
         files.folders[kFolder] = {"a.gif", "b.gif", "Configuration.ini"};
         files.unopenable[kIni] = "is a folder, not a file";
       },
       u"Configuration.ini is a folder, not a file."},
      {"too few records",
       [this] { SmileySet({"a.gif", "b.gif", "c.gif", "d.gif"}, "1\r\none\r\n\r\n2\r\n"); },
       u"Configuration.ini has records for only 1 of 3 pictures."},
      {"an unreadable picture",
       [&] {
         SmileySet({"a.gif", "b.gif", "c.gif"}, records);
         pictures.broken.insert(std::string(kFolder) + "b.gif");
       },
       u"1 picture could not be read.\n\nb.gif: it is damaged (0x80004005)"},
      {"too few records and an unreadable picture",
       [this] {
         SmileySet({"a.gif", "b.gif", "c.gif"}, "1\r\none\r\n\r\n");
         pictures.broken.insert(std::string(kFolder) + "a.gif");
       },
       u"Configuration.ini has records for only 1 of 2 pictures.\n1 picture could not be read."
       u"\n\na.gif: it is damaged (0x80004005)"},
      {"a code of 32768 units",
       [this] {
         SmileySet({"a.gif", "b.gif"}, std::string(32768, 'x') + "\r\nlong\r\n\r\n");
       },
       u"The code of a.gif is 32768 characters long; at most 32767 can be typed."},
      // An ANSI line cut this far is skipped undecoded: its length is not known.
      {"an ANSI code too long to count",
       [this] {
         SmileySet({"a.gif", "b.gif"}, "\xe9" + std::string(70000, 'x') + "\r\nlong\r\n\r\n");
       },
       u"The code of a.gif is over 32767 characters long; at most 32767 can be typed."},
      {"32768 pictures",
       [this] {
         std::vector<std::string> names;
         for (int i = 0; i < 32768; ++i) names.push_back("p" + std::to_string(100000 + i) + ".gif");
         SmileySet(names, "");
       },
       u"Configuration.ini has records for only 0 of 32766 pictures.\n\nThe folder holds 32768 "
       u"pictures; only the first 32767 are used."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files.folders.clear();
    files.files.clear();
    files.unopenable.clear();
    pictures.broken.clear();
    c.make();
    Load();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(platform::ToUtf8(boxes.shown[0].prompt), platform::ToUtf8(head + c.text));
    EXPECT_EQ(boxes.shown[0].style, platform::mb::IconExclamation);
  }
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string in;
    std::u16string out;
  } cases[] = {
      {"plain", "a\xc3\xa9\xe2\x98\xba", u"a\u00e9\u263a"},
      {"astral", "\xf0\x9f\x98\x80", u"\U0001F600"},
      {"overlong NUL", "\xc0\x80", u"\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD"},
      {"cut short", "a\xe2\x98", u"a\uFFFD\uFFFD"},
      {"stray continuation", "\x80z", u"\uFFFDz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::FromUtf8(c.in), c.out);
  }
}
