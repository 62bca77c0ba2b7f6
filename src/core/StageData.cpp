/*
 * Turns a stage name into a StageFile record, converts records to and from Value, and tracks which
 * asset library a chart's stage needs. loadDirectory runs the whole chain: stageOf picks a name
 * from the chart, getStageFile finds and parses the file, StageFile::fromValue fills the record,
 * and its directory lands in the static forceNextDirectory. Keys the reader does not take travel
 * in extra, and toValue merges them back in.
 */
#include "core/StageData.h"

#include "core/Paths.h"
#include "core/Song.h"
#include "kit/Json.h"
#include "kit/Reflect.h"

namespace brisko {

using kit::Value;

std::optional<std::string> StageData::forceNextDirectory;

namespace {

// Stage of each built-in song without a "stage" key, by song folder name. Every built-in chart
// names its stage, so the table is empty and such charts play on "stage".
struct SongStage {
  const char* song;
  const char* stage;
};
constexpr SongStage kSongStages[] = {{"", ""}};

// [x, y]: a list of two numbers; anything else keeps the default and is kept as written.
void readPair(RecordReader& r, RecordReader& raw, const char* key, std::vector<double>& out) {
  // The value is looked up through raw so that a malformed one stays unread in r and ends up in
  // r.rest(); only a valid pair is then taken from r. [5, 6, 7] gives {5, 6}, and the 7 is
  // dropped.
  Value v = raw.take(key);
  if (v.isNull()) return;
  if (v.isArray() && v.size() >= 2 && v.at(0).isNumber() && v.at(1).isNumber()) {
    r.take(key);
    out = {v.at(0).asNumber(), v.at(1).asNumber()};
  }
}

// Writes two numbers whatever the vector's length: {5} becomes [5, 0] and an empty vector [0, 0].
Value pairValue(const std::vector<double>& p) {
  return Value::array({Value(p.size() > 0 ? p[0] : 0.0), Value(p.size() > 1 ? p[1] : 0.0)});
}

}  // namespace

// Sets exactly the optional fields that a parsed record leaves unset when their keys are missing,
// so "no file" and "file without the key" stay distinguishable.
StageFile StageFile::defaults() {
  StageFile f;
  f.directory = "";
  f.camera_speed = 1;
  f.camera_bf_zoom = 0;
  f.camera_dad_zoom = 0;
  return f;
}

StageFile StageFile::fromValue(const Value& record) {
  StageFile f;
  if (!record.isMap()) return defaults();
  RecordReader r(record);
  RecordReader raw(record);  // looks at a key without marking it read
  r.read("directory", f.directory);
  r.read("defaultZoom", f.defaultZoom);
  r.read("isPixelStage", f.isPixelStage);
  readPair(r, raw, "boyfriend", f.boyfriend);
  readPair(r, raw, "girlfriend", f.girlfriend);
  readPair(r, raw, "opponent", f.opponent);
  r.read("hide_girlfriend", f.hide_girlfriend);
  readPair(r, raw, "camera_boyfriend", f.camera_boyfriend);
  readPair(r, raw, "camera_opponent", f.camera_opponent);
  readPair(r, raw, "camera_girlfriend", f.camera_girlfriend);
  r.read("camera_speed", f.camera_speed);
  r.read("camera_bf_zoom", f.camera_bf_zoom);
  r.read("camera_dad_zoom", f.camera_dad_zoom);
  // Has to come after every read above, because it collects the keys r has not taken by then.
  f.extra = r.rest();
  return f;
}

Value StageFile::toValue() const {
  Value rec = Value::map();
  // The optional fields are written only when set, so a key absent from the file does not come
  // back as a made-up default.
  if (directory) rec.set("directory", Value(*directory));
  rec.set("defaultZoom", Value(defaultZoom));
  rec.set("isPixelStage", Value(isPixelStage));
  rec.set("boyfriend", pairValue(boyfriend));
  rec.set("girlfriend", pairValue(girlfriend));
  rec.set("opponent", pairValue(opponent));
  rec.set("hide_girlfriend", Value(hide_girlfriend));
  rec.set("camera_boyfriend", pairValue(camera_boyfriend));
  rec.set("camera_opponent", pairValue(camera_opponent));
  rec.set("camera_girlfriend", pairValue(camera_girlfriend));
  if (camera_speed) rec.set("camera_speed", Value(*camera_speed));
  if (camera_bf_zoom) rec.set("camera_bf_zoom", Value(*camera_bf_zoom));
  if (camera_dad_zoom) rec.set("camera_dad_zoom", Value(*camera_dad_zoom));
  mergeExtraKeys(rec, extra);
  return rec;
}

std::optional<StageFile> StageData::getStageFile(const std::string& stage) {
  if (!Paths::isPlainSegment(stage)) return std::nullopt;
  const std::string key = "stages/" + stage + ".json";
  std::optional<std::string> text;
  std::string modFile = Paths::modFolders(key);
  std::string assetFile = Paths::assetsPath(key);
  // A mod file wins by existing, not by being valid: if it fails to parse, the result is none and
  // the built-in file is not tried.
  if (Paths::fileOnDisk(modFile))
    text = Paths::readDiskText(modFile);
  else if (Paths::fileOnDisk(assetFile))
    text = Paths::readDiskText(assetFile);
  if (!text) return std::nullopt;
  // A file that is not valid JSON counts as no file: the stage plays with the defaults.
  kit::JsonError err;
  Value doc;
  if (!kit::parseJson(*text, doc, err) || !doc.isMap()) return std::nullopt;
  return StageFile::fromValue(doc);
}

std::string StageData::stageOf(const SongChart& chart) {
  if (chart.stage) return *chart.stage;
  if (chart.song) {
    std::string folder = Paths::songFolderName(*chart.song);
    // The *row.song test skips a row with no song name, which would otherwise match an empty
    // folder name.
    for (const auto& row : kSongStages)
      if (*row.song && folder == row.song) return row.stage;
  }
  return "stage";
}

void StageData::loadDirectory(const SongChart& chart) {
  auto file = getStageFile(stageOf(chart));
  // Three outcomes: the file's directory, unset when the file has no such key, and "" when there
  // is no usable file.
  forceNextDirectory = file ? file->directory : std::optional<std::string>("");
}

KIT_REFLECT_CLASS(StageFile, "StageFile") {
  cls.field("directory", &StageFile::directory);
  cls.field("defaultZoom", &StageFile::defaultZoom);
  cls.field("isPixelStage", &StageFile::isPixelStage);
  cls.field("boyfriend", &StageFile::boyfriend);
  cls.field("girlfriend", &StageFile::girlfriend);
  cls.field("opponent", &StageFile::opponent);
  cls.field("hide_girlfriend", &StageFile::hide_girlfriend);
  cls.field("camera_boyfriend", &StageFile::camera_boyfriend);
  cls.field("camera_opponent", &StageFile::camera_opponent);
  cls.field("camera_girlfriend", &StageFile::camera_girlfriend);
  cls.field("camera_speed", &StageFile::camera_speed);
  cls.field("camera_bf_zoom", &StageFile::camera_bf_zoom);
  cls.field("camera_dad_zoom", &StageFile::camera_dad_zoom);
  cls.dynamic([](StageFile& f) -> Value& { return f.extra; });
}

KIT_REFLECT_CLASS(StageData, "StageData") {
  cls.staticVar("forceNextDirectory", &StageData::forceNextDirectory).nullable();
  cls.staticMethod("getStageFile", [](const std::string& stage) -> Value {
    auto f = StageData::getStageFile(stage);
    return f ? Value::object(std::make_shared<StageFile>(std::move(*f))) : Value();
  });
  // A missing argument, or one that is no SongChart, leaves forceNextDirectory as it was.
  cls.staticMethod("loadDirectory", [](std::vector<Value>& args) {
    if (auto c = args.empty() ? nullptr : args[0].as<SongChart>()) StageData::loadDirectory(*c);
  });
}

}  // namespace brisko
