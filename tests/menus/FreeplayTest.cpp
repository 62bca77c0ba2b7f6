// Freeplay over the game's own content (and mod weeks written by the tests): the first frame, the
// listing rules, selection and held scrolling, the window of live rows against a full build, scores
// and difficulties, the preview on the task pool, play and the way back, and the empty edges.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "StoryMenuFixture.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/Song.h"
#include "kit/Camera.h"
#include "kit/Group.h"
#include "kit/Json.h"
#include "kit/Sprite.h"
#include "kit/TaskPool.h"
#include "kit/Text.h"
#include "objects/HealthIcon.h"
#include "overlays/GameplayChangersSubstate.h"
#include "overlays/ResetScoreSubState.h"
#include "support/FrameChecks.h"
#include "support/Screens.h"

using brisko::CoolUtil;
using brisko::FreeplayState;
using brisko::Highscore;
using brisko::PlayState;

namespace menus_tests {

namespace {

namespace Key = kit::Key;

class Freeplay : public StoryMenu {
 protected:
  void SetUp() override {
    StoryMenu::SetUp();
    FreeplayState::curSelected = 0;
    FreeplayState::lastDifficultyName = "";
  }
  void TearDown() override {
    game.reset();
    std::error_code ec;
    for (const auto& f : written_) fs::remove(f, ec);
    FreeplayState::curSelected = 0;
    FreeplayState::lastDifficultyName = "";
    StoryMenu::TearDown();
  }

  FreeplayState& openFreeplay(bool withWindow = false, bool fullBuild = false) {
    game.reset();
    game = std::make_unique<testing_support::TestGame>(
        [fullBuild] {
          auto s = kit::Reflect::create("FreeplayState", {}).as<FreeplayState>();
          if (s) s->fullBuild = fullBuild;
          return std::static_pointer_cast<kit::State>(s);
        },
        withWindow);
    EXPECT_NE(freeplay(), nullptr);
    return *freeplay();
  }
  FreeplayState* freeplay() const { return game ? dynamic_cast<FreeplayState*>(game->game->state()) : nullptr; }
  bool shows(std::string_view name) const { return testing_support::showsScreen(game->game->state(), name); }
  // Steps frames until `done`; each frame also lasts a real 16 ms, as on screen, so that work on
  // the task pool has its time.
  bool until(const std::function<bool()>& done, int frames = 120) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      step();
    }
    return done();
  }

  // A week file in the mods root (listed after the built-in weeks) with `count` songs "Song 1" …
  void modWeek(const std::string& name, int count, const std::string& fields = R"("startUnlocked": true)") {
    std::string songs;
    for (int i = 1; i <= count; ++i) songs += (i > 1 ? ", " : "") + std::string(R"([")") + "Song " + std::to_string(i) + R"(", "dad", [1, 2, 3]])";
    modWeekRaw(name, "[" + songs + "]", fields);
  }
  void modWeekRaw(const std::string& name, const std::string& songs, const std::string& fields) {
    const fs::path dir = fs::path(brisko::Paths::contentRoot()) / "mods" / "weeks";
    fs::create_directories(dir);
    const fs::path file = dir / (name + ".json");
    std::ofstream(file) << R"({"songs": )" << songs << R"(, "weekCharacters": ["dad", "bf", "gf"], )" << fields << "}";
    written_.push_back(file);
  }
  // A content root of the test's own, empty but for what the test writes.
  void bareContent() {
    const fs::path root = saves_ / "content";
    fs::create_directories(root);
    brisko::Paths::setContentRoot(root.string() + "/");
  }

  static std::vector<std::string> names(const FreeplayState& f) {
    std::vector<std::string> out;
    for (const auto& s : f.songs) out.push_back(s.songName);
    return out;
  }
  static const kit::Text* row(const FreeplayState& f, int song) {
    for (const auto& t : f.grpSongs->members)
      if (t && t->ID == song) return t.get();
    return nullptr;
  }
  // The picture of grpDiffs shown at full alpha, by its built-in index; -1 for none.
  static int shownDiff(const FreeplayState& f) {
    for (size_t i = 0; i < f.grpDiffs->members.size(); ++i)
      if (f.grpDiffs->members[i]->alpha() > 0.99) return static_cast<int>(i);
    return -1;
  }
  static std::string musicPath() {
    auto& m = kit::G::sound().music;
    return m && m->asset() ? m->asset()->path() : std::string();
  }
  static bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  // Steps until no preview is loading (or a second has passed).
  void settlePreview(FreeplayState& f) {
    until([&] { return !f.previewPending(); }, 60);
    step();
  }
  void hold(int code, double seconds) {
    key(true, code);
    wait(seconds);
    key(false, code);
    step();
  }

  std::vector<fs::path> written_;
};

}  // namespace

