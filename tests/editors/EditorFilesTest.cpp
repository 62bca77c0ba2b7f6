// The editors' shared load and save steps, driven the way an editor drives them: its six handlers
// call the steps, a scripted dialog answers. A refused file leaves the document as it was, clears
// `_file` and is told once on the notice line; a save writes tab-indented JSON; an empty text opens
// no dialog; two saves in turn each end with `_file` cleared.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "editors/EditorFiles.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Notice.h"
#include "support/FilePermissions.h"
#include "support/ScriptedFileDialog.h"
#include "support/TestGame.h"

namespace fs = std::filesystem;
namespace files = brisko::editorFiles;

namespace {

const files::FileKind kWeekKind{"week file", {"weekCharacters", "weekName"}, ""};
const files::FileKind kDialogueKind{"dialogue file", {}, "dialogue"};

// An editor as the steps see it: a document, `_file` and the six handlers.
struct StandInEditor {
  kit::Value document = kit::parseJson(R"({"weekName": "old", "weekCharacters": ["dad", "bf", "gf"]})");
  std::shared_ptr<kit::FileReference> _file;
  files::FileKind kind = kWeekKind;
  std::vector<std::string> heard;

  void load() {
    files::browse(_file, {[this](const kit::FileEvent& e) { onLoadComplete(e); },
                          [this](const kit::FileEvent& e) { onLoadCancel(e); },
                          [this](const kit::FileEvent& e) { onLoadError(e); }});
  }
  void onLoadComplete(const kit::FileEvent& e) {
    heard.push_back("select");
    if (auto loaded = files::takeLoaded(_file, e, kind)) document = loaded->record;
  }
  void onLoadCancel(const kit::FileEvent&) {
    heard.push_back("load cancel");
    files::drop(_file);
  }
  void onLoadError(const kit::FileEvent&) {
    heard.push_back("load error");
    files::drop(_file);
  }
  bool save(const std::string& text, const std::string& name) {
    return files::save(_file, text, name,
                       {[this](const kit::FileEvent&) { onSaveComplete(); }, [this](const kit::FileEvent&) { onSaveCancel(); },
                        [this](const kit::FileEvent&) { onSaveError(); }});
  }
  void onSaveComplete() {
    heard.push_back("complete");
    files::drop(_file);
  }
  void onSaveCancel() {
    heard.push_back("save cancel");
    files::drop(_file);
  }
  void onSaveError() {
    heard.push_back("save error");
    files::drop(_file);
  }
};

class EditorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brisko-editor-files-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    kit::Notice::clear();
    kit::setLogSink([this](const std::string& m) { log.push_back(m); });
  }
  void TearDown() override {
    kit::setLogSink(nullptr);
    kit::Notice::clear();
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  void step(int n = 1) { game.step(1.0 / 60, n); }

  fs::path dir;
  std::vector<std::string> log;
  testing_support::TestGame game{nullptr, false};
  testing_support::ScriptedFileDialog dialog;
  StandInEditor editor;
};

TEST_F(EditorFiles, TheBrowseDialogAsksForJsonFiles) {
  editor.load();
  ASSERT_EQ(dialog.requests().size(), 1u);
  const auto& filters = dialog.requests()[0].filters;
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].description, "JSON");
  EXPECT_EQ(filters[0].extension, "json");
  EXPECT_TRUE(editor._file);
}

