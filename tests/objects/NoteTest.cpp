// Notes and hold pieces: construction and placement, skins (Sparrow and pixel grids), the chain
// of sustain pieces, note types, the hit window, what scripts reach by name, and notes that have
// no animation to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <pthread.h>

#include "core/Conductor.h"
#include "core/Paths.h"
#include "fixtures/notes/NoteSheets.h"
#include "kit/Reflect.h"
#include "objects/Note.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "support/TestGame.h"

using brisko::ClientPrefs;
using brisko::Conductor;
using brisko::Note;
using brisko::PlayState;
using kit::Reflect;
using kit::Value;

namespace {

// The builders follow construction with an empty note type, which gives the note its lane colour
// and the chart's splash skin. Tests that need the bare constructed state, where noteType is still
// unset, call make_shared themselves.
class NoteTest : public notes_fixture::NoteContentTest {
 protected:
  static std::shared_ptr<Note> head(double time, int lane, std::shared_ptr<Note> prev = nullptr) {
    auto n = std::make_shared<Note>(time, lane, std::move(prev));
    n->set_noteType("");
    return n;
  }
  // The fourth constructor argument marks a hold piece. Building one also changes the note passed
  // as prev: if that is a hold piece too, it turns from an end into a stretched body, so chains
  // must be built in time order.
  static std::shared_ptr<Note> piece(double time, int lane, std::shared_ptr<Note> prev) {
    auto n = std::make_shared<Note>(time, lane, std::move(prev), true);
    n->set_noteType("");
    return n;
  }
  static std::string anim(const Note& n) { return n.animation.curAnim() ? n.animation.curAnim()->name : "(none)"; }
  static std::string sheet(const Note& n) { return n.graphic() ? n.graphic()->key : "(none)"; }
};

TEST_F(NoteTest, FieldsStartAtTheirDefaultsAndScriptsListThemInOrder) {
  auto n = std::make_shared<Note>(500, 0);
  EXPECT_FALSE(n->mustPress);
  // Without a previous note the link points back at the note itself, so code that reads prevNote
  // finds a note and not null.
  EXPECT_TRUE(n->prevNote.isSelf());
  EXPECT_EQ(n->prevNote.get(), n.get());
  EXPECT_FALSE(n->noteType.has_value());
  EXPECT_EQ(n->texture, std::optional<std::string>(""));
  EXPECT_EQ(n->noteSkin, "");
  EXPECT_DOUBLE_EQ(n->earlyHitMult, 1);
  EXPECT_DOUBLE_EQ(n->multAlpha, 1);
  EXPECT_TRUE(n->copyAngle);
  EXPECT_DOUBLE_EQ(n->hitHealth, 0.023);
  EXPECT_DOUBLE_EQ(n->missHealth, 0.0475);
  EXPECT_DOUBLE_EQ(n->distance, 2000);
  EXPECT_EQ(n->rating, "unknown");
  EXPECT_DOUBLE_EQ(n->originalHeightForCalcs, 6);
  ASSERT_TRUE(n->colorSwap);
  EXPECT_EQ(n->shader, n->colorSwap->shader);

  const std::vector<std::string> order = {
      "strumTime", "mustPress", "noteData", "canBeHit", "tooLate", "wasGoodHit", "ignoreNote", "hitByOpponent",
      "prevNote", "sustainLength", "isSustainNote", "noteType", "eventName", "eventLength", "eventVal1",
      "eventVal2", "colorSwap", "inEditor", "gfNote", "earlyHitMult", "noteSplashDisabled", "noteSplashTexture",
      "noteSplashHue", "noteSplashSat", "noteSplashBrt", "offsetX", "offsetY", "offsetAngle", "multAlpha", "copyX",
      "copyY", "copyAngle", "copyAlpha", "hitHealth", "missHealth", "texture", "noteSkin", "noAnimation",
      "hitCausesMiss", "distance", "rating", "ratingMod", "ratingDisabled", "lastNoteOffsetXForPixelAutoAdjusting",
      "originalHeightForCalcs"};
  // The list may begin with other names, so the comparison starts at strumTime and covers as many
  // names as the expected order holds.
  std::vector<std::string> names = Reflect::fieldNames(Value::object(n));
  auto first = std::find(names.begin(), names.end(), "strumTime");
  ASSERT_NE(first, names.end());
  // Must stop the test when too few names follow, since the range built on the next line would
  // otherwise run past the end of the vector.
  ASSERT_GE(names.end() - first, static_cast<long>(order.size()));
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(order.size())), order);
  for (const char* m : {"set_texture", "set_noteType", "reloadNote", "loadNoteAnims", "loadPixelNoteAnims", "update"})
    EXPECT_TRUE(Reflect::hasField(Value::object(n), m)) << m;
  EXPECT_EQ(Reflect::getStatic("Note", "GREEN_NOTE").asInt(), 2);
  EXPECT_DOUBLE_EQ(Reflect::callStatic("Note", "swagWidth", {}).asNumber(), 112);
  EXPECT_EQ(Reflect::getField(Value::object(n), "prevNote").as<Note>(), n);
}