TEST(FreeplayText, PercentColourAndAlbumTables) {
  struct Pct {
    double rating;
    const char* text;
  };
  for (const Pct c : {Pct{1, "100.00"}, Pct{0.5, "50.00"}, Pct{0, "0.00"}, Pct{0.12345, "12.34"}, Pct{0.999999, "99.99"}}) {
    SCOPED_TRACE(c.rating);
    EXPECT_EQ(FreeplayState::percentText(c.rating), c.text);
  }
  struct Colour {
    const char* json;
    uint32_t want;
  };
  for (const Colour c : {Colour{"[1, 2, 3]", 0xFF010203}, Colour{"[300, -4, 16.5, 99]", 0xFFFF0010},
                         Colour{"[1, 2]", 0xFF9271FD}, Colour{R"([1, "2", 3])", 0xFF9271FD}, Colour{"null", 0xFF9271FD},
                         Colour{R"("red")", 0xFF9271FD}}) {
    SCOPED_TRACE(c.json);
    kit::Value v = kit::parseJson(c.json);
    EXPECT_EQ(static_cast<uint32_t>(FreeplayState::rowColor(v)), c.want);
  }
  EXPECT_EQ(FreeplayState::albumOf("justGf"), "gf");
  EXPECT_EQ(FreeplayState::albumOf("dad"), "dad");
}

TEST_F(Freeplay, TheFirstFrameListsThePlayableWeeksSongs) {
  Menu::allUnlockeds();
  FreeplayState& f = openFreeplay(true);
  wait(1);
  const std::vector<std::string> all{"Test", "Sine Walk", "Warm Table", "Dumpyard", "Last Step"};
  ASSERT_EQ(names(f), all);
  ASSERT_EQ(f.grpSongs->length(), 5);
  ASSERT_EQ(f.iconArray.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const kit::Text* r = row(f, i);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(), all[static_cast<size_t>(i)]);
    EXPECT_DOUBLE_EQ(r->x, 613);
    EXPECT_DOUBLE_EQ(r->y, 118 + 118 * i);
    EXPECT_DOUBLE_EQ(r->alpha(), i == 0 ? 1 : 0.6);
    EXPECT_DOUBLE_EQ(f.iconArray[static_cast<size_t>(i)]->alpha(), i == 0 ? 1 : 0.6);
  }
  EXPECT_EQ(f.iconArray[0]->getCharacter(), f.songs[0].songCharacter);
  ASSERT_EQ(f.grpAlbums->length(), 1);
  EXPECT_TRUE(f.grpAlbums->members[0]->visible);
  EXPECT_EQ(shownDiff(f), 0);  // NORMAL
  EXPECT_EQ(f.scoreText->text(), "SCORE: 0 (0.00%)");
  const testing_support::Capture frame = game->draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR")) game->game->captureToPng(std::string(dir) + "/freeplay-first.png");
  {
    // The title and the score read white on dark bands, inside the screen; the song panel's
    // white border stands inside the right edge; no white strip along the top.
    using testing_support::countIn;
    using testing_support::nearWhite;
    auto dark = [](uint32_t c) { return ((c >> 16) & 0xFF) < 60 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 70; };
    EXPECT_GT(countIn(frame, {480, 18, 320, 46}, nearWhite), 800) << "FREEPLAY";
    EXPECT_GT(countIn(frame, {300, 10, 160, 50}, dark), 160 * 50 * 9 / 10) << "the band behind the title";
    EXPECT_EQ(countIn(frame, {0, 0, 1280, 3}, nearWhite), 0) << "the top edge";
    EXPECT_GT(countIn(frame, {420, 670, 440, 46}, nearWhite), 800) << "the score line";
    EXPECT_GT(countIn(frame, {200, 664, 200, 50}, dark), 200 * 50 * 9 / 10) << "the band behind the score";
    EXPECT_EQ(countIn(frame, {0, 717, 1280, 3}, nearWhite), 0) << "the bottom edge";
    EXPECT_GT(countIn(frame, {1230, 200, 40, 1}, nearWhite), 0) << "the panel's right border";
    EXPECT_EQ(countIn(frame, {1272, 80, 8, 560}, nearWhite), 0) << "the panel within the screen";
  }
  // The difficulty words lie between the arrows.
  for (auto& d : f.grpDiffs->members) {
    EXPECT_GE(d->x, f.selectArrowLeft->x + f.selectArrowLeft->width);
    EXPECT_LE(d->x + d->width, f.selectArrowRight->x);
  }

  // With the flags a new save starts with, only the first week's two songs.
  Menu::resetUnlockeds();
  FreeplayState& fresh = openFreeplay();
  EXPECT_EQ(names(fresh), (std::vector<std::string>{"Test", "Sine Walk"}));
}