TEST_F(EditorFiles, LoadsTakeOnlyFilesOfTheEditorsKind) {
  struct Case {
    const char* what;
    files::FileKind kind;
    std::string text;         // the file's text ("" with `size`: a file of that size)
    size_t size;              // a file this large, made without writing it (0: the text)
    bool taken;
    const char* why;          // part of the notice for a refused file
  };
  const std::string week = R"({"weekName": "Week 1", "weekCharacters": ["dad", "bf", "gf"], "extra": 1})";
  const Case cases[] = {
      {"a passing record", kWeekKind, week, 0, true, ""},
      {"a failing kind", kWeekKind, R"({"weekCharacters": ["dad"]})", 0, false, "no \"weekName\""},
      {"a key that is null", kWeekKind, R"({"weekCharacters": null, "weekName": "x"})", 0, false, "no \"weekCharacters\""},
      {"no object at all", kWeekKind, "[1, 2]", 0, false, "no JSON object"},
      {"an empty list where one line is needed", kDialogueKind, R"({"dialogue": []})", 0, false, "list is empty"},
      {"one line in the list", kDialogueKind, R"({"dialogue": [{"text": "hi"}]})", 0, true, ""},
      {"invalid JSON", kWeekKind, "{\"weekName\": ", 0, false, "not valid JSON"},
      {"past the reader's size bound", kWeekKind, "", kit::JsonLimits().maxBytes + 1, false, "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInEditor e;
    e.kind = c.kind;
    const kit::Value before = e.document;
    fs::path file = write("chosen.json", c.text);
    if (c.size) fs::resize_file(file, c.size);  // sparse: refused by its size before any byte is read
    log.clear();
    kit::Notice::clear();
    e.load();
    dialog.answerPath(file);
    step();
    EXPECT_EQ(e.heard, std::vector<std::string>{"select"});
    EXPECT_FALSE(e._file) << "cleared in every case";
    if (c.taken) {
      EXPECT_EQ(kit::toJson(e.document), kit::toJson(kit::parseJson(c.text)));
      EXPECT_TRUE(log.empty());
      EXPECT_EQ(kit::Notice::current(), "");
    } else {
      EXPECT_EQ(kit::toJson(e.document), kit::toJson(before)) << "document unchanged";
      ASSERT_EQ(log.size(), 1u) << "one line why";
      EXPECT_NE(log[0].find("chosen.json"), std::string::npos) << log[0];
      EXPECT_NE(log[0].find(c.why), std::string::npos) << log[0];
      EXPECT_EQ(kit::Notice::current(), log[0]) << "shown on the notice line";
    }
    fs::remove(file);
  }
}

TEST_F(EditorFiles, AnUnreadableFileIsRefusedLikeAWrongOne) {
  const fs::path file = write("locked.json", R"({"weekName": "x", "weekCharacters": []})");
  fs::permissions(file, fs::perms::none);
  testing_support::PermissionsEnforced enforced;
  if (!enforced.active()) GTEST_SKIP() << "permissions cannot be enforced here";
  const std::string before = kit::toJson(editor.document);
  editor.load();
  dialog.answerPath(file);
  step();
  EXPECT_EQ(kit::toJson(editor.document), before);
  EXPECT_FALSE(editor._file);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("locked.json was not loaded"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("cannot be opened"), std::string::npos) << log[0];
}

// Links a mod planted: a chosen file that is a link, or lies below a link inside mods/, is read only
// when it leads inside mods/ or assets/; a plain file the player picks anywhere is read as ever.
TEST_F(EditorFiles, LinksPlantedByAModReadNothingOutsideTheGameFolders) {
  const std::string oldRoot = brisko::Paths::contentRoot();
  brisko::Paths::setContentRoot(dir.string() + "/");
  const std::string week = R"({"weekName": "%s", "weekCharacters": ["dad", "bf", "gf"]})";
  auto weekText = [&](const std::string& name) {
    std::string t = week;
    return t.replace(t.find("%s"), 2, name);
  };
  fs::create_directories(dir / "outside");
  fs::create_directories(dir / "mods" / "evil" / "weeks");
  fs::create_directories(dir / "mods" / "other");
  write("outside/secret.json", weekText("secret"));
  write("outside/plain.json", weekText("plain"));
  write("mods/other/real.json", weekText("real"));
  fs::create_symlink(dir / "outside" / "secret.json", dir / "mods" / "evil" / "weeks" / "week1.json");
  fs::create_symlink(dir / "mods" / "other" / "real.json", dir / "mods" / "evil" / "weeks" / "inside.json");
  fs::create_symlink(dir / "outside", dir / "mods" / "evil" / "linked");
  fs::create_symlink(dir / "outside" / "secret.json", dir / "outside" / "alias.json");
  struct Case {
    fs::path chosen;
    std::string weekName;  // "" = refused
  };
  const std::vector<Case> cases = {
      {dir / "mods" / "evil" / "weeks" / "week1.json", ""},
      {dir / "mods" / "evil" / "linked" / "secret.json", ""},
      {dir / "outside" / "alias.json", ""},
      {dir / "mods" / "evil" / "weeks" / "inside.json", "real"},
      {dir / "outside" / "plain.json", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.string());
    editor.document = kit::parseJson(weekText("old"));
    log.clear();
    editor.load();
    dialog.answerPath(c.chosen);
    step();
    EXPECT_FALSE(editor._file);
    if (c.weekName.empty()) {
      EXPECT_EQ(editor.document.get("weekName").asString(), "old");
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0], c.chosen.filename().string() + " was not loaded: it is a link to a file outside mods/ and assets/");
    } else {
      EXPECT_EQ(editor.document.get("weekName").asString(), c.weekName);
    }
  }
  brisko::Paths::setContentRoot(oldRoot);
}

