// The JSON dialogue box: the portraits' talking rate, the bubble's offsets and animations, where
// portraits wait and rest, one line from typing to the hand-back, and files with entries that are
// no lines.
#include <gtest/gtest.h>

#include "DialogueFixture.h"

namespace dialogue_tests {

namespace {

class DialogueBox : public DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    gameContent();
  }
};

}  // namespace

TEST_F(DialogueBox, TheSpeakersRateFollowsTheTypingSpeed) {
  const struct {
    double speed, rate;
  } cases[] = {{0.05, 24}, {0, 28.8}, {0.175, 12}, {0.3, 12}, {-0.1, 38.4}, {-0.2, 48}, {-1, 48}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    auto box = open(lines(R"([{"portrait": "dad", "text": "Hi there", "speed": )" + std::to_string(c.speed) + "}]"));
    const auto& dad = box->arrayCharacters.at(0);
    ASSERT_NE(dad->animation.curAnim(), nullptr);
    EXPECT_NEAR(dad->animation.curAnim()->frameRate(), c.rate, 1e-9);
    // No typing at all: the whole text at once, and the speaker starts idle.
    EXPECT_EQ(box->daText->finishedText, c.speed <= 0);
    EXPECT_EQ(dad->animation.name(), c.speed <= 0 ? "talk-IDLE" : "talk");
    game().game->state()->remove(box, true);
  }
}

TEST_F(DialogueBox, TheBubbleFitsItsAnimationAndFlip) {
  auto box = open(lines(R"([{"portrait": "dad"}])"));
  kit::Sprite bubble;
  bubble.setFrames(box->box->frames());
  for (const char* name : {"center-angryOpen", "angry", "normal", "normalOpen"})
    bubble.animation.addByPrefix(name, "speech bubble normal", 24);
  const struct {
    const char* anim;
    bool flipped;
    kit::Point offset;
  } cases[] = {
      {"center-angryOpen", false, {50, 40}}, {"angry", true, {50, 65}}, {"normal", true, {10, 0}}, {"normalOpen", false, {10, 10}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anim);
    bubble.animation.play(c.anim, true);
    bubble.flipX = c.flipped;
    DialogueBoxVexto::updateBoxOffsets(bubble);
    EXPECT_EQ(bubble.offset, c.offset);
  }
}

