// The options hub: its entries and selectors, keys and gamepad, where back leads, what each entry
// opens, and the saves it writes.
#include <gtest/gtest.h>

#include "kit/Files.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "OptionsFixture.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "menus/MainMenuState.h"
#include "kit/Gamepad.h"
#include "kit/Reflect.h"
#include "options/ControlsSubState.h"
#include "options/NotesSubState.h"
#include "options/SettingsPages.h"

namespace options_tests {
namespace {

// Stands for the delay screen in these tests: it is left back to a new hub at once.
class DelayStandIn : public brisko::MusicBeatState {
 public:
  // The count is tested for equality, so the switch is asked for once, on the third update,
  // however many more updates run while the transition plays.
  void update(double elapsed) override {
    MusicBeatState::update(elapsed);
    if (++frames == 3) MusicBeatState::switchState(std::make_shared<OptionsState>());
  }
  int frames = 0;
};

// Registers the class under the name that a test below puts into entryScreens, which lets the hub
// build this screen from text. The two strings must stay the same.
KIT_REFLECT_CLASS(DelayStandIn, "test.options.DelayStandIn") {
  cls.base<brisko::MusicBeatState>();
  cls.constructor([](std::vector<kit::Value>&) { return std::make_shared<DelayStandIn>(); });
}

using Hub = OptionsTest;

// Reads the static selection, so it holds across hub instances. The index must lie in 0 to 6; a
// negative one would turn into a huge size_t.
std::string selectedLabel() { return OptionsState::kEntries[static_cast<size_t>(OptionsState::curSelected)]; }

TEST_F(Hub, SevenBoldEntriesSitAroundTheCentreWithTheSelectorsBesideTheSelectedOne) {
  // The selection is static and a new hub opens at it, so it is set before the hub is built.
  OptionsState::curSelected = 3;
  OptionsState& h = openHub(true);
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 1) << "heard once on entering";
  ASSERT_EQ(h.grpOptions->members.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    auto& text = *h.grpOptions->members[i];
    EXPECT_EQ(text.text, OptionsState::kEntries[i]);
    EXPECT_TRUE(text.isBold);
    EXPECT_FALSE(text.isMenuItem);
    // The centre is worked out from each entry's own height, so the spacing check does not depend
    // on the letters: entry 0 stands at -300 from the centre, entry 3 at 0 and entry 6 at 300.
    const double centredY = (kit::G::height - text.height) / 2;
    EXPECT_NEAR(text.y - centredY, -300.0 + 100.0 * static_cast<double>(i), 1e-9) << text.text;
    EXPECT_DOUBLE_EQ(text.alpha(), i == 3 ? 1 : 0.6) << text.text;
  }
  auto& graphics = *h.grpOptions->members[3];
  EXPECT_EQ(h.selectorLeft->text, ">");
  EXPECT_EQ(h.selectorRight->text, "<");
  EXPECT_DOUBLE_EQ(h.selectorLeft->x, graphics.x - 63);
  EXPECT_DOUBLE_EQ(h.selectorLeft->y, graphics.y);
  EXPECT_DOUBLE_EQ(h.selectorRight->x, graphics.x + graphics.width + 15);
  stepFor(1);  // the entries never move
  EXPECT_NEAR(graphics.y - (kit::G::height - graphics.height) / 2, 0, 1e-9);
  // The picture is only written out for looking at; no check compares it.
  game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-hub.png");
}

TEST_F(Hub, TheSelectionWrapsAndTheHubReopensWhereItWasLeft) {
  openHub();
  // Up from entry 0 must land on entry 6, and down from there on entry 0 again.
  press(Key::UP);
  EXPECT_EQ(selectedLabel(), "Misc");
  press(Key::DOWN);
  EXPECT_EQ(selectedLabel(), "Note Colors");
  for (int i = 0; i < 5; ++i) press(Key::DOWN);
  EXPECT_EQ(selectedLabel(), "Gameplay");

  // A second hub object: the place survives because it is kept in the static selection and not in
  // the first hub.
  OptionsState& again = openHub();
  EXPECT_EQ(selectedLabel(), "Gameplay");
  EXPECT_DOUBLE_EQ(again.grpOptions->members[5]->alpha(), 1);

  // A gamepad's D-pad and accept work it too: they are the same actions.
  brisko::PlayerSettings::player1->controls->addDefaultGamepad(0);
  // The pad is announced in a frame of its own before any of its buttons is used.
  pad(platform::EventType::GamepadAdded, 0);
  step();
  namespace P = kit::GamepadInputID;
  // Press and release each get their own frame, so the second press counts as a new one and not as
  // a button held down. From entry 5 the two presses lead to 4 and then 3, which is Graphics.
  for (int button : {P::DPAD_UP, P::DPAD_UP}) {
    pad(platform::EventType::GamepadButtonDown, button);
    step();
    pad(platform::EventType::GamepadButtonUp, button);
    step();
  }
  EXPECT_EQ(selectedLabel(), "Graphics");
  pad(platform::EventType::GamepadButtonDown, P::A);
  step();
  pad(platform::EventType::GamepadButtonUp, P::A);
  step();
  EXPECT_TRUE(page<brisko::GraphicsSettingsSubState>());
}

// A label with another case, a trailing space, no text or an unknown name must open nothing and
// log nothing.
TEST_F(Hub, EntriesOpenByTheirExactLabel) {
  OptionsState& h = openHub();
  std::vector<std::string> logged;
  kit::setLogSink([&](const std::string& m) { logged.push_back(m); });
  for (const char* label : {"graphics", "Graphics ", "", "Options"}) {
    h.openSelectedSubstate(label);
    // A page shows up in subState after a step, so checking without one could miss a page that had
    // been opened.
    step();
    EXPECT_FALSE(h.subState) << '"' << label << '"';
  }
  EXPECT_TRUE(logged.empty());

  // The sink refers to the local list, so it is taken down before that list goes out of scope.
  kit::setLogSink({});

  // The two pages of their own.
  h.openSelectedSubstate("Controls");
  step();
  EXPECT_TRUE(std::dynamic_pointer_cast<brisko::ControlsSubState>(h.subState));
  h.subState->close();
  step();
  EXPECT_FALSE(h.subState);
  h.openSelectedSubstate("Note Colors");
  step();
  EXPECT_TRUE(std::dynamic_pointer_cast<brisko::NotesSubState>(h.subState));
  h.subState->close();
  step();
  EXPECT_FALSE(h.subState);

  // The title and the presence text are listed apart from the label because they can differ:
  // Gameplay opens a page titled "Gameplay Settings", and the presence text of "Visuals and UI"
  // uses an ampersand.
  const struct {
    const char* label;
    const char* title;
    const char* presence;
  } pages[] = {
      {"Graphics", "Graphics", "Graphics Settings Menu"},
      {"Visuals and UI", "Visuals and UI", "Visuals & UI Settings Menu"},
      {"Gameplay", "Gameplay Settings", "Gameplay Settings Menu"},
      {"Misc", "Misc", "Misc Settings Menu"},
  };
  for (const auto& c : pages) {
    h.openSelectedSubstate(c.label);
    step();
    auto p = page();
    // The page is dereferenced in the next checks, so a missing one has to end the test here.
    ASSERT_TRUE(p) << c.label;
    EXPECT_EQ(p->title, c.title);
    EXPECT_EQ(p->rpcTitle, c.presence);
    EXPECT_EQ(p->titleText->text, c.title);
    p->close();
    step();
    EXPECT_FALSE(h.subState);
  }
}

// Back goes into the song only when a play screen exists and carries the pause menu's mark. The
// second row has the screen without the mark and must end in the main menu; the last row shows
// that the mark outlasts a trip through another screen.
TEST_F(Hub, BackLeadsIntoTheSongOnlyWhenThePauseMenuOpenedTheHub) {
  const struct {
    const char* name;
    bool song;      // a song was played before
    bool flag;      // its play screen was marked by the pause menu
    bool viaDelay;  // a trip through "Adjust Delay" first
    bool intoSong;
  } cases[] = {
      {"main menu, no song ever", false, false, false, false},
      {"main menu after a song left through Exit", true, false, false, false},
      {"pause menu", true, true, false, true},
      {"pause menu, then Adjust Delay", true, true, true, true},
  };
  OptionsState::entryScreens["Adjust Delay"] = "test.options.DelayStandIn";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The instance is static and would carry over from the row before, while the first row needs
    // there to be none.
    PlayState::instance.reset();
    std::shared_ptr<PlayState> before;
    if (c.song) {
      openSong();
      // This pointer keeps the old play screen alive. Without it a new one could be allocated at
      // the same address, and the comparison further down would prove nothing.
      before = PlayState::instance;
      before->backOutfromOptions = c.flag;
      bindMainSave();
      brisko::FlxTransitionableState::skipNextTransIn = true;
      brisko::MusicBeatState::switchState(std::make_shared<OptionsState>());
      stepFor(1);  // its fade-in
    } else {
      openHub();
    }
    ASSERT_TRUE(dynamic_cast<OptionsState*>(screen()));
    if (c.viaDelay) {
      OptionsState::curSelected = 2;
      press(Key::ENTER);
      stepFor(1.5);
      // How far the trip has come by now is not fixed, so any of its three screens will do. The
      // second wait has to end in the hub.
      ASSERT_TRUE(dynamic_cast<DelayStandIn*>(screen()) || dynamic_cast<brisko::LoadingState*>(screen()) ||
                  dynamic_cast<OptionsState*>(screen()));
      stepFor(1.5);
      ASSERT_TRUE(dynamic_cast<OptionsState*>(screen())) << "the delay screen leads back to a new hub";
    }
    // Playing at full volume first makes the zero volume checked below the work of the back key.
    kit::G::sound().playMusic(brisko::Paths::musicSound("freakyMenu"), 1, true);
    // Bound by reference, so the checks after the key press see the music that is current then,
    // even if it was replaced.
    auto& music = kit::G::sound().music;
    press(Key::ESCAPE);
    EXPECT_EQ(playingCount("cancelMenu.ogg"), 1);
    if (c.intoSong) {
      ASSERT_TRUE(music);
      EXPECT_DOUBLE_EQ(music->volume(), 0) << "silenced before the song starts again";
    }
    stepFor(1.5);
    if (c.intoSong) {
      ASSERT_TRUE(dynamic_cast<PlayState*>(screen()));
      EXPECT_NE(PlayState::instance, before) << "a new play screen";
      EXPECT_TRUE(PlayState::instance->startingSong) << "from its start";
    } else {
      EXPECT_TRUE(dynamic_cast<brisko::MainMenuState*>(screen())) << "the main menu";
    }
  }
}

