// The chart editor's test play: set-up, presses and judging, the frame and the way back.
#include "editors/EditorPlayState.h"

#include <algorithm>
#include <cmath>

#include "core/Conductor.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "editors/ChartingState.h"
#include "editors/EditorLua.h"
#include "kit/ColorUtil.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Mouse.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "play/NoteLanes.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

// An owning pointer: create() sets it, and while it is set the state stays alive, so destroy() has
// to clear it.
std::shared_ptr<EditorPlayState> EditorPlayState::instance;

namespace {

// Notes are spawned this far (ms) ahead of their time; further for slow scrolling.
constexpr double kSpawnWindow = 1500;
// Hits and the combo counted up to this.
constexpr int kMaxCombo = 9999;
// Receptor alpha of the opponent under middle scroll.
constexpr double kMiddleScrollOpponentAlpha = 0.35;
// How long a note-type script runs (s).
constexpr double kScriptLife = 0.1;
constexpr const char* kHurtNote = "Hurt Note";
constexpr int kEscape = 27;
// Listed in lane order, 0 to 3. keysArray is filled in the same order, so an index there is a
// lane.
constexpr const char* kBindings[4] = {"note_left", "note_down", "note_up", "note_right"};

bool endsWith(const std::string& s, const char* tail) {
  // The length is compared first, since the unsigned subtraction would wrap for a text shorter
  // than the tail.
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// update() divides by this value, so it goes through positiveOr1; without a chart it starts from
// 1.
double chartBpm() {
  const auto& song = PlayState::SONG;
  return lanes::positiveOr1(song ? song->bpm : 1);
}

std::string songName() {
  const auto& song = PlayState::SONG;
  return song && song->song ? *song->song : std::string();
}

// A note type that names a plain file: no folders, nothing that leaves custom_notetypes/.
bool plainTypeName(const std::string& type) {
  return !type.empty() && type.size() <= 200 && Paths::isPlainSegment(type) && type.find('/') == std::string::npos;
}

}  // namespace

EditorPlayState::EditorPlayState(double start) {
  startPos = start;
  Conductor::songPosition = startPos - startOffset;
  startOffset = Conductor::crochet;
  // The lead-in lasts one crochet, in milliseconds. update() counts this down and starts the song
  // once it falls below zero.
  timerToStart = startOffset;
}

EditorPlayState::~EditorPlayState() = default;

// The single source of the scroll speed: generateSong cuts the sustain pieces with it and update()
// moves the notes with it, so piece lengths and movement agree.
double EditorPlayState::chartSpeed() {
  const auto& song = PlayState::SONG;
  return lanes::shownSpeed(lanes::positiveOr1(song ? song->speed : 1));
}

// ---------------------------------------------------------------------------------------------------
// Set-up

void EditorPlayState::create() {
  // Needs a shared_ptr to own this object already, so it belongs here and could not be done in the
  // constructor.
  instance = std::static_pointer_cast<EditorPlayState>(shared_from_this());
  auto& random = kit::G::random();

  // The backdrop, in a colour of its own each time.
  auto bg = std::make_shared<kit::Sprite>();
  if (auto graphic = Paths::returnGraphic("menuDesat")) bg->loadGraphic(graphic);
  bg->scrollFactor.set(0, 0);
  const double hue = random.intRange(0, 359);
  const double saturation = random.floatRange(0, 0.8);
  const double brightness = random.floatRange(0.3, 1);
  bg->setColor(kit::colors::fromHSB(hue, saturation, brightness, 1));
  add(bg);

  keysArray.clear();
  // Adds a list for each lane even when the binding is missing or is no list, so keysArray keeps
  // four entries and its indices stay lanes.
  for (const char* binding : kBindings) {
    std::vector<int> codes;
    const kit::Value list = ClientPrefs::keyBinds.get(binding);
    if (list.isArray())
      for (size_t i = 0; i < list.size(); ++i)
        if (list.at(i).isNumber()) codes.push_back(static_cast<int>(list.at(i).asNumber()));
    keysArray.push_back(std::move(codes));
  }

  // Only a marker: it is not added to the state, its y sets the height of the receptors, and
  // destroy() frees it separately.
  strumLine = std::make_shared<kit::Sprite>(ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X,
                                            50);
  strumLine->makeGraphic(kit::G::width, 10);
  // Has to come before generateStaticArrows, which reads this y. On a screen 720 high it becomes
  // 570.
  if (ClientPrefs::downScroll) strumLine->y = kit::G::height - 150;
  strumLine->scrollFactor.set(0, 0);

  comboGroup = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  // The order of these add calls fixes the order of members: combo group, receptors, splashes,
  // then the notes added by generateSong. popUpScore looks up the receptors' place in that list to
  // insert its digits.
  add(comboGroup);
  strumLineNotes = std::make_shared<kit::TypedGroup<StrumNote>>();
  opponentStrums = std::make_shared<kit::TypedGroup<StrumNote>>();
  playerStrums = std::make_shared<kit::TypedGroup<StrumNote>>();
  add(strumLineNotes);
  // Side 0 goes first because updateNote reaches the opponent's receptors through strumLineNotes
  // with an index of 0 to 3.
  generateStaticArrows(0);
  generateStaticArrows(1);

  grpNoteSplashes = std::make_shared<kit::TypedGroup<NoteSplash>>();
  add(grpNoteSplashes);
  // Gives the group a first member before any hit; alpha 0 keeps it unseen.
  auto primer = std::make_shared<NoteSplash>(100, 100, 0);
  grpNoteSplashes->add(primer);
  primer->setAlpha(0);

  // Created even for a song without voices, so the volume, pause and play calls elsewhere need no
  // test for an absent file.
  vocals = std::make_shared<kit::Sound>();
  if (PlayState::SONG && PlayState::SONG->needsVoices)
    if (auto asset = Paths::returnSound("songs", Paths::songFolderName(songName()) + "/Voices"))
      vocals->loadEmbedded(asset);
  kit::G::sound().list.add(vocals);

  // Must follow the creation of vocals, which it pauses, and precede the script loop, which reads
  // the note types it collects.
  generateSong(songName());

  // One runner per note type whose script is in the mods folders, for a tenth of a second.
  for (const auto& [type, seen] : noteTypeMap) {
    (void)seen;
    if (!plainTypeName(type)) continue;
    const std::string file = Paths::modFolders("custom_notetypes/" + type + ".lua");
    if (!Paths::fileOnDisk(file)) continue;
    auto lua = std::make_shared<EditorLua>(file);
    luas_.push_back(lua);
    // The timer holds weak references, so it keeps neither the runner nor this state alive. If
    // either is gone when it fires, the part that needs it is skipped.
    std::weak_ptr<EditorLua> weak = lua;
    std::weak_ptr<kit::Basic> self = weak_from_this();
    luaTimers_.push_back(kit::Timer::after(kScriptLife, [weak, self](kit::Timer&) {
      auto runner = weak.lock();
      if (!runner) return;
      runner->stop();
      if (auto s = self.lock()) {
        auto& list = static_cast<EditorPlayState&>(*s).luas_;
        std::erase(list, runner);
      }
    }));
  }
  // The map only gathered the types for the loop above; it is empty during play.
  noteTypeMap.clear();

  const std::string font = Paths::fontPath("vcr.ttf");
  auto makeText = [&](double x, double y, double width, const std::string& text, int size, kit::TextAlign align,
                      double border) {
    auto t = std::make_shared<kit::Text>(x, y, width, text, size);
    t->setFormat(font, size, kit::colors::WHITE, align);
    t->setBorderStyle(kit::BorderStyle::Outline, kit::colors::BLACK, border);
    t->scrollFactor.set(0, 0);
    add(t);
    return t;
  };
  scoreTxt = makeText(0, kit::G::height - 50, kit::G::width, "Hits: 0 | Misses: 0", 20, kit::TextAlign::Center, 1.25);
  scoreTxt->visible = !ClientPrefs::hideHud;
  beatTxt = makeText(10, 610, kit::G::width, "Beat: 0", 20, kit::TextAlign::Center, 1.25);
  stepTxt = makeText(10, 640, kit::G::width, "Step: 0", 20, kit::TextAlign::Center, 1.25);
  makeText(10, kit::G::height - 24, 0, "Press ESC to Go Back to Chart Editor", 16, kit::TextAlign::Left, 2);

  kit::G::mouse().visible = false;

  // With a controller no listeners are registered, since keyShit() makes up the key events itself.
  // Having both could judge one press twice.
  if (!ClientPrefs::controllerMode) {
    auto& keys = kit::Keyboard::instance();
    std::weak_ptr<kit::Basic> self = weak_from_this();
    keyDownListener_ = keys.addKeyDownListener([self](const kit::KeyEvent& e) {
      if (auto s = self.lock()) static_cast<EditorPlayState&>(*s).onKeyPress(e);
    });
    // Like the press listener, this holds the state weakly and does nothing once the state is
    // gone. destroy() removes both by their ids.
    keyUpListener_ = keys.addKeyUpListener([self](const kit::KeyEvent& e) {
      if (auto s = self.lock()) static_cast<EditorPlayState&>(*s).onKeyRelease(e);
    });
  }

  MusicBeatState::create();
}

void EditorPlayState::generateSong(const std::string&) {
  auto& front = kit::G::sound();
  auto inst = Paths::returnSound("songs", Paths::songFolderName(songName()) + "/Inst");
  // Started silent and paused at once, so the music exists during the lead-in. startSong() seeks,
  // plays and raises the volume.
  front.playMusic(inst, 0, false);
  if (front.music) {
    front.music->pause();
    // The music belongs to the global sound front and can outlive this state, so its callback must
    // not own the state.
    std::weak_ptr<kit::Basic> self = weak_from_this();
    front.music->onComplete = [self] {
      if (auto s = self.lock()) static_cast<EditorPlayState&>(*s).endSong();
    };
  }
  vocals->pause();
  vocals->setVolume(0);

  // The conductor's tempo comes from the chart, through the same fallback as the note movement.
  Conductor::changeBPM(chartBpm());

  notes = std::make_shared<kit::TypedGroup<Note>>();
  add(notes);

  if (PlayState::SONG) {
    lanes::ChartNotesOptions options;
    options.firstTime = startPos;
    options.pieceSpeed = chartSpeed();
    options.bodySpeed = chartSpeed();  // the pieces cover the steps at the speed they scroll by here
    options.gfNotes = false;
    // The callback sees the notes while they are built and records each type once. The map serves
    // as a set: its keys are read by create(), its values are not.
    lanes::chartToNotes(*PlayState::SONG, options, unspawnNotes, [this](Note& head) {
      if (head.noteType && !noteTypeMap.count(*head.noteType)) noteTypeMap[*head.noteType] = true;
    });
  }
  lanes::sortNotes(unspawnNotes);
  // From here on presses are judged and notes move; both test this flag.
  generatedMusic = true;
}

void EditorPlayState::generateStaticArrows(int player) {
  lanes::ReceptorOptions options;
  // The receptors take their height from the strum line, or 0 when there is none yet.
  options.y = strumLine ? strumLine->y : 0;
  options.middleScrollOpponentAlpha = kMiddleScrollOpponentAlpha;
  options.intro = false;
  lanes::generateStaticArrows({&strumLineNotes, &opponentStrums, &playerStrums}, player, options);
}

int EditorPlayState::sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) {
  return lanes::sortByShit(a, b);
}

