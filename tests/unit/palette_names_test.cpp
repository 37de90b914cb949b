// What assistive technology reads of the smileys: the palette's own data, by index.
#include <gtest/gtest.h>

#include "palette/frmMain.h"
#include "tests/support/PaletteFixture.h"

TEST(SmileyNames, DescriptionsTheCreditLineAndWhatANamelessOneTypes) {
  fakes::PaletteFixture fx;
  fx.SmileySet({"a.gif", "b.gif", "c.gif", "z.gif"},
               "c1\r\nBig grin\r\n\r\n:-)\r\n\r\n\r\n\r\n\r\n\r\n");
  palette::frmMain form(fx.rt);
  ASSERT_TRUE(form.Form_Initialize());
  ASSERT_EQ(form.SmileyCount(), 4);
  struct Case {
    int index;
    std::u16string name;
  } cases[] = {
      {1, u"Big grin"},
      {2, u":-)"},  // no description: what a click types
      {3, u""},     // neither: nothing to say
      {4, palette::CreditLine},
      {0, u""},
      {5, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(form.SmileyName(c.index), c.name);
  }
}
