// The plain dialogue box of the pixel songs, in a content root of this test: sheets drawn in code,
// two tunes, and the game's own sounds and font. The splitting of a line, the opening and the
// accept key, the portraits by song, the backdrop's rise, the closing's fades and hand-back, the
// evil song's colours and music, another song, an empty list, a box destroyed while closing, and a
// captured frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "DialogueFixture.h"
#include "core/Song.h"
#include "kit/Text.h"
#include "overlays/DialogueBox.h"
#include "play/PlayState.h"

namespace dialogue_tests {

namespace {

using brisko::DialogueBox;
using Role = DialogueBox::Role;

// Puts the drawn sheets and tunes in place before a test runs. Each test then opens a box with
// openFor and steps it frame by frame, reading the box's public members, the shared line list and
// the callback counters.
class PlainDialogue : public DialogueTest {
 protected:
  bool withWindow() const override { return window_; }

  void SetUp() override {
    DialogueTest::SetUp();
    // SONG and daPixelZoom are statics that outlive a test. They are saved here and put back in
    // TearDown, so the chart openFor installs does not reach the next test.
    savedSong_ = brisko::PlayState::SONG;
    savedZoom_ = brisko::PlayState::daPixelZoom;
    gameContent();
    kit::Text::registerFont("Pixel Arial 11 Bold", gameRoot() + "assets/fonts/pixel.otf");
    for (const auto& s : DialogueBox::pixelSongs())
      boxSheet(s.boxSheet, s.openPrefix, s.role == Role::Evil ? 12 : 5, 0xFFF0E6C8);
    boxSheet(DialogueBox::kLeftPortraitSheet, DialogueBox::kLeftPortraitPrefix, 3, 0xFF7A4FC8, 40, 40, false);
    boxSheet(DialogueBox::kRightPortraitSheet, DialogueBox::kRightPortraitPrefix, 3, 0xFF2FAFD0, 40, 40, false);
    still(DialogueBox::kHandImage, 10, 10, 0xFFE0C070);
    still(DialogueBox::kFaceImage, 40, 30, 0xFF802030);
    fs::create_directories(root() + "mods/music");
    // Both tunes are copies of one file, so tests can check that music plays and how loud it is,
    // but not which of the two was chosen.
    for (const char* tune : {"calmDialogue", "evilDialogue"})
      fs::copy_file(gameRoot() + "assets/music/offsetSong.ogg", root() + "mods/music/" + tune + ".ogg");
  }
  void TearDown() override {
    brisko::PlayState::SONG = savedSong_;
    brisko::PlayState::daPixelZoom = savedZoom_;
    DialogueTest::TearDown();
  }

  // Returns the first pixel song with this role. A role that none of them has falls through to
  // "test", a title outside the pixel list.
  static const char* titleOf(Role role) {
    for (const auto& s : DialogueBox::pixelSongs())
      if (s.role == role) return s.title;
    return "test";
  }

  // The box as the play screen builds it for that song, added to the test screen.
  std::shared_ptr<DialogueBox> openFor(Role role, std::vector<std::string> lines) {
    auto chart = std::make_shared<brisko::SongChart>();
    chart->song = std::string(titleOf(role));
    // The title is upper-cased, so the box has to find its song whatever the case. The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : *chart->song) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    brisko::PlayState::SONG = chart;
    // The test and the box share this list. The box strips the speaker from the front line and
    // drops lines it has finished, so list->front() shows how far it has got.
    list = std::make_shared<std::vector<std::string>>(std::move(lines));
    auto box = std::make_shared<DialogueBox>(false, list);
    // The callbacks are set before the box joins the state, so even a hand-back at its first
    // update is counted. They capture the fixture, which therefore has to outlive the box's last
    // call.
    box->finishThing = [this] { ++finished; };
    box->nextDialogueThing = [this] { ++nexts; };
    box->skipDialogueThing = [this] { ++skips; };
    box->scrollFactor.set(0, 0);
    game().game->state()->add(box);
    return box;
  }

