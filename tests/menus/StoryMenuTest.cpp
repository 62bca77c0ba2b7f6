// The story menu's rows, weeks and difficulties, its input guard, the unlock animation and code, the
// saved flags, weeks from mods, and what accept hands over to play.
#include <gtest/gtest.h>

#include <fstream>

#include "StoryMenuFixture.h"
#include "core/NameCaps.h"
#include "core/Song.h"
#include "kit/Camera.h"
#include "kit/Log.h"
#include "kit/Text.h"
#include "menus/TitleState.h"

using brisko::CoolUtil;
using brisko::PlayState;
using brisko::StoryMenuState;
using Key = std::vector<bool>;

namespace {

// Stands for the gameplay-modifiers overlay, which the menu opens by this name.
struct ModifiersScreen : kit::SubState {};

}  // namespace

// The quoted string is the name reflection looks up, and it differs from the struct's own name.
// threeKeysOpen reports this string in the modifiers test, so a change here must be matched there.
KIT_REFLECT_CLASS(ModifiersScreen, "GameplayChangersSubstate") {
  cls.base<kit::SubState>();
  cls.constructorOf<>();
}

namespace menus_tests {

namespace {

// Adds week files and pictures to the mods root for one test and takes them away afterwards. Tests
// write their files before they open the menu, so that the weeks are in the list it builds its
// rows from.
class StoryMenuWeeks : public StoryMenu {
 protected:
  // The error_code form of remove does not throw, so a file that is already gone cannot stop the
  // rest of the clean-up or the base TearDown. Only the files go; the folders made for them stay.
  void TearDown() override {
    std::error_code ec;
    for (const auto& f : written_) fs::remove(f, ec);
    StoryMenu::TearDown();
  }
  // A week file in the mods root (listed after the built-in weeks).
  void modWeek(const std::string& name, const std::string& fields, const std::string& songs = R"([["Test", "dad", [1, 2, 3]]])") {
    const fs::path dir = fs::path(brisko::Paths::contentRoot()) / "mods" / "weeks";
    fs::create_directories(dir);
    const fs::path file = dir / (name + ".json");
    // `fields` is pasted as raw JSON after a comma, so it must hold at least one member and no
    // trailing comma. The temporary stream closes at the end of this statement, so the file is
    // complete before the menu reads it.
    std::ofstream(file) << R"({"songs": )" << songs << R"(, "weekCharacters": ["dad", "bf", "gf"], )" << fields << "}";
    written_.push_back(file);
  }
  // A picture in the mods root: a copy of one of the built-in pictures.
  void modPicture(const std::string& image, const std::string& copyOf) {
    const fs::path root(brisko::Paths::contentRoot());
    const fs::path file = root / "mods" / "images" / (image + ".png");
    fs::create_directories(file.parent_path());
    // overwrite_existing lets the copy succeed when an earlier run left a picture of the same name
    // behind.
    fs::copy_file(root / "assets" / "images" / (copyOf + ".png"), file, fs::copy_options::overwrite_existing);
    written_.push_back(file);
  }
  // Gives -1 for a week that is not in the list. The position is looked up by name so that tests
  // need not rely on the order in which several mod weeks are listed.
  int indexOfWeek(const std::string& name) const {
    const auto& l = brisko::WeekData::weeksList;
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
  }
  // Jumps to a week as the week row does.
  void goTo(Menu& m, int week) { m.changeWeek(week - Menu::curWeek); }

