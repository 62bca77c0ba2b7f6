/*
 * Turns chart JSON into SongChart records and back, and opens those records to scripts. Loading
 * runs from a checked file key, through the mod or built-in text, to chartFromText(), which trims
 * it, and parseJSONshit(), which parses it and fills the chart by RecordReader; the stage lookup
 * and onLoadJson() come last. Whatever RecordReader did not consume goes to `extra`, and the
 * toValue() methods merge that back when a record is written. Failures come back as null or false,
 * with a message where the caller gave an `error` string.
 */
#include "core/Song.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ChartingStatics.h"
#include "core/Paths.h"
#include "core/StageData.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Reflect.h"

namespace brisko {

using kit::Value;

// ---------------------------------------------------------------------------------------------
// RecordReader

RecordReader::RecordReader(const Value& record) : record_(record) {
  // One flag for each entry, at the same index as in entries(). Both claim() and rest() index by
  // it, so the record must not gain or lose keys while it is being read.
  if (record_.isMap()) used_.assign(record_.size(), false);
}

// Finds a key and marks it as consumed. The pointer it gives points into record_, so it is good
// only as long as the reader is. Callers that then dislike the value's kind must call release().
const Value* RecordReader::claim(std::string_view key) {
  const Value* v = record_.find(key);
  if (!v) return nullptr;
  const auto& entries = record_.entries();
  // Values live inside their entries: the entry's index follows from the address.
  for (size_t i = 0; i < entries.size(); ++i)
    if (&entries[i].second == v) {
      // This happens for a null value too: a key written as null counts as read and does not come
      // back in rest().
      used_[i] = true;
      break;
    }
  return v->isNull() ? nullptr : v;
}

// Undoes claim() for a value of the wrong kind, so that rest() still hands it on.
void RecordReader::release(std::string_view key) {
  const auto& entries = record_.entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].first == key) used_[i] = false;
}

Value RecordReader::take(std::string_view key) {
  const Value* v = claim(key);
  return v ? *v : Value();
}

bool RecordReader::read(std::string_view key, std::optional<std::string>& out) {
  const Value* v = claim(key);
  if (!v) return false;
  // The comma expression releases the key and then gives false; the other overloads reject a wrong
  // kind in the same way.
  if (!v->isString()) return release(key), false;
  out = std::string(v->stringView());
  return true;
}

bool RecordReader::read(std::string_view key, std::string& out) {
  std::optional<std::string> s;
  if (!read(key, s)) return false;
  out = std::move(*s);
  return true;
}

bool RecordReader::read(std::string_view key, std::optional<double>& out) {
  const Value* v = claim(key);
  if (!v) return false;
  if (!v->isNumber()) return release(key), false;
  out = v->asNumber();
  return true;
}

bool RecordReader::read(std::string_view key, double& out) {
  std::optional<double> d;
  if (!read(key, d)) return false;
  out = *d;
  return true;
}

bool RecordReader::read(std::string_view key, int& out) {
  const Value* v = claim(key);
  if (!v) return false;
  // The range test comes before the cast, which would be undefined for a double that int cannot
  // hold. So 4 and 4.0 both give 4, while 4.5 leaves `out` alone and stays in rest().
  double d = v->asNumber(NAN);
  if (!v->isNumber() || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 2147483647.0)
    return release(key), false;
  out = static_cast<int>(d);
  return true;
}

bool RecordReader::read(std::string_view key, bool& out) {
  const Value* v = claim(key);
  if (!v) return false;
  if (!v->isBool()) return release(key), false;
  out = v->asBool();
  return true;
}

// Must be called after the last read: a key counts as unknown simply because nothing has claimed
// it yet.
Value RecordReader::rest() const {
  Value out;
  const auto& entries = record_.entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (!used_[i]) out.set(entries[i].first, entries[i].second);
  return out;
}

