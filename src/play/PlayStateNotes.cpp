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
      e.strumTime = row.strumTime() + ClientPrefs::noteOffset;
      e.event = row.eventName(j);
      const kit::Value& entry = row.cell(1).at(j);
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

// The note type of a chart row: its text, the built-in type its number names, none for a number
// outside the built-in list.
std::optional<std::string> rowNoteType(const ChartNoteRow& row) {
  const kit::Value& cell = row.cell(3);
  if (cell.isNumber()) {
    const double d = cell.asNumber();
    const auto& list = ChartingState::noteTypeList;
    if (!(std::isfinite(d) && d >= 0 && d < static_cast<double>(list.size()))) return std::nullopt;
  }
  return row.noteType();
}

}  // namespace

void PlayState::generateSong(const std::string&) {
  // Scroll type and speed.
  const kit::Value& settings = ClientPrefs::gameplaySettings;
  const kit::Value* type = settings.find("scrolltype");
  songSpeedType = type ? (type->isString() ? std::string(type->stringView()) : type->toString()) : "multiplicative";
  const kit::Value* speedSetting = settings.find("scrollspeed");
  const double scrollSpeed = speedSetting && speedSetting->isNumber() ? speedSetting->asNumber() : 1.0;
  if (songSpeedType == "multiplicative")
    set_songSpeed((SONG ? SONG->speed : 1.0) * scrollSpeed);
  else if (songSpeedType == "constant")
    set_songSpeed(scrollSpeed);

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
    e.strumTime -= eventNoteEarlyTrigger(e);
    eventNotes.push_back(e);
    eventPushed(eventNotes.back());
  }

  // Notes and hold pieces, in chart order; each note links to the one made before it.
  const double halfWidth = kit::G::width / 2.0;
  auto place = [&](Note& note) {
    if (note.mustPress) {
      note.x += halfWidth;
    } else if (ClientPrefs::middleScroll) {
      note.x += 310;
      if (note.noteData > 1) note.x += halfWidth + 25;
    }
  };
  const double stepCrochet = Conductor::stepCrochet;
  for (const auto& section : song.notes) {
    if (!section) continue;
    for (const ChartNoteRow& row : section->sectionNotes) {
      const double rawLane = row.cell(1).asNumber(0);
      if (!std::isfinite(rawLane) || rawLane < 0 || rawLane > 1e9) continue;  // no lane: not a note
      const double time = row.strumTime();
      if (!std::isfinite(time)) continue;
      const int lane = static_cast<int>(std::fmod(rawLane, 4.0));
      const bool side = rawLane > 3 ? !section->mustHitSection : section->mustHitSection;
      const bool gfNote = section->gfSection && rawLane < 4;

      std::shared_ptr<Note> previous = unspawnNotes.empty() ? nullptr : unspawnNotes.back();
      auto head = std::make_shared<Note>(time, lane, previous);
      head->mustPress = side;
      const double sustain = row.sustainLength();
      head->sustainLength = std::isfinite(sustain) ? sustain : 0;
      head->gfNote = gfNote;
      head->set_noteType(rowNoteType(row));
      head->scrollFactor.set(0, 0);

      const double pieces = stepCrochet > 0 ? std::floor(head->sustainLength / stepCrochet) : 0;
      unspawnNotes.push_back(head);
      isYourTurn = side;

      if (pieces >= 1) {
        // A piece sits a fraction of a step behind its step, by the speed as the chart shows it.
        double shownSpeed = std::floor(songSpeed * 100 + 0.5) / 100;
        if (!(shownSpeed > 0)) shownSpeed = songSpeed;
        const int count = static_cast<int>(std::min(pieces, 1e6));
        for (int k = 0; k <= count; ++k) {
          auto piece = std::make_shared<Note>(time + stepCrochet * k + stepCrochet / shownSpeed, lane,
                                              unspawnNotes.back(), true);
          piece->mustPress = side;
          piece->gfNote = gfNote;
          piece->set_noteType(head->noteType);
          piece->scrollFactor.set(0, 0);
          unspawnNotes.push_back(piece);
          place(*piece);
        }
      }
      place(*head);

      const std::string key = head->noteType.value_or("");
      if (head->noteType && !noteTypeMap.count(key)) noteTypeMap[key] = true;
    }
  }

  // The chart's own events.
  if (song.events) {
    forEachEvent(*song.events, [&](EventNote e) {
      e.strumTime -= eventNoteEarlyTrigger(e);
      eventNotes.push_back(std::move(e));
      eventPushed(eventNotes.back());
    });
  }

  std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                   [](const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) { return sortByShit(a, b) < 0; });
  if (eventNotes.size() > 1)
    std::stable_sort(eventNotes.begin(), eventNotes.end(),
                     [](const EventNote& a, const EventNote& b) { return sortByTime(a, b) < 0; });

  checkEventNote();
  generatedMusic = true;
}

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
  if (a->strumTime < b->strumTime) return -1;
  if (a->strumTime > b->strumTime) return 1;
  return 0;
}

int PlayState::sortByTime(const EventNote& a, const EventNote& b) {
  if (a.strumTime < b.strumTime) return -1;
  if (a.strumTime > b.strumTime) return 1;
  return 0;
}

double PlayState::set_songSpeed(double value) {
  // A speed that is no positive number would stop the notes and make the removal delay infinite.
  if (!(std::isfinite(value) && value > 0)) return songSpeed;
  if (generatedMusic && songSpeed > 0) {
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
  noteKillOffset = 350 / value;
  return value;
}

void PlayState::generateStaticArrows(int player) {
  const double rowX = ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X;
  const double rowY = strumLine ? strumLine->y : 0;
  for (int i = 0; i < 4; ++i) {
    const double targetAlpha = player < 1 && ClientPrefs::middleScroll ? 0 : 1;
    auto arrow = std::make_shared<StrumNote>(rowX, rowY, i, player);
    arrow->downScroll = ClientPrefs::downScroll;

    if (isStoryMode) {
      arrow->setAlpha(targetAlpha);
    } else {
      arrow->y -= 10;
      arrow->setAlpha(0);
      StrumNote* a = arrow.get();
      kit::TweenOptions options;
      options.ease = kit::ease::circOut;
      options.startDelay = 0.5 + 0.2 * i;
      kit::Tween::tween(
          std::shared_ptr<void>(arrow),
          {kit::TweenField{"y", [a] { return a->y; }, [a](double v) { a->y = v; }, arrow->y + 10},
           kit::TweenField{"alpha", [a] { return a->alpha(); }, [a](double v) { a->setAlpha(v); }, targetAlpha}},
          1, options);
    }

    if (player == 1) {
      if (!playerStrums) playerStrums = std::make_shared<kit::TypedGroup<StrumNote>>();
      playerStrums->add(arrow);
    } else {
      if (ClientPrefs::middleScroll) {
        arrow->x += 310;
        if (i > 1) arrow->x += kit::G::width / 2.0 + 25;
      }
      if (!opponentStrums) opponentStrums = std::make_shared<kit::TypedGroup<StrumNote>>();
      opponentStrums->add(arrow);
    }

    if (!strumLineNotes) strumLineNotes = std::make_shared<kit::TypedGroup<StrumNote>>();
    strumLineNotes->add(arrow);
    arrow->postAddedToGroup();
  }
}

}  // namespace brisko