TEST_F(Freeplay, TheScoreFollowsTheShownDifficultyAndLookingWritesNothing) {
  Highscore::songScores["sine-walk-hard"] = 12345;
  Highscore::songRating["sine-walk-hard"] = 0.5;
  FreeplayState& f = openFreeplay();
  const kit::Value before = savedOnDisk();
  tapKey(Key::DOWN);
  key(true, Key::RIGHT);
  step();
  EXPECT_EQ(FreeplayState::lastDifficultyName, "Hard");
  EXPECT_EQ(f.curDifficulty, 1);
  const auto& hard = f.grpDiffs->members[1];
  EXPECT_GT(hard->offset.y, 0);  // dropping in
  EXPECT_LT(hard->alpha(), 1);
  EXPECT_DOUBLE_EQ(f.grpDiffs->members[0]->alpha(), 0);
  key(false, Key::RIGHT);
  wait(0.25);
  EXPECT_DOUBLE_EQ(hard->offset.y, 0);
  EXPECT_DOUBLE_EQ(hard->alpha(), 1);
  wait(0.75);
  EXPECT_EQ(f.scoreText->text(), "SCORE: 12345 (50.00%)");
  // Scrolling over songs and difficulties without a saved score stores nothing.
  for (int code : {Key::DOWN, Key::LEFT, Key::UP, Key::RIGHT}) tapKey(code);
  EXPECT_EQ(kit::toJson(savedOnDisk()), kit::toJson(before));
}

TEST_F(Freeplay, TheScoreLineEasesSnapsAndTheMusicRises) {
  FreeplayState& f = openFreeplay();
  struct Case {
    int lerp, intended;
    double lerpRating, intendedRating;
    int wantScore;
    double wantRating;
  };
  for (const Case c : {Case{995, 1000, 0.495, 0.5, 1000, 0.5}, Case{900, 1000, 0.3, 0.5, 940, 0.34}}) {
    f.lerpScore = c.lerp;
    f.intendedScore = c.intended;
    f.lerpRating = c.lerpRating;
    f.intendedRating = c.intendedRating;
    step(1.0 / 60);
    EXPECT_EQ(f.lerpScore, c.wantScore);
    EXPECT_NEAR(f.lerpRating, c.wantRating, 1e-9);
  }
  auto tone = kit::SoundAsset::fromSamples(1, 44100, std::vector<int16_t>(44100, 0), "tone");
  kit::G::sound().playMusic(tone, 0, true);
  step(0.1);
  EXPECT_NEAR(kit::G::sound().music->volume(), 0.05, 1e-9);
  kit::G::sound().music->setVolume(0.75);
  step(0.1);
  EXPECT_DOUBLE_EQ(kit::G::sound().music->volume(), 0.75);
}

