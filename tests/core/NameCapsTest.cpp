// Names and titles in data files are cut to a name's length when read, with one line naming the
// file: a mod's 2 MB image name or 12 MB title then costs what a short one does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "core/NameCaps.h"
#include "core/Paths.h"
#include "core/WeekData.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "menus/MenuCharacter.h"
#include "objects/Character.h"
#include "overlays/DialogueFile.h"

using brisko::kMaxNameBytes;
using brisko::Paths;
namespace fs = std::filesystem;

namespace {

class NameCaps : public core_tests::ScratchRootTest {
 protected:
  int linesNaming(const std::string& file) const {
    int n = 0;
    for (const std::string& l : messages_) n += l.find(file) != std::string::npos && l.find("were cut") != std::string::npos;
    return n;
  }
};

TEST_F(NameCaps, CutsWholeCharactersAndTellsOnceNamingTheFieldsCut) {
  std::string accents;
  for (int i = 0; i < 400; ++i) accents += "\xc3\xa9";  // 800 bytes
  std::string ascii(2'000'000, 'x'), shortName = "dad";
  kit::Value v("y" + ascii), other = kit::Value(7);
  {
    brisko::NameCaps caps("mods/x/file.json");
    caps.cap(accents, "a");
    caps.cap(ascii, "b");
    caps.cap(shortName, "c");
    caps.cap(v, "b");
    caps.cap(other, "d");
    EXPECT_TRUE(caps.anyCut());
  }
  EXPECT_EQ(accents.size(), kMaxNameBytes);  // 256 whole characters
  EXPECT_EQ(ascii.size(), kMaxNameBytes);
  EXPECT_EQ(shortName, "dad");
  EXPECT_EQ(v.stringView().size(), kMaxNameBytes);
  EXPECT_EQ(other.asInt(), 7);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Names in \"mods/x/file.json\" longer than 512 bytes were cut: a, b");
  messages_.clear();
  { brisko::NameCaps untouched("mods/x/fine.json"); }
  EXPECT_TRUE(messages_.empty());
}

// Each reader of week, character, dialogue and portrait files cuts its names and keeps the rest.
TEST_F(NameCaps, TheDataFileReadersCutTheirNames) {
  const std::string huge(2 * 1024 * 1024, 'n');
  write("mods/weeks/long.json", R"({"songs": [[")" + huge + R"(", ")" + huge + R"(", [1, 2, 3]]], "weekCharacters": [")" +
                                    huge + R"(", "bf", "gf"], "storyName": ")" + huge + R"(", "weekName": "Short"})");
  auto week = brisko::WeekData::getWeekFile("mods/weeks/long.json");
  ASSERT_TRUE(week);
  EXPECT_EQ(week->storyName.size(), kMaxNameBytes);
  EXPECT_EQ(week->weekName, "Short");
  EXPECT_EQ(week->weekCharacters.at(0).size(), kMaxNameBytes);
  EXPECT_EQ(week->songs.at(0).songName().size(), kMaxNameBytes);
  EXPECT_EQ(week->songs.at(0).character().size(), kMaxNameBytes);
  EXPECT_EQ(linesNaming("mods/weeks/long.json"), 1);

  write("mods/characters/long.json", R"({"image": ")" + huge + R"(", "healthicon": "dad", "animations": [{"anim": ")" +
                                         huge + R"(", "name": "idle", "fps": 24}]})");
  std::string reason;
  auto doc = brisko::Character::readRecord(Paths::diskPath("mods/characters/long.json"),
                                           [](const kit::Value&, std::string*) { return true; }, reason);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->get("image").stringView().size(), kMaxNameBytes);
  EXPECT_EQ(doc->get("healthicon").asString(), "dad");
  EXPECT_EQ(doc->get("animations").at(0).get("anim").stringView().size(), kMaxNameBytes);
  EXPECT_EQ(doc->get("animations").at(0).get("name").asString(), "idle");
  EXPECT_EQ(linesNaming("mods/characters/long.json"), 1);

  const std::string text(100000, 't');  // a line's text is no name: kept whole
  write("mods/data/talk.json", R"({"dialogue": [{"portrait": ")" + huge + R"(", "expression": "talk", "text": ")" + text +
                                   R"("}], "image": ")" + huge + R"(", "animations": [{"anim": "a", "idle_name": ")" + huge +
                                   R"("}]})");
  kit::Value talk;
  ASSERT_TRUE(brisko::readDialogueJson("mods/data/talk.json", talk, reason)) << reason;
  const kit::Value& line = talk.get("dialogue").at(0);
  EXPECT_EQ(line.get("portrait").stringView().size(), kMaxNameBytes);
  EXPECT_EQ(line.get("text").stringView().size(), text.size());
  EXPECT_EQ(talk.get("image").stringView().size(), kMaxNameBytes);
  EXPECT_EQ(talk.get("animations").at(0).get("idle_name").stringView().size(), kMaxNameBytes);
  EXPECT_EQ(linesNaming("mods/data/talk.json"), 1);

  // A menu character naming a 2 MB image: the name is cut before the sheet is looked for, so the
  // line that tells of the missing sheet is short too.
  write("mods/images/menucharacters/long.json",
        R"({"image": ")" + huge + R"(", "idle_anim": "idle", "confirm_anim": "confirm"})");
  messages_.clear();
  brisko::MenuCharacter menu(0, "long");
  EXPECT_EQ(linesNaming("mods/images/menucharacters/long.json"), 1);
  for (const std::string& l : messages_) EXPECT_LT(l.size(), 2 * kMaxNameBytes) << l.substr(0, 200);
}

}  // namespace