TEST_F(NoteTest, HeadsArePlacedInTheirLaneAndScaledToTheLaneWidth) {
  // x is the left edge plus lane % 4 times the lane width: lane 2 stands at 92 + 2 * 112 = 316,
  // and lane 5 at 92 + 112 = 204. Middle scroll moves the left edge from 92 to -228. The sprite
  // scale is 0.7 times the note scale, so 1.5 gives 1.05 and a width of 168.
  struct Case {
    bool middleScroll;
    double noteScale;
    int lane;
    double x, scaleX, width;
    const char* anim;
  } cases[] = {
      {false, 1, 0, 92, 0.7, 112, "purpleScroll"},  {false, 1, 2, 316, 0.7, 112, "greenScroll"},
      {true, 1, 3, -228 + 336, 0.7, 112, "redScroll"}, {false, 1.5, 1, 92 + 168, 1.05, 168, "blueScroll"},
      {false, 1, 5, 204, 0.7, 112, "blueScroll"},  // lane 5 stands and looks like lane 1
  };
  for (const auto& c : cases) {
    ClientPrefs::middleScroll = c.middleScroll;
    ClientPrefs::noteScale = c.noteScale;
    auto n = head(0, c.lane);
    SCOPED_TRACE(c.anim);
    EXPECT_DOUBLE_EQ(Note::swagWidth(), 112 * c.noteScale);
    EXPECT_NEAR(n->x, c.x, 1e-9);
    EXPECT_DOUBLE_EQ(n->y, -2000);
    EXPECT_NEAR(n->scale.x, c.scaleX, 1e-12);
    EXPECT_NEAR(n->scale.y, c.scaleX, 1e-12);
    EXPECT_NEAR(n->width, c.width, 1e-9);
    EXPECT_EQ(anim(*n), c.anim);
    EXPECT_EQ(sheet(*n), "NOTE_assets");
    EXPECT_EQ(n->antialiasing, ClientPrefs::globalAntialiasing);
  }
}

TEST_F(NoteTest, NoteOffsetMovesPlayedNotesButNotEditorNotes) {
  ClientPrefs::noteOffset = 25;
  auto played = std::make_shared<Note>(1000, 1);
  EXPECT_DOUBLE_EQ(played->strumTime, 1025);

  // The fifth argument marks an editor note: its time stays as charted, and it is sized to 40 by
  // 40 pixels instead of the lane width.
  auto edited = std::make_shared<Note>(1000, 1, nullptr, false, true);
  EXPECT_DOUBLE_EQ(edited->strumTime, 1000);
  EXPECT_NEAR(edited->width, 40, 1e-9);
  EXPECT_NEAR(edited->height, 40, 1e-9);
  // Late editor notes are never dimmed.
  edited->mustPress = true;
  // Nearly 4 s past the note's time. A played note this late would drop to alpha 0.3; the editor
  // note still sets tooLate but stays opaque.
  Conductor::songPosition = 5000;
  edited->update(0);
  EXPECT_TRUE(edited->tooLate);
  EXPECT_DOUBLE_EQ(edited->alpha(), 1);
}