void EditorPlayState::sayGo() {
  auto go = std::make_shared<kit::Sprite>();
  if (auto graphic = Paths::returnGraphic("go")) go->loadGraphic(graphic);
  go->scrollFactor.set(0, 0);
  go->updateHitbox();
  go->screenCenter();
  go->antialiasing = ClientPrefs::globalAntialiasing;
  add(go);
  // Comes after centring, so the image stands 100 pixels below the middle.
  go->y += 100;
  kit::TweenOptions options;
  options.ease = kit::ease::cubeInOut;
  // The tween already owns the sprite, so its callback holds it weakly to avoid a cycle of owners.
  // The captured `this` stays valid because destroy() cancels the tweens.
  std::weak_ptr<kit::Sprite> weak = go;
  options.onComplete = [this, weak](kit::Tween&) {
    if (auto s = weak.lock()) {
      remove(s, true);
      s->destroy();
    }
  };
  kit::Sprite* raw = go.get();
  tweens_.push_back(kit::Tween::tween(
      std::shared_ptr<void>(go),
      {kit::TweenField{"alpha", [raw] { return raw->alpha(); }, [raw](double v) { raw->setAlpha(v); }, 0}},
      Conductor::crochet / 1000, options));
  if (auto sound = Paths::sound("introGo")) kit::G::sound().play(sound, 0.6);
}

