// Stage files: defaults for what a file leaves out, mods before assets, and the library directory a
// loaded chart records for the loading screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/Paths.h"
#include "core/Song.h"
#include "core/StageData.h"

using brisko::Paths;
using brisko::Song;
using brisko::StageData;
using brisko::StageFile;

namespace {

std::string stageFixtureRoot() {
  const char* src = std::getenv("BRISKO_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/fixtures/songdata";
}

class StageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::resetForTests();
    Paths::setContentRoot(stageFixtureRoot());
    StageData::forceNextDirectory.reset();
  }
  void TearDown() override {
    Paths::resetForTests();
    Paths::setContentRoot("");
    StageData::forceNextDirectory.reset();
  }
};

}  // namespace

TEST_F(StageFiles, MissingKeysTakeTheDefaults) {
  auto lab = StageData::getStageFile("lab");
  ASSERT_TRUE(lab.has_value());
  EXPECT_EQ(lab->directory, "week2");
  EXPECT_DOUBLE_EQ(lab->defaultZoom, 1.1);
  EXPECT_TRUE(lab->isPixelStage);
  EXPECT_EQ(lab->boyfriend, (std::vector<double>{900, 50}));
  EXPECT_EQ(lab->girlfriend, (std::vector<double>{400, 130}));
  EXPECT_EQ(lab->opponent, (std::vector<double>{100, 100}));
  EXPECT_EQ(lab->camera_girlfriend, (std::vector<double>{0, 0}));
  EXPECT_EQ(lab->camera_speed, 2.0);
  EXPECT_FALSE(lab->camera_bf_zoom.has_value());  // the play screen keeps its own value
  EXPECT_EQ(lab->toValue().get("stageTint").asInt(), 3);  // unknown keys are kept

  // Values of the wrong shape keep the defaults, and are written back as they were.
  auto odd = StageData::getStageFile("odd");
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(odd->opponent, (std::vector<double>{100, 100}));
  EXPECT_EQ(odd->camera_opponent, (std::vector<double>{0, 0}));
  EXPECT_EQ(odd->extra.get("opponent").asString(), "left");

  StageFile none = StageFile::defaults();
  EXPECT_EQ(none.directory, "");
  EXPECT_DOUBLE_EQ(none.defaultZoom, 0.9);
  EXPECT_EQ(none.boyfriend, (std::vector<double>{770, 100}));
  EXPECT_EQ(none.camera_speed, 1.0);
  EXPECT_EQ(none.camera_bf_zoom, 0.0);
  EXPECT_EQ(none.camera_dad_zoom, 0.0);
}

TEST_F(StageFiles, ModsComeFirstAndBadFilesGiveNone) {
  struct Case {
    const char* mod;
    const char* stage;
    const char* directory;  // nullptr: no stage file
  };
  const Case cases[] = {
      {"", "both", "week4"},      // the mods root's file over the built-in one
      {"ModA", "lab", "week1"},   // the current mod's file
      {"ModA", "nodir", ""},      // built-in only, still found while a mod is active (no "directory")
      {"", "bad", nullptr},       // not valid JSON: none, no error
      {"", "missing", nullptr},
      {"", "../stages/lab", nullptr},
      {"", "", nullptr},
      {"", "C:lab", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    ASSERT_TRUE(Paths::setCurrentModDirectory(c.mod));
    auto file = StageData::getStageFile(c.stage);
    if (!c.directory) {
      EXPECT_FALSE(file.has_value());
    } else {
      ASSERT_TRUE(file.has_value());
      EXPECT_EQ(file->directory.value_or(""), c.directory);
    }
  }
}

TEST_F(StageFiles, LoadingAChartRecordsItsStageDirectory) {
  struct Case {
    const char* json;
    std::optional<std::string> directory;
  };
  const Case cases[] = {
      {R"({"song": {"stage": "lab", "notes": []}})", "week2"},
      {R"({"song": {"stage": "nodir", "notes": []}})", std::nullopt},  // file without "directory"
      {R"({"song": {"stage": "nowhere", "notes": []}})", ""},          // no file
      {R"({"song": {"stage": "bad", "notes": []}})", ""},              // unreadable file: defaults
      {R"({"song": {"song": "Some Song", "notes": []}})", ""},         // no stage: "stage", which has no file here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto chart = Song::parseJSONshit(c.json);
    ASSERT_NE(chart, nullptr);
    StageData::forceNextDirectory = "untouched";
    StageData::loadDirectory(*chart);
    EXPECT_EQ(StageData::forceNextDirectory, c.directory);
  }
  auto chart = Song::parseJSONshit(R"({"song": {"song": "Some Song", "notes": []}})");
  EXPECT_EQ(StageData::stageOf(*chart), "stage");
}

TEST_F(StageFiles, ChartsSetTheDirectoryAndEventsFilesLeaveIt) {
  ASSERT_NE(Song::loadFromJson("my-song-hard", "my-song"), nullptr);  // stage "lab"
  EXPECT_EQ(StageData::forceNextDirectory, "week2");
  ASSERT_NE(Song::loadFromJson("events", "my-song"), nullptr);
  EXPECT_EQ(StageData::forceNextDirectory, "week2");
  ASSERT_NE(Song::loadFromJson("my-song", "my-song"), nullptr);  // stage "nodir"
  EXPECT_EQ(StageData::forceNextDirectory, std::nullopt);
}
