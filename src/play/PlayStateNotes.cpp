// Chart to notes: the pending notes and events of the chart, the receptor rows, the scroll speed.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/Conductor.h"
#include "core/Paths.h"
#include "core/Song.h"
#include "editors/ChartingState.h"
#include "kit/Assets.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "play/NoteLanes.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

// The events of one chart row list as pending records, in row and entry order.
template <class Fn>
void forEachEvent(const std::vector<ChartEventRow>& rows, Fn&& fn) {
  for (const ChartEventRow& row : rows) {
    for (size_t j = 0; j < row.eventCount(); ++j) {
      EventNote e;
      // The offset goes onto the row's time here, so the events file and the chart's own events
      // are shifted alike. The lead of an early trigger is taken off later, by the caller.
      e.strumTime = row.strumTime() + ClientPrefs::noteOffset;
      e.event = row.eventName(j);
      const kit::Value& entry = row.cell(1).at(j);
      // A null cell leaves its value unset, which is not the same as an empty text. Readers such
      // as `eventPushed` therefore go through `value_or`.
      if (!entry.at(1).isNull()) e.value1 = row.value1(j);
      if (!entry.at(2).isNull()) e.value2 = row.value2(j);
      fn(std::move(e));
    }
  }
}

// The integer a text begins with: leading blanks, a sign, decimal digits or "0x" and hex digits;
// 0 when it begins with none (and at the limits of an int when it is too long).
int leadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  // The prefix counts only when a hex digit follows it: "0x1F" gives 31, while a bare "0x" is read
  // as decimal and gives the 0 before the "x".
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
    base = 16;
    i += 2;
  }
  long long value = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && std::isxdigit(c))
      digit = std::tolower(c) - 'a' + 10;
    else
      break;
    value = value * base + digit;
    // Resetting to 2^31 after each digit keeps the next multiplication far inside a long long,
    // however long the text is. 2^31 is also just enough for both ends: negated it is the smallest
    // int, and left positive the clamp below cuts it to 2147483647.
    if (value > 0x7fffffffLL) value = 0x80000000LL;  // kept within reach of the limits
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, -0x7fffffffLL - 1, 0x7fffffffLL));
}

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

// The order matters: the scroll speed is settled first because the hold pieces are built with it,
// events are gathered from both sources before sorting, and `generatedMusic` is raised last. The
// song comes from `SONG`, not from the argument.
void PlayState::generateSong(const std::string&) {
  // Scroll type and speed.
  const kit::Value& settings = ClientPrefs::gameplaySettings;
  const kit::Value* type = settings.find("scrolltype");
  songSpeedType = type ? (type->isString() ? std::string(type->stringView()) : type->toString()) : "multiplicative";
  const kit::Value* speedSetting = settings.find("scrollspeed");
  const double scrollSpeed = speedSetting && speedSetting->isNumber() ? speedSetting->asNumber() : 1.0;
  // With a chart speed of 2.5 and a setting of 1.2, "multiplicative" gives 3.0 and "constant"
  // gives 1.2. Another type leaves `songSpeed` as it was.
  if (songSpeedType == "multiplicative")
    set_songSpeed((SONG ? SONG->speed : 1.0) * scrollSpeed);
  else if (songSpeedType == "constant")
    set_songSpeed(scrollSpeed);

  // Without a chart the note group still has to exist and be added. The tracks and events are left
  // untouched.
  if (!SONG) {
    kit::logMessage("There is no chart to play: the song has no notes.");
    if (!notes) notes = std::make_shared<kit::TypedGroup<Note>>();
    add(notes);
    generatedMusic = true;
    return;
  }
  const SongChart& song = *SONG;

  Conductor::changeBPM(song.bpm);
  curSong = song.song.value_or("");
  const std::string songPath = Paths::songFolderName(curSong);

  // The tracks: the voices kept as a member, the instrumental loaded ahead of the song start.
  auto& sound = kit::G::sound();
  // The sound object is made even when the song has no voices or they are missing, so `vocals` is
  // not null after this point.
  vocals = std::make_shared<kit::Sound>();
  if (song.needsVoices) {
    if (auto asset = Paths::returnSound("songs", songPath + "/Voices"))
      vocals->loadEmbedded(asset);
    else
      kit::logMessage("The voices of \"" + curSong + "\" are missing: the song plays without them.");
  }
  sound.list.add(vocals);
  {
    auto inst = std::make_shared<kit::Sound>();
    if (auto asset = Paths::returnSound("songs", songPath + "/Inst")) inst->loadEmbedded(asset);
    sound.list.add(inst);
  }

  notes = std::make_shared<kit::TypedGroup<Note>>();
  add(notes);

  // The song's events file, read first so that its events come before the chart's own.
  std::vector<EventNote> fileEvents;
  {
    const std::string file = "data/" + songPath + "/events.json";
    const std::string modFile = Paths::modFolders(file);
    const std::string assetId = Paths::getPath(file, kit::AssetType::Text);
    // Presence is tested before loading so that a song without an events file logs nothing. A file
    // that is there but unreadable is logged, and the song goes on without its events.
    const bool present =
        Paths::fileOnDisk(modFile) ||
        (!assetId.empty() && (kit::Assets::exists(assetId, kit::AssetType::Text) || Paths::fileOnDisk(assetId)));
    if (present) {
      std::string error;
      if (auto eventsFile = Song::loadFromJson("events", songPath, &error)) {
        if (eventsFile->events)
          forEachEvent(*eventsFile->events, [&](EventNote e) { fileEvents.push_back(std::move(e)); });
      } else {
        kit::logMessage("The events of \"" + curSong + "\" could not be read: " + error);
      }
    }
  }
  for (EventNote& e : fileEvents) {
    // Times are stored with the lead already taken off, so the later sort runs by trigger time: an
    // event at 5000 with a lead of 280 is stored at 4720.
    e.strumTime -= eventNoteEarlyTrigger(e);
    eventNotes.push_back(e);
    eventPushed(eventNotes.back());
  }

  // Notes and hold pieces, in chart order; each note links to the one made before it.
  lanes::ChartNotesOptions options;
  options.pieceSpeed = songSpeed;
  lanes::chartToNotes(song, options, unspawnNotes, [this](Note& head) {
    isYourTurn = head.mustPress;
    const std::string key = head.noteType.value_or("");
    if (head.noteType && !noteTypeMap.count(key)) noteTypeMap[key] = true;
  });

  // The chart's own events.
  if (song.events) {
    forEachEvent(*song.events, [&](EventNote e) {
      e.strumTime -= eventNoteEarlyTrigger(e);
      eventNotes.push_back(std::move(e));
      eventPushed(eventNotes.back());
    });
  }

  lanes::sortNotes(unspawnNotes);
  // The sort must be stable: at equal times, events from the file stay ahead of the chart's own
  // because they were pushed first.
  if (eventNotes.size() > 1)
    std::stable_sort(eventNotes.begin(), eventNotes.end(),
                     [](const EventNote& a, const EventNote& b) { return sortByTime(a, b) < 0; });

  checkEventNote();
  generatedMusic = true;
}

