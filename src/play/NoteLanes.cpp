// The note lanes shared by the song play and the chart editor's test play.
#include "play/NoteLanes.h"

#include "editors/ChartingState.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Tween.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

namespace brisko::lanes {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  // The size test comes first because s.size() - n would wrap around for a string shorter than the
  // tail.
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

template <class T>
T* memberAt(const kit::TypedGroup<T>* group, long long i) {
  // The index is signed so that a negative lane is caught before the cast; a null slot in range
  // also gives null.
  if (!group || i < 0 || static_cast<unsigned long long>(i) >= group->members.size()) return nullptr;
  return group->members[static_cast<size_t>(i)].get();
}

}  // namespace

double positiveOr1(double v) { return std::isfinite(v) && v > 0 ? v : 1; }

const std::string& animName(const kit::Sprite& sprite) {
  // Static, so the returned reference outlives the call when there is no animation.
  static const std::string none;
  const kit::Animation* a = sprite.animation.curAnim();
  return a ? a->name : none;
}

double musicTimeAt(bool starting, double clockMs) {
  auto& music = kit::G::sound().music;
  if (starting || !music || !music->playing()) return Conductor::songPosition;
  // Written as a negation so that NaN falls back to the current clock too.
  if (!(clockMs > 0)) clockMs = kit::G::sound().clockNowMs();  // a made-up event without a time
  return music->playedPosition().at(clockMs);
}

double playbackTime(const std::shared_ptr<kit::Sound>& sound) {
  if (!sound) return 0;
  return sound->playedPosition().at(kit::G::ticks());
}

bool musicDrifted(double limitMs, double offsetMs) {
  auto music = kit::G::sound().music;
  return music && std::fabs(playbackTime(music) - (Conductor::songPosition - offsetMs)) > limitMs;
}

bool pressable(const Note& n, double at) {
  if (!n.exists || !n.alive || !n.mustPress || n.tooLate || n.wasGoodHit || n.isSustainNote) return false;
  const double zone = Conductor::safeZoneOffset;
  // Both ends are exclusive, and only the early side is scaled: with a zone of 160, an
  // earlyHitMult of 0.5 and a press at 1000, notes after 840 and before 1080 qualify.
  return n.strumTime > at - zone && n.strumTime < at + zone * n.earlyHitMult;
}

int keyFromEvent(const std::vector<std::vector<int>>& keysArray, int key) {
  // Turned away first, since a slot holding NONE in keysArray would otherwise match.
  if (key == kit::Key::NONE) return -1;
  for (size_t lane = 0; lane < keysArray.size(); ++lane)
    for (int bound : keysArray[lane])
      if (bound == key) return static_cast<int>(lane);
  return -1;
}

// Pass a pointer held outside notes->members: the removal closes the gap, so a reference to the
// list's own slot could name another note, or none, when destroy() runs.
void dropNote(NoteGroup* notes, const NotePtr& note) {
  if (!note) return;
  note->kill();
  if (notes) notes->remove(note, true);
  note->destroy();
}

void stretchBodyPiece(Note& piece, double speed) {
  // A piece becomes a body piece when the next one is made: stretched then by one step of
  // scrolling at song play's speed, or not at all when no song play is running.
  const double made = playScreenPort().songSpeed().value_or(1);
  if (!std::isfinite(speed) || speed <= 0 || !std::isfinite(made) || made <= 0 || speed == made) return;
  // A piece made at speed 2 and wanted for speed 3 grows by 1.5; the hitbox is then refreshed to
  // match the new scale.
  piece.scale.y *= speed / made;
  piece.updateHitbox();
}

bool inNotes(const NoteGroup* notes, const Note* note) {
  if (!notes) return false;
  for (const auto& m : notes->members)
    if (m.get() == note) return true;
  return false;
}

std::optional<std::string> rowNoteType(const ChartNoteRow& row) {
  const kit::Value& cell = row.cell(3);
  // Only a numeric cell is range checked; other cells go straight to noteType(). With five
  // built-in types, 4 passes and 5 gives no type.
  if (cell.isNumber()) {
    const double d = cell.asNumber();
    const auto& list = ChartingState::noteTypeList;
    if (!(std::isfinite(d) && d >= 0 && d < static_cast<double>(list.size()))) return std::nullopt;
  }
  return row.noteType();
}

double shownSpeed(double speed) {
  const double shown = std::floor(speed * 100 + 0.5) / 100;
  // 1.237 shows as 1.24, but 0.004 would round to 0 and is returned unchanged, which keeps a
  // positive speed usable as a divisor in chartToNotes.
  return shown > 0 ? shown : speed;
}

void placeNote(Note& note) {
  const double halfWidth = kit::G::width / 2.0;
  if (note.mustPress) {
    note.x += halfWidth;
  } else if (ClientPrefs::middleScroll) {
    // These shifts match the opponent's receptors in generateStaticArrows and have to change with
    // them: at a screen width of 1280, lanes 0 and 1 move by 310, lanes 2 and 3 by 975.
    note.x += 310;
    if (note.noteData > 1) note.x += halfWidth + 25;
  }
}

