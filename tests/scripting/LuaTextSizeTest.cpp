// Script texts given boxes of any width, and texts scaled to any size: their pictures stay within
// the largest texture on either side (three 25,000,000-pixel texts once took 6.7 GB).
#include <gtest/gtest.h>

#include <string>

#include "LuaSongFixture.h"
#include "kit/Text.h"
#include "play/ModchartText.h"
#include "scripting/BriskoLua.h"

namespace lua_song_tests {
namespace {

using brisko::PlayState;

TEST_F(LuaSong, ScriptTextsOfAnyWidthHaveBoundedPictures) {
  write("mods/data/texts/texts.lua",
        "function onCreatePost()\n"
        "  makeLuaText('a', 'hi', 25000000, 0, 0) addLuaText('a')\n"
        "  makeLuaText('b', 'hi', 2^31, 0, 0) addLuaText('b')\n"
        "  makeLuaText('c', 'hi', 1e308, 0, 0) addLuaText('c')\n"
        "  makeLuaText('d', 'hi', 0, 0, 0) addLuaText('d')\n"
        "  for _, w in ipairs({2^31, 1e308, 25000000}) do setGraphicSize('d', w) end\n"
        "end\n");
  auto chart = play_tests::PlayRun::notesChart("texts", {{true, {{2000, 0}}}});
  PlayState& p = startWith(chart);
  step(1.0 / 60, 5);
  const int most = kit::Text::maxPictureSide();
  for (const char* tag : {"a", "b", "c", "d"}) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(p.modchartTexts.count(tag));
    const auto& t = p.modchartTexts.at(tag);
    EXPECT_LE(t->frameWidth, most);
    EXPECT_LE(t->frameHeight, most);
    ASSERT_TRUE(t->graphic() && t->graphic()->bitmap);
    EXPECT_LE(t->graphic()->bitmap->width(), most);
    EXPECT_LE(t->graphic()->bitmap->height(), most);
  }
}

}  // namespace
}  // namespace lua_song_tests