// Scripts are asked first, and a finite, non-zero number from Lua wins over the built-in lead. A
// returned 0 counts as no answer, so "Kill Henchmen" still gets its 280.
double PlayState::eventNoteEarlyTrigger(const EventNote& event) {
  std::vector<kit::Value> args{kit::Value(event.event)};
  callOnHScript("eventEarlyTrigger", args);
  const kit::Value lead = callOnLuas("eventEarlyTrigger", args);
  if (lead.isNumber()) {
    const double v = lead.asNumber();
    if (std::isfinite(v) && v != 0) return v;
  }
  if (event.event == "Kill Henchmen") return 280;
  return 0;
}

void PlayState::eventPushed(const EventNote& event) {
  if (event.event == "Change Character") {
    const std::string who = lowerAscii(event.value1.value_or(""));
    int role;
    // The texts "1" and "0" are aliases here, giving roles 2 and 1, so they must be caught before
    // the number is parsed. Other text is taken as the role itself: "2" gives 2, and a name
    // without leading digits, such as "bf", gives 0.
    if (who == "gf" || who == "girlfriend" || who == "1")
      role = 2;
    else if (who == "dad" || who == "opponent" || who == "0")
      role = 1;
    else
      role = leadingInteger(who);
    addCharacterToList(event.value2.value_or(""), role);
  }
  if (!eventPushedMap.count(event.event)) eventPushedMap[event.event] = true;
}

int PlayState::sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
  return lanes::sortByShit(a, b);
}

int PlayState::sortByTime(const EventNote& a, const EventNote& b) {
  if (a.strumTime < b.strumTime) return -1;
  if (a.strumTime > b.strumTime) return 1;
  return 0;
}

// Returns the speed in force afterwards, which is the old one when the value is rejected.
double PlayState::set_songSpeed(double value) {
  // A speed that is no positive number would stop the notes and make the removal delay infinite.
  if (!(std::isfinite(value) && value > 0)) return songSpeed;
  if (generatedMusic && songSpeed > 0) {
    // The ratio needs the old speed, so `songSpeed` is assigned only after the rescaling. Going
    // from 2 to 3 gives 1.5, and a hold piece with a vertical scale of 0.8 becomes 1.2. Both
    // spawned and pending notes are covered, since pending ones were already built for the old
    // speed.
    const double ratio = value / songSpeed;
    auto rescale = [ratio](Note& note) {
      if (!note.isSustainNote) return;
      const kit::Animation* anim = note.animation.curAnim();
      if (anim && endsWith(anim->name, "end")) return;  // the tail keeps its size
      note.scale.y *= ratio;
      note.updateHitbox();
    };
    if (notes)
      for (const auto& note : notes->members)
        if (note) rescale(*note);
    for (const auto& note : unspawnNotes)
      if (note) rescale(*note);
  }
  songSpeed = value;
  // The offset shrinks as the speed grows: 350 at speed 1, 140 at speed 2.5.
  noteKillOffset = 350 / value;
  return value;
}

void PlayState::generateStaticArrows(int player) {
  lanes::ReceptorOptions options;
  options.y = strumLine ? strumLine->y : 0;
  options.middleScrollOpponentAlpha = 0;
  // The receptors' intro is asked for only outside story mode.
  options.intro = !isStoryMode;
  lanes::generateStaticArrows({&strumLineNotes, &opponentStrums, &playerStrums}, player, options);
}

}  // namespace brisko