 private:
  std::vector<fs::path> written_;
};

}  // namespace

TEST_F(StoryMenuWeeks, RowsToggleWeeksAndDifficultiesWrapBothWays) {
  modWeek("zz-extra", R"("startUnlocked": true, "storyName": "Extra")");
  Menu& m = openUnlocked(true);
  const int count = static_cast<int>(brisko::WeekData::weeksList.size());
  // Four built-in weeks and the one written above. The table of moves below depends on this count:
  // 4 by +1 wraps to 0, and 0 by -1 wraps to 4.
  ASSERT_EQ(count, 5);
  EXPECT_EQ(m.selectedSection, 1);
  // With two rows a step either way must toggle: 1 goes to 0 and back to 1, whether the step is +1
  // or -1.
  for (int change : {1, -1}) {
    m.changeSection(change);
    EXPECT_EQ(m.selectedSection, 0) << change;
    m.changeSection(change);
    EXPECT_EQ(m.selectedSection, 1) << change;
  }
  struct Move {
    int from, change, to;
  };
  for (const Move mv : {Move{3, 1, 4}, Move{4, 1, 0}, Move{0, -1, 4}, Move{4, -1, 3}}) {
    // The start is written straight into the static, so each case tests a single changeWeek and
    // does not depend on where the case before it ended.
    Menu::curWeek = mv.from;
    m.changeWeek(mv.change);
    EXPECT_EQ(Menu::curWeek, mv.to) << mv.from << " by " << mv.change;
    EXPECT_EQ(PlayState::storyWeek, mv.to);
  }
  // The fifth week has no figure: the panel idles and its story name shows in the week box.
  goTo(m, 4);
  EXPECT_EQ(m.grid->animation.name(), "idle");
  EXPECT_TRUE(m.weekNameText->visible);
  EXPECT_EQ(m.weekNameText->text(), "Extra");
  EXPECT_GE(m.weekNameText->y, 465) << "inside the week box";
  EXPECT_LE(m.weekNameText->y + m.weekNameText->height, 465 + 90);
  m.changeDifficulty();  // as the week keys do after the week changes
  wait(1.5);            // past the fade-in
  game->draw();
  // The picture is kept for a look by eye. The test checks only that it could be written, and
  // compares no pixels.
  ASSERT_TRUE(game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/story-fifth-week.png"));
  goTo(m, 2);
  EXPECT_EQ(m.grid->animation.name(), "2");
  EXPECT_FALSE(m.weekNameText->visible);

  goTo(m, 0);
  // The built-in week has two difficulties, "Normal" at 0 and "Hard" at 1, so -1 from 0 wraps to 1
  // and +1 from there wraps back to 0.
  m.curDifficulty = 0;
  m.changeDifficulty(-1);
  EXPECT_EQ(m.curDifficulty, 1);
  EXPECT_EQ(Menu::lastDifficultyName, "Hard");
  m.changeDifficulty(1);
  EXPECT_EQ(m.curDifficulty, 0);
  EXPECT_EQ(Menu::lastDifficultyName, "Normal");
}

TEST_F(StoryMenuWeeks, AnAddedDifficultysPictureStandsWhereTheBuiltInWordsDo) {
  modWeek("zz-easy", R"("startUnlocked": true, "difficulties": "Easy, Normal")");
  // "EASY" is a copy of the "HARD" picture and so has its size. The checks below compare centres,
  // which agree whatever the widths of the two pictures are.
  modPicture("demo menu/diffs/EASY", "demo menu/diffs/HARD");
  Menu& m = openUnlocked();
  goTo(m, indexOfWeek("zz-easy"));
  m.curDifficulty = 0;
  m.changeDifficulty();
  // The built-in pictures keep places 0 and 1 and the added one comes last. A picture's place is
  // therefore not its difficulty's index: "Easy" is difficulty 0 here but member 2.
  ASSERT_EQ(m.grpDiffs->members.size(), 3u);
  const auto& normal = *m.grpDiffs->members[0];
  const auto& easy = *m.grpDiffs->members[2];
  EXPECT_DOUBLE_EQ(easy.alpha(), 1);
  EXPECT_DOUBLE_EQ(normal.alpha(), 0);
  EXPECT_DOUBLE_EQ(easy.x + easy.width / 2, normal.x + normal.width / 2) << "between the arrows, not the screen's middle";
  EXPECT_DOUBLE_EQ(easy.y + easy.height / 2, normal.y + normal.height / 2);
}

TEST_F(StoryMenuWeeks, AWeeksDifficultyTextIsTrimmedAndTheShownPictureIsThePlayedOne) {
  // The spaces around "Easy" and the blank entry between the commas must both vanish, which leaves
  // three names. "zz-blank" holds nothing but blanks and so falls back to the default list.
  modWeek("zz-three", R"("startUnlocked": true, "difficulties": "Easy , Normal, , Hard")");
  modWeek("zz-two", R"("startUnlocked": true, "difficulties": "Easy, Normal")");
  modWeek("zz-blank", R"("startUnlocked": true, "difficulties": " , ,")");
  Menu& m = openUnlocked();
  ASSERT_GE(indexOfWeek("zz-blank"), 4);

  goTo(m, indexOfWeek("zz-blank"));
  EXPECT_EQ(CoolUtil::difficulties, CoolUtil::defaultDifficulties);

  // "Hard" remembered, a week without it: the default's index in the default list, 0 = "Easy".
  Menu::lastDifficultyName = "Hard";
  goTo(m, indexOfWeek("zz-two"));
  EXPECT_EQ(m.curDifficulty, 0);
  // Called with no argument it stays on index 0 and takes that entry's name, so the remembered
  // "Hard" gives way to "Easy".
  m.changeDifficulty();
  EXPECT_EQ(Menu::lastDifficultyName, "Easy");

  goTo(m, indexOfWeek("zz-three"));
  ASSERT_EQ(CoolUtil::difficulties, (std::vector<std::string>{"Easy", "Normal", "Hard"}));
  // These two are the built-in pictures by their place in the group, while the indices in the
  // table below count this week's own list, where "Normal" is 1 and "Hard" is 2.
  const auto& normal = m.grpDiffs->members[0];
  const auto& hard = m.grpDiffs->members[1];
  struct Shown {
    int index;
    const char* name;
    double normalAlpha, hardAlpha;
  };
  // There is no "EASY" picture: none shows for it; "Normal" and "Hard" show their own.
  for (const Shown s : {Shown{0, "Easy", 0, 0}, Shown{1, "Normal", 1, 0}, Shown{2, "Hard", 0, 1}}) {
    m.curDifficulty = s.index;
    m.changeDifficulty();
    EXPECT_EQ(Menu::lastDifficultyName, s.name);
    EXPECT_DOUBLE_EQ(normal->alpha(), s.normalAlpha) << s.name;
    EXPECT_DOUBLE_EQ(hard->alpha(), s.hardAlpha) << s.name;
    // "Normal" adds nothing to the chart's file name, while the others add a dash and their name
    // in lower case. Wrapping "Easy" in a std::string makes the comparison one of text and not of
    // pointers.
    EXPECT_EQ(CoolUtil::getDifficultyFilePath(s.index), s.index == 1 ? "" : "-" + std::string(s.name == std::string("Easy") ? "easy" : "hard"));
  }

  // The chart of "Easy" does not exist: refused with the reason, nothing set, input still read.
  m.curDifficulty = 0;
  m.changeDifficulty();
  // The old song is remembered and a marker is put in the playlist, so that a refused start which
  // had already written either one would show.
  const auto before = PlayState::SONG;
  PlayState::storyPlaylist = {"untouched"};
  m.selectWeek();
  EXPECT_TRUE(sounded("cancelMenu"));
  EXPECT_FALSE(m.selectedWeek);
  EXPECT_FALSE(m.leaveTimerStarted());
  EXPECT_EQ(PlayState::SONG, before);
  EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"untouched"}));
  EXPECT_NE(kit::Notice::current().find("Cannot start"), std::string::npos) << kit::Notice::current();
  EXPECT_NE(kit::Notice::current().find("test-easy"), std::string::npos) << kit::Notice::current();
  wait(1.5);
  EXPECT_EQ(menu(), &m);
  key(true, kit::Key::RIGHT);
  step();
  // Four built-in weeks and three from mods make seven. If "zz-three" is listed last, at index 6,
  // the step right wraps to 0; otherwise it goes to the next index.
  EXPECT_EQ(Menu::curWeek, indexOfWeek("zz-three") + 1 == 7 ? 0 : indexOfWeek("zz-three") + 1);
}

