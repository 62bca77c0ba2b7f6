// The clipboard service: the system's clipboard keeps text (the offscreen driver has one too), a test
// double takes its place while it lives, and pasted text is joined into one line.
#include <gtest/gtest.h>

#include "kit/Clipboard.h"
#include "support/ScriptedClipboard.h"
#include "support/TestGame.h"

using testing_support::ScriptedClipboard;
using testing_support::TestGame;

TEST(Clipboard, TheSystemClipboardKeepsTextAndADoubleStandsInWhileItLives) {
  TestGame tg;  // a window: the video system is up
  kit::clipboard().setText("first line");
  EXPECT_EQ(kit::clipboard().text(), "first line");
  EXPECT_TRUE(kit::clipboard().hasText());
  {
    ScriptedClipboard fake("from the test");
    EXPECT_EQ(kit::clipboard().text(), "from the test");
    kit::clipboard().setText("copied");
    EXPECT_EQ(fake.contents, "copied");
    EXPECT_EQ(fake.writes, 1);
    fake.contents.clear();
    EXPECT_FALSE(kit::clipboard().hasText());
  }
  EXPECT_EQ(kit::clipboard().text(), "first line") << "the system's clipboard is back, untouched";
}

TEST(Clipboard, PastedTextLosesEveryKindOfLineBreak) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"one\ntwo", "onetwo"},     {"one\r\ntwo\r\n", "onetwo"}, {"old\rmac", "oldmac"},
                        {"\n\r\n\r", ""},             {"tab\tstays", "tab\tstays"}, {"", ""},
                        {"caf\xC3\xA9\n!", "caf\xC3\xA9!"}};
  for (const Case& c : cases) EXPECT_EQ(kit::withoutLineBreaks(c.in), c.out) << c.in;
}