void EditorPlayState::startSong() {
  // Cleared first: from the next frame update() advances the clock by elapsed time and no longer
  // counts the lead-in down.
  startingSong = false;
  auto& music = kit::G::sound().music;
  if (music) {
    // Music and vocals go to the same start position, so they begin together.
    music->setTime(startPos);
    music->play();
    music->setVolume(1);
  }
  vocals->setVolume(1);
  vocals->setTime(startPos);
  vocals->play();
}

// ---------------------------------------------------------------------------------------------------
// Presses and judging

int EditorPlayState::getKeyFromEvent(int key) { return lanes::keyFromEvent(keysArray, key); }

// Judges a press at the time of its key event, not at the frame's time. Keys bound to no lane are
// ignored, as are presses after the way back has begun.
void EditorPlayState::onKeyPress(const kit::KeyEvent& event) {
  const int key = getKeyFromEvent(event.keyCode);
  if (key < 0 || left_) return;
  // Drops events for a key that was not newly pressed, such as repeats of a held key. Made-up
  // controller events skip the test because no real key is down.
  if (!ClientPrefs::controllerMode && !kit::Keyboard::instance().justPressed(event.keyCode)) return;

  if (generatedMusic) {
    const double lastTime = Conductor::songPosition;
    const double at = lanes::musicTimeAt(startingSong, event.timeMs);
    // The shared clock is moved for the judging because popUpScore measures against it. With a
    // note at 1010, a frame at 1000 and a press at 1012, the distance is 2 and not 10. The frame's
    // time is put back afterwards, so the song does not jump.
    Conductor::songPosition = at;
    const lanes::PressOutcome press =
        lanes::judgePress(notes.get(), key, at, [this](const std::shared_ptr<Note>& note) { goodNoteHit(note); });
    // With ghost tapping off, a press that hits nothing counts as a miss.
    if (!press.hitAny && !ClientPrefs::ghostTapping) noteMiss(key);
    Conductor::songPosition = lastTime;
  }

  if (playerStrums && static_cast<size_t>(key) < playerStrums->members.size()) {
    StrumNote* strum = playerStrums->members[static_cast<size_t>(key)].get();
    // Comes after the judging: a hit has just started "confirm" on this receptor, and "pressed"
    // must not replace it.
    if (strum && lanes::animName(*strum) != "confirm") {
      strum->playAnim("pressed");
      strum->resetAnim = 0;
    }
  }
}