TEST_F(Hub, EverySettingIsSavedWhenTheHubIsBuiltAndWhenAPageCloses) {
  ClientPrefs::lowQuality = true;
  // Both settings are changed before the hub exists, so building it is what has to bring them to
  // the disk.
  ClientPrefs::keyBinds.set("reset", kit::Value::array({kit::Value(84)}));
  openHub();
  auto saved = readSave("brisko");
  EXPECT_EQ(saved.get("lowQuality"), kit::Value(true));
  // The frame rate is not touched by this test; finding it in the file shows that unchanged
  // settings are written too.
  EXPECT_EQ(saved.get("framerate"), kit::Value(60));
  EXPECT_EQ(readSave("controls_v2").get("customControls").get("reset").at(0), kit::Value(84));

  // A page closes: everything is written again, with nothing temporary left behind.
  auto p = openPage("Visuals and UI");
  ASSERT_TRUE(p);
  // Both values are changed directly while the page is open, and the key code differs from the
  // first one, so the earlier save cannot satisfy the checks below.
  ClientPrefs::hideHud = true;
  ClientPrefs::keyBinds.set("reset", kit::Value::array({kit::Value(89)}));
  press(Key::ESCAPE);
  step();
  EXPECT_FALSE(hub().subState);
  EXPECT_EQ(readSave("brisko").get("hideHud"), kit::Value(true));
  EXPECT_EQ(readSave("controls_v2").get("customControls").get("reset").at(0), kit::Value(89));
  for (const auto& f : std::filesystem::directory_iterator(saveFile("brisko").parent_path()))
    EXPECT_EQ(f.path().extension(), ".json") << f.path();
}