int sortByShit(const NotePtr& a, const NotePtr& b) {
  if (a->strumTime < b->strumTime) return -1;
  if (a->strumTime > b->strumTime) return 1;
  return 0;
}

void sortNotes(std::vector<NotePtr>& pending) {
  // Stable, so notes with equal times keep their chart order.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const NotePtr& a, const NotePtr& b) { return sortByShit(a, b) < 0; });
}

void spawnDue(NoteGroup& notes, std::vector<NotePtr>& pending, double window, double speed) {
  if (pending.empty() || !pending.front()) return;
  // Slow notes need longer to cross the screen: at speed 0.5 a window of 2000 ms becomes 4000.
  // Speeds of 1 and above leave it as it is.
  const double horizon = speed < 1 ? window / speed : window;
  size_t due = 0;
  // The walk stops at the first note that is not due, so pending has to be sorted by time; a null
  // entry stops it as well.
  while (due < pending.size() && pending[due] && pending[due]->strumTime - Conductor::songPosition < horizon) {
    notes.insert(0, pending[due]);
    ++due;
  }
  if (due > 0) pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(due));
}

void generateStaticArrows(const ReceptorRows& rows, int player, const ReceptorOptions& options) {
  const double rowX = ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X;
  for (int i = 0; i < 4; ++i) {
    const double targetAlpha = player < 1 && ClientPrefs::middleScroll ? options.middleScrollOpponentAlpha : 1;
    auto arrow = std::make_shared<StrumNote>(rowX, options.y, i, player);
    arrow->downScroll = ClientPrefs::downScroll;

    if (!options.intro) {
      arrow->setAlpha(targetAlpha);
    } else {
      // Raised before the tween is built, so the target arrow->y + 10 below is the resting place.
      // The lanes start after 0.5, 0.7, 0.9 and 1.1 seconds.
      arrow->y -= 10;
      arrow->setAlpha(0);
      // The closures hold a raw pointer and so do not extend the receptor's life themselves.
      StrumNote* a = arrow.get();
      kit::TweenOptions tween;
      tween.ease = kit::ease::circOut;
      tween.startDelay = 0.5 + 0.2 * i;
      kit::Tween::tween(
          std::shared_ptr<void>(arrow),
          {kit::TweenField{"y", [a] { return a->y; }, [a](double v) { a->y = v; }, arrow->y + 10},
           kit::TweenField{"alpha", [a] { return a->alpha(); }, [a](double v) { a->setAlpha(v); }, targetAlpha}},
          1, tween);
    }

    if (player == 1) {
      // The rows point at the caller's own shared_ptrs, so a group made here on first use is the
      // caller's too, and later calls add to it.
      if (!*rows.playerStrums) *rows.playerStrums = std::make_shared<StrumGroup>();
      (*rows.playerStrums)->add(arrow);
    } else {
      if (ClientPrefs::middleScroll) {
        arrow->x += 310;
        if (i > 1) arrow->x += kit::G::width / 2.0 + 25;
      }
      if (!*rows.opponentStrums) *rows.opponentStrums = std::make_shared<StrumGroup>();
      (*rows.opponentStrums)->add(arrow);
    }

    if (!*rows.strumLineNotes) *rows.strumLineNotes = std::make_shared<StrumGroup>();
    (*rows.strumLineNotes)->add(arrow);
    // Runs last, once the receptor is placed and belongs to both its side's row and
    // strumLineNotes.
    arrow->postAddedToGroup();
  }
}

StrumNote* receptorOf(const Note& n, const StrumGroup* playerStrums, const StrumGroup* opponentStrums) {
  return memberAt(n.mustPress ? playerStrums : opponentStrums, n.noteData);
}

void followReceptor(Note& n, const StrumNote& strum, double songPos, double speed, double beatMs, double bpm) {
  const double laneWidth = Note::swagWidth();
  // A note 1000 ms ahead at speed 2 and note scale 1 gets 900 for up-scroll and -900 for
  // down-scroll. With a direction of 90 degrees that lies wholly along y, below or above the
  // receptor.
  const double distance = (strum.downScroll ? 0.45 : -0.45) * (songPos - n.strumTime) * speed * ClientPrefs::noteScale;
  n.distance = distance;
  const double dir = strum.direction * kPi / 180;
  if (n.copyAngle) n.angle = strum.direction - 90 + strum.angle + n.offsetAngle;
  if (n.copyAlpha) n.setAlpha(strum.alpha() * n.multAlpha);
  if (n.copyX) n.x = strum.x + n.offsetX + std::cos(dir) * distance;
  if (n.copyY) {
    n.y = strum.y + n.offsetY + std::sin(dir) * distance;
    if (strum.downScroll && n.isSustainNote) {
      // A down-scroll hold hangs from its note: its pieces are moved up to meet it.
      if (endsWith(animName(n), "end")) {
        // Tail piece only. At speed 1 with a beat of 400 ms this adds 15.75 and the next line
        // takes off about 15.33; the terms in speed - 1 vanish.
        n.y += 10.5 * (beatMs / 400) * 1.5 * speed + 46 * (speed - 1);
        n.y -= 46 * (1 - beatMs / 600) * speed;
        if (PlayState::isPixelStage)
          n.y += 8 + (6 - n.originalHeightForCalcs) * PlayState::daPixelZoom;
        else
          n.y -= 19;
      }
      // Applies to body and tail pieces alike; at speed 1 it adds just half a lane width.
      n.y += laneWidth / 2 - 60.5 * (speed - 1);
      n.y += 27.5 * (bpm / 100 - 1) * (speed - 1);
    }
  }
}

