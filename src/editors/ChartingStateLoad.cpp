// The chart editor's widget events, the loading of a chart by name and of the song's audio, and the
// small conversions every other part of the editor uses (section beats, grid y and time, labels).
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "editors/ChartingState.h"
#include "editors/EditorFiles.h"
#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "objects/Character.h"
#include "core/PlayStatics.h"

namespace brisko {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lowerCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Linear map from a1..b1 onto a2..b2. Nothing is clamped: a v outside the first range lands
// outside the second by the same proportion. a1 and b1 must differ, as their difference is the
// divisor.
double remap(double v, double a1, double b1, double a2, double b2) {
  return a2 + (v - a1) * (b2 - a2) / (b1 - a1);
}

// The text a widget event carries, whatever its kind.
std::string dataText(const kit::Value& data) { return data.isString() ? data.asString() : data.toString(); }

// A decimal number as the strum-time field reads it: the leading number of the text, 0 when none.
double parseTime(const std::string& s) {
  const char* begin = s.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // strtod leaves end at begin when it finds no number. The finite test also turns "inf", "nan"
  // and an overflow such as "1e999" into 0. Trailing text is ignored: "12.5 ms" gives 12.5.
  if (end == begin || !std::isfinite(v)) return 0;
  return v;
}

}  // namespace

// --- Widget events ---------------------------------------------------------------------------------

void ChartingState::getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                             const kit::Value& params) {
  (void)params;
  // Stands ahead of the branches, so it runs for each widget event, including those that return
  // early or match no name.
  chartChanged();
  // Null when there is no song, when curSec lies outside the chart or when the slot is empty. The
  // branches that write to the section test it first.
  ChartSection* section =
      _song && curSec >= 0 && static_cast<size_t>(curSec) < _song->notes.size() ? _song->notes[static_cast<size_t>(curSec)].get()
                                                                                : nullptr;
  if (name == "click_check_box") {
    auto* box = dynamic_cast<kit::CheckBox*>(sender);
    if (!box || !section) return;
    // The value carried by the event wins; the box's own state is read only when the event brings
    // no boolean.
    const bool checked = data.isBool() ? data.asBool() : box->checked;
    // Check boxes are told apart by the text they show, so a label reworded where the box is built
    // must be reworded here too, or its clicks do nothing.
    const std::string label = box->text();
    if (label == "Must hit section") {
      section->mustHitSection = checked;
      updateGrid();
      updateHeads();
    } else if (label == "GF section") {
      section->gfSection = checked;
      updateGrid();
      updateHeads();
    } else if (label == "Change BPM") {
      section->changeBPM = checked;
    } else if (label == "Alt Animation") {
      section->altAnim = checked;
    }
  } else if (name == "change_numeric_stepper") {
    auto* stepper = dynamic_cast<kit::NumericStepper*>(sender);
    if (!stepper) return;
    const double v = data.isNumber() ? data.asNumber() : stepper->value();
    // Steppers, unlike the check boxes, are matched by their name field.
    const std::string& id = stepper->name;
    if (id == "section_beats") {
      if (!section) return;
      section->sectionBeats = v;
      // A new beat count needs the grid layer built again, as changeSection also does when the
      // counts differ; for other edits updateGrid is enough.
      reloadGridLayer();
    } else if (id == "song_speed") {
      _song->speed = v;
    } else if (id == "song_bpm") {
      // The chart's tempo follows the stepper at once, so the tempo map is built from it.
      tempBpm = v;
      // Both tempBpm and the song's own field are set: update() copies tempBpm back into
      // _song->bpm each frame, so a value written to the song alone would be lost on the next one.
      // mapBPMChanges reads the song and so comes after this line.
      _song->bpm = v;
      Conductor::mapBPMChanges(*_song);
      Conductor::changeBPM(v);
    } else if (id == "note_susLength") {
      // A note row holds time, lane, sustain length and type in cells 0 to 3. A short row is grown
      // before cell 2 is written, and with an event or nothing selected the stepper changes
      // nothing.
      if (ChartNoteRow* row = selectedNoteRow()) {
        if (row->cells.size() < 3) row->cells.resize(3);
        row->cells[2] = kit::Value(v);
        updateGrid();
      }
    } else if (id == "section_bpm") {
      if (!section) return;
      // silentTrack() uses this tempo only while the section's changeBPM is set as well.
      section->bpm = v;
      updateGrid();
    } else if (id == "inst_volume") {
      chartingOptions.instVolume = v;
      if (auto& music = kit::G::sound().music) music->setVolume(v);
    } else if (id == "metronome_bpm") {
      chartingOptions.metronomeBpm = v;
    } else if (id == "metronome_offset") {
      chartingOptions.metronomeOffset = v;
    } else if (id == "voices_volume") {
      if (vocals) vocals->setVolume(v);
    }
  } else if (name == "change_input_text") {
    if (!sender) return;
    auto* input = dynamic_cast<kit::InputText*>(sender);
    const std::string value = data.isNull() && input ? input->text() : dataText(data);
    // Fields are recognised by identity, not by name. A field that was not created is a null
    // pointer and matches no sender.
    auto is = [sender](const std::shared_ptr<kit::InputText>& member) { return member && member.get() == sender; };
    // The splash skin belongs to the song, so it is handled before the test for a selected row;
    // the fields below edit that row.
    if (is(noteSplashesInputText)) {
      _song->splashSkin = value;
      return;
    }
    if (!curSelectedNote.isSet()) return;
    if (is(value1InputText) || is(value2InputText)) {
      ChartEventRow* row = selectedEventRow();
      // Cell 1 of an event row is a list of entries, each of them name, value 1, value 2. Rows of
      // another shape are left as they are.
      if (!row || row->cells.size() < 2 || !row->cells[1].isArray()) return;
      kit::Value& entries = row->cells[1];
      if (curEventSelected < 0 || static_cast<size_t>(curEventSelected) >= entries.size()) return;
      kit::Value& entry = entries[static_cast<size_t>(curEventSelected)];
      if (!entry.isArray()) return;
      // The index inside the entry: 0 is the event's name, so the two values sit at 1 and 2. A
      // shorter entry is padded with empty strings up to that index.
      const size_t part = is(value1InputText) ? 1 : 2;
      while (entry.size() <= part) entry.push(kit::Value(""));
      entry[part] = kit::Value(value);
      updateGrid();
    } else if (is(strumTimeInputText)) {
      // Text without a leading number counts as 0, so clearing the field moves the row to the
      // start of the song.
      const double time = parseTime(value);
      if (ChartNoteRow* row = selectedNoteRow()) {
        if (row->cells.empty()) row->cells.resize(1);
        row->cells[0] = kit::Value(time);
      } else if (ChartEventRow* ev = selectedEventRow()) {
        if (ev->cells.empty()) ev->cells.resize(1);
        ev->cells[0] = kit::Value(time);
      }
      updateGrid();
    }
  }
}

