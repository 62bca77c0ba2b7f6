// The ways into the character editor and out of it: the editors menu's entry (on the fall-back
// character, back to the menu) and play's character-editor key (on the chart's opponent, back to a
// new play screen of the same chart).
#include <gtest/gtest.h>

#include "CharacterEditorFixture.h"
#include "core/Song.h"
#include "editors/MasterEditorMenu.h"
#include "play/PlayState.h"

namespace editor_tests {
namespace {

using brisko::PlayState;

class CharacterEditorWays : public CharacterEditorTest {
 protected:
  void SetUp() override {
    CharacterEditorTest::SetUp();
    savedSong_ = PlayState::SONG;
  }
  void TearDown() override {
    PlayState::SONG = savedSong_;
    CharacterEditorTest::TearDown();
  }
  // A short chart of its own with `opponent` as the second character.
  void chart(const std::string& opponent) {
    PlayState::SONG = brisko::Song::chartFromText(
        R"({"song": {"song": "Test", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
            "player2": ")" + opponent + R"(", "gfVersion": "gf", "stage": "stage",
            "notes": [{"sectionNotes": [], "mustHitSection": true, "lengthInSteps": 16}]}})",
        "test chart");
    ASSERT_NE(PlayState::SONG, nullptr);
  }
  CharacterEditorState* shownEditor() { return dynamic_cast<CharacterEditorState*>(screen()); }

 private:
  std::shared_ptr<brisko::SongChart> savedSong_;
};

TEST_F(CharacterEditorWays, TheEditorsMenuOpensItOnTheFallBackCharacter) {
  auto menu = open(std::make_shared<brisko::MasterEditorMenu>());
  while (menu->options[static_cast<size_t>(menu->curSelected)] != "Character Editor") press(Key::DOWN);
  press(Key::ENTER);
  stepFor(2);
  auto* e = shownEditor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->daAnim, "bf");
  EXPECT_FALSE(e->goToPlayState);
  EXPECT_TRUE(e->char_->isPlayer);
}

TEST_F(CharacterEditorWays, PlaysKeyOpensItOnTheOpponentAndEscapeGivesANewPlayOfTheSameChart) {
  chart("dad");
  const auto song = PlayState::SONG;
  auto play = open(std::make_shared<PlayState>());
  stepFor(0.5);
  press(Key::EIGHT);
  EXPECT_TRUE(play->paused);
  EXPECT_FALSE(play->persistentUpdate);
  stepFor(2);
  auto* e = shownEditor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->daAnim, "dad");
  EXPECT_TRUE(e->goToPlayState);
  EXPECT_FALSE(e->char_->isPlayer);

  press(Key::ESCAPE);
  stepFor(2);
  auto* again = dynamic_cast<PlayState*>(screen());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, play.get());
  EXPECT_EQ(PlayState::SONG, song);
}

}  // namespace
}  // namespace editor_tests