void EditorPlayState::onKeyRelease(const kit::KeyEvent& event) {
  const int key = getKeyFromEvent(event.keyCode);
  if (key < 0 || !playerStrums || static_cast<size_t>(key) >= playerStrums->members.size()) return;
  if (StrumNote* strum = playerStrums->members[static_cast<size_t>(key)].get()) {
    // A release returns the receptor to rest whatever it was playing, a "confirm" included.
    strum->playAnim("static");
    strum->resetAnim = 0;
  }
}

// Handles presses, then held sustain pieces, then releases. With a keyboard, presses and releases
// arrive through the listeners and only the held pieces are done here.
void EditorPlayState::keyShit() {
  Controls& c = controls();
  const bool held[4] = {c.NOTE_LEFT(), c.NOTE_DOWN(), c.NOTE_UP(), c.NOTE_RIGHT()};
  auto madeUp = [this](int lane) {
    kit::KeyEvent e;
    const auto& keys = keysArray[static_cast<size_t>(lane)];
    // The lane's first bound key stands for the button, so onKeyPress can look up the lane as for
    // a real key. A lane without keys sends 0.
    e.keyCode = keys.empty() ? 0 : keys.front();
    e.timeMs = kit::G::ticks();
    return e;
  };
  // madeUp indexes keysArray by lane without a test, so all four lists must be there first.
  const bool controller = ClientPrefs::controllerMode && keysArray.size() >= 4;
  if (controller) {
    const bool justPressed[4] = {c.NOTE_LEFT_P(), c.NOTE_DOWN_P(), c.NOTE_UP_P(), c.NOTE_RIGHT_P()};
    for (int lane = 0; lane < 4; ++lane)
      if (justPressed[lane]) onKeyPress(madeUp(lane));
  }
  if (generatedMusic)
    lanes::hitHeldPieces(notes.get(), held, [this](const std::shared_ptr<Note>& note) { goodNoteHit(note); });
  if (controller) {
    const bool justReleased[4] = {c.NOTE_LEFT_R(), c.NOTE_DOWN_R(), c.NOTE_UP_R(), c.NOTE_RIGHT_R()};
    for (int lane = 0; lane < 4; ++lane)
      if (justReleased[lane]) onKeyRelease(madeUp(lane));
  }
}

void EditorPlayState::goodNoteHit(const std::shared_ptr<Note>& note) {
  // A note counts once. Sustain pieces stay in the group after a hit and can be offered again on
  // later frames.
  if (!note || note->wasGoodHit) return;
  Note& n = *note;
  // A hurt note returns before the score, the hit count and the "confirm" animation, which it must
  // not trigger.
  if (n.noteType && *n.noteType == kHurtNote) {
    noteMiss(n.noteData);
    --songMisses;  // the combo and the voices go, no miss is counted
    if (!n.isSustainNote && !n.noteSplashDisabled) spawnNoteSplashOnNote(note);
    n.wasGoodHit = true;
    vocals->setVolume(0);
    if (!n.isSustainNote) lanes::dropNote(notes.get(), note);
    return;
  }
  if (!n.isSustainNote) {
    // Runs before the combo rises, so the digits show the streak before this hit: the first hit
    // shows 000 and the eleventh 010.
    popUpScore(note);
    // The cap keeps the combo within the four digits popUpScore can split.
    combo = std::min(combo + 1, kMaxCombo);
    ++songHits;
  }
  if (playerStrums)
    for (const auto& strum : playerStrums->members)
      if (strum && strum->ID == std::abs(n.noteData)) strum->playAnim("confirm", true);
  n.wasGoodHit = true;
  vocals->setVolume(1);
  // A head leaves at once. A sustain piece stays, so that it goes on scrolling and being clipped
  // until it is off screen.
  if (!n.isSustainNote) lanes::dropNote(notes.get(), note);
}

// The lane is not used: a miss in any lane has the same effect. The vocals stay silent until
// something raises them again, such as the next hit.
void EditorPlayState::noteMiss(int) {
  ++songMisses;
  combo = 0;
  auto& random = kit::G::random();
  const int which = random.intRange(1, 3);
  const double volume = random.floatRange(0.1, 0.2);
  if (auto miss = Paths::sound("missnote" + std::to_string(which))) kit::G::sound().play(miss, volume);
  vocals->setVolume(0);
}