// --- Loading ---------------------------------------------------------------------------------------

std::string ChartingState::chartFileName(const std::string& song) {
  // Only the song name is lower-cased; the difficulty keeps its spelling. "My Song" on "Hard"
  // gives "my song-Hard", while the default difficulty or an index outside the list gives plain
  // "my song".
  const int index = PlayStatics::storyDifficulty;
  const bool known = index >= 0 && static_cast<size_t>(index) < CoolUtil::difficulties.size();
  const std::string name = lowerCase(song);
  if (!known) return name;
  const std::string& d = CoolUtil::difficulties[static_cast<size_t>(index)];
  if (d == CoolUtil::defaultDifficulty) return name;
  return name + "-" + d;
}

void ChartingState::loadJson(const std::string& song) {
  const std::string file = chartFileName(song);
  std::string error;
  auto chart = Song::loadFromJson(file, lowerCase(song), &error);
  if (!chart) {
    // The chart being edited stays: nothing of it is lost to a file that cannot be read.
    kit::logMessage("Could not load the chart \"" + file + "\": " + (error.empty() ? "no chart" : error));
    return;
  }
  // The chart is handed over before the state is reset, so the state that starts next finds the
  // new one.
  PlayStatics::SONG = chart;
  MusicBeatState::resetState();
}