TEST_F(Freeplay, WeeksListTheirSongsByFlagOrByFile) {
  bareContent();
  // Four weeks under the flags (whatever their own files say), then two that follow their files.
  modWeek("w0", 1, R"("startUnlocked": false, "weekBefore": "nowhere")");
  modWeek("w1", 1);
  modWeek("w2", 1, R"("startUnlocked": false, "weekBefore": "w1")");
  modWeek("w3", 1);
  modWeek("w4", 1, R"("startUnlocked": false, "weekBefore": "w3")");
  modWeek("w5", 1, R"("startUnlocked": true)");
  Menu::unlockedThis = {true, false, true};  // week 3 has no flag
  FreeplayState& f = openFreeplay();
  ASSERT_EQ(brisko::WeekData::weeksList, (std::vector<std::string>{"w0", "w1", "w2", "w3", "w4", "w5"}));
  std::vector<int> weeks;
  for (const auto& s : f.songs) weeks.push_back(s.week);
  EXPECT_EQ(weeks, (std::vector<int>{0, 2, 5}));
  EXPECT_TRUE(f.weekIsLocked(4));
  // Once its week before is completed, the fifth lists its song too.
  brisko::StoryMenuState::weekCompleted["w3"] = true;
  FreeplayState& again = openFreeplay();
  weeks.clear();
  for (const auto& s : again.songs) weeks.push_back(s.week);
  EXPECT_EQ(weeks, (std::vector<int>{0, 2, 4, 5}));
  EXPECT_EQ(static_cast<uint32_t>(again.songs[0].color), 0xFF010203u);
}

TEST_F(Freeplay, SelectionWrapsStepsAndHoldsOnTwelveSongs) {
  modWeek("zz-ten", 10);
  FreeplayState::curSelected = 40;  // past the list: the first row
  FreeplayState& f = openFreeplay();
  ASSERT_EQ(f.songs.size(), 12u);
  EXPECT_EQ(FreeplayState::curSelected, 0);
  tapKey(Key::UP);
  EXPECT_EQ(FreeplayState::curSelected, 11);
  EXPECT_DOUBLE_EQ(f.camFollow->y, 2 * 595 + 350);
  tapKey(Key::DOWN);
  EXPECT_EQ(FreeplayState::curSelected, 0);
  EXPECT_DOUBLE_EQ(f.camFollow->y, 350);
  key(true, Key::SHIFT);
  step();
  tapKey(Key::DOWN);
  key(false, Key::SHIFT);
  step();
  EXPECT_EQ(FreeplayState::curSelected, 3);
  tapKey(Key::DOWN);
  EXPECT_EQ(FreeplayState::curSelected, 4);
  EXPECT_DOUBLE_EQ(f.camFollow->y, 350);
  tapKey(Key::DOWN);
  EXPECT_EQ(FreeplayState::curSelected, 5);
  EXPECT_DOUBLE_EQ(f.camFollow->y, 945);

  // Held: one row at the press, then one after 0.5 s and every 0.1 s.
  FreeplayState::curSelected = 0;
  f.changeSelection(0, false);
  hold(Key::DOWN, 0.55);
  EXPECT_EQ(FreeplayState::curSelected, 2);
  FreeplayState::curSelected = 0;
  f.changeSelection(0, false);
  hold(Key::DOWN, 0.85);
  EXPECT_EQ(FreeplayState::curSelected, 5);
}

TEST_F(Freeplay, TheWindowKeepsFewSpritesAndDrawsWhatAFullBuildDraws) {
  modWeek("zz-ten", 10);
  // The same keys on a windowed and on a full build: equal frames at rest, gliding and wrapped.
  auto run = [&](bool full) {
    std::vector<testing_support::Capture> shots;
    FreeplayState& f = openFreeplay(true, full);
    wait(0.6);
    shots.push_back(game->draw());
    for (int i = 0; i < 6; ++i) tapKey(Key::DOWN);
    step(1.0 / 60, 4);  // the camera is gliding
    shots.push_back(game->draw());
    wait(1);
    shots.push_back(game->draw());
    if (const char* dir = std::getenv("BRISKO_BINARY_DIR"); dir && !full)
      game->game->captureToPng(std::string(dir) + "/freeplay-page2.png");
    tapKey(Key::UP);
    for (int i = 0; i < 6; ++i) tapKey(Key::UP);  // over the first row to the last
    step(1.0 / 60, 3);
    shots.push_back(game->draw());
    wait(1);
    shots.push_back(game->draw());
    EXPECT_EQ(FreeplayState::curSelected, 11);
    if (!full) EXPECT_LT(f.grpSongs->length(), 12);
    FreeplayState::curSelected = 0;
    return shots;
  };
  const auto windowed = run(false);
  const auto full = run(true);
  ASSERT_EQ(windowed.size(), full.size());
  for (size_t i = 0; i < windowed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(testing_support::changedIn(windowed[i], full[i], {0, 0, 1280, 720}), 0);
  }
}

