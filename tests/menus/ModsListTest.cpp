// The mods list and each mod's pack files: the list file read and merged with the folders on disk
// and written back, pack.json's name, description, colour and restart flag, pack.png's frames.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "menus/MenuFixture.h"
#include "menus/ModsMenuState.h"
#include "kit/Files.h"
#include "platform/Image.h"

namespace menu_tests {
namespace {

using brisko::ModMetadata;
using brisko::ModsMenuState;

// These tests run the mods list and pack metadata against real files in a scratch folder. Each
// test lays out mod folders, a list file or pack files first, then loads them, because the code
// under test reads the disk on loading. Results are checked in two places: in memory, on the
// loaded state or the menu's rows, and on disk, by reading the list file back byte for byte. Where
// bad input should be reported, a message log is opened just before the load, so its counts cover
// that load alone.
class ModsList : public MenuTest {
 protected:
  void folders(const std::vector<std::string>& names) {
    for (const auto& n : names) write("mods/" + n + "/readme.txt", n);
  }
  std::string listFile() {
    // Binary mode keeps line endings as they are on disk, so a stray CR would fail the comparison.
    // A file that can't be opened reads as "".
    std::ifstream in(scratch() + "modsList.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  void png(const std::string& path, int w, int h) {
    platform::ImageData img;
    img.width = w;
    img.height = h;
    // The cast comes first so the product is computed in size_t, not int.
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
    std::filesystem::create_directories(std::filesystem::path(scratch() + path).parent_path());
    ASSERT_TRUE(platform::savePng(scratch() + path, img));
  }
};

TEST_F(ModsList, TheFileAndTheFoldersMergeIntoTheListWrittenBack) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;
    const char* file;  // null: no file
    const char* written;
  };
  // In the first case the second A line is ignored, so A stays 1, B keeps 0, and C, which only the
  // disk knows, is appended enabled.
  const Case cases[] = {
      {"a folder listed twice keeps its first line", {"A", "B", "C"}, "A|1\nB|0\nA|0", "A|1\nB|0\nC|1"},
      {"any flag but 1 is off", {"B"}, "B|yes", "B|0"},
      {"no flag is off", {"B", "C"}, "B\nC|1", "B|0\nC|1"},
      {"a reserved name is dropped", {"A"}, "data|0\nA|1", "A|1"},
      {"a single line is read", {"A"}, "A|0", "A|0"},
      {"no file: the folders, enabled", {"A", "B"}, nullptr, "A|1\nB|1"},
      {"a disabled Data stays disabled", {"Data", "A"}, "Data|0\nA|1", "Data|0\nA|1"},
      {"no plain folder name", {"A"}, "../x|1\na/b|1\n|1\nA|1", "A|1"},
      {"CR LF lines", {"A", "B"}, "A|0\r\nB|1\r\n", "A|0\nB|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh folder, the mods of earlier cases would be merged into this one's list.
    std::filesystem::remove_all(scratch());
    std::filesystem::create_directories(scratch());
    folders(c.folders);
    if (c.file) write("modsList.txt", c.file);
    actors_tests::Messages log;
    ModsMenuState m;
    m.loadModsList();
    ASSERT_TRUE(m.saveTxt());
    EXPECT_EQ(listFile(), c.written);
    // The three refused names are "../x", "a/b" and the empty one before "|1"; each gets its own
    // line.
    if (std::string(c.name) == "no plain folder name") EXPECT_EQ(log.count("it is no plain folder name"), 3);
  }
}

TEST_F(ModsList, ALinkOutOfTheModsFolderIsNeitherListedNorRead) {
  folders({"A"});
  const std::filesystem::path outside = scratch() + "elsewhere";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "pack.json") << R"({"name": "Stolen"})";
  std::filesystem::create_directory_symlink(outside, scratch() + "mods/Out");
  // The counterpart: this link resolves to a folder inside mods, so it is kept and, missing from
  // the file, is appended enabled.
  std::filesystem::create_directory_symlink(scratch() + "mods/A", scratch() + "mods/In");
  // Out is offered both by the file and by the folder on disk, yet is logged once.
  write("modsList.txt", "Out|1\nA|1");
  actors_tests::Messages log;
  ModsMenuState m;
  m.loadModsList();
  ASSERT_TRUE(m.saveTxt());
  EXPECT_EQ(listFile(), "A|1\nIn|1");
  EXPECT_EQ(log.count("mods/Out"), 1);
  EXPECT_EQ(ModMetadata("Out").name, "Out");  // its pack.json is not read either
}

TEST_F(ModsList, AVanishedFolderLeavesTheFileWhenTheMenuIsLeft) {
  folders({"A"});
  write("modsList.txt", "A|1\nGone|0");
  auto menu = open(std::make_shared<ModsMenuState>());
  // Opening leaves Gone's line in place although it has no row; only leaving drops it.
  EXPECT_EQ(listFile(), "A|1\nGone|0");
  ASSERT_EQ(menu->mods.size(), 1u);
  press(Key::ESCAPE);
  EXPECT_EQ(listFile(), "A|1");
}

TEST_F(ModsList, AFailedWriteLogsALineAndKeepsTheOldFile) {
  folders({"A"});
  write("modsList.txt", "A|0");
  // A directory sitting on the temporary path keeps the new file from being created there.
  std::filesystem::create_directories(kit::temporaryPathFor(brisko::Paths::diskPath("modsList.txt")));
  actors_tests::Messages log;
  ModsMenuState m;
  m.loadModsList();
  // Flipping the flag makes the unsaved list differ from the disk: a write that got through would
  // show "A|1".
  m.modsList[0].second = true;
  EXPECT_FALSE(m.saveTxt());
  EXPECT_EQ(listFile(), "A|0");
  EXPECT_EQ(log.count("modsList.txt was not written"), 1);

  // Leaving the menu still works.
  auto menu = open(std::make_shared<ModsMenuState>());
  press(Key::ESCAPE);
  stepFor(1);
  EXPECT_TRUE(shows("MainMenuState"));
  EXPECT_EQ(listFile(), "A|0");
}

TEST_F(ModsList, PackJsonGivesNameDescriptionColourAndRestart) {
  struct Case {
    const char* json;
    std::string name, description;
    kit::Color color;
    bool restart;
  };
  const std::string none = "No description provided.";
  // Colour parts are clamped and truncated: 300 becomes FF, -5 becomes 00, 90.7 becomes 5A. Too
  // few parts or a wrong type give the default colour. For restart, 2.5 counts as on and 0.5 as
  // off; the string "1" is on, "true" is not.
  const Case cases[] = {
      {R"({"color": [300, -5, 90.7]})", "M", none, 0xFFFF005A, false},
      {R"({"color": [10, 20]})", "M", none, 0xFF665AFF, false},
      {R"({"color": "red"})", "M", none, 0xFF665AFF, false},
      {R"({"name": "", "description": "d"})", "M", "d", 0xFF665AFF, false},
      {R"({"name": 5, "description": null})", "5", none, 0xFF665AFF, false},
      {R"({"restart": true})", "M", none, 0xFF665AFF, true},
      {R"({"restart": 1})", "M", none, 0xFF665AFF, true},
      {R"({"restart": 2.5})", "M", none, 0xFF665AFF, true},
      {R"({"restart": "1"})", "M", none, 0xFF665AFF, true},
      {R"({"restart": false})", "M", none, 0xFF665AFF, false},
      {R"({"restart": 0.5})", "M", none, 0xFF665AFF, false},
      {R"({"restart": "true"})", "M", none, 0xFF665AFF, false},
      {"", "M", none, 0xFF665AFF, false},
      {"{not json", "M", none, 0xFF665AFF, false},
  };
  // Past the size bound: not read at all.
  write("mods/M/pack.json", R"({"name": "Big", "pad": ")" + std::string(ModMetadata::kMaxPackJsonBytes, 'x') + "\"}");
  {
    actors_tests::Messages log;
    // The oversized file is valid JSON, so getting the folder name instead of "Big" shows that it
    // was not parsed.
    EXPECT_EQ(ModMetadata("M").name, "M");
    EXPECT_EQ(log.count("mods/M/pack.json: not read"), 1);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    write("mods/M/pack.json", c.json);
    actors_tests::Messages log;
    ModMetadata m("M");
    EXPECT_EQ(m.folder, "M");
    EXPECT_EQ(m.name, c.name);
    EXPECT_EQ(m.description, c.description);
    EXPECT_EQ(m.color, c.color);
    EXPECT_EQ(m.restart, c.restart);
    // Values of the wrong type and an empty file fall back silently; only malformed text is
    // logged.
    EXPECT_EQ(log.count("mods/M/pack.json"), std::string(c.json) == "{not json" ? 1 : 0);
  }
}