TEST_F(NoteTest, SustainChainsStretchEveryPieceButTheLast) {
  // A step lasts 150 ms at this tempo, so the factor is 150 / 100 * 1.05.
  const double bodyStretch = Conductor::stepCrochet / 100 * 1.05;  // 1.575 at 100 BPM
  auto h = head(0, 0);
  // Each piece starts as the end of the hold. Building p2 turns p1 into a body and building p3
  // does the same to p2, while p3 has no successor and stays the end.
  auto p1 = piece(150, 0, h);
  auto p2 = piece(300, 0, p1);
  auto p3 = piece(450, 0, p2);

  EXPECT_EQ(anim(*h), "purpleScroll");
  EXPECT_DOUBLE_EQ(h->scale.y, 0.7);  // a head before a piece is not touched
  for (auto* body : {p1.get(), p2.get()}) {
    EXPECT_EQ(anim(*body), "purplehold");
    EXPECT_NEAR(body->scale.y, bodyStretch, 1e-12);
    // The stretch has to reach the hitbox as well as the scale: 44 * 1.575 = 69.3 pixels.
    EXPECT_NEAR(body->height, 44 * bodyStretch, 1e-9);
  }
  EXPECT_EQ(anim(*p3), "purpleholdend");
  EXPECT_DOUBLE_EQ(p3->scale.y, 1);  // the end keeps its unstretched height
  EXPECT_NEAR(p3->scale.x, 0.7, 1e-12);

  for (auto* p : {p1.get(), p2.get(), p3.get()}) {
    EXPECT_DOUBLE_EQ(p->alpha(), 0.6);
    EXPECT_DOUBLE_EQ(p->multAlpha, 0.6);
    EXPECT_FALSE(p->copyAngle);
    // Halves the early side of the hit window for hold pieces; HitWindowEdges checks the resulting
    // limits.
    EXPECT_DOUBLE_EQ(p->earlyHitMult, 0.5);
    EXPECT_FALSE(p->flipY);
    // Centred on the lane: half the first (head) frame's width in, half the end piece's out.
    EXPECT_NEAR(p->offsetX, 112 / 2.0 - 35 / 2.0, 1e-9);
    EXPECT_NEAR(p->x, 92 + p->offsetX, 1e-9);
  }
  EXPECT_EQ(p2->prevNote.get(), p1.get());
  EXPECT_EQ(p1->prevNote.get(), h.get());
}

TEST_F(NoteTest, BodyStretchFollowsTheScrollSpeedNoteScaleAndDownScroll) {
  // The scroll speed is read from the running play state. It and the preferences must be set
  // before the pieces are built, because the stretch is fixed when the next piece arrives and no
  // update follows here.
  PlayState::instance = std::make_shared<PlayState>();
  PlayState::instance->songSpeed = 2;
  ClientPrefs::noteScale = 1.5;
  ClientPrefs::downScroll = true;
  auto p1 = piece(0, 2, head(0, 2));
  auto p2 = piece(150, 2, p1);
  EXPECT_EQ(anim(*p1), "greenhold");
  // The factors are step length, overlap, note scale and scroll speed: 1.5 * 1.05 * 1.5 * 2 =
  // 4.725.
  EXPECT_NEAR(p1->scale.y, 150.0 / 100 * 1.05 * 1.5 * 2, 1e-12);
  EXPECT_TRUE(p2->flipY);
  EXPECT_EQ(anim(*p2), "greenholdend");
}

TEST_F(NoteTest, ASustainWithoutPreviousNoteIsABodyPieceOfItsOwnChain) {
  // With no previous note the piece is its own predecessor. The step that turns the previous piece
  // into a body therefore acts on the piece itself, giving "redhold" and the usual stretch instead
  // of an end.
  auto p = std::make_shared<Note>(0, 3, nullptr, true);
  EXPECT_TRUE(p->prevNote.isSelf());
  EXPECT_EQ(anim(*p), "redhold");
  EXPECT_NEAR(p->scale.y, 1.575, 1e-12);
}