TEST_F(Freeplay, LiveSpritesStayBoundedAsTheListGrows) {
  auto liveAt = [&](int count, int selected) {
    for (auto& f : written_) fs::remove(f);
    written_.clear();
    modWeek("zz-many", count);
    FreeplayState::curSelected = selected;
    FreeplayState& f = openFreeplay();
    wait(1.5);  // the camera has reached the page
    for (const auto& t : f.grpSongs->members) {
      EXPECT_EQ(t->text(), f.songs[static_cast<size_t>(t->ID)].songName);
      EXPECT_DOUBLE_EQ(t->y, 118 + 118 * t->ID);
    }
    EXPECT_EQ(f.iconArray.size(), static_cast<size_t>(f.grpSongs->length()));
    return f.grpSongs->length();
  };
  const int small = liveAt(40, 20), large = liveAt(2000, 20), deep = liveAt(2000, 1500);
  EXPECT_EQ(small, large);
  EXPECT_EQ(large, deep);
  EXPECT_LE(large, 22);
}

TEST_F(Freeplay, TheWeeksDifficultyListDecidesWhatIsShownAndPlayed) {
  modWeek("zz-a-three", 1, R"("startUnlocked": true, "difficulties": "Easy, Normal, Hard")");
  modWeek("zz-b-empty", 1, R"("startUnlocked": true, "difficulties": "")");
  FreeplayState::lastDifficultyName = "Hard";
  FreeplayState& f = openFreeplay();
  ASSERT_EQ(f.songs.size(), 4u);
  // Song 3 is "Song 1" of the three-difficulty week.
  f.changeSelection(2, false);
  EXPECT_EQ(f.curDifficulty, 2);
  f.changeDiff();
  EXPECT_EQ(f.curDifficulty, 2);
  EXPECT_EQ(shownDiff(f), 1);  // HARD
  EXPECT_EQ(CoolUtil::getDifficultyFilePath(f.curDifficulty), "-hard");
  // Easy has no picture: none shows, and the chart and score key are Easy's.
  f.changeDiff(1);
  EXPECT_EQ(FreeplayState::lastDifficultyName, "Easy");
  EXPECT_EQ(shownDiff(f), -1);
  Highscore::songScores["song-1-easy"] = 77;
  f.changeDiff(0);
  EXPECT_EQ(f.intendedScore, 77);
  tapKey(Key::ENTER);
  EXPECT_TRUE(sounded("cancelMenu"));
  EXPECT_NE(kit::Notice::current().find("data/song-1/song-1-easy.json"), std::string::npos);
  wait(0.5);
  EXPECT_EQ(freeplay(), &f);  // no switch
  // An empty text keeps Normal and Hard; the last name in force was Easy, so Normal.
  f.changeSelection(1, false);
  EXPECT_EQ(CoolUtil::difficulties, (std::vector<std::string>{"Normal", "Hard"}));
  EXPECT_EQ(f.curDifficulty, 0);
  tapKey(Key::ESCAPE);
  wait(1);
  EXPECT_TRUE(shows("MainMenuState"));
}