std::shared_ptr<kit::Sprite> EditorPlayState::popUpSprite(const std::string& image) {
  auto sprite = std::make_shared<kit::Sprite>();
  if (auto graphic = Paths::returnGraphic(image)) sprite->loadGraphic(graphic);
  // Centred at the image's natural size. The callers shift and scale it afterwards, so their
  // offsets count from this place.
  sprite->screenCenter();
  sprite->visible = !ClientPrefs::hideHud;
  return sprite;
}

void EditorPlayState::fadeOut(const std::shared_ptr<kit::Sprite>& sprite, double delay, std::function<void()> done) {
  kit::TweenOptions options;
  options.startDelay = delay;
  if (done) options.onComplete = [done = std::move(done)](kit::Tween&) { done(); };
  // The raw pointer is good for as long as the tween lives, because the tween is given shared
  // ownership of the sprite just below.
  kit::Sprite* raw = sprite.get();
  tweens_.push_back(kit::Tween::tween(
      std::shared_ptr<void>(sprite),
      {kit::TweenField{"alpha", [raw] { return raw->alpha(); }, [raw](double v) { raw->setAlpha(v); }, 0}}, 0.2,
      std::move(options)));
  // Finished fades are let go; the list stays as long as the pop-ups on screen.
  std::erase_if(tweens_, [](const std::shared_ptr<kit::Tween>& t) { return !t || t->finished; });
}

void EditorPlayState::popUpScore(const std::shared_ptr<Note>& note) {
  if (!note) return;
  // The distance ignores early or late. For a note at 1000, a press at 1050 and an offset of 10 it
  // is |1000 - 1050 + 10| = 40.
  const double noteDiff = std::fabs(note->strumTime - Conductor::songPosition + ClientPrefs::ratingOffset);
  vocals->setVolume(1);

  // With a zone of 160, more than 120 is the lowest rating, more than 80 "bad", more than 40
  // "good", and the rest "sick". The tests are strict, so exactly 40 is still "sick". The word is
  // also the image's name.
  const double zone = Conductor::safeZoneOffset;
  std::string rating = "sick";
  if (noteDiff > zone * 0.75)
    rating = "shit";
  else if (noteDiff > zone * 0.5)
    rating = "bad";
  else if (noteDiff > zone * 0.25)
    rating = "good";
  lastRating_ = rating;
  if (rating == "sick" && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);

  const bool pixel = PlayState::isPixelStage;
  const std::string prefix = pixel ? "pixelUI/" : "", suffix = pixel ? "-pixel" : "";
  // Entries 0 and 1 move the rating and the combo sprite, 2 and 3 the digits. A list too short
  // counts as 0 there. The vertical entry is subtracted, so a positive value moves upwards.
  auto offset = [](size_t i) {
    const auto& offsets = ClientPrefs::comboOffset;
    return i < offsets.size() ? static_cast<double>(offsets[i]) : 0.0;
  };
  auto& random = kit::G::random();

  // The reference point, as a text of the combo (never on screen).
  auto reference = std::make_shared<kit::Text>(COMBO_X, COMBO_Y, 0, std::to_string(combo), 32);

  auto ratingSprite = popUpSprite(prefix + rating + suffix);
  ratingSprite->x = reference->x - 40;
  ratingSprite->y -= 60;
  // Thrown upwards by a negative velocity, then pulled down by the acceleration; the random parts
  // vary the arc from hit to hit.
  ratingSprite->acceleration.y = 550;
  ratingSprite->velocity.y -= random.intRange(140, 175);
  ratingSprite->velocity.x -= random.intRange(0, 10);
  ratingSprite->x += offset(0);
  ratingSprite->y -= offset(1);
  comboGroup->add(ratingSprite);

  auto comboSprite = popUpSprite(prefix + "combo" + suffix);
  comboSprite->x = reference->x;
  comboSprite->acceleration.y = 600;
  comboSprite->velocity.y -= 150;
  comboSprite->x += offset(0);
  comboSprite->y -= offset(1);
  comboSprite->velocity.x += random.intRange(1, 10);

  for (kit::Sprite* s : {ratingSprite.get(), comboSprite.get()}) {
    if (pixel) {
      s->setGraphicSize(static_cast<int>(s->width * PlayState::daPixelZoom * 0.85));
    } else {
      // The size follows the image's width: one 100 wide is drawn 70 wide. The hitbox is refreshed
      // afterwards to match.
      s->setGraphicSize(static_cast<int>(s->width * 0.7));
      s->antialiasing = ClientPrefs::globalAntialiasing;
    }
    s->updateHitbox();
  }

  std::vector<int> digits;
  // At least three digits: 57 gives 0, 5, 7 and 1234 gives 1, 2, 3, 4. The thousands appear only
  // from 1000 on.
  if (combo >= 1000) digits.push_back(combo / 1000 % 10);
  digits.push_back(combo / 100 % 10);
  digits.push_back(combo / 10 % 10);
  digits.push_back(combo % 10);
  // A combo of 1 to 9 shows no digits, while 0 shows three zeros.
  const bool showDigits = combo >= 10 || combo == 0;
  std::string digitText;
  // Finds where the receptors stand in the member list, so the digits go in just before them. Each
  // insertion moves the receptors one place on and the index grows with them, which also keeps the
  // digits in order. At -1 they are appended.
  int strumIndex = -1;
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].get() == strumLineNotes.get()) strumIndex = static_cast<int>(i);
  for (size_t j = 0; j < digits.size(); ++j) {
    digitText += static_cast<char>('0' + digits[j]);
    if (!showDigits) continue;
    auto num = popUpSprite(prefix + "num" + std::to_string(digits[j]) + suffix);
    // Digits stand 43 pixels apart, starting 90 left of the reference: at -90, -47, -4 and, for a
    // fourth, 39.
    num->x = reference->x + 43.0 * static_cast<double>(j) - 90;
    num->y += 80;
    num->x += offset(2);
    num->y -= offset(3);
    if (pixel) {
      num->setGraphicSize(static_cast<int>(num->width * PlayState::daPixelZoom));
    } else {
      num->antialiasing = ClientPrefs::globalAntialiasing;
      num->setGraphicSize(static_cast<int>(num->width * 0.5));
    }
    num->updateHitbox();
    num->acceleration.y = random.intRange(200, 300);
    num->velocity.y -= random.intRange(140, 160);
    num->velocity.x = random.floatRange(-5, 5);
    if (strumIndex >= 0)
      insert(strumIndex++, num);
    else
      add(num);
    std::weak_ptr<kit::Sprite> weak = num;
    // The crochet is in milliseconds and the delay in seconds, so 0.002 means two beats: at 500 ms
    // the digits wait 1 second before fading. The rating and the combo sprite use 0.001, one beat.
    fadeOut(num, Conductor::crochet * 0.002, [this, weak] {
      if (auto s = weak.lock()) {
        remove(s, true);
        s->destroy();
      }
    });
  }
  lastDigits_ = showDigits ? digitText : std::string();
  reference->setText(digitText);

  // The rating and the combo fade; the combo sprite and the reference go with the rating.
  std::weak_ptr<kit::Sprite> weakRating = ratingSprite;
  std::weak_ptr<kit::Sprite> weakCombo = comboSprite;
  fadeOut(ratingSprite, Conductor::crochet * 0.001);
  // The combo sprite joins no group, so this list holds it and lets destroy() free it if its fade
  // is cut short.
  unaddedSprites_.push_back(comboSprite);
  // This one callback cleans up all three objects. It owns the reference text, which nothing else
  // keeps, but holds the two sprites weakly because their owners are elsewhere.
  fadeOut(comboSprite, Conductor::crochet * 0.001, [this, reference, weakRating, weakCombo] {
    reference->destroy();
    if (auto c = weakCombo.lock()) {
      c->destroy();
      std::erase(unaddedSprites_, c);
    }
    if (auto r = weakRating.lock()) {
      if (comboGroup) comboGroup->remove(r, true);
      r->destroy();
    }
  });
}