// A key the record already has wins over `extra`. For example, a section with "bpm": "fast" leaves
// its bpm field empty, toValue() then writes no "bpm", and the text from `extra` is put back here.
void mergeExtraKeys(Value& record, const Value& extra) {
  for (const auto& [key, value] : extra.entries())
    if (!record.has(key)) record.set(key, value);
}

// ---------------------------------------------------------------------------------------------
// Rows

ChartNoteRow::ChartNoteRow(double strumTime, int lane, double sustain, Value noteType)
    : cells{Value(strumTime), Value(lane), Value(sustain), std::move(noteType)} {}

int ChartNoteRow::lane() const {
  // The bound keeps the cast to int defined for absurd numbers. The cast cuts toward zero, so -1
  // stays negative and 2.7 reads as lane 2.
  double d = cell(1).asNumber(0);
  if (!std::isfinite(d) || std::fabs(d) > 1e9) return 0;
  return static_cast<int>(d);
}

std::string ChartNoteRow::noteType() const {
  const Value& t = cell(3);
  if (t.isString()) return std::string(t.stringView());
  if (t.isNumber()) {
    double d = t.asNumber();
    const auto& list = ChartingStatics::noteTypeList;
    // The range is tested on the double, before the cast, so a negative, huge or non-finite number
    // never becomes an index. A fraction is cut off: 1.9 picks entry 1.
    if (std::isfinite(d) && d >= 0 && d < static_cast<double>(list.size())) return list[static_cast<size_t>(d)];
  }
  return "";
}

// Wraps the event in two lists, since one row can hold several events at the same time: (1000,
// "A", "1", "2") becomes [1000, [["A", "1", "2"]]].
ChartEventRow::ChartEventRow(double strumTime, const std::string& name, const std::string& value1,
                             const std::string& value2)
    : cells{Value(strumTime), Value::array({Value::array({Value(name), Value(value1), Value(value2)})})} {}

std::string ChartEventRow::eventText(size_t i, size_t part) const {
  const Value& v = cell(1).at(i).at(part);
  if (v.isString()) return std::string(v.stringView());
  // Tested before toString(), so that a null part reads as empty text and not as the text form of
  // null.
  if (v.isNull()) return "";
  return v.toString();
}

// ---------------------------------------------------------------------------------------------
// Records

namespace {

// Rows keep their cells as parsed; a row that is no list makes the record unusable. With `steal`
// the cells are moved out of `list` (a freshly parsed tree that nobody else holds) instead of copied.
template <class Row>
bool readRowList(const Value& list, std::vector<Row>& out, const std::string& what, std::string* error,
                 bool steal = false) {
  // Copying the Value copies a handle and not the rows, which is what lets `steal` empty the
  // caller's tree through a const reference.
  Value shared = list;  // the same array, reachable for writing
  std::vector<Value>* items = shared.arrayItems();
  if (!items) {
    if (error) *error = what + " is not a list";
    return false;
  }
  // Rows are gathered apart and moved to `out` at the end, so a bad row leaves `out` as it was.
  // With `steal`, the rows before the bad one have by then lost their cells, so the tree must not
  // be used again.
  std::vector<Row> rows;
  rows.reserve(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    std::vector<Value>* cells = (*items)[i].arrayItems();
    if (!cells) {
      if (error) *error = what + ": row " + std::to_string(i) + " is not a list";
      return false;
    }
    if (steal)
      rows.emplace_back(std::move(*cells));
    else
      rows.emplace_back(*cells);
  }
  out = std::move(rows);
  return true;
}

Value rowsToValue(const std::vector<ChartEventRow>& rows) {
  std::vector<Value> items;
  items.reserve(rows.size());
  for (const auto& r : rows) items.push_back(r.toValue());
  return Value::array(std::move(items));
}

Value noteRowsToValue(const std::vector<ChartNoteRow>& rows) {
  std::vector<Value> items;
  items.reserve(rows.size());
  for (const auto& r : rows) items.push_back(r.toValue());
  return Value::array(std::move(items));
}

// Fills one section. Only "sectionNotes" is required; the other keys keep the section's defaults
// when they are missing. The index serves the error message alone.
bool readSection(const Value& v, ChartSection& s, size_t index, std::string* error, bool steal) {
  const std::string what = "section " + std::to_string(index);
  if (!v.isMap()) {
    if (error) *error = what + " is not an object";
    return false;
  }
  RecordReader r(v);
  Value notes = r.take("sectionNotes");
  if (notes.isNull()) {
    if (error) *error = what + " has no \"sectionNotes\"";
    return false;
  }
  if (!readRowList(notes, s.sectionNotes, what + " \"sectionNotes\"", error, steal)) return false;
  r.read("sectionBeats", s.sectionBeats);
  r.read("mustHitSection", s.mustHitSection);
  r.read("gfSection", s.gfSection);
  r.read("altAnim", s.altAnim);
  r.read("changeBPM", s.changeBPM);
  r.read("bpm", s.bpm);
  r.read("typeOfSection", s.typeOfSection);
  // Comes after every read above. A new field has to be read before this line, or its key would
  // also be kept as an unknown one.
  s.extra = r.rest();
  return true;
}

// An empty optional writes no key at all, so a section or chart that lacked the key does not gain
// one when it is saved.
void putOptional(Value& rec, const char* key, const std::optional<std::string>& v) {
  if (v) rec.set(key, Value(*v));
}
void putOptional(Value& rec, const char* key, const std::optional<double>& v) {
  if (v) rec.set(key, Value(*v));
}

}  // namespace