  // Frames until the first line types.
  void untilOpened(DialogueBox& box) {
    // Waits at most 60 frames, one second of game time. A failed ASSERT returns only from this
    // helper, and the calling test goes on.
    for (int i = 0; i < 60 && !box.dialogueStarted; ++i) frames();
    ASSERT_TRUE(box.dialogueStarted);
  }
  void untilComplete(DialogueBox& box) {
    // The limit of 600 frames is ten seconds of typing, so a line that never completes fails here
    // instead of hanging the test.
    for (int i = 0; i < 600 && !box.dialogueEnded; ++i) frames();
    ASSERT_TRUE(box.dialogueEnded);
  }

  std::shared_ptr<std::vector<std::string>> list;
  bool window_ = false;

 private:
  // A flat panel with a dark border from row `top` down (transparent above).
  static void fill(platform::ImageData& img, int x0, int w, kit::Color c, int top = 0) {
    // Paints only columns x0 to x0 + w - 1, so several frames can be laid side by side in one
    // image. Rows above `top` keep the zeroes the image was filled with.
    for (int y = top; y < img.height; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        // The border is two pixels wide and measured from this frame's own edges, not the image's,
        // so each frame of a sheet gets a complete outline.
        const bool border = y < top + 2 || y >= img.height - 2 || x < x0 + 2 || x >= x0 + w - 2;
        const kit::Color k = border ? 0xFF202020 : c;
        // The colour is packed as ARGB and the image is stored as RGBA bytes: 0xFFF0E6C8 becomes
        // F0 E6 C8 FF. Alpha is written as opaque whatever the colour carries.
        p[0] = (k >> 16) & 0xFF;
        p[1] = (k >> 8) & 0xFF;
        p[2] = k & 0xFF;
        p[3] = 0xFF;
      }
  }
  // mods/images/<key>.png and .xml: `count` frames of `prefix` (" instance 1" + index when `instance`);
  // a box's frames hold their text panel in the lower part, the portraits show above it.
  void boxSheet(const std::string& key, const std::string& prefix, int count, kit::Color c, int w = 220, int h = 120,
                bool instance = true) {
    const fs::path png = fs::path(root()) / "mods" / "images" / (key + ".png");
    // A key may hold folders of its own, so the parent path is created first.
    fs::create_directories(png.parent_path());
    platform::ImageData img;
    img.width = w * count;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(img.width) * h * 4, 0);
    // Frame i starts at x = i * w, the same offset the XML gives it below. A box 120 high gets its
    // panel from row 70 down, while a portrait is filled from row 0.
    for (int i = 0; i < count; ++i) fill(img, i * w, w, c, instance ? h - 50 : 0);
    ASSERT_TRUE(platform::savePng(png.string(), img));
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
    for (int i = 0; i < count; ++i) {
      char num[8];
      std::snprintf(num, sizeof num, "%04d", i);
      // With `instance` set, frame 3 of prefix "Open" is named "Open instance 10003": the 1
      // belongs to the name and 0003 is the index.
      xml += "  <SubTexture name=\"" + prefix + (instance ? " instance 1" : "") + num + "\" x=\"" +
             std::to_string(i * w) + "\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
             "\"/>\n";
    }
    write("mods/images/" + key + ".xml", xml + "</TextureAtlas>\n");
  }
  void still(const std::string& key, int w, int h, kit::Color c) {
    const fs::path png = fs::path(root()) / "mods" / "images" / (key + ".png");
    fs::create_directories(png.parent_path());
    platform::ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    fill(img, 0, w, c);
    ASSERT_TRUE(platform::savePng(png.string(), img));
  }

  std::shared_ptr<brisko::SongChart> savedSong_;
  double savedZoom_ = 6;
};

class PlainDialogueFrame : public PlainDialogue {
 protected:
  void SetUp() override {
    // Has to be set before the base SetUp runs, so that withWindow() already answers true while
    // the game is being prepared.
    window_ = true;
    PlainDialogue::SetUp();
  }
};

}  // namespace