TEST_F(NoteTest, ALongChainIsFreedWithoutDeepRecursion) {
  // Built and dropped on a thread with a small stack, which a recursion as deep as the chain
  // (every note of a chart links to the one before) would overflow.
  struct Job {
    bool firstFreed = false;
  } job;
  // Captures nothing, because pthread_create needs a plain function pointer. The result travels
  // through the Job pointer instead.
  auto run = [](void* arg) -> void* {
    std::shared_ptr<Note> last;
    std::weak_ptr<Note> first;
    for (int i = 0; i < 20000; ++i) {
      // Each note owns the one before it, so `last` alone keeps the whole chain alive. Lane -1
      // loads no sheet, which keeps 20000 notes cheap to build.
      last = std::make_shared<Note>(i, -1, last);
      if (i == 0) first = last;
    }
    // Frees the chain in one go. The weak pointer to the first note then shows that the release
    // reached the far end, and also that the first note's link to itself does not keep it alive.
    last.reset();
    static_cast<Job*>(arg)->firstFreed = first.expired();
    return nullptr;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 256 KiB spread over 20000 notes is about 13 bytes each, far too little for one nested
  // destructor call per note.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  // Must come before firstFreed is read, and before `job`, which lives on this stack, goes away.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(job.firstFreed);

  // A note still held elsewhere stops the unlinking: it keeps its own previous note.
  auto a = head(0, 0);
  auto b = head(1, 0, a);
  auto c = head(2, 0, b);
  std::weak_ptr<Note> weakA = a;
  a.reset();
  // Releasing c leads back to b, which this test still holds. If the unlinking went on past b, the
  // first note would be freed here, as b is its last owner.
  c.reset();
  ASSERT_FALSE(weakA.expired());
  EXPECT_EQ(b->prevNote.get(), weakA.lock().get());
}

TEST_F(NoteTest, LaneFiveSustainPlaysNothingAndStillUpdatesAndDraws) {
  testing_support::TestGame tg;
  // A head in lane 5 borrows the look of lane 1, but hold pieces there get no animation. The rest
  // of the test expects no values: it passes if updating and drawing such notes does not crash.
  auto h = head(0, 5);
  auto p1 = piece(150, 5, h);
  auto p2 = piece(300, 5, p1);
  auto marker = std::make_shared<Note>(0, -1);  // an editor event marker: no lane, no colour swap
  EXPECT_EQ(anim(*h), "blueScroll");
  EXPECT_EQ(anim(*p1), "(none)");
  EXPECT_EQ(anim(*p2), "(none)");
  EXPECT_FALSE(marker->colorSwap);
  EXPECT_EQ(sheet(*marker), "(none)");
  for (auto& n : {h, p1, p2, marker}) {
    // Heads start at y = -2000, far above the screen, so they are brought into view before
    // drawing.
    n->y = 100;
    tg.game->state()->add(n);
  }
  tg.step(1.0 / 60, 3);
  tg.draw();
}

TEST_F(NoteTest, NegativeLaneNoteTypeSkipsColourAndEffect) {
  auto marker = std::make_shared<Note>(0, -1);
  // With a negative lane the setter returns without even storing the type, so noteType stays
  // unset.
  marker->set_noteType("Hurt Note");
  EXPECT_FALSE(marker->noteType.has_value());
  EXPECT_FALSE(marker->hitCausesMiss);
  EXPECT_EQ(sheet(*marker), "(none)");
  // A lane set to -1 after construction (how the editor makes a marker) keeps its colour swap
  // but still never takes a type.
  auto made = std::make_shared<Note>(0, 2);
  made->noteData = -1;
  made->set_noteType("GF Sing");
  EXPECT_FALSE(made->gfNote);
}

TEST_F(NoteTest, NoteTypesApplyTheirEffects) {
  // Hue is given in degrees and the other two in percent. The note gets 30 / 360, 10 / 100 and -10
  // / 100.
  ClientPrefs::arrowHSV = {{30, 10, -10}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  useChart(std::nullopt, "chartSplash");
  // Hurt notes are the one type here that depends on the note's state: ignoreNote copies
  // mustPress, and missHealth is 0.3 for a head but 0.1 for a hold piece. Hurt and bullet notes
  // have their own sheets and drop the lane colour; bullet notes keep the chart's splash skin.
  struct Case {
    const char* type;
    bool mustPress, sustain;
    const char* sheet;
    bool ignore, causesMiss, gf, noAnim;
    double hitHealth, missHealth;
    const char* splash;
    bool laneColour;
  } cases[] = {
      {"", true, false, "NOTE_assets", false, false, false, false, 0.023, 0.0475, "chartSplash", true},
      {"Alt Animation", true, false, "NOTE_assets", false, false, false, false, 0.023, 0.0475, "chartSplash", true},
      {"Hey!", false, false, "NOTE_assets", false, false, false, false, 0.023, 0.0475, "chartSplash", true},
      {"GF Sing", false, false, "NOTE_assets", false, false, true, false, 0.023, 0.0475, "chartSplash", true},
      {"No Animation", false, false, "NOTE_assets", false, false, false, true, 0.023, 0.0475, "chartSplash", true},
      {"Hurt Note", true, false, "HURTNOTE_assets", true, true, false, false, 0.023, 0.3, "HURTnoteSplashes", false},
      {"Hurt Note", false, false, "HURTNOTE_assets", false, true, false, false, 0.023, 0.3, "HURTnoteSplashes", false},
      {"Hurt Note", true, true, "HURTNOTE_assets", true, true, false, false, 0.023, 0.1, "HURTnoteSplashes", false},
      {"Bullet Note", true, false, "BULLETNOTE_assets", false, false, false, false, 0, 0.35, "chartSplash", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.mustPress ? " player" : " opponent") + (c.sustain ? " sustain" : ""));
    auto n = std::make_shared<Note>(0, 0, nullptr, c.sustain);
    // Has to be set before the type, because a hurt note derives ignoreNote from it while the type
    // is being applied.
    n->mustPress = c.mustPress;
    EXPECT_EQ(n->set_noteType(c.type), std::optional<std::string>(c.type));
    EXPECT_EQ(n->noteType, std::optional<std::string>(c.type));
    EXPECT_EQ(sheet(*n), c.sheet);
    EXPECT_EQ(n->ignoreNote, c.ignore);
    EXPECT_EQ(n->hitCausesMiss, c.causesMiss);
    EXPECT_EQ(n->gfNote, c.gf);
    EXPECT_EQ(n->noAnimation, c.noAnim);
    EXPECT_DOUBLE_EQ(n->hitHealth, c.hitHealth);
    EXPECT_DOUBLE_EQ(n->missHealth, c.missHealth);
    EXPECT_EQ(n->noteSplashTexture, std::optional<std::string>(c.splash));
    double h = c.laneColour ? 30.0 / 360 : 0, s = c.laneColour ? 0.1 : 0, b = c.laneColour ? -0.1 : 0;
    EXPECT_DOUBLE_EQ(n->colorSwap->hue, h);
    EXPECT_DOUBLE_EQ(n->colorSwap->saturation, s);
    EXPECT_DOUBLE_EQ(n->colorSwap->brightness, b);
    // The splash takes over the note's final colour shift, so a burst matches the note that caused
    // it.
    EXPECT_DOUBLE_EQ(n->noteSplashHue, h);
    EXPECT_DOUBLE_EQ(n->noteSplashSat, s);
    EXPECT_DOUBLE_EQ(n->noteSplashBrt, b);
    EXPECT_FLOAT_EQ(n->colorSwap->shader->uTime()[0], static_cast<float>(h));
  }
}

TEST_F(NoteTest, HurtNoteWrittenTwiceShowsTheLaneColourAndTheChartSplash) {
  ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {-90, 20, 0}, {0, 0, 0}};
  useChart(std::nullopt, "chartSplash");
  auto n = std::make_shared<Note>(0, 2);
  n->mustPress = true;
  n->set_noteType("Hurt Note");
  ASSERT_EQ(n->noteSplashTexture, std::optional<std::string>("HURTnoteSplashes"));
  // Each write first resets the colour to the lane's and the splash to the chart's. The type's own
  // effects follow when the value changes, so this repeated write does the reset and nothing more.
  // The colour becomes -90 / 360 = -0.25 and 20 / 100 = 0.2.
  n->set_noteType("Hurt Note");
  EXPECT_EQ(n->noteType, std::optional<std::string>("Hurt Note"));
  EXPECT_EQ(n->noteSplashTexture, std::optional<std::string>("chartSplash"));
  EXPECT_DOUBLE_EQ(n->colorSwap->hue, -0.25);
  EXPECT_DOUBLE_EQ(n->colorSwap->saturation, 0.2);
  EXPECT_DOUBLE_EQ(n->noteSplashHue, -0.25);
  EXPECT_EQ(sheet(*n), "HURTNOTE_assets");  // the hurt skin stays
  EXPECT_TRUE(n->hitCausesMiss);

  // A chart without a splash skin leaves the splash texture unset.
  useChart(std::nullopt, std::nullopt);
  // The splash skin is read from the chart at each write, so the type has to be written again to
  // pick up the new chart.
  n->set_noteType("Hurt Note");
  EXPECT_FALSE(n->noteSplashTexture.has_value());
}

