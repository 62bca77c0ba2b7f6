// The character editor's files: the list of characters from the four folders, the sheet kind by
// play's rule, the saved text (the ten keys in order, and whatever else the file held), and broken,
// missing and refused files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CharacterEditorFixture.h"
#include "kit/Json.h"
#include "kit/Notice.h"
#include "support/FilePermissions.h"
#include "support/ScriptedFileDialog.h"

namespace editor_tests {
namespace {

// Drives a real editor over a content root built for the test and checks what it reads from
// character JSON and what it would write. Where a test needs mod files, it puts them down before
// the editor is opened, because opening already loads the named character. Output is mostly taken
// from characterFileText() and parsed again, and kTen is compared as a vector, so key order counts
// as well as presence. Failed loads are followed through two channels, the message log and the
// current notice, together with the name and character the editor is left holding.
const std::vector<std::string> kTen{"animations",       "no_antialiasing", "image",           "position",
                                    "healthicon",       "flip_x",          "healthbar_colors", "camera_position",
                                    "sing_duration",    "scale"};

TEST_F(CharacterEditorTest, TheListTakesEachNameOnceAtItsFirstFolder) {
  // A second copy of a character the assets also have. It must be listed once, at the place of the
  // mods root.
  put("mods/characters/dad.json", gameFile("assets/characters/dad.json"));
  put("mods/characters/rootonly.json", "{}");
  put("mods/characters/notes.txt", "not a character");
  // A folder whose name ends in .json must not be taken for a character.
  std::filesystem::create_directories(dir_ / "mods/characters/folder.json");
  put("mods/current/characters/inmod.json", "{}");
  put("mods/current/characters/bf.json", "{}");
  put("mods/shared/characters/global.json", "{}");
  put("mods/shared/characters/gf.json", "{}");
  ASSERT_TRUE(brisko::Paths::setCurrentModDirectory("current"));
  // globalMods is static and outlives the test, so its value is put back as soon as the list has
  // been built.
  const auto savedGlobal = brisko::Paths::globalMods;
  brisko::Paths::globalMods = {"shared"};
  auto e = editor("dad");
  e->reloadCharacterDropDown();
  brisko::Paths::globalMods = savedGlobal;

  const auto& list = e->characterList;
  const auto at = [&](const char* name) { return std::find(list.begin(), list.end(), name) - list.begin(); };
  for (const char* name : {"dad", "rootonly", "inmod", "bf", "gf", "justGf", "global"})
    EXPECT_EQ(std::count(list.begin(), list.end(), name), 1) << name;
  // The exact size is what keeps out notes.txt, folder.json and the repeated dad, bf and gf; the
  // loop above would not notice an extra entry.
  EXPECT_EQ(list.size(), 7u);
  // Folder order: the mods root, the current mod, the assets, the global mods.
  EXPECT_LT(std::max(at("dad"), at("rootonly")), std::min(at("inmod"), at("bf")));
  // With bf ahead of gf, its entry is the one from the current mod and not the one from the
  // assets.
  EXPECT_LT(std::max(at("inmod"), at("bf")), std::min(at("gf"), at("justGf")));
  // gf is also in the shared mod; standing before global shows that its assets place was kept.
  EXPECT_LT(std::max(at("gf"), at("justGf")), at("global"));
}

TEST_F(CharacterEditorTest, AnUnchangedCharacterWritesExactlyTheTenKeysInOrder) {
  auto e = editor("dad");
  const std::string text = e->characterFileText();
  // rfind with position 0 can match only at the start, so this is a prefix test: tabs for indent,
  // animations as the first key and anim as the first key of an entry.
  EXPECT_EQ(text.rfind("{\n\t\"animations\": [\n\t\t{\n\t\t\t\"anim\": \"idle\",", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("\"sing_duration\": 6.1,"), std::string::npos);
  // scale is the last key, so a line break follows it directly instead of a comma, and a whole
  // number is written without decimals.
  EXPECT_NE(text.find("\"scale\": 1\n"), std::string::npos);
  const kit::Value saved = kit::parseJson(text);
  EXPECT_EQ(saved.keys(), kTen);
  // Everything reads back as the file gave it.
  const kit::Value original = kit::parseJson(gameFile("assets/characters/dad.json"));
  for (const auto& key : kTen) EXPECT_EQ(kit::toJson(saved.get(key)), kit::toJson(original.get(key))) << key;
}

TEST_F(CharacterEditorTest, SaveHandsTheDialogTheFileUnderTheCharactersName) {
  struct Case {
    const char* name;
    const char* proposed;
  };
  // The second name holds a path; only its last part may reach the dialog, so "../../sneaky" is
  // proposed as "sneaky.json".
  for (const Case& c : {Case{"dad", "dad.json"}, Case{"../../sneaky", "sneaky.json"}}) {
    SCOPED_TRACE(c.name);
    testing_support::ScriptedFileDialog dialog;
    auto e = editor(c.name);
    const auto target = dir_ / "mods/characters/saved.json";
    // The answer is set before saving starts. Its file name differs from the proposed one, so the
    // later read proves that the text went to the path the dialog returned.
    dialog.answerPath(target);
    e->saveCharacter();
    ASSERT_EQ(dialog.requests().size(), 1u);
    EXPECT_EQ(dialog.requests()[0].kind, kit::FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialog.requests()[0].proposedName, c.proposed);
    EXPECT_EQ(dialog.requests()[0].text, e->characterFileText());
    // The answer is handled in the frames that follow the request; after them the file is written
    // and _file is released.
    step(1.0 / 60, 2);
    EXPECT_EQ(readAll(target.string()), e->characterFileText());
    EXPECT_EQ(e->_file, nullptr);
  }
}

TEST_F(CharacterEditorTest, SavingKeepsWhatElseTheFileHeld) {
  put("mods/characters/extra.json", R"({"custom": {"tool": "mine"}, "image": "characters/DAD",
      "animations": [{"name": "Dad idle dance", "anim": "idle", "color": "red", "offsets": [1, 2]}],
      "daIconOffset": 12, "sing_duration": 4.5, "charSplitFrames": ["characters/DAD"]})");
  auto e = editor("extra");
  const kit::Value saved = kit::parseJson(e->characterFileText());
  // Keys outside the ten come after them in the order the file had them, even though custom stood
  // first in the file.
  std::vector<std::string> keys = kTen;
  for (const char* k : {"custom", "daIconOffset", "charSplitFrames"}) keys.push_back(k);
  EXPECT_EQ(saved.keys(), keys);
  EXPECT_EQ(saved.get("custom").get("tool").asString(), "mine");
  EXPECT_EQ(saved.get("daIconOffset").asNumber(), 12);
  const kit::Value& idle = saved.get("animations").at(0);
  // Inside an animation the entry's own order is kept and the absent keys are added at the end:
  // name, anim, color and offsets come from the file, then indices, fps and loop.
  EXPECT_EQ(idle.keys(), (std::vector<std::string>{"name", "anim", "color", "offsets", "indices", "fps", "loop"}));
  EXPECT_EQ(idle.get("color").asString(), "red");
  EXPECT_EQ(kit::toJson(idle.get("offsets")), "[1,2]");
}

TEST_F(CharacterEditorTest, NudgedOffsetsAreWhatIsSaved) {
  auto e = editor("dad");
  press(Key::S);
  // Shift makes each press worth 10, so two presses of Up take the y offset of the second
  // animation from 0 to 20.
  for (int i = 0; i < 2; ++i) pressWith(Key::SHIFT, Key::UP);
  const kit::Value saved = kit::parseJson(e->characterFileText());
  EXPECT_EQ(kit::toJson(saved.get("animations").at(1).get("offsets")), "[0,20]");
}

TEST_F(CharacterEditorTest, OpenedOnABrokenFileItShowsTheDefaultUnderTheDefaultsName) {
  struct Case {
    const char* name;
    const char* text;  // null: a file that cannot be read
    const char* why;
  };
  for (const Case& c : {Case{"notjson", "{ nope", "is not valid JSON"}, Case{"noimage", R"({"scale": 2})", "names no image"},
                        Case{"unseen", R"({"image": "characters/NOWHERE"})", "cannot be loaded"},
                        Case{"locked", nullptr, "cannot be read"}}) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("mods/characters/") + c.name + ".json";
    // The locked case gets valid JSON, so the permissions set below are the one reason its load
    // can fail.
    put(file, c.text ? c.text : R"({"image": "characters/DAD"})");
    std::optional<testing_support::PermissionsEnforced> enforced;
    if (!c.text) {
      enforced.emplace();
      // Where permissions do not stop reading, the file would simply load, so the case is passed
      // over before its permissions are touched.
      if (!enforced->active()) continue;
      std::filesystem::permissions(dir_ / file, std::filesystem::perms::none);
    }
    // The log has to exist before the editor, since the messages are sent while it opens.
    actors_tests::Messages log;
    auto e = editor(c.name);
    // Both the editor's name and the character's become the default's, so the editor no longer
    // carries the name of the file it could not use.
    EXPECT_EQ(e->daAnim, "bf");
    EXPECT_EQ(e->char_->curCharacter, "bf");
    EXPECT_GT(e->char_->numFrames(), 0);
    // A count of exactly one also catches a failure reported twice, for example once for the
    // character and once for the ghost.
    EXPECT_EQ(log.count("Character file \"" + file + "\""), 1) << testing::PrintToString(log.list);
    EXPECT_EQ(log.count(c.why), 1);
    EXPECT_NE(kit::Notice::current().find(file), std::string::npos);
    std::filesystem::permissions(dir_ / file, std::filesystem::perms::owner_all);
  }
}

TEST_F(CharacterEditorTest, ABrokenFileChosenLaterKeepsTheCharacterShown) {
  put("mods/characters/broken.json", "[1, 2");
  auto e = editor("dad");
  e->reloadCharacterDropDown();
  // Holding the pointer lets the check below tell the same character object from an equal one
  // loaded again.
  const auto shownBefore = e->char_;
  const auto& list = e->characterList;
  const auto index = std::find(list.begin(), list.end(), "broken") - list.begin();
  // A name that is not found gives an index equal to the list's size, which must not be passed on
  // as a choice.
  ASSERT_LT(static_cast<size_t>(index), list.size());
  actors_tests::Messages log;
  // The choice arrives as the list index written as text. Unlike opening on a broken file, a
  // failed choice does not fall back to bf.
  e->chooseCharacter(std::to_string(index));
  EXPECT_EQ(e->char_, shownBefore);
  EXPECT_EQ(e->daAnim, "dad");
  EXPECT_EQ(log.count("mods/characters/broken.json\"\nis not valid JSON"), 1);
  EXPECT_NE(kit::Notice::current().find("broken.json"), std::string::npos);
  EXPECT_NE(e->characterFileText().find("Dad idle dance"), std::string::npos);
}

TEST_F(CharacterEditorTest, AMissingOrRefusedNameIsANewCharacterFromTheDefault) {
  for (const char* name : {"nobody", "../../etc/passwd"}) {
    SCOPED_TRACE(name);
    actors_tests::Messages log;
    auto e = editor(name);
    // The requested name is kept, unlike with a broken file; only the content comes from the
    // default.
    EXPECT_EQ(e->daAnim, name);
    EXPECT_EQ(e->char_->imageFile, "characters/BOYFRIEND");
    EXPECT_NE(kit::Notice::current().find("new character"), std::string::npos);
    // Nothing of another file is written back.
    EXPECT_EQ(kit::parseJson(e->characterFileText()).keys(), kTen);
  }
}

TEST_F(CharacterEditorTest, AnImageThatCannotBeLoadedKeepsThePicture) {
  auto e = editor("dad");
  const auto frames = e->char_->frames();
  e->char_->imageFile = "characters/NOWHERE";
  e->reloadCharacterImage();
  // The same frames object must remain. Dropping it before the new image is known to load would
  // also lose the animations built on it.
  EXPECT_EQ(e->char_->frames(), frames);
  EXPECT_NE(e->char_->animation.getByName("singLEFT"), nullptr);
  EXPECT_NE(kit::Notice::current().find("characters/NOWHERE"), std::string::npos);
}

class CharacterEditorSheets : public CharacterEditorTest {
 protected:
  void SetUp() override {
    CharacterEditorTest::SetUp();
    // The base SetUp makes its own content root first; switching to the fixture root must come
    // after it or it would be replaced.
    useRoot(fixtureRoot());
  }
};

TEST_F(CharacterEditorSheets, TheSheetKindIsPlaysAndSplitSheetsReloadJoined) {
  struct Case {
    const char* name;
    // -1 marks the atlas case, which is checked by frame name and animation length instead of a
    // total.
    int frames;
  };
  for (const Case& c : {Case{"atlas", -1}, Case{"split", 5}, Case{"packed", 2}}) {
    SCOPED_TRACE(c.name);
    auto e = editor(c.name);
    // The first round checks the sheet as opened, the second as reloadCharacterImage() left it, so
    // both ways of loading must give the same result.
    for (int round = 0; round < 2; ++round) {
      if (c.frames < 0) {
        // The atlas folder wins over the packer list beside it.
        ASSERT_NE(e->char_->frames(), nullptr);
        EXPECT_NE(e->char_->frames()->getByName("idle0"), nullptr);
        EXPECT_EQ(e->char_->animation.getByName("singUP")->numFrames(), 3);
      } else {
        // For split, 5 is the total over both of its sheets; a reload that took just one of them
        // would give fewer.
        EXPECT_EQ(e->char_->numFrames(), c.frames);
      }
      // The ghost shares the character's frames object, so a reload has to hand the new one to
      // both.
      EXPECT_EQ(e->ghostChar->frames(), e->char_->frames());
      e->reloadCharacterImage();
    }
  }
  auto split = editor("split");
  const kit::Value saved = kit::parseJson(split->characterFileText());
  EXPECT_EQ(kit::toJson(saved.get("charSplitFrames")), R"(["chars/splitA","chars/splitB"])");
}

}  // namespace
}  // namespace editor_tests