// The expected texts fit one rule: the speaker is the second part between colons, and the cut
// takes the speaker's letters plus two, then trims. "dad:Hello" gives the speaker "Hello", so 5 +
// 2 = 7 letters go and "lo" is left. Without a colon there is no speaker and two letters go, so
// "Hello" becomes "llo". A missing speaker (nullopt) differs from an empty one, as in "::Hello".
TEST(PlainDialogueLines, SplitIntoSpeakerAndText) {
  const struct {
    const char* line;
    std::optional<std::string> speaker;
    const char* text;
  } cases[] = {
      {":dad:Who are you?", "dad", "Who are you?"},
      {":bf:  Hi: again", "bf", "Hi: again"},
      {"::Hello", "", "Hello"},
      {":Dad:Hello", "Dad", "Hello"},
      {":gf:Hello", "gf", "Hello"},
      {"dad:Hello", "Hello", "lo"},
      {"Hello", std::nullopt, "llo"},
      {":dad:", "dad", ""},
      {":dad", "dad", ""},
      {"", std::nullopt, ""},
      {":b\xC3\xA9:Salut", "b\xC3\xA9", "Salut"},  // the speaker's length counts letters
      {"H\xC3\xA9llo", std::nullopt, "llo"},             // no cut inside a letter
      {"\xC3\xA9", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = DialogueBox::splitLine(c.line);
    EXPECT_EQ(s.speaker, c.speaker);
    EXPECT_EQ(s.text, c.text);
  }
}

// Follows three lines through the accept key's three meanings: ignored while opening, completing
// while typing, advancing once complete. The nexts and skips counters tell the last two apart.
TEST_F(PlainDialogue, AcceptWaitsForTheOpeningThenCompletesAndMovesOn) {
  auto box = openFor(Role::Calm, {":dad:Who are you, little one?", ":bf:Beep.", ":bf:Bop."});
  accept();  // still opening
  EXPECT_FALSE(box->dialogueStarted);
  EXPECT_EQ(skips, 0);
  untilOpened(*box);
  EXPECT_EQ(nexts, 1);
  // The front line has lost its ":dad:" prefix but stays in the list until the next accept.
  EXPECT_EQ(list->front(), "Who are you, little one?");
  EXPECT_EQ(box->curCharacter, "dad");
  EXPECT_TRUE(box->portraitLeft->visible);
  EXPECT_FALSE(box->handSelect->visible);
  frames(5);
  EXPECT_FALSE(box->dialogueEnded);

  accept();  // typing: the whole line at once, and the hand
  EXPECT_TRUE(box->dialogueEnded);
  EXPECT_TRUE(box->handSelect->visible);
  EXPECT_EQ(box->swagDialogue->text(), "Who are you, little one?");
  EXPECT_EQ(skips, 1);
  // The shadow text copies the main text during an update, so it needs one more frame to catch up.
  frames(1);
  EXPECT_EQ(box->dropText->text(), box->swagDialogue->text());

  accept();  // complete: the next line, bf's
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(list->front(), "Beep.");
  EXPECT_EQ(nexts, 2);
  EXPECT_FALSE(box->portraitLeft->visible);
  EXPECT_TRUE(box->portraitRight->visible);
  // Frame 0 shows that the portrait's animation has only just begun for the new speaker.
  EXPECT_EQ(box->portraitRight->animation.curAnim()->curFrame(), 0);
  untilComplete(*box);
  frames(30);  // "enter" has run
  ASSERT_TRUE(box->portraitRight->animation.finished());

  accept();  // bf again: his portrait stays, "enter" is not played again
  EXPECT_EQ(list->front(), "Bop.");
  EXPECT_TRUE(box->portraitRight->animation.finished());
  // The portrait sheet has three frames, so 2 is the last one. A replay of "enter" would have gone
  // back to 0.
  EXPECT_EQ(box->portraitRight->animation.curAnim()->curFrame(), 2);
}

TEST_F(PlainDialogue, OnlyTheCalmSongEverShowsTheLeftPortrait) {
  for (Role role : {Role::Calm, Role::Angry, Role::Evil}) {
    SCOPED_TRACE(titleOf(role));
    auto box = openFor(role, {":dad:Hello there.", ":dad:Again."});
    bool leftSeen = false;
    // Visibility is sampled in every one of the 120 frames, so a portrait that shows briefly and
    // hides again is caught too.
    for (int i = 0; i < 120; ++i) {
      frames();
      leftSeen = leftSeen || box->portraitLeft->visible;
    }
    EXPECT_EQ(leftSeen, role == Role::Calm);
    EXPECT_FALSE(box->portraitRight->visible);
    // The box leaves the state before the next role opens its own, so two boxes never update side
    // by side.
    game().game->state()->remove(box, true);
    box->destroy();
  }
}

// The alpha is read before each batch of frames: 0 at step 1, 0.14 at step 2, up to 0.7 at step 6.
// Fifty frames last 0.833 s, just over one rise of 0.83 s, so each batch crosses one rise. The
// sixth batch has to add nothing, which the last check confirms.
TEST_F(PlainDialogue, TheBackdropRisesInFiveStepsToSevenTenths) {
  auto box = openFor(Role::Calm, {":dad:Hello."});
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    EXPECT_NEAR(box->bgFade->alpha(), 0.14 * (step - 1), 1e-6);
    for (int i = 0; i < 50; ++i) frames();  // 0.83 s
  }
  EXPECT_NEAR(box->bgFade->alpha(), 0.7, 1e-6);
}