TEST_F(NoteTest, ReloadingKeepsTheAnimationAndTheSustainStretch) {
  auto p1 = piece(0, 1, head(0, 1));
  auto p2 = piece(150, 1, p1);
  // Taken while p1 is already a body, after p2 was built. Loading another sheet must not bring the
  // stretch back to the plain scale, or the hold would show gaps.
  double stretched = p1->scale.y;
  p1->set_noteType("Hurt Note");
  EXPECT_EQ(sheet(*p1), "HURTNOTE_assets");
  EXPECT_EQ(anim(*p1), "bluehold");
  EXPECT_DOUBLE_EQ(p1->scale.y, stretched);
  EXPECT_NEAR(p1->scale.x, 0.7, 1e-12);

  // The same texture twice loads once.
  auto h = head(0, 3);
  h->set_texture("BULLETNOTE_assets");
  const kit::Animation* before = h->animation.getByName("redScroll");
  // Counted after the first write, so the comparison below shows that the second write added no
  // load. The unchanged animation pointer shows that nothing was rebuilt either.
  int loads = loadsOf("BULLETNOTE_assets");
  h->set_texture("BULLETNOTE_assets");
  EXPECT_EQ(h->animation.getByName("redScroll"), before);
  EXPECT_EQ(loadsOf("BULLETNOTE_assets"), loads);
  EXPECT_EQ(anim(*h), "redScroll");
}