// Names from a mod's file are quoted in notices by a short prefix only.
TEST(EditorFileNames, NoticesQuoteAShortPrefixOfAName) {
  EXPECT_EQ(files::shortName("dad"), "dad");
  EXPECT_EQ(files::shortName(std::string(64, 'a')), std::string(64, 'a'));
  EXPECT_EQ(files::shortName(std::string(2'000'000, 'a')), std::string(64, 'a') + "...");
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
  std::string cut = accents.substr(0, 128) + "...";
  EXPECT_EQ(files::shortName(accents), cut);  // whole characters, never a cut sequence
}

TEST_F(EditorFiles, CancelAndErrorLeaveTheDocumentAndClearTheFile) {
  const std::string before = kit::toJson(editor.document);
  editor.load();
  dialog.answerCancel();
  step();
  editor.load();
  dialog.answerError();
  step();
  EXPECT_EQ(editor.heard, (std::vector<std::string>{"load cancel", "load error"}));
  EXPECT_FALSE(editor._file);
  EXPECT_EQ(kit::toJson(editor.document), before);
}

TEST_F(EditorFiles, SavesWriteTabIndentedJsonAndEmptyTextOpensNothing) {
  EXPECT_FALSE(editor.save("", "week.json"));
  EXPECT_TRUE(dialog.requests().empty());
  EXPECT_FALSE(editor._file);

  const std::string text = files::jsonText(editor.document);
  EXPECT_EQ(text, "{\n\t\"weekName\": \"old\",\n\t\"weekCharacters\": [\n\t\t\"dad\",\n\t\t\"bf\",\n\t\t\"gf\"\n\t]\n}");
  // Two saves in turn: each opens its dialog, each completion clears `_file`.
  for (const char* name : {"week1.json", "week2.json"}) {
    ASSERT_TRUE(editor.save(text, name));
    EXPECT_TRUE(editor._file);
    dialog.answerPath(dir / name);
    step();
    EXPECT_FALSE(editor._file) << name;
    EXPECT_EQ(read(dir / name), text) << name;
  }
  ASSERT_EQ(dialog.requests().size(), 2u);
  EXPECT_EQ(dialog.requests()[1].proposedName, "week2.json");
  EXPECT_EQ(editor.heard, (std::vector<std::string>{"complete", "complete"}));
  editor.save(text, "x.json");
  dialog.answerCancel();
  step();
  EXPECT_EQ(editor.heard.back(), "save cancel");
  EXPECT_FALSE(editor._file);
}

}  // namespace