TEST_F(StoryMenu, TheScoreEasesAndTheArrowsPressOnlyInTheDifficultyRow) {
  Menu& m = openUnlocked();
  m.intendedScore = 1000;
  // A gap of 9 is small enough for the shown score to jump to its target in one step, where a
  // larger gap is halved.
  m.lerpScore = 991;
  step();
  EXPECT_EQ(m.lerpScore, 1000);
  EXPECT_EQ(m.scoreText->text(), "1000");

  m.intendedScore = 0;
  brisko::Highscore::weekScores.clear();
  m.lerpScore = 100;
  std::vector<int> shown;
  // The limit of ten entries ends the loop even if the score never reaches 0; the comparison below
  // then fails instead of the test hanging.
  while (m.lerpScore != 0 && shown.size() < 10) {
    m.update(1.0 / 60);
    shown.push_back(m.lerpScore);
  }
  // Each frame of 1/60 s halves the gap and drops the fraction: 100, 50, 25, 12. The next half, 6,
  // is close enough to the target to become 0 at once.
  EXPECT_EQ(shown, (std::vector<int>{50, 25, 12, 0}));

  wait(0.8);  // past the fade-in
  ASSERT_EQ(m.selectedSection, 1);
  key(true, kit::Key::RIGHT);
  step(1.0 / 60, 3);
  EXPECT_EQ(m.rightArrow->animation.name(), "idle");
  key(false, kit::Key::RIGHT);
  step();
  tapKey(kit::Key::UP);
  ASSERT_EQ(m.selectedSection, 0);
  key(true, kit::Key::RIGHT);
  step(1.0 / 60, 3);
  EXPECT_EQ(m.rightArrow->animation.name(), "press");
  EXPECT_EQ(m.leftArrow->animation.name(), "idle");
  key(false, kit::Key::RIGHT);
  step();
  EXPECT_EQ(m.rightArrow->animation.name(), "idle");
  EXPECT_DOUBLE_EQ(m.rightArrow->offset.x, 0);
  EXPECT_DOUBLE_EQ(m.rightArrow->offset.y, 0);
}