TEST_F(NoteTest, SkinPathsTakeTheChartSkinAndPutThePrefixOnTheFileName) {
  // The prefix goes after the last slash: "custom/skinA" with "HURT" becomes "custom/HURTskinA".
  // An unset skin and an empty one both fall back to the default sheet.
  struct Case {
    std::optional<std::string> arrowSkin;
    const char* prefix;
    const char* wanted;  // the description asked for
  } cases[] = {
      {std::nullopt, "", "images/NOTE_assets.xml"},
      {std::string(""), "", "images/NOTE_assets.xml"},
      {std::string("custom/skinA"), "", "images/custom/skinA.xml"},
      {std::string("custom/skinA"), "HURT", "images/custom/HURTskinA.xml"},
      {std::string("deep/er/skinB"), "BULLET", "images/deep/er/BULLETskinB.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    useChart(c.arrowSkin, std::nullopt);
    // A fresh log for each case keeps the messages of an earlier missing skin from satisfying a
    // later check.
    notes_fixture::Messages log;
    auto n = std::make_shared<Note>(0, 0);
    n->reloadNote(c.prefix);
    // Wrapped in std::string because comparing two char pointers would compare addresses, not
    // text.
    if (std::string(c.wanted) == "images/NOTE_assets.xml") {
      EXPECT_EQ(sheet(*n), "NOTE_assets");
      EXPECT_TRUE(log.list.empty());
    } else {
      // These skins have no sheet in the fixture, so the path in the message about the missing
      // description reveals which name was built.
      EXPECT_TRUE(log.mentions(c.wanted));
      EXPECT_EQ(n->numFrames(), 0);
      n->update(0.1);  // a note whose skin is missing shows nothing and keeps working
    }
  }
}

TEST_F(NoteTest, PixelNotesUseTheGridsAndCorrectNarrowEnds) {
  // Must be set before any note is built, because the constructor chooses between the pixel grids
  // and the Sparrow sheets.
  PlayState::isPixelStage = true;
  auto h = head(0, 2);
  EXPECT_EQ(sheet(*h), "pixelUI/NOTE_assets");
  EXPECT_EQ(h->frameWidth, 17);
  EXPECT_EQ(h->frameHeight, 17);
  EXPECT_DOUBLE_EQ(h->scale.x, 6);
  EXPECT_FALSE(h->antialiasing);
  EXPECT_EQ(anim(*h), "greenScroll");
  // The heads' row starts at frame 4, so lane 2 shows frame 4 + 2 = 6. On the ends sheet the
  // bodies take the first row and the ends the second, hence 2 and 6 below.
  EXPECT_EQ(h->animation.frameIndex(), 6);

  auto p1 = piece(0, 2, h);
  auto p2 = piece(150, 2, p1);
  EXPECT_EQ(sheet(*p2), "pixelUI/NOTE_assetsENDS");
  EXPECT_EQ(anim(*p2), "greenholdend");
  EXPECT_EQ(p2->animation.frameIndex(), 6);
  EXPECT_EQ(anim(*p1), "greenhold");
  EXPECT_EQ(p1->animation.frameIndex(), 2);
  EXPECT_DOUBLE_EQ(p2->originalHeightForCalcs, 8);
  EXPECT_DOUBLE_EQ(p2->scale.y, 6);  // the end piece: zoomed vertically only after loading
  // The body: zoomed × 6 while it was the end, then × 1.575 × 1.19 × 6 / (the next piece's
  // height before its own zoom, 8).
  EXPECT_NEAR(p1->scale.y, 6 * 1.575 * 1.19 * 6 / 8, 1e-9);
  // 7-pixel ends need no correction: offsetX = +42/2 − 42/2 + 30.
  EXPECT_DOUBLE_EQ(p2->lastNoteOffsetXForPixelAutoAdjusting, 0);
  EXPECT_DOUBLE_EQ(p2->offsetX, 30);

  useChart(std::string("wide"), std::nullopt);
  auto w = std::make_shared<Note>(0, 0, nullptr, true);
  EXPECT_EQ(sheet(*w), "pixelUI/wideENDS");
  EXPECT_DOUBLE_EQ(w->lastNoteOffsetXForPixelAutoAdjusting, 6);
  EXPECT_DOUBLE_EQ(w->offsetX, 30 - 6);
  // Loading the same skin again leaves the correction as it was.
  w->reloadNote();
  // Subtracting the correction a second time would give 18.
  EXPECT_DOUBLE_EQ(w->offsetX, 24);
  EXPECT_DOUBLE_EQ(w->lastNoteOffsetXForPixelAutoAdjusting, 6);
}

TEST_F(NoteTest, HitWindowEdges) {
  // The edges are strict on both sides. At exactly 166.666 ms late a note can no longer be hit but
  // does not yet count as too late, so both flags are false for that instant.
  const double zone = Conductor::safeZoneOffset;
  ASSERT_NEAR(zone, 166.666, 0.001);
  enum Who { Player, Opponent };
  // The notes sit at time 0, so `now` is directly how late the song is. Hold pieces open at half
  // the zone, about 83.3 ms early, but close at the full zone. Opponent notes are never hittable:
  // they count as hit once their time comes, or, for a piece whose previous note was hit, as soon
  // as the early half window opens.
  struct Case {
    const char* what;
    Who who;
    bool sustain;
    bool prevHit;
    double now;
    bool canBeHit, tooLate, wasGoodHit;
  } cases[] = {
      {"player head inside", Player, false, false, 0, true, false, false},
      {"player head exactly zone late", Player, false, false, zone, false, false, false},
      {"player head 0.001 ms later", Player, false, false, zone + 0.001, false, true, false},
      {"player head exactly zone early", Player, false, false, -zone, false, false, false},
      {"player head 0.001 ms inside early", Player, false, false, -zone + 0.001, true, false, false},
      {"player sustain half window early edge", Player, true, false, -(zone * 0.5), false, false, false},
      {"player sustain 0.001 ms inside", Player, true, false, -(zone * 0.5) + 0.001, true, false, false},
      {"player sustain full zone early", Player, true, false, -zone + 0.001, false, false, false},
      {"player sustain late edge as heads", Player, true, false, zone + 0.001, false, true, false},
      {"opponent head before its time", Opponent, false, false, -0.001, false, false, false},
      {"opponent head at its time", Opponent, false, false, 0, false, false, true},
      {"opponent sustain after played piece, edge", Opponent, true, true, -(zone * 0.5), false, false, false},
      {"opponent sustain after played piece, inside", Opponent, true, true, -(zone * 0.5) + 0.001, false, false,
       true},
      {"opponent sustain after unplayed piece waits", Opponent, true, false, -1, false, false, false},
      {"opponent sustain after unplayed piece at its time", Opponent, true, false, 0, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto prev = head(0, 1);
    // The previous note is never updated here, so this flag stays as the case sets it.
    prev->wasGoodHit = c.prevHit;
    auto n = c.sustain ? piece(0, 1, prev) : head(0, 1, prev);
    n->mustPress = c.who == Player;
    Conductor::songPosition = c.now;
    n->update(0);
    EXPECT_EQ(n->canBeHit, c.canBeHit);
    EXPECT_EQ(n->tooLate, c.tooLate);
    EXPECT_EQ(n->wasGoodHit, c.wasGoodHit);
    // Being late overrides the normal opacity, so a late hold piece shows 0.3 and not its usual
    // 0.6.
    EXPECT_DOUBLE_EQ(n->alpha(), c.tooLate ? 0.3 : (c.sustain ? 0.6 : 1));
  }

  // A hit note does not turn late.
  auto hit = head(0, 0);
  hit->mustPress = true;
  hit->wasGoodHit = true;
  Conductor::songPosition = 1000;
  hit->update(0);
  EXPECT_FALSE(hit->tooLate);
}

TEST_F(NoteTest, ScriptWritesRunTheSettersOnlyAsPropertyWrites) {
  auto n = head(0, 0);
  Value v = Value::object(n);
  std::string error;
  // Without a write mode, setField acts as a property write and runs the setter, so the sheet and
  // the effects change along with the value.
  ASSERT_TRUE(Reflect::setField(v, "noteType", Value("Hurt Note"), &error)) << error;
  EXPECT_EQ(sheet(*n), "HURTNOTE_assets");
  EXPECT_TRUE(n->hitCausesMiss);

  auto bare = head(0, 0);
  ASSERT_TRUE(Reflect::setField(Value::object(bare), "noteType", Value("Hurt Note"), &error, kit::WriteMode::Bare));
  EXPECT_EQ(bare->noteType, std::optional<std::string>("Hurt Note"));
  EXPECT_FALSE(bare->hitCausesMiss);

  ASSERT_TRUE(Reflect::setField(v, "texture", Value("BULLETNOTE_assets"), &error)) << error;
  EXPECT_EQ(sheet(*n), "BULLETNOTE_assets");
  // Leaves the field and the picture apart on purpose: the texture names the default sheet while
  // the note still shows the bullet one.
  ASSERT_TRUE(Reflect::setField(v, "texture", Value("NOTE_assets"), &error, kit::WriteMode::Bare)) << error;
  EXPECT_EQ(sheet(*n), "BULLETNOTE_assets");
  EXPECT_EQ(n->texture, std::optional<std::string>("NOTE_assets"));

  // Scripts build notes and chains too.
  Value made = Reflect::create("Note", {Value(100), Value(2), v, Value(true)}, &error);
  auto p = made.as<Note>();
  ASSERT_TRUE(p) << error;
  EXPECT_TRUE(p->isSustainNote);
  EXPECT_EQ(p->prevNote.get(), n.get());
  // A script may link a note to itself. This must end up as the same self link the constructor
  // makes, since an owning pointer to itself would keep the note alive forever.
  ASSERT_TRUE(Reflect::setField(made, "prevNote", made, &error)) << error;
  EXPECT_TRUE(p->prevNote.isSelf());
}

}  // namespace