TEST_F(DialogueBox, PortraitsWaitAndRestByTheirSlot) {
  portrait("mods", "lefty", "left", R"("position": [20, 30])");
  portrait("mods", "righty", "right");
  portrait("mods", "middy", "center");
  portrait("mods", "lost", "up there");
  portrait("mods", "natural", "left", R"("position": [0, 0], "scale": 0)");
  // The sheets' frames are 40 wide: 28 at the usual size.
  const struct {
    const char* name;
    double width;
    kit::Point waiting, resting;
  } cases[] = {
      {"lefty", 28, {-640, 90}, {-40, 90}},
      {"righty", 28, {1280 - 28 - 100 + 600, 60}, {1280 - 28 - 100, 60}},
      {"middy", 28, {640 - 14, 720 + 50}, {640 - 14, 60}},
      {"lost", 28, {-660, 60}, {-660, 60}},
      {"natural", 40, {-660, 60}, {-60, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto box = open(lines(std::string(R"([{"portrait": ")") + c.name + R"(", "text": "x"}])"));
    ASSERT_EQ(box->arrayCharacters.size(), 1u);
    const auto& p = box->arrayCharacters[0];
    EXPECT_DOUBLE_EQ(p->width, c.width);
    EXPECT_EQ(kit::Point(p->x, p->y), c.waiting);
    frames(30);
    EXPECT_EQ(kit::Point(p->x, p->y), c.resting);
    EXPECT_DOUBLE_EQ(p->alpha(), 1);
    game().game->state()->remove(box, true);
  }
  // Lines of one speaker share one portrait.
  auto box = open(lines(R"([{"portrait": "lefty"}, {"portrait": "righty"}, {"portrait": "lefty"}])"));
  ASSERT_EQ(box->arrayCharacters.size(), 2u);
  EXPECT_EQ(box->arrayCharacters[0]->curCharacter, "lefty");
  EXPECT_EQ(box->arrayCharacters[1]->curCharacter, "righty");
}

TEST_F(DialogueBox, TheBubbleOpensForANewSpeakerAndChangesMood) {
  portrait("mods", "lefty", "left");
  portrait("mods", "righty", "right");
  portrait("mods", "middy", "center");
  auto box = open(lines(R"([
    {"portrait": "lefty", "speed": 0}, {"portrait": "lefty", "speed": 0}, {"portrait": "lefty", "boxState": "angry", "speed": 0},
    {"portrait": "righty", "speed": 0}, {"portrait": "middy", "speed": 0}, {"portrait": "middy", "boxState": "angry", "speed": 0},
    {"portrait": "lefty", "speed": 0}])"));
  const struct {
    const char* anim;  // right after the line is shown
    bool flipped;
  } shown[] = {{"normalOpen", true},  {"normal", true},        {"angry", true},        {"normalOpen", false},
               {"center-normalOpen", false}, {"center-angry", false}, {"normalOpen", true}};
  for (size_t i = 0; i < std::size(shown); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) accept();
    EXPECT_EQ(box->box->animation.name(), shown[i].anim);
    EXPECT_EQ(box->box->flipX, shown[i].flipped);
    frames(15);  // the opening gives way to its loop
    EXPECT_FALSE(box->box->animation.finished());
    const std::string anim = shown[i].anim;
    EXPECT_EQ(box->box->animation.name(), anim.substr(0, anim.find("Open")));
  }
  EXPECT_EQ(nexts, 6);  // each line after the first: the first is shown before its opener sets the callbacks
}

TEST_F(DialogueBox, OneLineFromTypingToTheHandBack) {
  auto box = open(lines(R"([{"portrait": "dad", "text": "So you think you can keep up"}])"));
  accept();  // the frame after creation does nothing
  EXPECT_FALSE(box->daText->finishedText);
  EXPECT_EQ(soundsOf("dialogueClose.ogg"), 0);
  frames(5);

  accept();  // while typing: the whole line
  EXPECT_TRUE(box->daText->finishedText);
  EXPECT_EQ(box->daText->lettersArray.size(), 22u);
  EXPECT_EQ(skips, 1);
  EXPECT_EQ(soundsOf("dialogueClose.ogg"), 1);
  frames(3);

  accept();  // the line complete and none left: the closing
  EXPECT_TRUE(box->dialogueEnded);
  EXPECT_EQ(box->daText, nullptr);
  EXPECT_EQ(soundsOf("dialogueClose.ogg"), 2);
  EXPECT_EQ(nexts, 0);
  EXPECT_EQ(skips, 1);

  int frame = 0;
  for (; frame < 120 && finished == 0; ++frame) {
    const bool somethingLeft = box->box || box->bgFade;
    frames(1);
    if (finished) {
      EXPECT_TRUE(somethingLeft);
      EXPECT_EQ(box->box, nullptr);
      EXPECT_EQ(box->bgFade, nullptr);
    }
  }
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(box->exists);
  EXPECT_TRUE(box->arrayCharacters.empty());
  frames(60);
  box->update(1.0 / 60);  // even updated by hand a killed box does nothing
  EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBox, ItsMusicFadesInWithTheBoxAndOutWithTheClosing) {
  auto box = open(lines(R"([{"portrait": "dad", "text": "x", "speed": 0}])"), std::string("freakyMenu"));
  const auto music = kit::G::sound().music;
  ASSERT_TRUE(music && music->playing());
  EXPECT_TRUE(music->looped);
  EXPECT_NEAR(music->volume(), 0, 1e-9);
  frames(60);
  EXPECT_NEAR(music->volume(), 0.5, 0.03);  // 0 to 1 over 2 s
  accept();  // the line is whole: the closing
  const double from = music->volume();
  frames(30);
  EXPECT_NEAR(music->volume(), from / 2, 0.03);  // to 0 over 1 s
  frames(40);
  EXPECT_NEAR(music->volume(), 0, 1e-9);

  actors_tests::Messages log;
  auto quiet = open(lines(R"([{"portrait": "dad"}])"), std::string("noSuchTune"));
  EXPECT_EQ(log.count("Dialogue music \"noSuchTune\" was not found"), 1);
  EXPECT_TRUE(quiet->box->visible);
}

TEST_F(DialogueBox, EntriesThatAreNoLinesArePassedOver) {
  auto box = open(lines(R"([null, {"portrait": "dad", "text": "one", "speed": 0}, 7, null, {"portrait": "bf", "text": "two", "speed": 0}, null])"));
  ASSERT_EQ(box->arrayCharacters.size(), 2u);
  EXPECT_EQ(box->textToType, "one");
  EXPECT_EQ(box->currentText, 2);
  frames(2);
  accept();
  EXPECT_EQ(box->textToType, "two");
  EXPECT_EQ(nexts, 1);
  frames(2);
  accept();  // only null after it: the closing
  EXPECT_TRUE(box->dialogueEnded);
  frames(120);
  EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBox, AFileWithoutALineHandsBackAtOnce) {
  for (const char* file : {R"({})", R"({"dialogue": 3})", R"({"dialogue": []})", R"({"dialogue": [null, 1, "x"]})"}) {
    SCOPED_TRACE(file);
    finished = nexts = 0;
    auto f = std::make_shared<DialogueFile>();
    f->record = kit::parseJson(file);
    auto box = open(f);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(box->box->visible);
    frames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->exists);
    frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(nexts, 0);
  }
  // Without a finishThing the box still goes away.
  auto box = std::make_shared<DialogueBoxVexto>(lines("[]"));
  box->update(1.0 / 60);
  EXPECT_FALSE(box->exists);
}

}  // namespace dialogue_tests