TEST_F(StoryMenu, ModifiersResetAndAcceptInOneFrameOpenOnlyTheModifiers) {
  Menu& m = openUnlocked();
  EXPECT_EQ(threeKeysOpen(m), "GameplayChangersSubstate");
  EXPECT_FALSE(m.persistentUpdate);
  EXPECT_FALSE(m.selectedWeek);
  // Its closing brings the menu back to life.
  ASSERT_TRUE(m.subState);
  m.subState->close();
  step();
  EXPECT_TRUE(m.persistentUpdate);
}

TEST_F(StoryMenu, BackIsDeadDuringAnUnlockAndAfterAccept) {
  Menu& m = open();  // week 0 pending
  ASSERT_TRUE(m.unlockingThis);
  tapKey(kit::Key::ESCAPE);
  EXPECT_FALSE(m.movedBack);
  EXPECT_EQ(menu(), &m);
  wait(2.3);
  ASSERT_FALSE(m.unlockingThis);

  tapKey(kit::Key::ENTER);
  ASSERT_TRUE(m.selectedWeek);
  tapKey(kit::Key::ESCAPE);
  EXPECT_FALSE(m.movedBack);
  wait(0.7);  // the zoom and the flash are over, the way out is still to come
  EXPECT_DOUBLE_EQ(kit::G::camera()->zoom(), 1.25);
  EXPECT_DOUBLE_EQ(kit::G::camera()->flashAlpha(), 0);

  // A second start by name: the chart loads again, but no confirm, zoom or flash, and one way out.
  kit::G::camera()->setZoom(1);
  PlayState::SONG = nullptr;
  const int confirms = playingCount("sounds/confirmMenu.ogg");
  std::string error;
  kit::Reflect::callMethod(kit::Value::object(game->game->stateShared()), "selectWeek", {}, &error);
  // An empty error shows that the method was found and called by name; without this check the
  // unchanged sounds and zoom below would prove nothing.
  EXPECT_EQ(error, "");
  EXPECT_TRUE(PlayState::SONG);
  EXPECT_EQ(playingCount("sounds/confirmMenu.ogg"), confirms);
  step();
  EXPECT_DOUBLE_EQ(kit::G::camera()->flashAlpha(), 0);
  EXPECT_DOUBLE_EQ(kit::G::camera()->zoom(), 1);

  int playScreens = 0;
  kit::State* last = nullptr;
  // Five seconds of frames. A play screen is counted only when the current state changes to one,
  // so staying on it adds nothing, while a second timer that opened another would make the count
  // 2.
  for (int i = 0; i < 60 * 5; ++i) {
    step();
    kit::State* now = game->game->state();
    if (now != last && dynamic_cast<PlayState*>(now)) ++playScreens;
    last = now;
  }
  EXPECT_EQ(playScreens, 1);
}