Value ChartSection::toValue() const {
  Value rec = Value::map();
  rec.set("sectionNotes", noteRowsToValue(sectionNotes));
  putOptional(rec, "sectionBeats", sectionBeats);
  rec.set("mustHitSection", Value(mustHitSection));
  rec.set("gfSection", Value(gfSection));
  rec.set("altAnim", Value(altAnim));
  rec.set("changeBPM", Value(changeBPM));
  putOptional(rec, "bpm", bpm);
  rec.set("typeOfSection", Value(typeOfSection));
  // Goes last, because mergeExtraKeys() skips the keys already written.
  mergeExtraKeys(rec, extra);
  return rec;
}

namespace {

// Reads into a local chart and moves it to `out` only on success, so a failed read leaves `out`
// untouched. A record without "notes" is accepted, since an events file has none, but one
// malformed section rejects the whole chart. `steal` is for a tree the caller throws away
// afterwards.
bool readChart(const Value& record, SongChart& out, std::string* error, bool steal) {
  if (!record.isMap()) {
    if (error) *error = "the chart has no \"song\" record";
    return false;
  }
  SongChart c;
  RecordReader r(record);
  r.read("song", c.song);
  Value notes = r.take("notes");
  if (!notes.isNull()) {
    const std::vector<Value>* items = notes.arrayItems();
    if (!items) {
      if (error) *error = "\"notes\" is not a list";
      return false;
    }
    c.notes.reserve(items->size());
    for (size_t i = 0; i < items->size(); ++i) {
      auto s = std::make_shared<ChartSection>();
      if (!readSection((*items)[i], *s, i, error, steal)) return false;
      c.notes.push_back(std::move(s));
    }
  }
  // A missing or null list leaves c.events without a value, which tells onLoadJson() to rebuild it
  // from old rows. An empty list [] is a value and prevents that.
  Value events = r.take("events");
  if (!events.isNull()) {
    std::vector<ChartEventRow> rows;
    if (!readRowList(events, rows, "\"events\"", error, steal)) return false;
    c.events = std::move(rows);
  }
  r.read("bpm", c.bpm);
  r.read("needsVoices", c.needsVoices);
  r.read("speed", c.speed);
  r.read("player1", c.player1);
  r.read("player2", c.player2);
  r.read("gfVersion", c.gfVersion);
  r.read("player3", c.player3);
  r.read("stage", c.stage);
  r.read("arrowSkin", c.arrowSkin);
  r.read("splashSkin", c.splashSkin);
  r.read("validScore", c.validScore);
  c.extra = r.rest();
  out = std::move(c);
  return true;
}

}  // namespace