void EditorPlayState::spawnNoteSplashOnNote(const std::shared_ptr<Note>& note) {
  lanes::spawnNoteSplashOnNote(grpNoteSplashes.get(), playerStrums.get(), note);
}

void EditorPlayState::spawnNoteSplash(double x, double y, int direction, const std::shared_ptr<Note>& note) {
  lanes::spawnNoteSplash(grpNoteSplashes.get(), x, y, direction, note);
}

void EditorPlayState::StrumPlayAnim(bool isDad, int id, double time) {
  // The opponent is reached through the group of all receptors and the player through its own, so
  // `id` is an index into a different list in each case.
  lanes::StrumPlayAnim(isDad ? strumLineNotes.get() : playerStrums.get(), id, time);
}

// ---------------------------------------------------------------------------------------------------
// The frame

void EditorPlayState::update(double elapsed) {
  auto& keys = kit::Keyboard::instance();
  if (!left_ && keys.justPressed(kEscape)) backToEditor();

  if (startingSong) {
    // Counts in milliseconds while the clock runs up to the start: from 5000 with a lead-in of 500
    // it goes from 4500 to 5000, and the song then starts.
    timerToStart -= elapsed * 1000;
    Conductor::songPosition = startPos - timerToStart;
    if (timerToStart < 0) startSong();
  } else {
    // Between corrections the clock runs on frame time alone. stepHit() has it set from the music
    // again when the two drift apart.
    Conductor::songPosition += elapsed * 1000;
  }

  const double speed = chartSpeed();
  if (notes) lanes::spawnDue(*notes, unspawnNotes, kSpawnWindow, speed);

  if (generatedMusic && notes) {
    const double bpm = chartBpm();
    // Milliseconds per beat: 120 beats a minute give 500.
    const double fakeCrochet = 60 / bpm * 1000;
    lanes::forEachLiving(*notes, [&](const std::shared_ptr<Note>& note) { updateNote(note, speed, fakeCrochet, bpm); });
  }

  // Runs before the counters are written, so hits and misses of this frame show at once.
  keyShit();

  scoreTxt->setText("Hits: " + std::to_string(songHits) + " | Misses: " + std::to_string(songMisses));
  beatTxt->setText("Beat: " + std::to_string(curBeat));
  stepTxt->setText("Step: " + std::to_string(curStep));

  MusicBeatState::update(elapsed);
}

