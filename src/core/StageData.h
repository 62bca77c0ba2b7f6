#pragma once
// Stage files `stages/<name>.json`: where the characters stand, the camera's zoom, offsets and
// speed, pixel-art mode, and the asset library that holds the stage's images.
#include <optional>
#include <string>
#include <vector>

#include "kit/Value.h"

namespace brisko {

struct SongChart;

// A stage record. Keys missing from a file take the values of a stage without a file, except those
// that keep the play screen's own value when missing (camera speed and the two singer zooms) and
// "directory", which stays unset.
struct StageFile {
  std::optional<std::string> directory;
  double defaultZoom = 0.9;
  bool isPixelStage = false;
  std::vector<double> boyfriend{770, 100};
  std::vector<double> girlfriend{400, 130};
  std::vector<double> opponent{100, 100};
  bool hide_girlfriend = false;
  std::vector<double> camera_boyfriend{0, 0};
  std::vector<double> camera_opponent{0, 0};
  std::vector<double> camera_girlfriend{0, 0};
  std::optional<double> camera_speed;
  std::optional<double> camera_bf_zoom;
  std::optional<double> camera_dad_zoom;
  kit::Value extra;  // keys the game does not read

  // The record of a stage that has no file.
  static StageFile defaults();
  // Reads a parsed stage record (a non-object gives the defaults).
  static StageFile fromValue(const kit::Value& record);
  kit::Value toValue() const;
};

// No instances.
class StageData {
 public:
  StageData() = delete;

  // The asset library directory of the stage of the chart loaded last; none at start, and none when
  // that stage's file has no "directory".
  static std::optional<std::string> forceNextDirectory;

  // The stage file of a stage name, from the mods first, then the built-in assets; none when there
  // is no such file, when the name is no plain file name, or when the file is not valid JSON (the
  // play screen then uses StageFile::defaults()).
  static std::optional<StageFile> getStageFile(const std::string& stage);
  // Records the asset library directory of the chart's stage in forceNextDirectory.
  static void loadDirectory(const SongChart& chart);
  // The stage of a chart: its "stage", else the stage the built-in song table gives its song, else
  // "stage".
  static std::string stageOf(const SongChart& chart);
};

}  // namespace brisko