TEST_F(ModsList, PackPngIsASheetOf150PixelFrames) {
  struct Case {
    const char* folder;
    int w, h;  // 0: no image, -1: not a PNG, -2: a header past the bound
    int frames;
  };
  // 450 × 300 holds 3 columns by 2 rows, hence 6 frames; a picture smaller than 150 is one frame
  // of its own size.
  const Case cases[] = {{"Two", 300, 150, 2}, {"Six", 450, 300, 6}, {"Small", 100, 100, 1},
                        {"Missing", 0, 0, 0}, {"Text", -1, 0, 0},  {"Huge", -2, 0, 0}};
  for (const Case& c : cases) {
    if (c.w > 0) png(std::string("mods/") + c.folder + "/pack.png", c.w, c.h);
    if (c.w == 0) write(std::string("mods/") + c.folder + "/readme.txt", "");
    if (c.w == -1) write(std::string("mods/") + c.folder + "/pack.png", "no picture here");
    if (c.w == -2) {
      // A real PNG signature and header announcing 100000 × 100000 pixels (29 bytes, then a blank
      // checksum).
      std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29);
      // The length 29 is passed explicitly because the header contains zero bytes, which would end
      // a plain C string.
      write(std::string("mods/") + c.folder + "/pack.png", head + std::string(4 + 64, '\0'));
    }
  }
  auto menu = open(std::make_shared<ModsMenuState>());
  // A missing or unreadable picture doesn't cost a mod its row.
  ASSERT_EQ(menu->mods.size(), std::size(cases));
  const auto unknown = brisko::Paths::returnGraphic("unknownMod");
  ASSERT_TRUE(unknown);
  for (const auto& mod : menu->mods) {
    SCOPED_TRACE(mod->folder);
    const Case* c = nullptr;
    for (const Case& k : cases)
      if (mod->folder == k.folder) c = &k;
    // Rows are matched by folder, so their order doesn't matter; this stops before a null case or
    // icon is used.
    ASSERT_TRUE(c && mod->icon);
    if (c->frames > 0) {
      EXPECT_EQ(mod->icon->numFrames(), c->frames);
      EXPECT_NE(mod->icon->graphic(), unknown);
      if (c->frames > 1) EXPECT_EQ(mod->icon->animation.name(), "icon");
      // The width is that of one frame: 150 for the 450 pixel sheet.
      EXPECT_DOUBLE_EQ(mod->icon->width, c->w >= 150 ? 150 : c->w);
    } else {
      EXPECT_EQ(mod->icon->graphic(), unknown);
    }
  }
}

}  // namespace
}  // namespace menu_tests