void EditorPlayState::updateNote(const std::shared_ptr<Note>& note, double speed, double fakeCrochet, double bpm) {
  Note& n = *note;
  StrumNote* strum = lanes::receptorOf(n, playerStrums.get(), opponentStrums.get());
  // A note without a receptor is neither moved nor clipped, but still goes through the tests
  // below.
  if (strum) {
    lanes::followReceptor(n, *strum, Conductor::songPosition, speed, fakeCrochet, bpm);
    // Clipping follows the move, since it depends on where the note now stands.
    lanes::clipAtReceptor(n, *strum);
  }

  // The opponent's notes hit themselves when their time comes.
  if (!n.mustPress && n.wasGoodHit && !n.hitByOpponent && !n.ignoreNote) {
    if (PlayState::SONG && PlayState::SONG->needsVoices) vocals->setVolume(1);
    // A sustain piece keeps the receptor lit for 0.3 and a head or an end piece for 0.15, so the
    // light lasts from one piece to the next and goes out sooner at the end.
    const double time = n.isSustainNote && !endsWith(lanes::animName(n), "end") ? 0.3 : 0.15;
    lanes::StrumPlayAnim(strumLineNotes.get(), std::abs(n.noteData) % 4, time);
    // Marks the note as handled. A sustain piece stays in the group and would otherwise light the
    // receptor again each frame.
    n.hitByOpponent = true;
    if (!n.isSustainNote) {
      lanes::dropNote(notes.get(), note);
      return;
    }
  }

  // Off screen: gone; a player note not hit is a miss, its duplicates go with it uncounted.
  const bool gone = ClientPrefs::downScroll ? n.y > kit::G::height : n.y < -n.height;
  // Scrolling up, a note 100 high is gone once its y is below -100; scrolling down, once its y
  // passes the screen's height.
  if (!gone) return;
  if (n.mustPress && (n.tooLate || !n.wasGoodHit)) {
    // Gathered first and dropped afterwards, so the list being walked does not change under the
    // loop. Duplicates share lane and kind and lie less than 10 ms apart: 1000 and 1009 match,
    // 1000 and 1010 do not.
    std::vector<std::shared_ptr<Note>> duplicates;
    for (const auto& other : notes->members) {
      if (!other || other == note || !other->exists || !other->alive) continue;
      if (other->mustPress && other->noteData == n.noteData && other->isSustainNote == n.isSustainNote &&
          std::fabs(other->strumTime - n.strumTime) < 10)
        duplicates.push_back(other);
    }
    for (const auto& other : duplicates) lanes::dropNote(notes.get(), other);
    // A note marked to be ignored leaves uncounted. Unlike noteMiss, this branch plays no sound
    // and leaves the combo as it is.
    if (!n.ignoreNote) {
      ++songMisses;
      vocals->setVolume(0);
    }
  }
  n.active = false;
  n.visible = false;
  lanes::dropNote(notes.get(), note);
}

void EditorPlayState::stepHit() {
  MusicBeatState::stepHit();
  // Skipped during the lead-in, when the music is still paused and its time says nothing about the
  // clock.
  if (!startingSong && lanes::musicDrifted(20)) resyncVocals();
}

void EditorPlayState::beatHit() {
  MusicBeatState::beatHit();
  // The sort direction follows the scroll direction, because y runs the other way under
  // downscroll.
  if (generatedMusic && notes)
    notes->sort(kit::byY<std::shared_ptr<Note>>, ClientPrefs::downScroll ? kit::sort::ASCENDING : kit::sort::DESCENDING);
}

// The instrumental leads: the clock is set from its playback time, then the vocals from the clock.
// Without music the vocals follow the clock as it stands.
void EditorPlayState::resyncVocals() {
  auto& music = kit::G::sound().music;
  vocals->pause();
  if (music) {
    music->play();
    Conductor::songPosition = lanes::playbackTime(music);
  }
  vocals->setTime(Conductor::songPosition);
  vocals->play();
}

void EditorPlayState::backToEditor() {
  if (left_) return;
  // Escape and the end of the song both lead here, and only the first has an effect. The flag also
  // stops further presses and keeps onFocus() from restarting the vocals.
  left_ = true;
  auto& music = kit::G::sound().music;
  if (music) music->pause();
  vocals->pause();
  kit::G::switchState(LoadingState::getNextState(std::make_shared<ChartingState>()));
}

