// Dialogue and portrait files: where a dialogue file is read from and what a bad one gives, the
// defaults a shown line gets, the portrait file search over mods and assets with its fall-backs,
// and how a portrait plays its expressions.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "DialogueFixture.h"
#include "kit/Assets.h"

namespace dialogue_tests {

namespace {

// Builds dialogue and portrait files in a scratch content root and checks what the game makes of
// them. Each test sets up its root first, then parses a dialogue file, opens a box on one, or
// constructs a DialogueCharacter, and compares the result with what was written; several also
// count the logged messages. Tables of cases share one root, so what an earlier case left on disk
// or on the screen is removed before it can affect a later one. The Expressions tests all play one
// portrait whose file gives each animation its own offsets, so an offset shows which animation was
// chosen.
class DialogueFiles : public DialogueTest {};

std::string imageOf(const DialogueCharacter& c) { return c.jsonFile.image(); }

}  // namespace

TEST_F(DialogueFiles, DiskComesBeforeTheLibrariesAndUnknownKeysSurvive) {
  ownContent();
  write("assets/data/x/dialogue.json", R"({"dialogue": [{"portrait": "dad", "text": "disk"}], "editorNote": [1, 2]})");
  // Both files answer to the same asset path but name different speakers and texts, so the text
  // read back tells which source won.
  write("lib/assets/data/x/dialogue.json", R"({"dialogue": [{"portrait": "bf", "text": "library"}]})");
  // The preload library is read from another folder, so the two texts can be told apart.
  const std::string manifest = root() + "lib/default.json";
  std::string error;
  ASSERT_TRUE(kit::Assets::writeManifest("default", root() + "lib/assets", {}, manifest, &error)) << error;
  kit::Assets::setManifestPath("default", manifest);
  ASSERT_TRUE(kit::Assets::loadLibrary("default", &error)) << error;

  auto disk = DialogueBoxVexto::parseDialogue("assets/data/x/dialogue.json");
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->line(0)->text(), "disk");
  // A key the game has no use for stays in the record, so a file that is loaded and saved again
  // keeps it.
  EXPECT_EQ(kit::toJson(disk->record.get("editorNote")), "[1,2]");

  // With the disk copy gone, the library is the one source left for the same path.
  fs::remove(root() + "assets/data/x/dialogue.json");
  auto library = DialogueBoxVexto::parseDialogue("assets/data/x/dialogue.json");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->line(0)->text(), "library");
}

TEST_F(DialogueFiles, ABadFileGivesNoFileAndOneLineNamingItAndTheLine) {
  ownContent();
  struct Case {
    const char* text;  // nullptr: no file at all
    const char* message;  // what the one logged line holds; nullptr: no line
  } cases[] = {
      {"{\n  \"dialogue\": [\n    {\"portrait\": \"dad\"}\n    {\"portrait\": \"bf\"}\n  ]\n}", "at line 4"},
      {"", "at line 1"},
      {"[1, 2]", "is not a JSON object"},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(no file)");
    // Clears the previous case's file, otherwise the case without a file would read the "[1, 2]"
    // left before it. Removing a file that does not exist is no error.
    fs::remove(root() + "mods/data/test/dialogue.json");
    if (c.text) write("mods/data/test/dialogue.json", c.text);
    actors_tests::Messages log;
    EXPECT_EQ(DialogueBoxVexto::parseDialogue("mods/data/test/dialogue.json"), nullptr);
    // A missing file is an ordinary outcome: it gives nullptr like a broken one, but logs nothing.
    if (!c.message) {
      EXPECT_TRUE(log.list.empty());
      continue;
    }
    ASSERT_EQ(log.list.size(), 1u);
    EXPECT_NE(log.list[0].find("Dialogue file mods/data/test/dialogue.json: "), std::string::npos) << log.list[0];
    EXPECT_NE(log.list[0].find(c.message), std::string::npos) << log.list[0];
  }
}