// Stands in for a missing instrumental, so that the play-head has a track to follow. The tempo
// carries from section to section until one changes it: 4 beats at 120 BPM add 60000 / 120 * 4 =
// 2000 ms.
kit::SoundAssetPtr ChartingState::silentTrack() const {
  // As long as the chart (its sections at their tempos), at a low rate: silence needs no detail.
  double length = 0;
  double bpm = _song ? _song->bpm : 100;
  if (_song) {
    for (size_t i = 0; i < _song->notes.size(); ++i) {
      const auto& s = _song->notes[i];
      if (!s) continue;
      // A tempo change counts only when it is switched on, has a value and is above zero;
      // otherwise the previous tempo goes on.
      if (s->changeBPM && s->bpm && *s->bpm > 0) bpm = *s->bpm;
      if (bpm > 0) length += 60000.0 / bpm * getSectionBeats(static_cast<int>(i));
    }
  }
  constexpr int kRate = 8000;
  constexpr double kMaxMs = 3.0 * 3600 * 1000;
  // An empty chart still gets one second. The upper limit bounds the memory: three hours at 8000
  // two-byte samples a second come to about 173 MB.
  length = std::clamp(length, 1000.0, kMaxMs);
  std::vector<int16_t> samples(static_cast<size_t>(length * kRate / 1000.0), 0);
  return kit::SoundAsset::fromSamples(1, kRate, std::move(samples), "silence");
}

// Readies both tracks and leaves the music paused at the current section. currentSongName and
// curSec must be set before the call.
void ChartingState::loadSong() {
  auto& sound = kit::G::sound();
  if (sound.music) sound.music->stop();

  // Made even when the song has no voices, so the rest of the editor has an object to pause and
  // move; it joins the sound list only once something is loaded.
  vocals = std::make_shared<kit::Sound>();
  const std::string folder = Paths::songFolderName(currentSongName);
  if (auto voices = Paths::returnSound("songs", folder + "/Voices")) {
    vocals->loadEmbedded(voices);
    sound.list.add(vocals);
  }
  generateSong();

  // generateSong() starts the music playing, so it is paused here before being moved to the
  // section's start.
  if (sound.music) sound.music->pause();
  Conductor::songPosition = sectionStartTime();
  if (sound.music) sound.music->setTime(Conductor::songPosition);
}

void ChartingState::generateSong() {
  auto& sound = kit::G::sound();
  const std::string folder = Paths::songFolderName(currentSongName);
  kit::SoundAssetPtr inst = Paths::returnSound("songs", folder + "/Inst");
  if (!inst) {
    kit::logMessage("No instrumental for \"" + currentSongName + "\" (songs/" + folder +
                    "/Inst.ogg): the chart plays over silence");
    inst = silentTrack();
  }
  sound.playMusic(inst, 0.6, true);
  if (!sound.music) return;
  // The stored volume replaces the starting 0.6, and muting comes last so that it wins over both.
  if (chartingOptions.instVolume) sound.music->setVolume(*chartingOptions.instVolume);
  if (chartingOptions.muteInst) sound.music->setVolume(0);

  // The music holds this callback and may outlive the editor, so the callback keeps a weak
  // reference and does nothing once the editor is gone.
  std::weak_ptr<kit::Basic> self = weak_from_this();
  sound.music->onComplete = [self]() {
    auto editor = std::dynamic_pointer_cast<ChartingState>(self.lock());
    if (!editor) return;
    auto& music = kit::G::sound().music;
    if (music) music->pause();
    Conductor::songPosition = 0;
    // The voices stop at the start with the music, so the two never run apart.
    if (editor->vocals) {
      editor->vocals->pause();
      editor->vocals->setTime(0);
    }
    editor->changeSection();
    // changeSection() returns at once for a chart without sections, so the index is also set here.
    // The lambda captures no editor pointer of its own, which works because curSec is static.
    curSec = 0;
    editor->updateGrid();
    editor->updateSectionUI();
  };
}