TEST_F(Freeplay, SpacePreviewsTheSongOnce) {
  FreeplayState& f = openFreeplay();
  tapKey(Key::DOWN);  // Sine Walk
  tapKey(Key::SPACE);
  EXPECT_EQ(f.instPlaying, 1) << kit::Notice::current();
  ASSERT_TRUE(until([] { return endsWith(musicPath(), "songs/sine-walk/Inst.ogg"); }, 10)) << musicPath() << " / " << kit::Notice::current() << " pending " << f.previewPending();
  ASSERT_TRUE(FreeplayState::vocals && FreeplayState::vocals->asset());
  EXPECT_TRUE(endsWith(FreeplayState::vocals->asset()->path(), "songs/sine-walk/Voices.ogg"));
  EXPECT_TRUE(FreeplayState::vocals->playing());
  EXPECT_TRUE(FreeplayState::vocals->looped);
  EXPECT_TRUE(FreeplayState::vocals->persist);
  EXPECT_DOUBLE_EQ(FreeplayState::vocals->volume(), 0.7);
  auto music = kit::G::sound().music;
  wait(0.5);
  const double t = music->time();
  tapKey(Key::SPACE);
  wait(0.5);
  EXPECT_EQ(kit::G::sound().music, music);
  EXPECT_GT(music->time(), t);

  // Back to the main menu: the voices go on until a story week starts.
  auto voices = FreeplayState::vocals;
  tapKey(Key::ESCAPE);
  ASSERT_TRUE(until([&] { return shows("MainMenuState"); }, 120));
  wait(1);
  EXPECT_EQ(FreeplayState::vocals, voices);
  EXPECT_TRUE(voices->playing());
}

TEST_F(Freeplay, APreviewWithoutAChartKeepsTheOneThatPlays) {
  modWeek("zz-lost", 1);  // "Song 1" has no chart
  FreeplayState& f = openFreeplay();
  f.previewSelected();  // Test
  settlePreview(f);
  ASSERT_TRUE(endsWith(musicPath(), "songs/test/Inst.ogg"));
  auto voices = FreeplayState::vocals;
  ASSERT_TRUE(voices && voices->playing());
  f.changeSelection(2, false);
  ASSERT_EQ(f.songs[2].songName, "Song 1");
  tapKey(Key::SPACE);
  EXPECT_TRUE(sounded("cancelMenu"));
  EXPECT_NE(kit::Notice::current().find("data/song-1/song-1.json"), std::string::npos);
  settlePreview(f);
  EXPECT_EQ(FreeplayState::vocals, voices);
  EXPECT_TRUE(voices->playing());
  EXPECT_TRUE(endsWith(musicPath(), "songs/test/Inst.ogg"));
  EXPECT_EQ(f.instPlaying, 0);
}

TEST_F(Freeplay, ShiftWithAcceptOpensTheChartEditor) {
  FreeplayState& f = openFreeplay();
  (void)f;
  key(true, Key::SHIFT);
  step();
  tapKey(Key::ENTER);
  key(false, Key::SHIFT);
  // The editor, or the main menu while the game has none.
  const char* target = brisko::Screens::has("editors.ChartingState") ? "editors.ChartingState" : "MainMenuState";
  EXPECT_TRUE(until([&] { return shows(target); }, 300)) << target;
  EXPECT_EQ(PlayState::SONG->song.value_or(""), "Test");
}

TEST_F(Freeplay, OnlyTheLastPreviewAskedForPlays) {
  Menu::allUnlockeds();
  FreeplayState& f = openFreeplay();
  // A on Sine Walk, then B on Dumpyard (no voices) before A has loaded: only B.
  f.changeSelection(1, false);
  f.previewSelected();
  f.changeSelection(2, false);  // Dumpyard
  ASSERT_EQ(f.songs[3].songName, "Dumpyard");
  f.previewSelected();
  settlePreview(f);
  EXPECT_TRUE(endsWith(musicPath(), "songs/dumpyard/Inst.ogg"));
  ASSERT_TRUE(FreeplayState::vocals);
  EXPECT_EQ(FreeplayState::vocals->asset(), nullptr);
  EXPECT_EQ(playingCount("Voices.ogg"), 0);

  // A preview ended by another screen before it loads never starts.
  f.changeSelection(-2, false);
  f.previewSelected();
  FreeplayState::destroyFreeplayVocals();
  settlePreview(f);
  wait(0.2);
  EXPECT_EQ(FreeplayState::vocals, nullptr);
  EXPECT_FALSE(endsWith(musicPath(), "songs/sine-walk/Inst.ogg"));
}