void EditorPlayState::endSong() { backToEditor(); }

void EditorPlayState::onFocusLost() {
  if (vocals) vocals->pause();
  MusicBeatState::onFocusLost();
}

void EditorPlayState::onFocus() {
  // The vocals must not start during the lead-in, where startSong() does it, nor after the way
  // back has begun.
  if (vocals && !startingSong && !left_) vocals->play();
  MusicBeatState::onFocus();
}

// Whatever could still call back (timers, scripts, tweens, the music's end, key listeners) is
// silenced before the base class frees the members those callbacks touch.
void EditorPlayState::destroy() {
  // The note-type scripts still running stop now; their timers are cancelled.
  for (auto& timer : luaTimers_)
    if (timer) timer->cancel();
  luaTimers_.clear();
  for (auto& lua : luas_)
    if (lua) lua->stop();
  luas_.clear();
  // Fades in flight are cancelled: none completes on a sprite freed below.
  for (auto& tween : tweens_)
    if (tween) tween->cancel();
  tweens_.clear();
  for (auto& sprite : unaddedSprites_)
    if (sprite) sprite->destroy();
  unaddedSprites_.clear();
  if (strumLine) strumLine->destroy();

  auto& front = kit::G::sound();
  if (front.music) {
    // Cleared before the stop, so that stopping cannot lead to endSong() and a second state
    // switch.
    front.music->onComplete = nullptr;
    front.music->stop();
  }
  if (vocals) {
    vocals->stop();
    // Taken out of the global sound list before it is destroyed, so the list keeps no dead sound.
    front.list.remove(vocals, true);
    vocals->destroy();
  }
  // An id of 0 means no listener, as in controller mode. The ids are zeroed afterwards, so running
  // this again removes nothing twice.
  if (keyDownListener_ || keyUpListener_) {
    auto& keys = kit::Keyboard::instance();
    if (keyDownListener_) keys.removeListener(keyDownListener_);
    if (keyUpListener_) keys.removeListener(keyUpListener_);
    keyDownListener_ = keyUpListener_ = 0;
  }
  // Clears the pointer only when it is this object's, so a newer test play that has already
  // registered itself stays reachable.
  if (instance.get() == this) instance = nullptr;
  MusicBeatState::destroy();
}

// ---------------------------------------------------------------------------------------------------
// Reflection

KIT_REFLECT_CLASS(EditorPlayState, "editors.EditorPlayState") {
  using E = EditorPlayState;
  using kit::Value;
  // These names are what note-type scripts use: getProperty("songHits") in EditorLua finds its
  // field by the text given here. Changing a text breaks such scripts, while renaming only the C++
  // member does not.
  cls.base<MusicBeatState>();
  cls.constructorOf<double>();
  cls.staticVar("instance", &E::instance);
  cls.field("strumLine", &E::strumLine);
  cls.field("comboGroup", &E::comboGroup);
  cls.field("strumLineNotes", &E::strumLineNotes);
  cls.field("opponentStrums", &E::opponentStrums);
  cls.field("playerStrums", &E::playerStrums);
  cls.field("grpNoteSplashes", &E::grpNoteSplashes);
  cls.field("notes", &E::notes);
  cls.field("unspawnNotes", &E::unspawnNotes);
  cls.field("generatedMusic", &E::generatedMusic);
  cls.field("vocals", &E::vocals);
  cls.field("startOffset", &E::startOffset);
  cls.field("startPos", &E::startPos);
  cls.field("scoreTxt", &E::scoreTxt);
  cls.field("stepTxt", &E::stepTxt);
  cls.field("beatTxt", &E::beatTxt);
  cls.field("timerToStart", &E::timerToStart);
  cls.field("noteTypeMap", &E::noteTypeMap);
  cls.field("keysArray", &E::keysArray);
  cls.field("songHits", &E::songHits);
  cls.field("songMisses", &E::songMisses);
  cls.field("startingSong", &E::startingSong);
  cls.field("combo", &E::combo);
  cls.field("COMBO_X", &E::COMBO_X);
  cls.field("COMBO_Y", &E::COMBO_Y);
  // Methods are listed apart from fields, each wrapped in a lambda that takes the object first.
  cls.method("sayGo", [](E& e) { e.sayGo(); });
  cls.method("startSong", [](E& e) { e.startSong(); });
  cls.method("resyncVocals", [](E& e) { e.resyncVocals(); });
  cls.method("endSong", [](E& e) { e.endSong(); });
  cls.method("getKeyFromEvent", [](E& e, int key) { return e.getKeyFromEvent(key); });
  cls.method("noteMiss", [](E& e, int direction) { e.noteMiss(direction); });
  cls.method("StrumPlayAnim", [](E& e, bool isDad, int id, double time) { e.StrumPlayAnim(isDad, id, time); });
}

}  // namespace brisko