bool SongChart::fromValue(const Value& record, SongChart& out, std::string* error) {
  // The record belongs to the caller, so its cells are copied and not moved out.
  return readChart(record, out, error, false);
}

Value SongChart::toValue() const {
  Value rec = Value::map();
  putOptional(rec, "song", song);
  std::vector<Value> sections;
  sections.reserve(notes.size());
  for (const auto& s : notes) sections.push_back(s ? s->toValue() : Value());
  rec.set("notes", Value::array(std::move(sections)));
  // The key is left out when there is no list, so a chart not yet converted still reads as an old
  // one the next time.
  if (events) rec.set("events", rowsToValue(*events));
  rec.set("bpm", Value(bpm));
  rec.set("needsVoices", Value(needsVoices));
  rec.set("speed", Value(speed));
  putOptional(rec, "player1", player1);
  putOptional(rec, "player2", player2);
  putOptional(rec, "gfVersion", gfVersion);
  putOptional(rec, "player3", player3);
  putOptional(rec, "stage", stage);
  putOptional(rec, "arrowSkin", arrowSkin);
  putOptional(rec, "splashSkin", splashSkin);
  rec.set("validScore", Value(validScore));
  mergeExtraKeys(rec, extra);
  return rec;
}

Value SongChart::toDocument() const {
  Value doc = Value::map();
  doc.set("song", toValue());
  return doc;
}

EventsFile EventsFile::fromChart(const SongChart& chart) {
  EventsFile f;
  f.events = chart.events;
  return f;
}

Value EventsFile::toDocument() const {
  Value rec = Value::map();
  // Unlike SongChart::toValue(), this writes the key even without a list, as null.
  rec.set("events", events ? rowsToValue(*events) : Value());
  Value doc = Value::map();
  doc.set("song", std::move(rec));
  return doc;
}

// ---------------------------------------------------------------------------------------------
// Song

std::shared_ptr<SongChart> Song::parseJSONshit(std::string_view text, std::string* error) {
  kit::JsonError jerr;
  Value doc;
  if (!kit::parseJson(text, doc, jerr)) {
    if (error) *error = jerr.message;
    return nullptr;
  }
  auto chart = std::make_shared<SongChart>();
  // The tree was parsed here and is dropped afterwards: its rows move into the chart.
  if (!readChart(doc.get("song"), *chart, error, true)) return nullptr;
  // Set after the read, so it overrides whatever "validScore" the file holds.
  chart->validScore = true;
  return chart;
}

// Can be run again without harm: the first run always leaves an event list, even an empty one, and
// a second run then returns early.
void Song::onLoadJson(SongChart& chart) {
  // "player3" is consulted only when "gfVersion" is missing; when both are present, both stay as
  // they are.
  if (!chart.gfVersion) {
    chart.gfVersion = chart.player3;
    chart.player3.reset();
  }
  // A chart that already has a list keeps it, and its note rows are not searched for old events.
  if (chart.events) return;
  std::vector<ChartEventRow> events;
  for (const auto& section : chart.notes) {
    if (!section) continue;
    auto& rows = section->sectionNotes;
    // The lane must be a number below zero; a row whose lane is missing or is text stays a note.
    // For example, [1200, -1, "A", "1", "2"] becomes the event row [1200, [["A", "1", "2"]]], and
    // cells the row lacks become null.
    auto isEvent = [](const ChartNoteRow& row) { return row.hasLane() && row.cell(1).asNumber() < 0; };
    for (const auto& row : rows)
      if (isEvent(row))
        events.emplace_back(std::vector<Value>{
            row.cell(0), Value::array({Value::array({row.cell(2), row.cell(3), row.cell(4)})})});
    // Runs after the copying loop, which still needs these rows. The notes that remain keep their
    // order.
    rows.erase(std::remove_if(rows.begin(), rows.end(), isEvent), rows.end());
  }
  // The events stand in the order of the sections and of the rows within them; they are not sorted
  // by time.
  chart.events = std::move(events);
}