TEST_F(PlainDialogue, TheClosingRunsOnceWithFiveFadesAndHandsBackAfterOneAndAHalfSeconds) {
  auto box = openFor(Role::Calm, {":dad:Bye."});
  untilOpened(*box);
  untilComplete(*box);
  // 260 frames are 4.33 s, more than the 5 * 0.83 = 4.15 s the rise takes. Otherwise the rise and
  // the closing fade would both be changing the same alpha.
  frames(260);  // the backdrop's own fade-in is over
  const double backdrop = box->bgFade->alpha();
  ASSERT_NEAR(backdrop, 0.7, 1e-6);
  accept();
  ASSERT_TRUE(box->isEnding);
  EXPECT_EQ(soundsOf("clickText.ogg"), 1);
  // These six frames, 0.1 s, move the checks away from the moments the fades happen. Each later
  // batch of 12 frames is 0.2 s and so holds one fade.
  frames(6);
  for (int fade = 1; fade <= 5; ++fade) {  // half-way between two fades, 0.2 s apart
    SCOPED_TRACE(fade);
    frames(12);
    EXPECT_NEAR(box->box->alpha(), 1 - 0.2 * fade, 1e-6);
    EXPECT_NEAR(box->swagDialogue->alpha(), 1 - 0.2 * fade, 1e-6);
    EXPECT_NEAR(box->dropText->alpha(), box->swagDialogue->alpha(), 1e-9);
    // The backdrop loses a fifth of its 0.7 with each fade, so it reaches 0 together with the box
    // after the fifth.
    EXPECT_NEAR(box->bgFade->alpha(), backdrop - 0.14 * fade, 1e-6);
    EXPECT_FALSE(box->portraitLeft->visible);
  }
  accept();  // further presses change nothing
  EXPECT_NEAR(box->box->alpha(), 0, 1e-6);
  frames(20);  // 1.45 s after the press
  EXPECT_EQ(finished, 0);
  frames(6);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(box->exists);
  // Two more seconds would reveal a second closing started by the extra press above.
  frames(120);
  EXPECT_EQ(finished, 1);
}