TEST_F(Freeplay, AcceptPlaysTheShownDifficultyAndTheEndComesBack) {
  FreeplayState& f = openFreeplay();
  tapKey(Key::DOWN);
  tapKey(Key::RIGHT);
  // A preview asked for in the same frame as accept is never heard in play.
  f.previewSelected();
  tapKey(Key::ENTER);
  ASSERT_TRUE(until([&] { return dynamic_cast<PlayState*>(game->game->state()) != nullptr; }, 300));
  wait(0.5);
  EXPECT_EQ(FreeplayState::vocals, nullptr);
  ASSERT_TRUE(PlayState::SONG);
  EXPECT_EQ(PlayState::SONG->song.value_or(""), "Sine Walk");
  EXPECT_EQ(CoolUtil::getDifficultyFilePath(PlayState::storyDifficulty), "-hard");
  EXPECT_FALSE(PlayState::isStoryMode);
  EXPECT_EQ(PlayState::timeBarColor, -1);
  for (const auto& s : kit::G::sound().list.members)
    if (s && s->persist && s->asset()) EXPECT_FALSE(endsWith(s->asset()->path(), "Voices.ogg"));

  auto* play = dynamic_cast<PlayState*>(game->game->state());
  play->cpuControlled = true;
  ASSERT_TRUE(talkThrough(*play));
  // Botplay to the end of the song.
  for (int i = 0; i < 60 * 120 && !shows("FreeplayState"); ++i) step();
  ASSERT_TRUE(shows("FreeplayState"));
  step();
  FreeplayState* back = freeplay();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->songs[static_cast<size_t>(FreeplayState::curSelected)].songName, "Sine Walk");
  EXPECT_EQ(FreeplayState::lastDifficultyName, "Hard");
  EXPECT_EQ(shownDiff(*back), 1);
}

TEST_F(Freeplay, OneSongNoSongsAndAResetScore) {
  bareContent();
  modWeek("w0", 1);
  {
    FreeplayState& one = openFreeplay();
    ASSERT_EQ(one.songs.size(), 1u);
    tapKey(Key::DOWN);
    tapKey(Key::UP);
    EXPECT_EQ(FreeplayState::curSelected, 0);
    EXPECT_FALSE(sounded("scrollMenu"));
  }
  for (auto& f : written_) fs::remove(f);
  {
    FreeplayState& none = openFreeplay();
    ASSERT_TRUE(none.songs.empty());
    wait(0.3);
    for (int code : {Key::ENTER, Key::SPACE, Key::R, Key::DOWN, Key::RIGHT}) tapKey(code);
    wait(0.5);
    EXPECT_EQ(freeplay(), &none);
    EXPECT_EQ(none.subState, nullptr);
    EXPECT_EQ(none.instPlaying, -1);
    EXPECT_EQ(none.grpSongs->length(), 0);
    EXPECT_EQ(none.scoreText->text(), "SCORE: 0 (0.00%)");
  }
}

TEST_F(Freeplay, ControlOpensNothingHere) {
  FreeplayState& f = openFreeplay();
  wait(0.3);
  tapKey(Key::CONTROL);
  wait(0.2);
  EXPECT_FALSE(std::dynamic_pointer_cast<brisko::GameplayChangersSubstate>(f.subState))
      << "the gameplay modifiers belong to the story menu";
  EXPECT_TRUE(f.persistentUpdate);
}

TEST_F(Freeplay, AResetScoreEasesTheLineToZero) {
  Highscore::songScores["test"] = 5000;
  Highscore::songRating["test"] = 1;
  FreeplayState& f = openFreeplay();
  wait(1);
  EXPECT_EQ(f.scoreText->text(), "SCORE: 5000 (100.00%)");
  tapKey(Key::R);
  ASSERT_TRUE(std::dynamic_pointer_cast<brisko::ResetScoreSubState>(f.subState));
  wait(0.6);
  tapKey(Key::LEFT);  // "Yes"
  tapKey(Key::ENTER);
  ASSERT_TRUE(until([&] { return f.subState == nullptr; }, 60));
  EXPECT_TRUE(f.persistentUpdate);
  EXPECT_EQ(f.intendedScore, 0);
  wait(1);
  EXPECT_EQ(f.scoreText->text(), "SCORE: 0 (0.00%)");
}

}  // namespace menus_tests
