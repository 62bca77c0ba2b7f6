// The character editor's screen: the side a character is loaded on, both backdrops and their switch,
// the key help, the preview's layers, and frames of it saved as PNG in the build folder.
#include <gtest/gtest.h>

#include "CharacterEditorFixture.h"
#include "core/Screens.h"
#include "kit/Game.h"
#include "kit/Notice.h"
#include "objects/BGSprite.h"

namespace editor_tests {
namespace {

// Opens the editor on different characters and checks what stands on the screen, from the backdrop
// behind the preview to the notice line over it. The side chosen from the name, bf as player and
// dad and gf as opponents, decides where the backdrop goes. reloadBGs() rebuilds bgLayer from
// onPixelBG, and the button switches that flag. Most tests read positions and texts directly,
// while the CharacterEditorFrames tests ask for a window and save pictures as well. One test only
// constructs the screen by name, to see its state before it is opened.
TEST_F(CharacterEditorTest, NamesStartingWithBfLoadAsThePlayer) {
  struct Case {
    const char* name;
    bool player;
    double backX;  // x of the back wall
  };
  // The wall starts at 300 - 600 = -300, and the player's side moves it another 670 to the left,
  // to -970.
  for (const Case& c : {Case{"bf", true, 300 - 600 - 670}, Case{"dad", false, 300 - 600},
                        Case{"gf", false, 300 - 600}}) {
    SCOPED_TRACE(c.name);
    auto e = editor(c.name);
    EXPECT_EQ(e->char_->isPlayer, c.player);
    EXPECT_EQ(e->ghostChar->isPlayer, c.player);
    EXPECT_EQ(e->playableChecked(), c.player);
    ASSERT_EQ(e->bgLayer->members.size(), 2u);
    EXPECT_DOUBLE_EQ(e->bgLayer->members[0]->x, c.backX);
    EXPECT_DOUBLE_EQ(e->bgLayer->members[1]->x, c.backX - 50);
    EXPECT_EQ(e->changeBGbutton->text(), "Pixel BG");
  }
}

TEST_F(CharacterEditorTest, ThePixelBackdropStandsLeftAndUpForThePlayer) {
  std::vector<std::vector<double>> spots;
  for (const char* name : {"dad", "bf"}) {
    auto e = editor(name);
    // The flag alone changes nothing on screen; reloadBGs() has to follow it to rebuild the layer
    // and the button's text.
    e->onPixelBG = true;
    e->reloadBGs();
    ASSERT_EQ(e->bgLayer->members.size(), 4u);
    EXPECT_EQ(e->changeBGbutton->text(), "Regular BG");
    std::vector<double> xy;
    for (const auto& s : e->bgLayer->members) {
      EXPECT_FALSE(s->antialiasing);
      xy.push_back(s->x);
      xy.push_back(s->y);
    }
    spots.push_back(xy);
    // The trees loop their 19 frames.
    const auto* loop = e->bgLayer->members[3]->animation.getByName("treeLoop");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->numFrames(), 19);
    EXPECT_DOUBLE_EQ(loop->frameRate(), 12);
    EXPECT_TRUE(loop->looped);
  }
  const auto& dad = spots[0];
  const auto& bf = spots[1];
  // The first sprite moves 435, half of the 870 the other three move; all four move up by the same
  // 220.
  const double shiftX[] = {435, 870, 870, 870};
  for (size_t i = 0; i < 4; ++i) {
    // Each list holds x and y in turn, so sprite 2 has its x at index 4 and its y at index 5. A
    // positive difference means that bf's sprite is further left or higher.
    EXPECT_DOUBLE_EQ(dad[2 * i] - bf[2 * i], shiftX[i]) << "sprite " << i;
    EXPECT_DOUBLE_EQ(dad[2 * i + 1] - bf[2 * i + 1], 220) << "sprite " << i;
  }
}

TEST_F(CharacterEditorTest, TogglingTheBackdropTwiceRestoresItAndDestroysTheOldSprites) {
  auto e = editor("dad");
  // These copies keep the sprites alive after the layer lets go of them, so their state can still
  // be read once they are destroyed.
  const std::vector<std::shared_ptr<kit::Sprite>> first(e->bgLayer->members.begin(), e->bgLayer->members.end());
  clickOn(*e->changeBGbutton);
  EXPECT_TRUE(e->onPixelBG);
  EXPECT_EQ(e->changeBGbutton->text(), "Regular BG");
  EXPECT_EQ(e->bgLayer->members.size(), 4u);
  const std::vector<std::shared_ptr<kit::Sprite>> pixel(e->bgLayer->members.begin(), e->bgLayer->members.end());
  clickOn(*e->changeBGbutton);
  EXPECT_FALSE(e->onPixelBG);
  EXPECT_EQ(e->changeBGbutton->text(), "Pixel BG");
  ASSERT_EQ(e->bgLayer->members.size(), 2u);
  for (const auto& old : first) {
    EXPECT_FALSE(old->exists);
    // Hiding the old sprites would not be enough: their frames must be given up as well.
    EXPECT_EQ(old->frames(), nullptr);
  }
  for (const auto& old : pixel) EXPECT_FALSE(old->exists);
  // Switching back builds new sprites and does not bring the destroyed ones back.
  EXPECT_NE(e->bgLayer->members[0], first[0]);
}

TEST_F(CharacterEditorTest, TheKeyHelpIsFifteenTextsAtTheBottomRight) {
  auto e = editor("dad");
  std::vector<const kit::Text*> help;
  for (const auto& m : e->members) {
    auto* t = dynamic_cast<const kit::Text*>(m.get());
    // The help texts are recognised by their size of 12; the animation label is left out by
    // identity, whatever its size.
    if (t && t != e->textAnim.get() && t->size() == 12) help.push_back(t);
  }
  ASSERT_EQ(help.size(), 15u);
  int lines = 0;
  for (size_t i = 0; i < help.size(); ++i) {
    // Texts and spacers alternate 16 pixels apart, so the last one, at index 14, stands at 449 +
    // 224 = 673.
    EXPECT_DOUBLE_EQ(help[i]->y, 449 + 16.0 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(help[i]->x, 1280 - 320);
    EXPECT_EQ(help[i]->alignment(), kit::TextAlign::Right);
    if (i % 2 == 0) {
      ++lines;
      // The bracketed condition is true for a help line that lacks " - ", and it must not be.
      // Index 14 is exempt because the Shift line has no dash.
      EXPECT_NE(help[i]->text().find(" - ") == std::string::npos && i != 14, true);
    } else {
      EXPECT_EQ(help[i]->text(), "\t\t");
    }
  }
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(help[0]->text(), "E/Q - Camera Zoom In/Out\r");
  EXPECT_EQ(help[14]->text(), "Hold Shift to Move 10x faster");
}

TEST_F(CharacterEditorTest, ThePreviewStandsAtTheFilePositionWithItsCrossAndBar) {
  auto e = editor("dad");
  EXPECT_DOUBLE_EQ(e->char_->x, 400);
  EXPECT_DOUBLE_EQ(e->char_->y, 380);
  EXPECT_TRUE(e->char_->debugMode);
  EXPECT_TRUE(e->ghostChar->debugMode);
  // The ghost comes first in the layer and the character second; the order is part of the check.
  EXPECT_EQ(e->charLayer->members[0], e->ghostChar);
  EXPECT_EQ(e->charLayer->members[1], e->char_);
  // The cross, 40 pixels square, on the camera point of an opponent.
  const kit::Point mid = e->char_->getMidpoint();
  EXPECT_DOUBLE_EQ(e->cameraFollowPointer->width, 40);
  // The last 20 is half of the cross's 40 pixels, which puts its centre and not its corner on the
  // point 150 right of and 100 above the midpoint.
  EXPECT_DOUBLE_EQ(e->cameraFollowPointer->x, mid.x + 150 - 20);
  EXPECT_DOUBLE_EQ(e->cameraFollowPointer->y, mid.y - 100 - 20);
  // The mask drops the alpha byte so that only red, green and blue are compared.
  EXPECT_EQ(e->healthBarBG->color() & 0xFFFFFFu, 0x7B4FC9u);
  EXPECT_EQ(e->leHealthIcon->getCharacter(), "dad");
  EXPECT_EQ(presence, (std::vector<std::string>{"Character Editor", "Character: dad", "dad"}));
  EXPECT_TRUE(kit::G::mouse().visible);
}

TEST_F(CharacterEditorTest, TheScreenIsMadeByNameWithItsDefaults) {
  struct Case {
    std::vector<kit::Value> args;
    const char* name;
    bool toPlay;
  };
  // Left-out arguments give dad and true, and an empty name counts as left out.
  for (const Case& c : {Case{{}, "dad", true}, Case{{kit::Value("bf")}, "bf", true},
                        Case{{kit::Value("gf"), kit::Value(false)}, "gf", false},
                        Case{{kit::Value(""), kit::Value(true)}, "dad", true}}) {
    auto screen = brisko::Screens::tryMake("editors.CharacterEditorState", c.args);
    auto* e = dynamic_cast<CharacterEditorState*>(screen.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->daAnim, c.name);
    EXPECT_EQ(e->goToPlayState, c.toPlay);
    EXPECT_EQ(e->curAnim, 0);
    EXPECT_FALSE(e->onPixelBG);
    EXPECT_DOUBLE_EQ(e->OFFSET_X, 300);
    // The screen is constructed but never opened here, so the list has not been filled yet.
    EXPECT_TRUE(e->characterList.empty());
  }
}

class CharacterEditorFrames : public CharacterEditorTest {
 protected:
  // These tests save pictures of the screen, so they ask the base fixture for a window.
  bool withWindow() const override { return true; }
};

TEST_F(CharacterEditorFrames, ThePreviewMovesAndZoomsUnderTheFixedHud) {
  auto e = editor("dad");
  // The ghost's choice is one ahead of the animation index: "2" shows singLEFT, which is animation
  // 1.
  e->chooseGhost("2");
  stepFor(0.5);
  EXPECT_TRUE(e->ghostChar->visible);
  EXPECT_EQ(e->ghostChar->animation.name(), "singLEFT");
  EXPECT_DOUBLE_EQ(e->char_->alpha(), 0.85);
  EXPECT_EQ(e->ghostChar->color() & 0xFFFFFFu, 0x666688u);
  EXPECT_EQ(e->textAnim->text(), "idle");
  capture("character-editor.png");
  const double hudY = e->healthBarBG->y;
  const double followX = e->camFollow->x;
  hold({Key::L}, 1);
  hold({Key::E}, 0.5);
  // One second at 500 pixels a second; the margin of 10 allows for a hold that is not exactly a
  // second of frames.
  EXPECT_NEAR(e->camFollow->x, followX + 500, 10);
  EXPECT_GT(e->camEditor->zoom(), 1.5);
  // The health bar must stay put while the editor camera moves and zooms.
  EXPECT_DOUBLE_EQ(e->healthBarBG->y, hudY);
  stepFor(0.5);
  capture("character-editor-moved.png");
}

TEST_F(CharacterEditorFrames, APlayerOnThePixelBackdropWithTheAnimationsTab) {
  auto e = editor("bf");
  clickButton(*e->changeBGbutton);
  // Clicks go by place on the screen, so the tab is brought forward before the list's header is
  // clicked.
  clickButton(*e->UI_characterbox->getTab("Animations"));
  clickButton(*e->ghostDropDown->header->button);
  stepFor(0.5);
  EXPECT_EQ(e->UI_characterbox->selected_tab_id(), "Animations");
  EXPECT_TRUE(e->ghostDropDown->isOpen());
  capture("character-editor-pixel.png");
}

TEST_F(CharacterEditorFrames, ABrokenFileIsToldOnTheNoticeLine) {
  put("mods/characters/broken.json", "{ not json");
  auto e = editor("dad");
  e->reloadCharacterDropDown();
  const auto& list = e->characterList;
  e->chooseCharacter(std::to_string(std::find(list.begin(), list.end(), "broken") - list.begin()));
  stepFor(0.2);
  EXPECT_EQ(kit::Notice::current(),
            "Character file \"mods/characters/broken.json\"\nis not valid JSON (at line 1, column 4): kept the one shown");
  capture("character-editor-broken.png");
  // The line stays clear of the key help at the bottom right.
  std::shared_ptr<kit::Notice> line;
  // Overlays may hold other objects, so the notice is picked out by its type.
  for (const auto& o : kit::G::game->overlays)
    if (auto n = std::dynamic_pointer_cast<kit::Notice>(o)) line = n;
  ASSERT_TRUE(line);
  int helpLines = 0;
  for (const auto& m : e->members) {
    auto t = std::dynamic_pointer_cast<kit::Text>(m);
    // Keeps the help lines with a dash and the Shift line, and passes over the tab spacers between
    // them.
    if (!t || (t->text().find(" - ") == std::string::npos && t->text().find("Hold Shift") == std::string::npos)) continue;
    // Only the lower lines matter here. With the help spaced as it is, those at 609, 641 and 673
    // remain.
    if (t->y < 600) continue;
    ++helpLines;
    // Two boxes are apart when one ends before the other begins on either axis; touching edges
    // count as apart.
    const bool apart = line->x + line->width <= t->x || t->x + t->width <= line->x ||
                       line->y + line->height <= t->y || t->y + t->height <= line->y;
    EXPECT_TRUE(apart) << "the notice line over \"" << t->text() << "\"";
  }
  // Without this the test would pass when the filters above let no help line through.
  EXPECT_GE(helpLines, 2);
}

}  // namespace
}  // namespace editor_tests