TEST_F(Hub, ASaveThatFailsIsToldOnTheNoticeLineAndTheOldFileStays) {
  openHub();
  // The lambda's scope closes the reading stream before the save is attempted.
  const std::string before = [&] {
    std::ifstream in(saveFile("brisko"));
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }();
  // An unreadable file would also read as empty, and the final comparison would then hold for
  // nothing.
  ASSERT_FALSE(before.empty());
  // The write cannot go through: its temporary file's place is taken by a folder.
  std::filesystem::create_directory(kit::temporaryPathFor(saveFile("brisko").string()));
  auto p = openPage("Gameplay");
  ASSERT_TRUE(p);
  // The new value makes the content differ from the old file, so an overwrite would be noticed.
  // Closing the page is what starts the save.
  ClientPrefs::downScroll = true;
  press(Key::ESCAPE);
  step();
  EXPECT_NE(kit::Notice::current().find("settings could not be saved"), std::string::npos) << kit::Notice::current();
  EXPECT_NE(kit::Notice::current().find("brisko.json"), std::string::npos) << "and why";
  EXPECT_TRUE(ClientPrefs::downScroll) << "in force for the run";
  std::ifstream in(saveFile("brisko"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), before) << "the old file stays";
  // Left in place, the folder would make later saves to this path fail as well.
  std::filesystem::remove(kit::temporaryPathFor(saveFile("brisko").string()));
}

TEST_F(Hub, FromThePausedSongIntoTheHubAndBackIntoTheSongFromItsStart) {
  openSong("test", true);
  playInto(1);
  auto old = PlayState::instance;
  auto chart = PlayState::SONG;
  openPause();
  stepFor(0.9);
  press(Key::UP);  // the settings button's row
  press(Key::ENTER);
  // Checked before the hub is up: this mark is what the hub's back key goes by later in the test.
  EXPECT_TRUE(old->backOutfromOptions);
  EXPECT_TRUE(PlayState::seenCutscene);
  EXPECT_FALSE(kit::G::mouse().visible);
  stepFor(1.5);
  ASSERT_TRUE(dynamic_cast<OptionsState*>(screen()));
  game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-hub-from-song.png");

  press(Key::ESCAPE);
  EXPECT_DOUBLE_EQ(kit::G::sound().music->volume(), 0);
  stepFor(1.5);
  ASSERT_TRUE(dynamic_cast<PlayState*>(screen()));
  EXPECT_NE(PlayState::instance, old);
  EXPECT_EQ(PlayState::SONG, chart);
  // A bound and not an exact position, because frames have already run since the switch.
  EXPECT_LT(brisko::Conductor::songPosition, 500) << "from its start";
}

}  // namespace
}  // namespace options_tests
