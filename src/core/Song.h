#pragma once
// Charts and events files: the records as read, the loader, and the reader of loosely typed records
// that the chart, stage and week files share.
//
// A chart is `data/<song>/<song><difficulty suffix>.json` holding {"song": {...}}; the events file
// `data/<song>/events.json` holds {"song": {"events": [...]}}. Rows keep their cells as written
// (numbers stay numbers, strings stay strings), and keys the game does not know are kept in `extra`,
// so the chart editor writes back what it read.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Value.h"

namespace brisko {

// Reads the keys of one JSON object by name. A key that is missing or null leaves the field as it
// is; a key whose value has another kind than the field also leaves it and stays in rest(), so that
// it is written back as it was read. Keys never asked for end up in rest() too, in file order.
class RecordReader {
 public:
  explicit RecordReader(const kit::Value& record);

  bool isRecord() const { return record_.isMap(); }
  // The raw value of a key (null when missing); the key counts as read.
  kit::Value take(std::string_view key);
  bool read(std::string_view key, std::optional<std::string>& out);
  bool read(std::string_view key, std::string& out);
  bool read(std::string_view key, std::optional<double>& out);
  bool read(std::string_view key, double& out);
  bool read(std::string_view key, int& out);  // an integer, or a float with no fraction
  bool read(std::string_view key, bool& out);
  // The keys not read (and those of the wrong kind), in file order; null when there are none.
  kit::Value rest() const;

 private:
  const kit::Value* claim(std::string_view key);
  void release(std::string_view key);

  kit::Value record_;
  std::vector<bool> used_;
};

// Writes `extra` into `record` for every key not already written.
void mergeExtraKeys(kit::Value& record, const kit::Value& extra);

// One note row of a section: [strum time (ms), lane, sustain length (ms), note type]. Old charts
// also hold event rows here: [strum time, -1, event name, value 1, value 2]. Every read is
// bounds-checked: a cell that is missing or of another kind reads as the default.
struct ChartNoteRow {
  std::vector<kit::Value> cells;

  ChartNoteRow() = default;
  explicit ChartNoteRow(std::vector<kit::Value> c) : cells(std::move(c)) {}
  ChartNoteRow(double strumTime, int lane, double sustain, kit::Value noteType = kit::Value(""));

  const kit::Value& cell(size_t i) const { return i < cells.size() ? cells[i] : kit::Value::nullValue(); }
  double strumTime() const { return cell(0).asNumber(0); }
  bool hasLane() const { return cell(1).isNumber(); }
  int lane() const;  // 0-7; negative for an old event row; 0 when missing
  double sustainLength() const { return cell(2).asNumber(0); }
  // The note type: a string as written, or the built-in type named by a number (an index into the
  // chart editor's list; an index outside it gives ""); "" for a plain note.
  std::string noteType() const;
  kit::Value toValue() const { return kit::Value::array(cells); }
};

// One row of "events": [strum time (ms), [[event name, value 1, value 2], ...]].
struct ChartEventRow {
  std::vector<kit::Value> cells;

  ChartEventRow() = default;
  explicit ChartEventRow(std::vector<kit::Value> c) : cells(std::move(c)) {}
  ChartEventRow(double strumTime, const std::string& name, const std::string& value1, const std::string& value2);

  const kit::Value& cell(size_t i) const { return i < cells.size() ? cells[i] : kit::Value::nullValue(); }
  double strumTime() const { return cell(0).asNumber(0); }
  size_t eventCount() const { return cell(1).isArray() ? cell(1).size() : 0; }
  // Name and values of the i-th event of the row; a value written as a number reads as its text.
  std::string eventName(size_t i) const { return eventText(i, 0); }
  std::string value1(size_t i) const { return eventText(i, 1); }
  std::string value2(size_t i) const { return eventText(i, 2); }
  kit::Value toValue() const { return kit::Value::array(cells); }

 private:
  std::string eventText(size_t i, size_t part) const;
};

// One entry of "notes".
struct ChartSection {
  std::vector<ChartNoteRow> sectionNotes;
  std::optional<double> sectionBeats;  // missing means 4
  bool mustHitSection = false;
  bool gfSection = false;
  bool altAnim = false;
  bool changeBPM = false;
  std::optional<double> bpm;
  int typeOfSection = 0;
  kit::Value extra;  // keys the game does not read

  double beats() const { return sectionBeats.value_or(4.0); }
  kit::Value toValue() const;
};

// The record under "song" of a chart (or of an events file, which holds only "events").
struct SongChart {
  std::optional<std::string> song;
  std::vector<std::shared_ptr<ChartSection>> notes;
  std::optional<std::vector<ChartEventRow>> events;  // none: rebuilt from old rows by Song::onLoadJson
  double bpm = 100;
  bool needsVoices = false;
  double speed = 1;
  std::optional<std::string> player1;
  std::optional<std::string> player2;
  std::optional<std::string> gfVersion;
  std::optional<std::string> player3;  // older name of gfVersion
  std::optional<std::string> stage;
  std::optional<std::string> arrowSkin;
  std::optional<std::string> splashSkin;
  bool validScore = false;
  kit::Value extra;  // keys the game does not read

  // Reads the record under "song"; false with a message for a record the game cannot use.
  static bool fromValue(const kit::Value& record, SongChart& out, std::string* error);
  kit::Value toValue() const;
  // The whole document as the editor saves it: {"song": {...}}.
  kit::Value toDocument() const;
};

// The events file as the chart editor writes it: {"song": {"events": [...]}}, with "events": null
// for a chart without a list.
struct EventsFile {
  std::optional<std::vector<ChartEventRow>> events;

  static EventsFile fromChart(const SongChart& chart);
  kit::Value toDocument() const;
};

// The chart loader. No instances.
class Song {
 public:
  Song() = delete;

  // Reads, cleans, parses and converts one chart (`jsonInput` = song name + difficulty suffix) or
  // events file (`jsonInput` = "events") of the song `folder`, from the mods first, then the
  // built-in assets. On failure gives null and says why in `error` (file not found, unreadable
  // name, parse error with its line and column, a record the game cannot use).
  static std::shared_ptr<SongChart> loadFromJson(const std::string& jsonInput, const std::string& folder,
                                                 std::string* error = nullptr);
  // Where loadFromJson would read a chart from (mods first, then assets/), as a path under the
  // content root; "" and the reason when the name is not usable or no such file is on disk.
  static std::string chartSource(const std::string& jsonInput, const std::string& folder,
                                 std::string* error = nullptr);
  // The cleaning and parsing of loadFromJson, without the stage lookup or the old-format
  // conversion: touches no shared state, so it may run on a worker. `source` names the file in errors.
  static std::shared_ptr<SongChart> chartFromText(std::string_view text, const std::string& source,
                                                  std::string* error = nullptr);
  // Converts an old chart in place: "player3" into "gfVersion", negative-lane rows into "events".
  static void onLoadJson(SongChart& chart);
  // Parses a chart document and gives its "song" record with validScore set; null and an error
  // for text that is not a chart.
  static std::shared_ptr<SongChart> parseJSONshit(std::string_view text, std::string* error = nullptr);
};

}  // namespace brisko