TEST_F(StoryMenu, TwoPendingWeeksShareOneListOfMarks) {
  // A week is pending when it is unlocked but its animation has not been played. Here week 0 is
  // done, weeks 1 and 2 are pending, and week 3 is still locked.
  Menu::unlockedThis = {true, true, true, false};
  Menu::unlockedAnim = {true, false, false, false};
  Menu& m = open();
  // Week 1's timer twice (both calls list it), week 2's once.
  EXPECT_EQ(m.pendingUnlockTimers(), 3);
  EXPECT_TRUE(m.unlockingThis);
  wait(0.55);
  auto* lock1 = m.grpLocks->members[1]->animation.curAnim();
  ASSERT_NE(lock1, nullptr);
  EXPECT_EQ(lock1->name, "unlock");
  EXPECT_EQ(m.grpLocks->members[2]->animation.name(), "unlock");
  EXPECT_EQ(m.grpLocks->members[3]->animation.name(), "idle");
  wait(1.8);
  EXPECT_FALSE(m.unlockingThis);
  EXPECT_EQ(Menu::unlockedAnim, (Key{true, true, true, false}));
  // The unlock at index 1 marks "week1", which is the week at index 0: each unlock also records
  // the week before it as completed.
  EXPECT_TRUE(StoryMenuState::weekCompleted["week1"]);
  EXPECT_TRUE(StoryMenuState::weekCompleted["week2"]);
  // Read back from the file and not from the statics, which shows that the marks were stored when
  // the animation ended.
  const kit::Value saved = savedOnDisk();
  EXPECT_EQ(bools(saved.get("unlockedThis")), (Key{true, true, true, false}));
  EXPECT_EQ(bools(saved.get("unlockedAnim")), (Key{true, true, true, false}));
  EXPECT_TRUE(saved.get("weekCompleted").get("week2").asBool());
}

TEST_F(StoryMenu, TheCodeCountsTheLastElevenKeysAndRepeatsWhileRunning) {
  Menu& m = openUnlocked();
  wait(0.8);
  const std::vector<int> code = m.codeAll;
  // Three stray keys go in first, so fourteen are typed in all and only the last eleven match the
  // code.
  for (int k : {kit::Key::Z, kit::Key::Q, kit::Key::X}) tapKey(k);
  for (int k : code) tapKey(k);
  EXPECT_TRUE(m.unlockingThis);
  // One timer for each of the four built-in weeks, even though the code was typed once.
  EXPECT_EQ(m.pendingUnlockTimers(), 4);
  // Typed again before the first timers fire: a second set of timers.
  for (int k : code) tapKey(k);
  EXPECT_EQ(m.pendingUnlockTimers(), 8);
  // Input stays blocked until a completion runs.
  const int week = Menu::curWeek;
  wait(1.5);
  EXPECT_TRUE(m.unlockingThis);
  tapKey(kit::Key::RIGHT);
  EXPECT_EQ(Menu::curWeek, week);
  wait(0.6);
  EXPECT_FALSE(m.unlockingThis);
  tapKey(kit::Key::RIGHT);
  EXPECT_EQ(Menu::curWeek, (week + 1) % 4);
}

