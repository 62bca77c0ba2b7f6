// The built-in dialogue of "sine-walk" as a player sees it: drawn headless, saved as a picture in the
// build folder, then played through with the accept key to the hand-back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DialogueFixture.h"
#include "support/FrameChecks.h"

namespace dialogue_tests {

namespace {

class DialogueFrame : public DialogueTest {
 protected:
  bool withWindow() const override { return true; }

  testing_support::Capture capture(const std::string& name) {
    auto cap = game().draw();
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game().game->captureToPng(std::string(dir) + "/" + name);
    return cap;
  }
};

int channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

}  // namespace

TEST_F(DialogueFrame, TheBuiltInDialogueFromTheFirstLineToTheHandBack) {
  gameContent();
  auto file = DialogueBoxVexto::parseDialogue("assets/data/sine-walk/dialogue.json");
  ASSERT_NE(file, nullptr);
  auto box = open(file);
  ASSERT_EQ(box->arrayCharacters.size(), 2u);
  const auto dad = box->arrayCharacters[0];
  const auto bf = box->arrayCharacters[1];
  ASSERT_EQ(dad->curCharacter, "dad");
  ASSERT_EQ(bf->curCharacter, "bf");

  accept();  // the frame after creation: nothing happens
  EXPECT_FALSE(box->daText->finishedText);
  EXPECT_EQ(skips, 0);
  frames(74);  // 1.25 s in all

  const auto first = capture("dialogue-first-line.png");
  // The white backdrop at half opacity over the black screen.
  EXPECT_NEAR(channel(first.at(1200, 40), 16), 128, 3);
  EXPECT_NEAR(box->bgFade->alpha(), 0.5, 1e-9);
  // Dad at rest on the left, opaque and talking.
  EXPECT_EQ(kit::Point(dad->x, dad->y), kit::Point(-60, 60));
  EXPECT_DOUBLE_EQ(dad->alpha(), 1);
  EXPECT_EQ(dad->animation.name(), "talk");
  const kit::Rect dadBox = testing_support::onScreen(*dad, *camera);
  EXPECT_GT(testing_support::area(dadBox), 200 * 200);
  // The bubble at the bottom, flipped toward the left speaker, its opening over.
  EXPECT_TRUE(box->box->visible);
  EXPECT_TRUE(box->box->flipX);
  EXPECT_EQ(box->box->animation.name(), "normal");
  EXPECT_GT(box->box->y, 300);
  // About half of the first line typed.
  const size_t typed = box->daText->lettersArray.size();
  EXPECT_GT(typed, 12u);
  EXPECT_LT(typed, 26u);
  // Bf waits unseen off to the right.
  EXPECT_GE(bf->x, 1280);
  EXPECT_LT(bf->alpha(), 0.001);

  accept();  // the whole first line
  EXPECT_TRUE(box->daText->finishedText);
  EXPECT_EQ(skips, 1);
  EXPECT_EQ(soundsOf("dialogueClose.ogg"), 1);
  frames(10);
  // Every letter of the whole line lies on the bubble: just right of each one the bubble is white.
  const auto whole = capture("dialogue-first-line-whole.png");
  ASSERT_GT(box->daText->lettersArray.size(), 30u);
  for (const auto& letter : box->daText->lettersArray) {
    const kit::Rect r = testing_support::onScreen(*letter, *camera);
    const int x = static_cast<int>(r.x + r.width) + 1, y = static_cast<int>(r.y + r.height / 2);
    ASSERT_LT(x, whole.width);
    const uint32_t c = whole.at(x, y);
    EXPECT_TRUE(channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) > 200)
        << "a letter at x " << r.x << " runs past the bubble";
  }

  accept();  // the second line, spoken by bf on the right
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(box->textToType, "Beep! Bop!");
  EXPECT_EQ(box->box->animation.name(), "normalOpen");
  EXPECT_FALSE(box->box->flipX);
  frames(30);
  EXPECT_EQ(kit::Point(bf->x, bf->y), kit::Point(1280 - bf->width - 100, 60));
  EXPECT_DOUBLE_EQ(bf->alpha(), 1);
  EXPECT_EQ(dad->x, -660);
  EXPECT_LT(dad->alpha(), 0.001);
  capture("dialogue-second-line.png");

  accept();  // typing: the whole line
  frames(2);
  accept();  // the closing
  EXPECT_TRUE(box->dialogueEnded);
  int frame = 0;
  while (finished == 0 && frame < 180) {
    frames(1);
    ++frame;
  }
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(frame / 60.0, 1.0, 0.1);  // the backdrop fades out from 0.5 in about a second
  frames(30);
  EXPECT_EQ(finished, 1);
  const auto after = capture("dialogue-after.png");
  for (int y = 0; y < 720; y += 40)
    for (int x = 0; x < 1280; x += 40) ASSERT_EQ(after.at(x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

}  // namespace dialogue_tests
