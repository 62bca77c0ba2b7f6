// Settings and key bindings: defaults, the two helpers, the save round trip and what a save that
// does not hold what we wrote does to them.
#include <gtest/gtest.h>

#include "kit/Files.h"

#include <filesystem>

#include "StartupFixture.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "platform/Event.h"
#include "support/TestGame.h"

using brisko::ClientPrefs;
using brisko::PlayerSettings;
using brisko::TitleState;
using kit::Reflect;
using kit::Value;
using startup_test::Fresh;

// Tests the settings as one set of statics that is filled with defaults, overlaid from save files
// and written back. loadPrefs takes the settings from the "brisko" save and the bindings from
// "controls_v2", then passes frame rate, volume and keys on to the running game. Tests that look
// at frame rates or press keys therefore create a TestGame before loading. restart plays the part
// of a new process, so what is read after it has to come from the files. The log messages
// collected by the fixture show which inputs were reported and which were accepted quietly.
class Prefs : public Fresh {};

namespace {

// Turns a script list into ints by way of copyKey, so empty slots vanish: a binding of 82 and -1
// compares equal to {82}. keysOf, in contrast, keeps the -1.
std::vector<int> ints(const Value& list) { return ClientPrefs::copyKey(list); }

// Sends one key event and runs one frame, so the caller can ask the controls about that same
// frame.
void press(testing_support::TestGame& g, bool down, int key) {
  platform::Event e;
  e.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
  e.keyCode = key;
  g.game->injectEvent(e);
  g.step();
}

}  // namespace

// Every -1 is dropped wherever it stands and the rest keep their order: {-1, 55, -1} gives {55},
// and a list of empty slots gives an empty list.
TEST(ClientPrefsKeys, CopyKeyDropsEmptySlots) {
  struct Case {
    std::vector<int> in, out;
  } cases[] = {{{48, -1}, {48}}, {{-1, -1}, {}}, {{107, 187}, {107, 187}}, {{-1, 55, -1}, {55}}, {{}, {}}};
  for (const Case& c : cases) {
    // The argument is a named copy, so a change made in place would show up in the comparison
    // below.
    std::vector<int> in = c.in;
    EXPECT_EQ(ClientPrefs::copyKey(in), c.out);
    EXPECT_EQ(in, c.in);  // the argument is not changed
  }
  // The overload for script values also drops entries that are no numbers and turns 55.0 into 55.
  EXPECT_EQ(ClientPrefs::copyKey(Value::array({Value(-1), Value(55.0), Value("x"), Value(-1)})), std::vector<int>{55});
}