TEST_F(PlainDialogue, TheEvilSongsColoursFaceAndMusic) {
  auto box = openFor(Role::Evil, {":bf:Hello."});
  const auto music = kit::G::sound().music;
  ASSERT_TRUE(music && music->playing());
  EXPECT_NEAR(music->volume(), 0, 1e-9);
  frames(30);
  EXPECT_NEAR(music->volume(), 0.4, 0.03);
  frames(30);
  EXPECT_NEAR(music->volume(), 0.8, 0.03);
  // The mask drops the alpha byte, so only the text's white and its shadow's black are compared.
  EXPECT_EQ(box->swagDialogue->color() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(box->dropText->color() & 0xFFFFFF, 0u);
  EXPECT_EQ(box->members().size(), 8u);  // the face beside the usual seven
  untilComplete(*box);
  accept();
  // 45 frames are 0.75 s, half of the fade-out, so 0.8 has come down to about 0.4.
  frames(45);
  EXPECT_NEAR(music->volume(), 0.4, 0.05);  // out over 1.5 s
}

TEST_F(PlainDialogue, AnotherSongHoldsItsLinesAndNeverShows) {
  auto box = openFor(Role::Other, {":dad:Hello."});
  EXPECT_EQ(box->members().size(), 1u);  // the backdrop only
  EXPECT_EQ(box->swagDialogue, nullptr);
  frames(120);
  EXPECT_FALSE(box->dialogueStarted);
  EXPECT_EQ(list->front(), ":dad:Hello.");
  // Both counters only ever go up, so a sum of 0 means neither callback ran.
  EXPECT_EQ(finished + nexts, 0);
}

TEST_F(PlainDialogue, AnEmptyListHandsBackAtTheFirstUpdate) {
  auto box = openFor(Role::Calm, {});
  // Creating and adding the box must not hand back yet. Its creator sets finishThing after
  // construction, so an earlier call would be lost.
  EXPECT_EQ(finished, 0);
  frames();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(box->exists);
  frames(60);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(nexts, 0);
}

TEST_F(PlainDialogue, ABoxDestroyedWhileClosingNeverHandsBack) {
  auto box = openFor(Role::Calm, {":dad:Bye."});
  untilOpened(*box);
  untilComplete(*box);
  accept();
  ASSERT_TRUE(box->isEnding);
  // Twenty frames are a third of a second, so the box is destroyed part-way through the fades and
  // well before the hand-back at 1.5 s.
  frames(20);
  game().game->state()->remove(box, true);
  box->destroy();
  // Three seconds run past the time the hand-back was due, so a timer that survived destroy()
  // would show up in the counter.
  frames(180);
  EXPECT_EQ(finished, 0);
}

TEST_F(PlainDialogueFrame, OneSecondAfterOpening) {
  auto box = openFor(Role::Calm, {":dad:Welcome to the picnic, little one. Sit down and sing with me."});
  frames(60);
  auto cap = game().draw();
  // The picture is written only when the environment names a folder. The checks below read the
  // capture in memory and do not depend on it.
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
    game().game->captureToPng(std::string(dir) + "/plain-dialogue-box.png");
  // One second holds a single rise of 0.83 s, hence 0.14.
  EXPECT_NEAR(box->bgFade->alpha(), 0.14, 1e-6);  // fading in
  EXPECT_TRUE(box->portraitLeft->visible);
  EXPECT_EQ(box->box->animation.name(), "normal");
  const std::string& shown = box->swagDialogue->text();
  EXPECT_GT(shown.size(), 10u);
  // The front line no longer has its speaker, so the typed part is measured against exactly the
  // text that will be shown.
  EXPECT_LT(shown.size(), list->front().size());
  EXPECT_EQ(box->dropText->text(), shown);
  ASSERT_EQ(cap.width, 1280);
  // Compares red, green and blue one by one and ignores alpha. Each channel may differ by up to
  // the tolerance: with 3, 0x1A matches 0x1D but not 0x1E. The int casts keep a negative
  // difference from wrapping round.
  auto near = [](uint32_t argb, kit::Color want, int tolerance) {
    for (int shift : {16, 8, 0})
      if (std::abs(int((argb >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
    return true;
  };
  EXPECT_TRUE(near(cap.at(10, 10), 0xFF1A1F1E, 3)) << std::hex << cap.at(10, 10);     // 0.14 of the tint
  EXPECT_TRUE(near(cap.at(640, 150), 0xFF7A4FC8, 3)) << std::hex << cap.at(640, 150);  // the left portrait, centred
  EXPECT_TRUE(near(cap.at(640, 650), 0xFFF0E6C8, 3)) << std::hex << cap.at(640, 650);  // the box's panel
}

}  // namespace dialogue_tests