namespace {
// "data/<folder>/<file>.json" of a chart; "" and the reason when a name is no plain file name.
std::string chartKey(const std::string& jsonInput, const std::string& folder, std::string* error) {
  // The check below is made on the converted names, because those are what goes into the path.
  // Callers take an empty key as failure.
  const std::string folderName = Paths::songFolderName(folder);
  const std::string fileName = Paths::songFolderName(jsonInput);
  if (!Paths::isPlainSegment(folderName) || !Paths::isPlainSegment(fileName)) {
    if (error) *error = "Not a valid song or chart name: \"" + folder + "\" / \"" + jsonInput + "\"";
    return "";
  }
  return "data/" + folderName + "/" + fileName + ".json";
}
}  // namespace

std::string Song::chartSource(const std::string& jsonInput, const std::string& folder, std::string* error) {
  const std::string key = chartKey(jsonInput, folder, error);
  if (key.empty()) return "";
  // The same order as in loadFromJson(): a mod's file hides the built-in one of the same key.
  std::string source = Paths::modFolders(key);
  if (Paths::fileOnDisk(source)) return source;
  source = Paths::assetsPath(key);
  if (Paths::fileOnDisk(source)) return source;
  if (error) *error = "Chart not found: " + key;
  return "";
}

std::shared_ptr<SongChart> Song::chartFromText(std::string_view text, const std::string& source, std::string* error) {
  // Anything after the last closing brace (stray bytes after the JSON) is dropped.
  size_t end = text.find_last_of('}');
  std::string_view json;
  // Without a closing brace `json` stays empty and ends in the error below. Otherwise the cut
  // keeps the brace itself, so {"song":{}} followed by stray bytes is parsed as {"song":{}}.
  if (end != std::string::npos) json = text.substr(0, end + 1);
  size_t start = json.find_first_not_of(" \t\r\n");
  json = start == std::string_view::npos ? std::string_view() : json.substr(start);
  if (json.empty()) {
    if (error) *error = source + ": no JSON object in the file";
    return nullptr;
  }
  // The parser knows only the text, so its message is collected apart and the file's name put in
  // front.
  std::string perr;
  auto chart = parseJSONshit(json, &perr);
  if (!chart) {
    if (error) *error = source + ": " + perr;
    return nullptr;
  }
  return chart;
}

std::shared_ptr<SongChart> Song::loadFromJson(const std::string& jsonInput, const std::string& folder,
                                              std::string* error) {
  const std::string key = chartKey(jsonInput, folder, error);
  if (key.empty()) return nullptr;

  std::optional<std::string> text;
  std::string source = Paths::modFolders(key);
  if (Paths::fileOnDisk(source)) {
    // A mod chart that exists but cannot be read is an error; it does not fall back to the
    // built-in chart, which would hide the problem.
    text = Paths::readDiskText(source);
    if (!text) {
      if (error) *error = "Could not read " + source;
      return nullptr;
    }
  } else {
    source = Paths::assetsPath(key);
    text = Paths::getTextFromFile(key, true);
    if (!text) {
      if (error) *error = "Chart not found: " + key;
      return nullptr;
    }
  }

  auto chart = chartFromText(*text, source, error);
  if (!chart) return nullptr;
  // An events file holds only events, so the stage lookup is left to the song's own chart. The
  // test is on the name as passed in, so it must be exactly "events".
  if (jsonInput != "events") StageData::loadDirectory(*chart);
  onLoadJson(*chart);
  return chart;
}