TEST_F(Prefs, DefaultsAndTheBindingTable) {
  EXPECT_TRUE(ClientPrefs::showFPS);
  EXPECT_EQ(ClientPrefs::framerate, 60);
  EXPECT_EQ(ClientPrefs::timeBarType, "Time Left");
  EXPECT_EQ(ClientPrefs::arrowHSV, (std::vector<std::vector<int>>(4, {0, 0, 0})));
  EXPECT_EQ(ClientPrefs::comboOffset, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(ClientPrefs::sickWindow, 45);
  EXPECT_DOUBLE_EQ(ClientPrefs::safeFrames, 10.0);
  // The defaults copy stays null until loadDefaultKeys runs.
  EXPECT_TRUE(ClientPrefs::defaultKeys.isNull());
  EXPECT_EQ(ClientPrefs::gameplaySettings.keys(),
            (std::vector<std::string>{"scrollspeed", "scrolltype", "songspeed", "healthgain", "healthloss", "instakill",
                                      "practice", "botplay", "opponentplay"}));
  EXPECT_EQ(ClientPrefs::gameplaySettings.get("scrolltype").asString(), "multiplicative");
  // The kind matters as well as the number: a saved whole number must come back as a float, as
  // songspeed does in the round trip.
  EXPECT_TRUE(ClientPrefs::gameplaySettings.get("scrollspeed").isFloat());

  const std::vector<std::pair<std::string, std::vector<int>>> table = {
      {"note_left", {65, 37}},   {"note_down", {83, 40}},   {"note_up", {87, 38}},       {"note_right", {68, 39}},
      {"ui_left", {65, 37}},     {"ui_down", {83, 40}},     {"ui_up", {87, 38}},         {"ui_right", {68, 39}},
      {"accept", {32, 13}},      {"back", {8, 27}},         {"pause", {13, 27}},         {"reset", {82, -1}},
      {"volume_mute", {48, -1}}, {"volume_up", {107, 187}}, {"volume_down", {109, 189}}, {"debug_1", {55, -1}},
      {"debug_2", {56, -1}}};
  // This has to stop the test on a mismatch, because the loop below indexes the table by position
  // and could run past its end.
  ASSERT_EQ(ClientPrefs::keyBinds.size(), table.size());
  size_t i = 0;
  // Entries are compared in order, so moving a binding within the map fails here even if its keys
  // are right.
  for (const auto& [id, keys] : ClientPrefs::keyBinds.entries()) {
    EXPECT_EQ(id, table[i].first);
    EXPECT_EQ(ClientPrefs::keysOf(id), table[i].second) << id;
    ++i;
  }
}

TEST_F(Prefs, DefaultKeysStayAsTheyWereWhenKept) {
  // The copy must be taken before the edits. The two edits that follow differ on purpose: the one
  // in place would leak through a shared list, the new list through a shared map.
  ClientPrefs::loadDefaultKeys();
  (*ClientPrefs::keyBinds.find("accept"))[size_t{0}] = Value(70);           // an edit in place
  ClientPrefs::keyBinds.set("back", Value::array({Value(71), Value(72)}));  // a new list
  EXPECT_EQ(ints(ClientPrefs::defaultKeys.get("accept")), (std::vector<int>{32, 13}));
  EXPECT_EQ(ints(ClientPrefs::defaultKeys.get("back")), (std::vector<int>{8, 27}));
  // Resetting a binding from the defaults restores the table (and the copy stays independent).
  ClientPrefs::keyBinds.set("accept", ClientPrefs::defaultKeys.get("accept").clone());
  // The clone gives the live table a list of its own, so later edits in place do not reach the
  // defaults.
  EXPECT_EQ(ClientPrefs::keysOf("accept"), (std::vector<int>{32, 13}));
  EXPECT_EQ(ClientPrefs::defaultKeys.keys(), ClientPrefs::keyBinds.keys());
}

TEST_F(Prefs, EveryFieldIsReachableByName) {
  // Without this call defaultKeys is null and the loop over the names would fail on it.
  ClientPrefs::loadDefaultKeys();
  const char* names[] = {
      "downScroll",    "middleScroll",     "showFPS",          "flashing",       "globalAntialiasing",
      "noteSplashes",  "lowQuality",       "framerate",        "violence",       "camZooms",
      "hideHud",       "noteOffset",       "arrowHSV",         "imagesPersist",  "ghostTapping",
      "timeBarType",   "scoreZoom",        "noReset",          "healthBarAlpha", "controllerMode",
      "vanillaColors", "noteScale",        "borderlessWindow", "fullscreen",     "resolution",
      "comboStacking", "gameplaySettings", "comboOffset",      "ratingOffset",   "sickWindow",
      "goodWindow",    "badWindow",        "safeFrames",       "keyBinds",       "defaultKeys"};
  ASSERT_EQ(std::size(names), 35u);
  for (const char* n : names) EXPECT_FALSE(Reflect::getStatic("ClientPrefs", n).isNull()) << n;

  // Writes by name convert as the fields do; a map field takes only a map.
  EXPECT_TRUE(Reflect::setStatic("ClientPrefs", "framerate", Value(90.9)));
  // Conversion to int cuts off the fraction, so 90.9 becomes 90 and not 91.
  EXPECT_EQ(ClientPrefs::framerate, 90);
  EXPECT_TRUE(Reflect::setStatic("ClientPrefs", "goodWindow", Value(80)));
  EXPECT_EQ(Reflect::getStatic("ClientPrefs", "goodWindow").asInt(), 80);
  // A refused write returns false and leaves the field as it was, with its 17 bindings.
  EXPECT_FALSE(Reflect::setStatic("ClientPrefs", "keyBinds", Value(5)));
  EXPECT_EQ(ClientPrefs::keyBinds.size(), 17u);
  // The modifiers map is the field itself: a write through it is a write to the setting.
  Reflect::setStaticPath("ClientPrefs", "gameplaySettings.botplay", Value(true));
  EXPECT_TRUE(ClientPrefs::gameplaySettings.get("botplay").asBool());
  EXPECT_EQ(ints(Reflect::callStatic("ClientPrefs", "copyKey", {Value::array({Value(-1), Value(8)})})),
            std::vector<int>{8});
}

TEST_F(Prefs, AnEmptySaveChangesNothing) {
  testing_support::TestGame g(nullptr, false);
  TitleState::muteKeys = {1};  // a reload would replace it
  // A value other than the one a save would bring: with no stored volume, loading must not touch
  // the sound.
  kit::G::sound().setVolume(0.7);
  ClientPrefs::loadPrefs();
  EXPECT_EQ(ClientPrefs::framerate, 60);
  EXPECT_EQ(kit::G::updateFramerate(), 60);
  EXPECT_EQ(kit::G::drawFramerate(), 60);
  EXPECT_DOUBLE_EQ(kit::G::sound().volume(), 0.7);
  EXPECT_EQ(TitleState::muteKeys, std::vector<int>{1});
  EXPECT_EQ(ClientPrefs::keysOf("accept"), (std::vector<int>{32, 13}));
}

TEST_F(Prefs, RoundTripWithPartialSaves) {
  // Each field is its own case. Fractions are cut towards zero, so 144.9 gives 144 and -20.7 gives
  // -20; "yes" is not read as a boolean and 5 is not read as a string, so those fall back to
  // defaults; the null resolution is treated as not saved.
  writeSave("brisko", R"({"gameplaySettings": {"botplay": true, "songspeed": 2, "practice": "yes", "myMod": 3},
                          "framerate": 144.9, "noteOffset": -20.7, "downScroll": "yes", "healthBarAlpha": 1,
                          "arrowHSV": [[1, 2, 3]], "comboOffset": [1, 2.9, 3, 4], "timeBarType": 5,
                          "volume": 0.5, "mute": true, "showFPS": false, "resolution": null})");
  // Bindings live in a save of their own, and this one holds a single id, so the others must keep
  // their defaults.
  writeSave("controls_v2", R"({"customControls": {"accept": [13, 32]}})");
  testing_support::TestGame g(nullptr, false);
  // The player's controls must exist before loading, so that the reload has something to bind the
  // keys to.
  PlayerSettings::init();
  ClientPrefs::downScroll = true;  // a value that cannot be read gives the default, not the current value
  // The saved list has one row where four are needed, so it is rejected as a whole. The nines show
  // that the default is written back and the old rows are not just left alone.
  ClientPrefs::arrowHSV[0] = {9, 9, 9};
  ClientPrefs::resolution = "1920x1080";
  ClientPrefs::loadPrefs();

  EXPECT_FALSE(ClientPrefs::downScroll);
  EXPECT_EQ(ClientPrefs::arrowHSV, (std::vector<std::vector<int>>(4, {0, 0, 0})));
  EXPECT_EQ(ClientPrefs::comboOffset, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(ClientPrefs::framerate, 144);
  EXPECT_EQ(ClientPrefs::noteOffset, -20);
  EXPECT_DOUBLE_EQ(ClientPrefs::healthBarAlpha, 1.0);
  EXPECT_EQ(ClientPrefs::timeBarType, "Time Left");
  EXPECT_EQ(ClientPrefs::resolution, "1920x1080");  // null leaves the field alone
  EXPECT_FALSE(ClientPrefs::showFPS);
  // Volume and mute are stored beside the settings but end up in the sound system.
  EXPECT_DOUBLE_EQ(kit::G::sound().volume(), 0.5);
  EXPECT_TRUE(kit::G::sound().muted());
  const Value& gs = ClientPrefs::gameplaySettings;
  EXPECT_TRUE(gs.get("botplay").asBool());
  EXPECT_FALSE(gs.get("practice").asBool());
  EXPECT_TRUE(gs.get("songspeed").isFloat());
  EXPECT_DOUBLE_EQ(gs.get("songspeed").asNumber(), 2.0);
  EXPECT_EQ(gs.get("myMod").asInt(), 3);
  EXPECT_EQ(gs.get("scrolltype").asString(), "multiplicative");
  // Saved modifiers are merged over the defaults: nine built-in keys plus the unknown myMod make
  // ten.
  EXPECT_EQ(gs.size(), 10u);
  EXPECT_EQ(ClientPrefs::keysOf("accept"), (std::vector<int>{13, 32}));
  EXPECT_EQ(ClientPrefs::keysOf("back"), (std::vector<int>{8, 27}));
  // The reload bound the loaded keys: ENTER and SPACE accept.
  auto& controls = *PlayerSettings::player1->controls;
  press(g, true, kit::Key::SPACE);
  EXPECT_TRUE(controls.ACCEPT());
  press(g, false, kit::Key::SPACE);

  // Saved and read back by a new process.
  ClientPrefs::imagesPersist = true;
  ClientPrefs::gameplaySettings.set("healthgain", Value(1.5));
  // From here on the values just loaded, with two changes, go out to disk and have to survive the
  // restart.
  ASSERT_TRUE(ClientPrefs::saveSettings());
  const std::string main = readSave("brisko");
  EXPECT_EQ(main.find("violence"), std::string::npos);
  EXPECT_NE(main.find("imagesPersist"), std::string::npos);
  EXPECT_NE(main.find("achievementsMap"), std::string::npos);
  restart();
  ClientPrefs::loadPrefs();
  EXPECT_EQ(ClientPrefs::framerate, 144);
  EXPECT_EQ(ClientPrefs::comboOffset, (std::vector<int>{1, 2, 3, 4}));
  // The save does contain this field, but loading leaves it out, so it is back at its default
  // after the restart.
  EXPECT_FALSE(ClientPrefs::imagesPersist);
  EXPECT_DOUBLE_EQ(ClientPrefs::gameplaySettings.get("healthgain").asNumber(), 1.5);
  EXPECT_TRUE(ClientPrefs::gameplaySettings.get("botplay").asBool());
  EXPECT_EQ(ClientPrefs::keysOf("accept"), (std::vector<int>{13, 32}));
  // The whole map was saved, unchanged ids included.
  kit::Save controlsSave;
  // A separate Save object reads the file itself, so the count does not depend on what loadPrefs
  // merged in.
  ASSERT_TRUE(controlsSave.bind("controls_v2", brisko::CoolUtil::getSavePath()));
  EXPECT_EQ(controlsSave.data.get("customControls").size(), 17u);
}

TEST_F(Prefs, SavedBindingsThatAreNoKeyListsAreSkipped) {
  // "back" holds text and no list, so it is skipped with one message and keeps its default. The
  // float 82.0 is accepted as a key code without a message.
  writeSave("controls_v2", R"({"customControls": {"back": "escape", "reset": [82.0, -1], "debug_3": [51]}})");
  ClientPrefs::loadPrefs();
  EXPECT_EQ(ClientPrefs::keysOf("back"), (std::vector<int>{8, 27}));
  EXPECT_EQ(ClientPrefs::keysOf("reset"), (std::vector<int>{82, -1}));
  EXPECT_EQ(ClientPrefs::keysOf("debug_3"), std::vector<int>{51});  // an id of a newer version is kept
  EXPECT_EQ(messages.size(), 1u);
}

// The draw rate must not pass the update rate at any point. Going from 60 to 144 the update rate
// rises first (144 and 60, then 144 and 144); going from 60 to 30 the draw rate drops first (60
// and 30, then 30 and 30). With equal rates the order makes no difference and the answer is false.
TEST(ClientPrefsFramerate, HigherRatesSetTheUpdateRateFirst) {
  EXPECT_TRUE(ClientPrefs::updateRateFirst(144, 60));
  EXPECT_FALSE(ClientPrefs::updateRateFirst(30, 60));
  EXPECT_FALSE(ClientPrefs::updateRateFirst(60, 60));
}

TEST_F(Prefs, SavedFrameRatesApplyBothWays) {
  for (int rate : {144, 30}) {
    testing_support::TestGame g(nullptr, false);
    // The message list belongs to the fixture and outlives one pass, so it is emptied to judge
    // each rate alone.
    messages.clear();
    writeSave("brisko", "{\"framerate\": " + std::to_string(rate) + "}");
    ClientPrefs::loadPrefs();
    EXPECT_EQ(kit::G::updateFramerate(), rate);
    EXPECT_EQ(kit::G::drawFramerate(), rate);
    // Lowering the draw rate first never leaves the update rate below it on the way.
    EXPECT_TRUE(messages.empty()) << rate << ": " << (messages.empty() ? "" : messages[0]);
  }
}

TEST_F(Prefs, ReloadControlsSetsTheVolumeKeys) {
  // A stale value that must be gone after the reload, which fills both the TitleState lists and
  // the sound system's, with empty slots dropped.
  kit::G::sound().muteKeys = {1};
  ClientPrefs::reloadControls();
  EXPECT_EQ(TitleState::muteKeys, std::vector<int>{48});
  EXPECT_EQ(TitleState::volumeDownKeys, (std::vector<int>{109, 189}));
  EXPECT_EQ(TitleState::volumeUpKeys, (std::vector<int>{107, 187}));
  EXPECT_EQ(kit::G::sound().muteKeys, std::vector<int>{48});
  EXPECT_EQ(kit::G::sound().volumeDownKeys, (std::vector<int>{109, 189}));
  EXPECT_EQ(kit::G::sound().volumeUpKeys, (std::vector<int>{107, 187}));
}

TEST_F(Prefs, AFailedWriteIsReportedAndKeepsThePreviousSave) {
  ClientPrefs::downScroll = true;
  // A first good save supplies the file contents that the failed write must leave untouched.
  ASSERT_TRUE(ClientPrefs::saveSettings());
  const std::string before = readSave("brisko");
  // A folder where the temporary file must go makes the write fail.
  std::filesystem::create_directories(kit::temporaryPathFor(saveFile("brisko").string()));
  ClientPrefs::downScroll = false;
  messages.clear();
  EXPECT_FALSE(ClientPrefs::saveSettings());
  EXPECT_EQ(messages.size(), 1u);
  // The new data goes to a temporary file first, so a failure there never reaches the real save.
  EXPECT_EQ(readSave("brisko"), before);
  // The static holds false at this point, so the true read after the restart can only come from
  // the earlier save.
  restart();
  ClientPrefs::loadPrefs();
  EXPECT_TRUE(ClientPrefs::downScroll);
}