TEST_F(StoryMenu, FlagsRoundTripThroughTheFileAndBadSavedValuesAreSafe) {
  Menu::allUnlockeds();
  EXPECT_EQ(bools(savedOnDisk().get("unlockedAnim")), (Key{true, true, true, true}));
  // A reset leaves week 0 unlocked but with its animation not yet played, so the next menu would
  // show that unlock again. Both calls write to the file themselves.
  Menu::resetUnlockeds();
  EXPECT_EQ(bools(savedOnDisk().get("unlockedThis")), (Key{true, false, false, false}));
  EXPECT_EQ(bools(savedOnDisk().get("unlockedAnim")), (Key{false, false, false, false}));

  struct Case {
    const char* what;
    std::optional<kit::Value> saved;  // none: the key is absent
    Key want;
  };
  const Key current{true, true, false, false};
  // Only a real boolean true counts as unlocked. The number 1, the text "true" and null each
  // become false but keep their place, so five entries come back as five.
  kit::Value mixed = kit::Value::array();
  for (const kit::Value& v : {kit::Value(true), kit::Value(1), kit::Value("true"), kit::Value(), kit::Value(true)})
    mixed.push(v);
  kit::Value shortList = kit::Value::array();
  shortList.push(kit::Value(true));
  const Case cases[] = {
      {"absent", std::nullopt, current},
      {"null", kit::Value(), current},
      {"a map", kit::Value::map(), current},
      {"a number", kit::Value(3), current},
      {"mixed entries", mixed, Key{true, false, false, false, true}},
      {"a short list", shortList, Key{true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::Save& save = brisko::Highscore::save();
    // The whole map is replaced for each case, so that in the "absent" case no key is left over
    // from the one before.
    save.data = kit::Value::map();
    if (c.saved) save.data.set("unlockedThis", *c.saved);
    Menu::unlockedThis = current;
    Menu::loadUnlockeds();
    EXPECT_EQ(Menu::unlockedThis, c.want);
  }
  // A short list: the missing weeks are locked, and a menu on them neither crashes nor plays.
  Menu::unlockedAnim = {true};
  // unlockedThis still holds the single entry loaded by the last case, so that case must stay last
  // for this part to test a list shorter than the weeks.
  Menu& m = open();
  Menu::curWeek = 3;
  m.changeWeek();
  m.changeSection(1);
  m.selectWeek();
  EXPECT_FALSE(m.selectedWeek);
  EXPECT_TRUE(sounded("cancelMenu"));
}

TEST_F(StoryMenuWeeks, WeeksPastTheFourthFollowTheirFile) {
  modWeek("zz-open", R"("startUnlocked": true, "storyName": "Open")");
  modWeek("zz-waits", R"("startUnlocked": false, "weekBefore": "week4", "storyName": "Waits")");
  Menu& m = openUnlocked();
  const int open = indexOfWeek("zz-open"), waits = indexOfWeek("zz-waits");
  ASSERT_GE(open, 4);
  ASSERT_GE(waits, 4);
  EXPECT_FALSE(m.weekIsLocked(open));
  EXPECT_TRUE(m.weekIsLocked(waits));
  // An index beyond the end of the list counts as open and must not be read from the list.
  EXPECT_FALSE(m.weekIsLocked(99));

  goTo(m, waits);
  m.selectWeek();
  EXPECT_TRUE(sounded("cancelMenu"));
  EXPECT_FALSE(m.selectedWeek);
  // Once its week before is completed it opens.
  StoryMenuState::weekCompleted["week4"] = true;
  // The lock is worked out afresh on each call, so the open menu sees the completed week without
  // being built again.
  EXPECT_FALSE(m.weekIsLocked(waits));

  // The open one plays; a looping preview of freeplay falls silent once it starts.
  auto tone = kit::SoundAsset::fromSamples(1, 44100, std::vector<int16_t>(44100, 1000), "tone");
  auto preview = kit::G::sound().load(tone, 0.7, true);
  preview->persist = true;
  preview->play();
  brisko::FreeplayState::vocals = preview;
  goTo(m, open);
  m.selectWeek();
  EXPECT_TRUE(m.selectedWeek);
  EXPECT_EQ(PlayState::storyPlaylist, (std::vector<std::string>{"Test"}));
  EXPECT_TRUE(preview->playing());
  wait(1.05);
  EXPECT_EQ(brisko::FreeplayState::vocals, nullptr);
  EXPECT_FALSE(preview->playing());
}

// A mod week whose title is 12 MB long and whose song name is 64 KB: the reader cuts both to a name's
// length with one line naming the file, and the title's picture stays within the largest texture.
TEST_F(StoryMenuWeeks, AWeekWithAHugeTitleOpensWithABoundedPicture) {
  std::vector<std::string> log;
  // The sink is set before the menu opens, so that the line logged while the week files are read
  // is caught.
  kit::setLogSink([&](const std::string& m) { log.push_back(m); });
  const std::string title(12 * 1024 * 1024, 'w');
  const std::string song(64 * 1024, 's');
  modWeek("zz-huge", R"("startUnlocked": true, "storyName": ")" + title + R"(")",
          R"([[")" + song + R"(", "dad", [1, 2, 3]]])");
  Menu& m = openUnlocked();
  const int huge = indexOfWeek("zz-huge");
  ASSERT_GE(huge, 4);
  goTo(m, huge);
  step(1.0 / 60, 3);
  kit::setLogSink(nullptr);
  ASSERT_TRUE(m.weekNameText);
  EXPECT_EQ(m.weekNameText->text(), std::string(brisko::kMaxNameBytes, 'w'));
  EXPECT_LE(m.weekNameText->frameWidth, kit::Text::maxPictureSide());
  EXPECT_LE(m.weekNameText->frameHeight, kit::Text::maxPictureSide());
  ASSERT_TRUE(m.txtTracklist);
  EXPECT_LE(m.txtTracklist->frameWidth, kit::Text::maxPictureSide());
  EXPECT_EQ(brisko::WeekData::weeksLoaded.at("zz-huge")->songs.at(0).songName().size(), brisko::kMaxNameBytes);
  int lines = 0;
  for (const std::string& l : log)
    if (l.find("zz-huge.json") != std::string::npos && l.find("were cut: storyName, songs") != std::string::npos) ++lines;
  // Both cut fields share one line, and reading the week must not repeat it.
  EXPECT_EQ(lines, 1);
}

TEST_F(StoryMenuWeeks, TheWeeksColourGoesToTheTimeBar) {
  modWeek("zz-bright", R"("startUnlocked": true, "freeplayColor": [300, -5, 16])");
  modWeek("zz-short", R"("startUnlocked": true, "freeplayColor": [255])");
  modWeek("zz-none", R"("startUnlocked": true)");
  Menu& m = openUnlocked();
  struct Case {
    const char* week;
    int want;
  };
  // Each channel is held within 0 to 255: 300 becomes FF, -5 becomes 00 and 16 becomes 10, with
  // full alpha in front. Missing channels count as 0, and a week with no colour leaves the bar's
  // old value of 1234.
  for (const Case c : {Case{"zz-bright", static_cast<int>(0xFFFF0010)}, Case{"zz-short", static_cast<int>(0xFFFF0000)},
                       Case{"zz-none", 1234}}) {
    SCOPED_TRACE(c.week);
    PlayState::timeBarColor = 1234;
    goTo(m, indexOfWeek(c.week));
    // An accepted week sets this flag and the same menu serves all three cases, so it is cleared
    // to make each selectWeek a first accept.
    m.selectedWeek = false;
    m.selectWeek();
    EXPECT_EQ(PlayState::timeBarColor, c.want);
  }
}

TEST_F(StoryMenu, AnEmptyWeekListBuildsAndOnlyBackWorks) {
  // The content is swapped before the menu is built, because the list of weeks is read from it.
  useEmptyContent();
  Menu& m = openUnlocked();
  ASSERT_TRUE(brisko::WeekData::weeksList.empty());
  EXPECT_EQ(Menu::curWeek, 0);
  EXPECT_EQ(m.txtTracklist->text(), "");
  wait(0.8);
  tapKey(kit::Key::RIGHT);
  tapKey(kit::Key::LEFT);
  tapKey(kit::Key::ENTER);
  EXPECT_FALSE(m.selectedWeek);
  EXPECT_FALSE(m.leaveTimerStarted());
  tapKey(kit::Key::ESCAPE);
  EXPECT_TRUE(m.movedBack);
}

}  // namespace menus_tests