// ---------------------------------------------------------------------------------------------
// Script access

namespace {

// Null removes the list, which is not the same as setting an empty one: onLoadJson() would then
// rebuild it. A value that is no list of rows gives false and leaves the old events in place.
bool setEventsFrom(SongChart& c, const Value& v) {
  if (v.isNull()) {
    c.events.reset();
    return true;
  }
  std::vector<ChartEventRow> rows;
  if (!readRowList(v, rows, "events", nullptr)) return false;
  c.events = std::move(rows);
  return true;
}

bool setNotesFrom(ChartSection& s, const Value& v) {
  std::vector<ChartNoteRow> rows;
  // The script may still hold this list, so the rows are copied and not moved out of it.
  if (!readRowList(v, rows, "sectionNotes", nullptr)) return false;
  s.sectionNotes = std::move(rows);
  return true;
}

}  // namespace

KIT_REFLECT_CLASS(ChartSection, "ChartSection") {
  // The getter builds a new list on every read, so adding a row to it from a script changes
  // nothing in the section until the list is assigned back.
  cls.property(
      "sectionNotes", [](ChartSection& s) { return noteRowsToValue(s.sectionNotes); },
      [](ChartSection& s, const Value& v) { return setNotesFrom(s, v); });
  cls.field("sectionBeats", &ChartSection::sectionBeats);
  cls.field("mustHitSection", &ChartSection::mustHitSection);
  cls.field("gfSection", &ChartSection::gfSection);
  cls.field("altAnim", &ChartSection::altAnim);
  cls.field("changeBPM", &ChartSection::changeBPM);
  cls.field("bpm", &ChartSection::bpm);
  cls.field("typeOfSection", &ChartSection::typeOfSection);
  // Gives reflection the same `extra` record that toValue() merges into the saved section.
  cls.dynamic([](ChartSection& s) -> Value& { return s.extra; });
}

KIT_REFLECT_CLASS(SongChart, "SongChart") {
  cls.field("song", &SongChart::song);
  cls.field("notes", &SongChart::notes);
  // As with "sectionNotes", reading gives a new list; a chart without events reads as null.
  cls.property(
      "events", [](SongChart& c) { return c.events ? rowsToValue(*c.events) : Value(); },
      [](SongChart& c, const Value& v) { return setEventsFrom(c, v); });
  cls.field("bpm", &SongChart::bpm);
  cls.field("needsVoices", &SongChart::needsVoices);
  cls.field("speed", &SongChart::speed);
  cls.field("player1", &SongChart::player1);
  cls.field("player2", &SongChart::player2);
  cls.field("gfVersion", &SongChart::gfVersion);
  cls.field("player3", &SongChart::player3);
  cls.field("stage", &SongChart::stage);
  cls.field("arrowSkin", &SongChart::arrowSkin);
  cls.field("splashSkin", &SongChart::splashSkin);
  cls.field("validScore", &SongChart::validScore);
  cls.dynamic([](SongChart& c) -> Value& { return c.extra; });
}

// A script has no `error` string to pass, so loadFromJson logs the reason and gives null, while
// parseJSONshit gives null with no message.
KIT_REFLECT_CLASS(Song, "Song") {
  cls.staticMethod("loadFromJson", [](const std::string& jsonInput, const std::string& folder) {
    std::string error;
    auto chart = Song::loadFromJson(jsonInput, folder, &error);
    if (!chart) kit::logMessage(error);
    return chart;
  });
  cls.staticMethod("onLoadJson", [](std::vector<Value>& args) {
    // Without an argument, or with one that is not a SongChart, the call does nothing.
    if (auto c = args.empty() ? nullptr : args[0].as<SongChart>()) Song::onLoadJson(*c);
  });
  cls.staticMethod("parseJSONshit", [](const std::string& text) { return Song::parseJSONshit(text); });
}

}  // namespace brisko