void clipAtReceptor(Note& n, const StrumNote& strum) {
  if (!strum.sustainReduce || !n.isSustainNote) return;
  // A player's piece is cut once hit, or when the piece before it was hit and this one is not yet
  // in reach. prevNote has to be set for a player piece that was not hit.
  const bool held = n.mustPress ? (n.wasGoodHit || (n.prevNote->wasGoodHit && !n.canBeHit))
                                : !n.ignoreNote;
  if (!held) return;
  const double center = strum.y + n.offsetY + Note::swagWidth() / 2;
  // Both scales are divisors below.
  if (n.scale.y == 0 || n.scale.x == 0) return;
  if (strum.downScroll) {
    if (n.y - n.offset.y * n.scale.y + n.height >= center) {
      kit::Rect clip(0, 0, n.frameWidth, n.frameHeight);
      // The clip is in unscaled frame pixels: with the centre at 300, y at 260 and a scale of 2,
      // the height is 20, and the last 20 rows of the frame stay visible.
      clip.height = (center - n.y) / n.scale.y;
      clip.y = n.frameHeight - clip.height;
      n.setClipRect(clip);
    }
  } else if (n.y + n.offset.y * n.scale.y <= center) {
    kit::Rect clip(0, 0, n.width / n.scale.x, n.height / n.scale.y);
    // The same numbers here skip the first 20 rows and keep the rest, so the part above the centre
    // disappears.
    clip.y = (center - n.y) / n.scale.y;
    clip.height -= clip.y;
    n.setClipRect(clip);
  }
}

void StrumPlayAnim(StrumGroup* group, int id, double time) {
  StrumNote* strum = memberAt(group, id);
  if (!strum) return;
  strum->playAnim("confirm", true);
  strum->resetAnim = time;
}

void spawnNoteSplash(kit::TypedGroup<NoteSplash>* splashes, double x, double y, int data, const NotePtr& note) {
  if (!splashes) return;
  std::optional<std::string> skin = "noteSplashes";
  const auto& song = PlayState::SONG;
  if (song && song->splashSkin && !song->splashSkin->empty()) skin = *song->splashSkin;

  double hue = 0, sat = 0, brt = 0;
  // The double remainder keeps negative directions in range: -1 becomes 3.
  const int dir = ((data % 4) + 4) % 4;
  if (static_cast<size_t>(dir) < ClientPrefs::arrowHSV.size()) {
    const auto& hsv = ClientPrefs::arrowHSV[static_cast<size_t>(dir)];
    // Settings become fractions: a hue of 90 gives 0.25, a saturation of 50 gives 0.5. Entries
    // absent from a short row count as 0.
    hue = (hsv.size() > 0 ? hsv[0] : 0) / 360.0;
    sat = (hsv.size() > 1 ? hsv[1] : 0) / 100.0;
    brt = (hsv.size() > 2 ? hsv[2] : 0) / 100.0;
  }
  kit::Color color = 0xFFFFFFFF;
  if (note) {
    // A note's own look replaces the song's skin and the lane's colour settings altogether,
    // whatever it holds.
    skin = note->noteSplashTexture;
    hue = note->noteSplashHue;
    sat = note->noteSplashSat;
    brt = note->noteSplashBrt;
    color = note->color();
  }

  // The lambda serves only when a new splash is needed; a reused one still has its old look, so
  // setup and colour are applied either way.
  auto splash = splashes->recycle([x, y, data] { return std::make_shared<NoteSplash>(x, y, data); });
  if (!splash) return;
  splash->setupNoteSplash(x, y, data, skin, hue, sat, brt);
  splash->setColor(color);
  splashes->add(splash);
}

void spawnNoteSplashOnNote(kit::TypedGroup<NoteSplash>* splashes, const StrumGroup* playerStrums, const NotePtr& note) {
  if (!ClientPrefs::noteSplashes || !note) return;
  // A lane without a player receptor shows no splash.
  if (StrumNote* strum = memberAt(playerStrums, note->noteData))
    spawnNoteSplash(splashes, strum->x, strum->y, note->noteData, note);
}

}  // namespace brisko::lanes