std::optional<std::string> ChartingState::loadHealthIconFromCharacter(const std::string& name) {
  const std::string file = "characters/" + name + ".json";
  std::string path;
  // Only a name that isPlainSegment accepts is looked up on disk; another goes straight to the
  // default character. A file in the mod folders wins over the one in assets.
  if (Paths::isPlainSegment(name)) {
    const std::string mod = Paths::modFolders(file);
    if (Paths::fileOnDisk(mod)) path = mod;
    else if (Paths::fileOnDisk("assets/" + file)) path = "assets/" + file;
  }
  const std::string fallback = "assets/characters/" + Character::DEFAULT_CHARACTER + ".json";
  if (path.empty()) path = fallback;

  // Hands back the whole parsed record, not the icon alone. When it fails, the reason goes into
  // why unless the caller passed null.
  auto readIcon = [](const std::string& p, std::string* why) -> std::optional<kit::Value> {
    auto text = Paths::readDiskText(p);
    if (!text) {
      if (why) *why = "cannot be read";
      return std::nullopt;
    }
    kit::JsonError error;
    kit::Value record;
    if (!kit::parseJson(*text, record, error)) {
      if (why) *why = error.message;
      return std::nullopt;
    }
    return record;
  };

  std::string why;
  auto record = readIcon(path, &why);
  // The default character is tried once more only if the failed file was a different one; a broken
  // default ends without an icon.
  if (!record && path != fallback) {
    kit::logMessage("Character file " + path + " is no JSON (" + why + "): the default character's icon is shown");
    record = readIcon(fallback, nullptr);
  } else if (!record) {
    kit::logMessage("Character file " + path + " is no JSON (" + why + "): no icon");
  }
  // JSON that parses but is no object, or has no "healthicon", gives no value and no log line.
  if (!record || !record->isMap()) return std::nullopt;
  const kit::Value& icon = record->get("healthicon");
  if (icon.isNull()) return std::nullopt;
  return icon.isString() ? icon.asString() : icon.toString();
}

// --- Conversions -----------------------------------------------------------------------------------

std::string ChartingState::getEventName(const kit::Value& events) {
  std::string out;
  if (!events.isArray()) return out;
  for (size_t i = 0; i < events.size(); ++i) {
    if (i > 0) out += ", ";
    const kit::Value& name = events.at(i).at(0);
    out += name.isNull() ? std::string("null") : name.isString() ? name.asString() : name.toString();
  }
  return out;
}

// The pointers lead into the chart itself, so edits through them change it, and they hold only as
// long as their sections. Empty slots are skipped, so a position in the result need not equal the
// section's index.
std::vector<std::vector<ChartNoteRow>*> ChartingState::getNotes() {
  std::vector<std::vector<ChartNoteRow>*> lists;
  if (!_song) return lists;
  for (auto& section : _song->notes)
    if (section) lists.push_back(&section->sectionNotes);
  return lists;
}

// Without an argument it answers for curSec. An index outside the chart, or a section with no beat
// count, gives 4, so asking for the section after the last one is allowed.
double ChartingState::getSectionBeats(std::optional<int> section) const {
  const int index = section.value_or(curSec);
  if (_song && index >= 0 && static_cast<size_t>(index) < _song->notes.size()) {
    const auto& s = _song->notes[static_cast<size_t>(index)];
    if (s && s->sectionBeats) return *s->sectionBeats;
  }
  return 4;
}

// Maps the grid's height onto 16 steps and returns a time counted from the section's start, so
// callers add sectionStartTime(). With top 0, height 640, no zoom and a step of 125 ms, y 320
// gives 1000 ms. The 16 is fixed; callers scale by beats / 4 for other section lengths.
double ChartingState::getStrumTime(double yPos, bool doZoomCalc) const {
  const double z = doZoomCalc ? zoom() : 1;
  const double top = gridBG ? gridBG->y : 0, height = gridBG ? gridBG->height : 0;
  return remap(yPos, top, top + height * z, 0, 16 * Conductor::stepCrochet);
}

// The inverse of getStrumTime() for the same doZoomCalc: 1000 ms gives y 320 with the same
// numbers.
double ChartingState::getYfromStrum(double strumTime, bool doZoomCalc) const {
  const double z = doZoomCalc ? zoom() : 1;
  const double top = gridBG ? gridBG->y : 0, height = gridBG ? gridBG->height : 0;
  return remap(strumTime, 0, 16 * Conductor::stepCrochet, top, top + height * z);
}

// beats cancels out of the result but must not be 0. With GRID_SIZE 40, zoom 1 and a step of 125
// ms, 500 ms lies 160 below the top for 3 beats (a third of 480) as for 4 (a quarter of 640).
double ChartingState::getYfromStrumNotes(double strumTime, double beats) const {
  const double top = gridBG ? gridBG->y : 0;
  const double value = strumTime / (beats * 4 * Conductor::stepCrochet);
  return GRID_SIZE * beats * 4 * zoom() * value + top;
}

// The three ends of a save dialog: its listeners go with the reference; nothing is shown.
void ChartingState::onSaveComplete(const kit::FileEvent&) { editorFiles::drop(_file); }
void ChartingState::onSaveCancel(const kit::FileEvent& event) { onSaveComplete(event); }
void ChartingState::onSaveError(const kit::FileEvent&) { editorFiles::drop(_file); }

}  // namespace brisko