// Values of the wrong type count as absent: the text 12 becomes a single space, the state 3
// becomes "normal" and the speed "fast" becomes 0.05. An empty text also becomes a space, while
// "Angry" is a string and is stored unchanged even though it shows the normal bubble.
TEST_F(DialogueFiles, AShownLineGetsItsDefaultsWrittenIntoIt) {
  gameContent();
  struct Case {
    const char* line;
    const char* text;
    const char* boxState;  // as stored in the line
    double speed;
  } cases[] = {
      {R"({"portrait": "dad", "text": ""})", " ", "normal", 0.05},
      {R"({"portrait": "dad", "text": "Hey", "boxState": "Angry", "speed": null})", "Hey", "Angry", 0.05},
      {R"({"portrait": "dad", "text": 12, "boxState": 3, "speed": "fast"})", " ", "normal", 0.05},
      {R"({"portrait": "dad", "text": "Hey", "boxState": "angry", "speed": 0.1})", "Hey", "angry", 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto file = lines(std::string("[") + c.line + "]");
    auto box = open(file);
    // The box holds the same DialogueFile through a shared pointer, so the record read here after
    // opening includes what the box wrote into it.
    const kit::Value& line = file->record.get("dialogue").at(0);
    EXPECT_EQ(line.get("text").asString(), c.text);
    EXPECT_EQ(line.get("boxState").asString(), c.boxState);
    EXPECT_DOUBLE_EQ(line.get("speed").asNumber(), c.speed);
    // Only the exact "angry" shows the angry bubble.
    EXPECT_EQ(box->lastBoxType, std::string(c.boxState) == "angry" ? "angry" : "normal");
    EXPECT_EQ(box->daText->text, c.text);
    EXPECT_DOUBLE_EQ(box->arrayCharacters[0]->animation.curAnim()->frameRate(), DialogueBoxVexto::talkingFrameRate(c.speed));
    // No expression given: one of the portrait's own.
    EXPECT_EQ(box->arrayCharacters[0]->animation.name(), "talk");
    game().game->state()->remove(box, true);
  }
}

// Each file's image field holds the name of its own folder, so imageOf reports which file was
// picked. No picture of that name is needed.
TEST_F(DialogueFiles, PortraitFilesAreSearchedInTheActiveModGlobalModsModsRootThenAssets) {
  ownContent();
  const std::vector<std::string> places = {"mods/active", "mods/global", "mods", "assets"};
  for (const auto& place : places)
    write(place + "/images/dialogue/face.json", "{\"image\": \"" + place + "\", \"position\": [0, 0]}");
  write("assets/images/dialogue/bf.json", R"({"image": "bf_portrait"})");
  brisko::Paths::setCurrentModDirectory("active");
  brisko::Paths::globalMods = {"global"};
  for (const auto& place : places) {
    SCOPED_TRACE(place);
    DialogueCharacter face(0, 0, std::string("face"));
    EXPECT_EQ(imageOf(face), place);
    // Deleting the winner makes the next place in the list the expected one. After the last pass
    // no face.json is left, which the fall-back check below relies on.
    fs::remove(root() + place + "/images/dialogue/face.json");
  }
  // Missing everywhere: the default's file under the asked name.
  actors_tests::Messages log;
  DialogueCharacter nobody(0, 0, std::string("face"));
  EXPECT_EQ(imageOf(nobody), "bf_portrait");
  EXPECT_EQ(nobody.curCharacter, "face");
  EXPECT_EQ(log.count("Dialogue portrait"), 0);
  DialogueCharacter unnamed;
  EXPECT_EQ(unnamed.curCharacter, "bf");
}

// The planted evil.json files lie one folder above images/dialogue, just where "../evil" and
// "sub/../../evil" lead when joined to it. A lookup that followed such a name would show "escaped"
// instead of the default's image. The character keeps the asked name, and the fall-back is as
// silent as for a missing file.
TEST_F(DialogueFiles, ANameThatIsNoPlainPathFindsNoFile) {
  ownContent();
  write("assets/images/dialogue/bf.json", R"({"image": "bf_portrait"})");
  write("mods/images/evil.json", R"({"image": "escaped"})");
  write("assets/images/evil.json", R"({"image": "escaped"})");
  for (const char* name : {"../evil", "/etc/evil", "..\\evil", "sub/../../evil"}) {
    SCOPED_TRACE(name);
    actors_tests::Messages log;
    DialogueCharacter c(0, 0, std::string(name));
    EXPECT_EQ(imageOf(c), "bf_portrait");
    EXPECT_EQ(c.curCharacter, name);
    EXPECT_EQ(log.count("Dialogue portrait"), 0);
  }
}

// A broken file is reported even when the default can stand in, while a missing one is reported
// only when the default fails too. In the last case the default is itself broken, and still the
// one message is about "face".
TEST_F(DialogueFiles, AnUnusableFileGivesOneLineAndTheDefaultWhenItCan) {
  ownContent();
  struct Case {
    const char* file;       // the asked portrait's file; nullptr: none
    const char* bf;         // the default file; nullptr: none
    const char* image;      // what the portrait shows
    const char* message;
  } cases[] = {
      {"{\"image\": ", R"({"image": "bf_portrait"})", "bf_portrait", "the default portrait is shown"},
      {"[]", R"({"image": "bf_portrait"})", "bf_portrait", "is not a JSON object"},
      {"{\"image\": ", nullptr, "", "it shows no picture"},
      {nullptr, nullptr, "", "has no file"},
      {nullptr, "{", "", "has no file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file ? c.file : "-") + " / " + (c.bf ? c.bf : "-"));
    fs::remove(root() + "mods/images/dialogue/face.json");
    fs::remove(root() + "assets/images/dialogue/bf.json");
    if (c.file) write("mods/images/dialogue/face.json", c.file);
    if (c.bf) write("assets/images/dialogue/bf.json", c.bf);
    actors_tests::Messages log;
    DialogueCharacter face(0, 0, std::string("face"));
    EXPECT_EQ(imageOf(face), c.image);
    // The three counts work together: one portrait message in all, it names the asked portrait,
    // and it carries the reason expected for this case.
    ASSERT_EQ(log.count("Dialogue portrait"), 1);
    EXPECT_EQ(log.count("Dialogue portrait \"face\""), 1);
    EXPECT_EQ(log.count(c.message), 1);
    if (!*c.image) {
      EXPECT_EQ(face.numFrames(), 0);
      face.playAnim();  // nothing to play: no crash, no offset
      EXPECT_EQ(face.offset, kit::Point(0, 0));
    }
  }
}

TEST_F(DialogueFiles, AModsOwnPortraitSheetHasItsFrames) {
  ownContent();
  portrait("mods", "modface", "left");
  DialogueCharacter face(0, 0, std::string("modface"));
  // The helper draws two frames for each of its two prefixes, talking and idle, which makes 4. The
  // one expression "talk" becomes two animations, the idle one with "-IDLE" added to its name.
  EXPECT_EQ(face.numFrames(), 4);
  EXPECT_TRUE(face.animation.exists("talk"));
  EXPECT_TRUE(face.animation.exists("talk-IDLE"));
}

// ---------------------------------------------------------------------------------------------------
// Expressions

namespace {

// Gives each test a portrait with three expressions. "talk" names the same frames for talking and
// idle, so it has no talking animation of its own; "a" is complete; "b" has a one-number talking
// offset. Every prefix has two frames, which the timing checks count on.
class Expressions : public DialogueTest {
 protected:
  void SetUp() override {
    DialogueTest::SetUp();
    ownContent();
    sheet("mods", "faces", {"talk loop", "talk idle", "a loop", "a idle", "b loop", "b idle"});
    write("mods/images/dialogue/faces.json", R"({"image": "faces", "dialogue_pos": "left", "position": [0, 0],
      "animations": [
        {"anim": "talk", "loop_name": "talk idle", "loop_offsets": [1, 2], "idle_name": "talk idle", "idle_offsets": [3, 4]},
        {"anim": "a", "loop_name": "a loop", "loop_offsets": [5, 6], "idle_name": "a idle", "idle_offsets": [7, 8]},
        {"anim": "b", "loop_name": "b loop", "loop_offsets": [9], "idle_name": "b idle", "idle_offsets": [11, 12]}
      ]})");
  }
  std::shared_ptr<DialogueCharacter> faces() { return std::make_shared<DialogueCharacter>(0, 0, std::string("faces")); }
};

}  // namespace

TEST_F(Expressions, AnExpressionWithoutItsOwnTalkingAnimationPlaysIdle) {
  auto c = faces();
  // Talking is asked for, yet the idle animation and its offsets (3, 4) are used, not the (1, 2)
  // listed for talking.
  c->playAnim(std::string("talk"), false);
  EXPECT_EQ(c->animation.name(), "talk-IDLE");
  EXPECT_EQ(c->offset, kit::Point(3, 4));
  EXPECT_FALSE(c->animationIsLoop());
}

TEST_F(Expressions, NoOrAnUnknownNamePlaysARandomExpressionTalking) {
  const std::map<std::string, kit::Point> loopOffsets = {{"a", {5, 6}}, {"b", {9, 0}}};
  std::set<std::string> seen;
  // Odd passes give no name and even ones an unknown name, so both ways into the random choice are
  // tried, each on a new portrait.
  for (int i = 0; i < 60; ++i) {
    auto c = faces();
    c->playAnim(i % 2 ? std::optional<std::string>() : std::optional<std::string>("nope"));
    const std::string name = c->animation.name();
    seen.insert(name);
    if (name == "talk-IDLE") continue;  // "talk" has no talking animation of its own
    ASSERT_TRUE(loopOffsets.count(name)) << name;
    EXPECT_EQ(c->offset, loopOffsets.at(name));  // a short pair reads 0
    EXPECT_TRUE(c->animationIsLoop());
  }
  // If the three are drawn with equal odds, the chance that one is missing after 60 draws is at
  // most 3 × (2/3)^60, below one in a billion.
  EXPECT_EQ(seen, (std::set<std::string>{"talk-IDLE", "a", "b"}));
}

TEST_F(Expressions, TalkingRunsOnceThenIdleTakesOver) {
  auto c = faces();
  c->playAnim(std::string("a"));
  ASSERT_EQ(c->animation.curAnim()->curFrame(), 0);
  // A frame lasts 1/24 s, and the extra millisecond keeps rounding from leaving the animation just
  // short of the second one.
  c->update(1.0 / 24 + 0.001);
  EXPECT_EQ(c->animation.curAnim()->curFrame(), 1);
  c->playAnim(std::string("a"));  // the same name again: no restart
  EXPECT_EQ(c->animation.curAnim()->curFrame(), 1);
  // About 0.143 s have now passed, more than the 0.083 s that two frames take, so the run is over.
  // animationIsLoop stays true because it tells that the talking animation is the current one, not
  // that it repeats.
  c->update(0.1);
  EXPECT_TRUE(c->animation.finished());
  EXPECT_TRUE(c->animationIsLoop());
  c->playAnim(std::string("a"), true);
  EXPECT_EQ(c->animation.name(), "a-IDLE");
  EXPECT_EQ(c->offset, kit::Point(7, 8));
  EXPECT_FALSE(c->animationIsLoop());
}

TEST_F(Expressions, AGhostLoopsItsTalkingAnimation) {
  for (bool ghost : {false, true}) {
    SCOPED_TRACE(ghost);
    auto c = faces();
    c->isGhost = ghost;
    // Whether talking repeats is settled when the animations are built, so a change of isGhost
    // after construction needs this rebuild.
    c->reloadAnimations();
    c->playAnim(std::string("b"));
    // Longer than the two frames last: a talking animation that runs once has finished by now, and
    // a looping one has started over.
    c->update(0.2);
    EXPECT_EQ(c->animation.finished(), !ghost);
    EXPECT_EQ(c->animation.curAnim()->looped, ghost);
  }
}

}  // namespace dialogue_tests
