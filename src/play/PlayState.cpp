/*
 * Runs the play screen's teardown, pause and resume, audio sync and debug text, and opens the
 * screen to scripts. The static instance is the shared link: the port installed at load time reads
 * it on each call to answer the lower layers. Pausing depends on the paused flag, which must be
 * set before openSubState() for anything to freeze; closeSubState() then wakes the same timers and
 * tweens, resyncs the audio and clears the flag. stepHit() watches for drift between clock, music
 * and vocals and leaves the repair to resyncVocals(). The reflection tables at the end turn script
 * values into C++ arguments and back, with the small helpers above them handling hooks, opaque
 * handles and the rating table.
 */
#include "play/PlayState.h"
#include "play/NoteLanes.h"

#include <cmath>

#include "core/Conductor.h"
#include "objects/animateatlas/AtlasFrameMaker.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"
#include "play/GroupReflect.h"
#include "overlays/DialogueFile.h"
#include "scripting/HScript.h"
#include "shaders/EffectShaders.h"

namespace brisko {

// Rows run in ascending order of threshold, and the last two share 1.0, so the threshold alone
// cannot tell them apart. Scripts can swap the whole table through setRatingStuff(), so no
// reference to a row should be kept across a script call.
std::vector<RatingName> PlayState::ratingStuff = {
    {"You Suck!", 0.2}, {"Shit", 0.4}, {"Bad", 0.5},   {"Bruh", 0.6},   {"Meh", 0.69},
    {"Nice", 0.7},      {"Good", 0.8}, {"Great", 0.9}, {"Sick!", 1.0}, {"Perfect!!", 1.0},
};
// This and the statics below belong to the class, not to one screen. PlayState::destroy() resets
// none of them itself, so a value carries over to the next play screen until something assigns it.
int PlayState::timeBarColor = -1;
bool PlayState::chartingMode = false;
bool PlayState::seenCutscene = false;
int PlayState::deathCounter = 0;
int PlayState::campaignScore = 0;
int PlayState::campaignMisses = 0;
bool PlayState::changedDifficulty = false;
// A strong reference: the screen object stays in memory at least as long as this points at it,
// even after destroy() has run. Null means that no play screen is known.
std::shared_ptr<PlayState> PlayState::instance;
std::shared_ptr<kit::Point> PlayState::prevCamFollow;
std::shared_ptr<kit::Object> PlayState::prevCamFollowPos;
std::shared_ptr<kit::Sprite> PlayState::lastRating;
std::shared_ptr<kit::Sprite> PlayState::lastCombo;
std::vector<std::shared_ptr<kit::Sprite>> PlayState::lastScore;
std::string PlayState::othersCodeName = "otherAchievements";

namespace {

// What the layers under the screens ask of the running play screen.
const bool screenPortInstalled = [] {
  // This runs while the program's statics are initialized, so playScreenPort() has to be usable
  // that early. The functions capture nothing and look at PlayState::instance when called, so they
  // follow each new screen without being installed again.
  PlayScreenPort& port = playScreenPort();
  port.made = [] { return PlayState::instance != nullptr; };
  // With no screen the caller gets a null value, so it has to test before reading a member.
  port.screen = [] { return PlayState::instance ? kit::Value::object(PlayState::instance) : kit::Value(); };
  port.ratings = []() -> const std::vector<std::shared_ptr<Rating>>* {
    // The pointer leads into the live screen's own list. It is good only while that screen exists
    // and should be fetched again for each use, not stored.
    return PlayState::instance ? &PlayState::instance->ratingsData : nullptr;
  };
  port.songSpeed = []() -> std::optional<double> {
    // An empty optional keeps "no play screen" apart from a real speed, including a speed of zero.
    if (!PlayState::instance) return std::nullopt;
    return PlayState::instance->songSpeed;
  };
  return true;
}();

}  // namespace

PlayState::PlayState() {
  // Without a chart, or with a chart that names no girlfriend, gfVersion keeps the value it was
  // initialized with.
  if (SONG && SONG->gfVersion) gfVersion = *SONG->gfVersion;
}

// The destructor does no teardown of its own. Removing the key listeners, stopping the scripts and
// destroying unspawned notes is the work of destroy(), so dropping the last reference does not
// replace that call.
PlayState::~PlayState() = default;

// ---------------------------------------------------------------------------------------------------
// Life cycle

void PlayState::destroy() {
  // From here on removeLua() returns at once, so a script that asks to be removed while it is
  // being stopped cannot erase from luaArray. The list is emptied in one go below.
  preventLuaRemove = true;
  stopLuaScripts();
  // Comes after the stop: clearing drops the screen's references, and a script that nobody else
  // holds ends its life here.
  luaArray.clear();
  // The listeners go whatever the controller setting says now: one registered at creation never
  // outlives the screen.
  auto& keys = kit::Keyboard::instance();
  // Zero stands for "no listener registered". Both ids are set back to zero afterwards, so a
  // second destroy(), which scripts can call too, does not remove a listener twice.
  if (keyDownListener_) keys.removeListener(keyDownListener_);
  if (keyUpListener_) keys.removeListener(keyUpListener_);
  keyDownListener_ = keyUpListener_ = 0;
  destroyHScript();
  // Hooks a script installed may hold the screen itself.
  curBeatSection = curStepSection = onStartCountdown = onFinalLayer = afterGFLayer = onCreatePost = nullptr;
  // Cleared apart from the others because this hook takes the elapsed time and so has a different
  // function type from the chain above.
  onUpdateCase = nullptr;
  live_ = false;
  // This hook is not a member of the screen and would outlive it, so it is cleared here to keep
  // later atlas loading from calling back into a destroyed screen.
  animateatlas::AtlasFrameMaker::debugText = nullptr;
  MusicBeatState::destroy();
  // What never joined the display list goes with the screen too: the notes not yet spawned, the
  // reference line, a title card that was not shown.
  for (auto& note : unspawnNotes)
    if (note) note->destroy();
  // Cleared only after the loop has destroyed the notes, since the vector is how they are reached.
  // A note that a script still holds stays in memory, but already destroyed.
  unspawnNotes.clear();
  eventNotes.clear();
  for (auto* sprite : {&strumLine, &songTitleTween})
    if (*sprite && (*sprite)->exists) (*sprite)->destroy();
}

// Freezes the song before the sub-state opens, but only if paused is already true. A sub-state
// opened without the flag leaves music, timers and tweens running. Whatever is added to this
// freeze needs its counterpart in closeSubState(), or it stays frozen after the pause.
void PlayState::openSubState(std::shared_ptr<kit::SubState> subState) {
  if (paused) {
    if (auto& music = kit::G::sound().music) {
      music->pause();
      if (vocals) vocals->pause();
    }
    // Finished timers are left alone, here and in closeSubState(), so a pause neither stops nor
    // revives a timer that has already run out.
    for (auto* t : {&startTimer, &finishTimer})
      if (*t && !(*t)->finished) (*t)->active = false;
    for (auto* t : {&songSpeedTween, &quorredLightsBlackTween, &phillyCityLightsEventTween, &comboTxtTween})
      if (*t) (*t)->active = false;
    if (carTimer) carTimer->active = false;
    // The cast gives all three pointers the one type that the braced list needs. Any of them may
    // be null, as on a stage without a girlfriend, hence the test in the loop.
    for (Character* c : {static_cast<Character*>(boyfriend.get()), gf.get(), dad.get()})
      if (c && c->colorTween) c->colorTween->active = false;
    // Tweens and timers that scripts started under a tag are frozen as well, or a script's effects
    // would run ahead of the paused song.
    for (auto& [tag, tween] : modchartTweens)
      if (tween) tween->active = false;
    for (auto& [tag, timer] : modchartTimers)
      if (timer) timer->active = false;
  }
  MusicBeatState::openSubState(std::move(subState));
}

// Undoes the freeze of openSubState() and tells the scripts. When paused is false nothing was
// frozen, so only the base class acts.
void PlayState::closeSubState() {
  if (paused) {
    // While startingSong is set the song has not begun, and resyncVocals() would start the music
    // too early because it calls play(). Otherwise the resync is also what sets music and vocals
    // going again.
    if (kit::G::sound().music && !startingSong) resyncVocals();
    for (auto* t : {&startTimer, &finishTimer})
      if (*t && !(*t)->finished) (*t)->active = true;
    for (auto* t : {&songSpeedTween, &quorredLightsBlackTween, &phillyCityLightsEventTween, &comboTxtTween})
      if (*t) (*t)->active = true;
    if (carTimer) carTimer->active = true;
    for (Character* c : {static_cast<Character*>(boyfriend.get()), gf.get(), dad.get()})
      if (c && c->colorTween) c->colorTween->active = true;
    for (auto& [tag, tween] : modchartTweens)
      if (tween) tween->active = true;
    for (auto& [tag, timer] : modchartTimers)
      if (timer) timer->active = true;
    // Cleared after everything is awake and before the callbacks, so a script's onResume already
    // sees a running screen.
    paused = false;
    callOnLuas("onResume", {});
    callOnHScript("onResume", {});
    // The remaining time is shown only once the start timer has finished. During the countdown, or
    // with no start timer at all, the status goes out without it.
    presence(detailsText, startTimer && startTimer->finished);
  }
  MusicBeatState::closeSubState();
}

// Builds the status as song name and difficulty: "Dumpyard" on "Hard" reads "Dumpyard (Hard)".
// With no chart or no song name the part before the bracket is empty, and without an opponent icon
// no image name is passed.
void PlayState::presence(const std::string& details, bool withTime) {
  std::string state = (SONG && SONG->song ? *SONG->song : std::string()) + " (" + storyDifficultyText + ")";
  std::optional<std::string> image;
  if (iconP2) image = iconP2->getCharacter();
  // The time passed is what is left of the song, less the note offset. A length of 120000 at
  // position 30000 with an offset of 50 gives 89950.
  if (withTime)
    DiscordClient::changePresence(details, state, image, true,
                                  songLength - Conductor::songPosition - ClientPrefs::noteOffset);
  else
    DiscordClient::changePresence(details, state, image);
}

void PlayState::onFocusLost() {
  // With no health left, or while paused, the status stays as it was, so losing focus does not
  // overwrite what was last shown.
  if (health > 0 && !paused) presence(detailsPausedText, false);
  MusicBeatState::onFocusLost();
}

void PlayState::onFocus() {
  // A position of zero or less means the song has not got going yet, so no remaining time is sent.
  if (health > 0 && !paused) presence(detailsText, Conductor::songPosition > 0);
  MusicBeatState::onFocus();
}

double PlayState::playbackTime(const std::shared_ptr<kit::Sound>& sound) { return lanes::playbackTime(sound); }

// Makes the music the master: the clock is set from the music, then the vocals are set from the
// clock. With music at 5030, clock at 5000 and vocals at 4990, all three end at 5030. The order
// matters, since seeking the vocals first would use the old clock. Without music, the vocals move
// to the clock as it stands.
void PlayState::resyncVocals() {
  // Once finishTimer exists the song is in its closing phase, and a resync would call play() on
  // the music again.
  if (finishTimer) return;
  auto music = kit::G::sound().music;
  // The vocals are held while the music restarts and the clock is read, so they do not run on
  // before the seek below.
  if (vocals) vocals->pause();
  if (music) {
    music->play();
    Conductor::songPosition = playbackTime(music);
  }
  if (vocals) {
    vocals->setTime(Conductor::songPosition);
    vocals->play();
  }
}

// Checks the audio for drift on each call, but runs the step hook and the script callbacks once
// per new step.
void PlayState::stepHit() {
  MusicBeatState::stepHit();
  const double target = Conductor::songPosition - Conductor::offset;
  // The music is tested first, with a tolerance of 20. One drifting track is enough for a resync,
  // so the vocals are looked at only when the music is in time.
  bool drift = lanes::musicDrifted(20, Conductor::offset);
  // Vocals count only if the chart asks for them and they are loaded. With a target of 10000,
  // vocals at 9975 are 25 off and cause a resync, while 9985 is 15 off and is left alone. Exactly
  // 20 still passes.
  if (!drift && SONG && SONG->needsVoices && vocals) drift = std::fabs(playbackTime(vocals) - target) > 20;
  if (drift) resyncVocals();

  // The same step can be reported again, for instance after a small jump of the clock. The drift
  // check above has then been done, and the return keeps hooks and scripts from seeing the step
  // twice.
  if (curStep == lastStepHit) return;
  // The stage hook runs before lastStepHit is updated, so code inside it can still compare the new
  // step with the previous one.
  if (curStepSection) curStepSection();
  lastStepHit = curStep;
  // The variable is set before the callback, so onStepHit in a script reads the new step number.
  // The same order holds for HScript below.
  setOnLuas("curStep", curStep);
  callOnLuas("onStepHit", {});
  setOnHScript("curStep", curStep);
  callOnHScript("onStepHit", {});
}

void PlayState::KillNotes() {
  // Takes the front note on each pass instead of iterating, because removal changes the list under
  // the loop. Every pass has to shorten the list, or the loop would not end.
  while (notes && !notes->members.empty()) {
    auto note = notes->members.front();
    // An empty slot has no note to remove, so the slot itself is erased and the loop goes on.
    if (!note) {
      notes->members.erase(notes->members.begin());
      continue;
    }
    note->active = false;
    note->visible = false;
    note->kill();
    // The note leaves the group before it is destroyed, so the group never holds a destroyed note.
    // The true asks for the slot to be taken out, which the loop relies on to finish.
    notes->remove(note, true);
    note->destroy();
  }
  // The waiting notes and events go too, so nothing further spawns or fires from the queues after
  // the field has been cleared.
  unspawnNotes.clear();
  eventNotes.clear();
}

// Drops the screen's reference to one script, found by pointer identity. It does not stop the
// script, and a script not in the list is ignored.
void PlayState::removeLua(const std::shared_ptr<BriskoLua>& lua) {
  if (preventLuaRemove || !lua) return;
  for (auto it = luaArray.begin(); it != luaArray.end(); ++it) {
    if (*it == lua) {
      // The argument may refer to this very element, as it does when the call comes from the
      // script method below. After the erase neither it nor the iterator may be used, so the
      // function returns at once.
      luaArray.erase(it);
      return;
    }
  }
}

// Looks the control up by name through reflection, so scripts can ask for it with a string. A
// boolean is returned as it is, a number counts as pressed when it is not zero, and any other kind
// of value gives false.
bool PlayState::getControl(const std::string& key) {
  kit::Value v = kit::Reflect::getField(kit::Value::object(MusicBeatState::playerControlsPtr()), key);
  if (v.isBool()) return v.asBool();
  if (v.isNumber()) return v.asNumber() != 0;
  return false;
}

// Static, so it works without a play screen. The tween is cancelled before the reference is
// dropped, since forgetting it alone would not stop it from changing the volume.
void PlayState::cancelMusicFadeTween() {
  auto& music = kit::G::sound().music;
  if (!music) return;
  if (music->fadeTween) music->fadeTween->cancel();
  music->fadeTween = nullptr;
}

// Keeps the newest line first in two places: the plain text in debugLines_, and a text object in
// luaDebugGroup if that group exists. Before the group is made, or without one, the text is still
// recorded.
void PlayState::addTextToDebug(const std::string& text) {
  debugLines_.push_front(text);
  while (debugLines_.size() > kMaxDebugLines) debugLines_.pop_back();
  if (!luaDebugGroup) return;
  // Existing lines move down by 20 before the new one is inserted, so the new line keeps its own
  // place at the top. A line at 30 goes to 50.
  luaDebugGroup->forEachAlive([](const std::shared_ptr<DebugLuaText>& line) { line->y += 20; });
  // Makes room before the insert, so the group holds at most kMaxDebugLines afterwards. If the
  // limit were 3, a group of three would lose index 2, shrink to two and be back at three after
  // the insert.
  if (luaDebugGroup->members.size() > kMaxDebugLines - 1) {
    auto oldest = luaDebugGroup->members[kMaxDebugLines - 1];
    if (oldest) oldest->destroy();
    luaDebugGroup->members.erase(luaDebugGroup->members.begin() + (kMaxDebugLines - 1));
  }
  luaDebugGroup->insert(0, std::make_shared<DebugLuaText>(text, luaDebugGroup));
}

// Only a number equal to kHookStop stops the action. A callback that returns nothing, or a
// boolean, does not count as a stop.
bool PlayState::isStopResult(const kit::Value& result) {
  return result.isNumber() && result.asNumber() == kHookStop;
}

// ---------------------------------------------------------------------------------------------------
// Script access

namespace {

using kit::Value;

// An object of a class that has no script form: scripts can hold it and pass it back, not look in.
template <class T>
Value opaque(const std::shared_ptr<T>& p) {
  if (!p) return Value();
  // The handle shares ownership, so the object lives as long as a script holds it. Its raw address
  // is the identity that removeLua and startDialogue compare when a script passes the handle back.
  return Value::objectAlias(std::shared_ptr<void>(p), static_cast<void*>(p.get()), nullptr);
}
// Builds a new array on each read. A script that adds to it or removes from it changes its own
// copy, not the screen's list.
template <class T>
Value opaqueList(const std::vector<std::shared_ptr<T>>& list) {
  Value out = Value::array();
  for (auto& p : list) out.push(opaque(p));
  return out;
}

// The returned function holds a copy of the hook, so a script can read the current hook, install
// its own in the slot and still call the old one from there. An unset hook reads as null.
Value hookValue(const std::function<void()>& f) {
  if (!f) return Value();
  return Value::function([f](std::vector<Value>&) {
    f();
    return Value();
  });
}
// Null clears the hook and a function replaces it. Any other value returns false and leaves the
// slot as it was.
bool setHook(std::function<void()>& slot, const Value& v) {
  if (v.isNull()) {
    slot = nullptr;
    return true;
  }
  if (!v.isFunction()) return false;
  // The capture keeps hold of the script function until the slot is replaced or destroy() clears
  // it.
  slot = [v] { kit::Reflect::callFunction(v, {}); };
  return true;
}

// Gives scripts a fresh array of name and threshold pairs. Editing that array has no effect on the
// screen until it is assigned back through setRatingStuff().
Value ratingStuffValue() {
  Value out = Value::array();
  for (const auto& row : PlayState::ratingStuff) out.push(Value::array({Value(row.name), Value(row.threshold)}));
  return out;
}
// Checks all rows into a local table and swaps it in only at the end, so one bad row rejects the
// whole assignment. For example, ["Bad", 0.5] followed by ["Good"] returns false and the old table
// stays. Extra columns are ignored, and the rows keep the order given.
bool setRatingStuff(const Value& v) {
  const auto* rows = v.arrayItems();
  if (!rows) return false;
  std::vector<RatingName> table;
  for (const Value& row : *rows) {
    if (!row.isArray() || row.size() < 2 || !row.at(0).isString() || !row.at(1).isNumber()) return false;
    table.push_back({row.at(0).asString(), row.at(1).asNumber()});
  }
  PlayState::ratingStuff = std::move(table);
  return true;
}

// A missing argument gives null, so callers test the result before they use the note.
std::shared_ptr<Note> noteArg(std::vector<Value>& a, size_t i) { return a.size() > i ? a[i].as<Note>() : nullptr; }

}  // namespace

KIT_REFLECT_CLASS(EventNote, "EventNote") {
  cls.field("strumTime", &EventNote::strumTime);
  cls.field("event", &EventNote::event);
  cls.field("value1", &EventNote::value1);
  cls.field("value2", &EventNote::value2);
  // Arguments are ignored; a script creates an empty event and fills in its fields.
  cls.constructor([](std::vector<Value>&) { return std::make_shared<EventNote>(); });
}

// Each element type makes a separate C++ class, so each group needs a registration of its own. The
// shared members come from registerTypedGroup(), and the last part of the name tells the groups
// apart.
KIT_REFLECT_CLASS(kit::TypedGroup<Note>, "flixel.group.FlxTypedGroup.Note") { registerTypedGroup(cls); }
KIT_REFLECT_CLASS(kit::TypedGroup<StrumNote>, "flixel.group.FlxTypedGroup.StrumNote") { registerTypedGroup(cls); }
KIT_REFLECT_CLASS(kit::TypedGroup<NoteSplash>, "flixel.group.FlxTypedGroup.NoteSplash") { registerTypedGroup(cls); }
KIT_REFLECT_CLASS(kit::TypedGroup<BGSprite>, "flixel.group.FlxTypedGroup.BGSprite") { registerTypedGroup(cls); }
KIT_REFLECT_CLASS(kit::TypedGroup<kit::Sprite>, "flixel.group.FlxTypedGroup.FlxSprite") { registerTypedGroup(cls); }
KIT_REFLECT_CLASS(kit::TypedGroup<DebugLuaText>, "flixel.group.FlxTypedGroup.DebugLuaText") {
  registerTypedGroup(cls);
}

// The script's view of the screen. Members bind directly unless a write needs checking or
// conversion; a property setter that returns false refuses the value. Methods that take the raw
// argument list handle missing or odd arguments themselves, so a short call from a script does not
// read past the end.
KIT_REFLECT_CLASS(PlayState, "PlayState") {
  using P = PlayState;
  cls.base<MusicBeatState>();

  // Members, in the order the screen lists them.
  cls.field("modchartTweens", &P::modchartTweens);
  cls.field("modchartSprites", &P::modchartSprites);
  cls.field("modchartTimers", &P::modchartTimers);
  cls.field("modchartSounds", &P::modchartSounds);
  // The map is built anew on each read from opaque handles, so a script can look up a tag but
  // cannot add a text by writing to the map.
  cls.readonly("modchartTexts", [](P& p) {
    Value m = Value::map();
    for (auto& [tag, text] : p.modchartTexts) m.set(tag, opaque(text));
    return m;
  });
  cls.field("shaderUpdates", &P::shaderUpdates);
  cls.field("modchartSaves", &P::modchartSaves);
  cls.field("shader_chromatic_abberation", &P::shader_chromatic_abberation).nullable();
  cls.field("camGameShaders", &P::camGameShaders);
  cls.field("camHUDShaders", &P::camHUDShaders);
  cls.field("camOtherShaders", &P::camOtherShaders);
  cls.field("isCameraOnForcedPos", &P::isCameraOnForcedPos);
  cls.field("boyfriendMap", &P::boyfriendMap);
  cls.field("dadMap", &P::dadMap);
  cls.field("gfMap", &P::gfMap);
  cls.field("BF_X", &P::BF_X);
  cls.field("BF_Y", &P::BF_Y);
  cls.field("DAD_X", &P::DAD_X);
  cls.field("DAD_Y", &P::DAD_Y);
  cls.field("GF_X", &P::GF_X);
  cls.field("GF_Y", &P::GF_Y);
  cls.field("songTitleTween", &P::songTitleTween).nullable();
  cls.field("movieGrid", &P::movieGrid).nullable();
  cls.field("songSpeedTween", &P::songSpeedTween).nullable();
  // Assigning the field goes through set_songSpeed(), the same path as the method of that name. A
  // plain write would change the number without whatever that function does along with it.
  cls.field("songSpeed", &P::songSpeed).setter([](P& p, double v) { p.set_songSpeed(v); });
  cls.field("songSpeedType", &P::songSpeedType);
  cls.field("noteKillOffset", &P::noteKillOffset);
  cls.field("boyfriendGroup", &P::boyfriendGroup);
  cls.field("dadGroup", &P::dadGroup);
  cls.field("gfGroup", &P::gfGroup);
  cls.field("vocals", &P::vocals);
  cls.field("dad", &P::dad);
  cls.field("gf", &P::gf).nullable();
  cls.field("boyfriend", &P::boyfriend);
  cls.field("notes", &P::notes);
  cls.field("unspawnNotes", &P::unspawnNotes);
  cls.field("eventNotes", &P::eventNotes);
  cls.field("strumLine", &P::strumLine);
  cls.field("camFollow", &P::camFollow);
  cls.field("camFollowPos", &P::camFollowPos);
  cls.field("strumLineNotes", &P::strumLineNotes);
  cls.field("opponentStrums", &P::opponentStrums);
  cls.field("playerStrums", &P::playerStrums);
  cls.field("grpNoteSplashes", &P::grpNoteSplashes);
  cls.field("camZooming", &P::camZooming);
  cls.field("curSong", &P::curSong);
  cls.field("gfSpeed", &P::gfSpeed);
  cls.field("health", &P::health);
  cls.field("healthDisplay", &P::healthDisplay);
  cls.field("combo", &P::combo);
  cls.field("currentTurnCombo", &P::currentTurnCombo);
  cls.field("healthBarBG", &P::healthBarBG);
  cls.field("healthBar", &P::healthBar);
  cls.field("healthTween", &P::healthTween);
  cls.field("songPercent", &P::songPercent);
  cls.field("timeBarBG", &P::timeBarBG);
  cls.field("timeBar", &P::timeBar);
  cls.field("ratingsData", &P::ratingsData);
  cls.field("sicks", &P::sicks);
  cls.field("goods", &P::goods);
  cls.field("bads", &P::bads);
  cls.field("shits", &P::shits);
  cls.field("generatedMusic", &P::generatedMusic);
  cls.field("endingSong", &P::endingSong);
  cls.field("startingSong", &P::startingSong);
  cls.field("updateTime", &P::updateTime);
  cls.field("healthGain", &P::healthGain);
  cls.field("healthLoss", &P::healthLoss);
  cls.field("instakillOnMiss", &P::instakillOnMiss);
  cls.field("cpuControlled", &P::cpuControlled);
  cls.field("practiceMode", &P::practiceMode);
  cls.field("botplaySine", &P::botplaySine);
  cls.field("botplayTxt", &P::botplayTxt);
  cls.field("iconP1", &P::iconP1);
  cls.field("iconP2", &P::iconP2);
  cls.field("camHUD", &P::camHUD);
  cls.field("camBars", &P::camBars);
  cls.field("camGame", &P::camGame);
  cls.field("camOther", &P::camOther);
  cls.field("cameraSpeed", &P::cameraSpeed);
  cls.field("dialogue", &P::dialogue);
  // A script can read the handle and pass it to startDialogue, or assign null to drop it. Any
  // other value is refused, since an opaque handle offers no way to build a new one from script
  // data.
  cls.property("dialogueJson", [](P& p) { return opaque(p.dialogueJson); }, [](P& p, const Value& v) {
    if (!v.isNull()) return false;
    p.dialogueJson = nullptr;
    return true;
  });
  cls.field("halloweenBG", &P::halloweenBG).nullable();
  cls.field("halloweenWhite", &P::halloweenWhite).nullable();
  cls.field("phillyCityLights", &P::phillyCityLights).nullable();
  cls.field("phillyTrain", &P::phillyTrain).nullable();
  cls.field("quorredLightsBlack", &P::quorredLightsBlack).nullable();
  cls.field("quorredLightsBlackTween", &P::quorredLightsBlackTween).nullable();
  cls.field("phillyCityLightsEvent", &P::phillyCityLightsEvent).nullable();
  cls.field("phillyCityLightsEventTween", &P::phillyCityLightsEventTween).nullable();
  cls.field("trainSound", &P::trainSound).nullable();
  cls.field("limoKillingState", &P::limoKillingState);
  cls.field("limo", &P::limo).nullable();
  cls.field("limoMetalPole", &P::limoMetalPole).nullable();
  cls.field("limoLight", &P::limoLight).nullable();
  cls.field("limoCorpse", &P::limoCorpse).nullable();
  cls.field("limoCorpseTwo", &P::limoCorpseTwo).nullable();
  cls.field("bgLimo", &P::bgLimo).nullable();
  cls.field("grpLimoParticles", &P::grpLimoParticles).nullable();
  cls.field("grpLimoDancers", &P::grpLimoDancers).nullable();
  cls.field("fastCar", &P::fastCar).nullable();
  cls.field("upperBoppers", &P::upperBoppers).nullable();
  cls.field("bottomBoppers", &P::bottomBoppers).nullable();
  cls.field("santa", &P::santa).nullable();
  cls.field("heyTimer", &P::heyTimer);
  cls.field("bgGirls", &P::bgGirls).nullable();
  cls.field("bgGhouls", &P::bgGhouls).nullable();
  cls.field("songScore", &P::songScore);
  cls.field("visibleScore", &P::visibleScore);
  cls.field("vScoreTarget", &P::vScoreTarget);
  cls.field("songHits", &P::songHits);
  cls.field("songMisses", &P::songMisses);
  cls.field("scoreTxt", &P::scoreTxt);
  cls.field("timeTxt", &P::timeTxt);
  cls.field("comboTxt", &P::comboTxt);
  cls.field("lastJudgement", &P::lastJudgement);
  cls.field("scoreTxtTween", &P::scoreTxtTween).nullable();
  cls.field("comboTxtTween", &P::comboTxtTween).nullable();
  cls.field("defaultCamZoom", &P::defaultCamZoom);
  cls.field("singAnimations", &P::singAnimations);
  cls.field("inCutscene", &P::inCutscene);
  cls.field("skipCountdown", &P::skipCountdown);
  cls.field("songLength", &P::songLength);
  cls.field("boyfriendCameraOffset", &P::boyfriendCameraOffset);
  cls.field("opponentCameraOffset", &P::opponentCameraOffset);
  cls.field("girlfriendCameraOffset", &P::girlfriendCameraOffset);
  cls.field("storyDifficultyText", &P::storyDifficultyText);
  cls.field("detailsText", &P::detailsText);
  cls.field("detailsPausedText", &P::detailsPausedText);
  cls.field("keysPressed", &P::keysPressed);
  cls.field("boyfriendIdleTime", &P::boyfriendIdleTime);
  cls.field("boyfriendIdled", &P::boyfriendIdled);
  // Read-only because the array is a copy; a script is taken out of the real list with the
  // removeLua method.
  cls.readonly("luaArray", [](P& p) { return opaqueList(p.luaArray); });
  cls.field("luaDebugGroup", &P::luaDebugGroup);
  cls.field("introSoundsSuffix", &P::introSoundsSuffix);
  cls.field("backOutfromOptions", &P::backOutfromOptions);
  cls.field("canDie", &P::canDie);
  cls.field("songPitch", &P::songPitch);
  cls.field("debugKeysChart", &P::debugKeysChart);
  cls.field("debugKeysCharacter", &P::debugKeysCharacter);
  cls.field("keysArray", &P::keysArray);
  cls.field("gfVersion", &P::gfVersion);
  cls.field("isYourTurn", &P::isYourTurn);
  cls.field("bfZoom", &P::bfZoom);
  cls.field("dadZoom", &P::dadZoom);
  cls.field("originZoom", &P::originZoom);
  cls.field("swagDialogue", &P::swagDialogue);
  cls.field("script", &P::script).nullable();
  cls.field("dialogueCount", &P::dialogueCount);
  // Same rule as dialogueJson: readable as an opaque handle, and only null can be assigned.
  cls.property("vextoDialogue", [](P& p) { return opaque(p.vextoDialogue); }, [](P& p, const Value& v) {
    if (!v.isNull()) return false;
    p.vextoDialogue = nullptr;
    return true;
  });
  cls.field("startTimer", &P::startTimer).nullable();
  cls.field("finishTimer", &P::finishTimer).nullable();
  cls.field("countdownReady", &P::countdownReady).nullable();
  cls.field("countdownSet", &P::countdownSet).nullable();
  cls.field("countdownGo", &P::countdownGo).nullable();
  cls.field("previousFrameTime", &P::previousFrameTime);
  cls.field("lastReportedPlayheadPosition", &P::lastReportedPlayheadPosition);
  cls.field("songTime", &P::songTime);
  cls.field("debugNum", &P::debugNum);
  cls.field("noteTypeMap", &P::noteTypeMap);
  cls.field("eventPushedMap", &P::eventPushedMap);
  cls.field("paused", &P::paused);
  cls.field("startedCountdown", &P::startedCountdown);
  cls.field("canPause", &P::canPause);
  cls.field("limoSpeed", &P::limoSpeed);
  cls.field("stageElapsed", &P::stageElapsed);
  cls.field("isDead", &P::isDead);
  cls.field("cameraTwn", &P::cameraTwn).nullable();
  cls.field("transitioning", &P::transitioning);
  cls.field("totalPlayed", &P::totalPlayed);
  cls.field("totalNotesHit", &P::totalNotesHit);
  cls.field("showCombo", &P::showCombo);
  cls.field("showComboNum", &P::showComboNum);
  cls.field("showRating", &P::showRating);
  cls.field("fastCarCanDrive", &P::fastCarCanDrive);
  cls.field("carTimer", &P::carTimer).nullable();
  cls.field("trainMoving", &P::trainMoving);
  cls.field("trainFrameTiming", &P::trainFrameTiming);
  cls.field("trainCars", &P::trainCars);
  cls.field("trainFinishing", &P::trainFinishing);
  cls.field("trainCooldown", &P::trainCooldown);
  cls.field("startedMoving", &P::startedMoving);
  cls.field("preventLuaRemove", &P::preventLuaRemove);
  cls.field("lastStepHit", &P::lastStepHit);
  cls.field("lightningStrikeBeat", &P::lightningStrikeBeat);
  cls.field("lightningOffset", &P::lightningOffset);
  cls.field("lastBeatHit", &P::lastBeatHit);
  cls.readonly("closeLuas", [](P& p) { return opaqueList(p.closeLuas); });
  cls.field("ratingName", &P::ratingName);
  cls.field("ratingPercent", &P::ratingPercent);
  cls.field("ratingFC", &P::ratingFC);
  cls.field("curLight", &P::curLight);
  cls.field("curLightEvent", &P::curLightEvent);

  // Stage hooks: functions, read and replaced by scripts.
  cls.property("curBeatSection", [](P& p) { return hookValue(p.curBeatSection); },
               [](P& p, const Value& v) { return setHook(p.curBeatSection, v); });
  cls.property("curStepSection", [](P& p) { return hookValue(p.curStepSection); },
               [](P& p, const Value& v) { return setHook(p.curStepSection, v); });
  // Written out in full because hookValue() and setHook() handle hooks without arguments, while
  // this one receives the elapsed time.
  cls.property(
      "onUpdateCase",
      [](P& p) -> Value {
        if (!p.onUpdateCase) return Value();
        // Copied out of the screen, so the function given to the script goes on working after the
        // hook is replaced or the screen is destroyed.
        auto f = p.onUpdateCase;
        return Value::function([f](std::vector<Value>& a) {
          // A call without an argument counts as zero elapsed time.
          f(a.empty() ? 0.0 : a[0].asNumber());
          return Value();
        });
      },
      [](P& p, const Value& v) {
        if (v.isNull()) {
          p.onUpdateCase = nullptr;
          return true;
        }
        if (!v.isFunction()) return false;
        p.onUpdateCase = [v](double elapsed) { kit::Reflect::callFunction(v, {Value(elapsed)}); };
        return true;
      });
  cls.property("onStartCountdown", [](P& p) { return hookValue(p.onStartCountdown); },
               [](P& p, const Value& v) { return setHook(p.onStartCountdown, v); });
  cls.property("onFinalLayer", [](P& p) { return hookValue(p.onFinalLayer); },
               [](P& p, const Value& v) { return setHook(p.onFinalLayer, v); });
  cls.property("afterGFLayer", [](P& p) { return hookValue(p.afterGFLayer); },
               [](P& p, const Value& v) { return setHook(p.afterGFLayer, v); });
  cls.property("onCreatePost", [](P& p) { return hookValue(p.onCreatePost); },
               [](P& p, const Value& v) { return setHook(p.onCreatePost, v); });

  // Operations.
  cls.method("destroy", [](P& p) { p.destroy(); });
  cls.method("update", [](P& p, double elapsed) { p.update(elapsed); });
  cls.method("create", [](P& p) { p.create(); });
  cls.method("openSubState", [](P& p, std::vector<Value>& a) {
    // Anything that is not a sub-state, or no argument at all, is ignored without an error.
    if (auto sub = a.empty() ? nullptr : a[0].as<kit::SubState>()) p.openSubState(sub);
  });
  cls.method("closeSubState", [](P& p) { p.closeSubState(); });
  cls.method("onFocusLost", [](P& p) { p.onFocusLost(); });
  cls.method("onFocus", [](P& p) { p.onFocus(); });
  cls.method("stepHit", [](P& p) { p.stepHit(); });
  cls.method("beatHit", [](P& p) { p.beatHit(); });
  cls.method("sectionHit", [](P& p) { p.sectionHit(); });
  cls.method("KillNotes", [](P& p) { p.KillNotes(); });
  cls.method("RecalculateRating", [](P& p, bool badHit) { p.RecalculateRating(badHit); });
  cls.method("StrumPlayAnim", [](P& p, bool isDad, int id, double time) { p.StrumPlayAnim(isDad, id, time); });
  cls.method("addCharacterToList", [](P& p, const std::string& name, int type) { p.addCharacterToList(name, type); });
  cls.method("addLyrics", [](P& p, std::vector<Value>& a) {
    // Items that are not strings are turned into text, and a first argument that is not an array
    // gives no pieces. With only the list passed, clear is false and the color is -1.
    std::vector<std::string> pieces;
    if (!a.empty())
      if (const auto* items = a[0].arrayItems())
        for (const Value& v : *items) pieces.push_back(v.isString() ? v.asString() : v.toString());
    bool clear = a.size() > 1 && a[1].asBool();
    int color = a.size() > 2 && a[2].isNumber() ? static_cast<int>(a[2].asInt()) : -1;
    p.addLyrics(pieces, clear, color);
  });
  cls.method("addShaderToCamera", [](P& p, std::vector<Value>& a) {
    p.addShaderToCamera(a.empty() ? std::string() : a[0].asString(), a.size() > 1 ? a[1] : Value());
  });
  cls.method("addTextToDebug", [](P& p, std::vector<Value>& a) {
    p.addTextToDebug(a.empty() ? std::string() : (a[0].isString() ? a[0].asString() : a[0].toString()));
  });
  cls.method("callOnLuas", [](P& p, std::vector<Value>& a) {
    // The arguments for the Lua callback come as an array in the second place. If it is missing or
    // not an array, the callback is called with none.
    std::vector<Value> args;
    if (a.size() > 1)
      if (const auto* items = a[1].arrayItems()) args = *items;
    return p.callOnLuas(a.empty() ? std::string() : a[0].asString(), args);
  });
  cls.method("checkEventNote", [](P& p) { p.checkEventNote(); });
  cls.method("clearShaderFromCamera", [](P& p, const std::string& cam) { p.clearShaderFromCamera(cam); });
  cls.method("doDeathCheck", [](P& p, bool skip) { return p.doDeathCheck(skip); });
  cls.method("easterEgg", [](P& p, const std::string& text) { p.easterEgg(text); });
  cls.method("endSong", [](P& p) { p.endSong(); });
  cls.method("eventNoteEarlyTrigger", [](P& p, std::vector<Value>& a) -> Value {
    auto e = a.empty() ? nullptr : a[0].as<EventNote>();
    // Without a valid event the answer is 0.0, so the caller always gets a number.
    return e ? Value(p.eventNoteEarlyTrigger(*e)) : Value(0.0);
  });
  cls.method("eventPushed", [](P& p, std::vector<Value>& a) {
    if (auto e = a.empty() ? nullptr : a[0].as<EventNote>()) p.eventPushed(*e);
  });
  cls.method("fastCarDrive", [](P& p) { p.fastCarDrive(); });
  cls.method("finishSong", [](P& p) { p.finishSong(); });
  cls.method("generateSong", [](P& p, const std::string& path) { p.generateSong(path); });
  cls.method("generateStaticArrows", [](P& p, int player) { p.generateStaticArrows(player); });
  cls.method("getControl", [](P& p, const std::string& key) { return p.getControl(key); });
  cls.method("getKeyFromEvent", [](P& p, int key) { return p.getKeyFromEvent(key); });
  cls.method("goodNoteHit", [](P& p, std::vector<Value>& a) {
    // The note methods do nothing when the argument is missing or not a note, so the screen's own
    // functions are not handed a null note from here.
    if (auto n = noteArg(a, 0)) p.goodNoteHit(n);
  });
  cls.method("healthChange", [](P& p, double delta) { p.healthChange(delta); });
  cls.method("keyShit", [](P& p) { p.keyShit(); });
  cls.method("killHenchmen", [](P& p) { p.killHenchmen(); });
  cls.method("lightningStrikeShit", [](P& p) { p.lightningStrikeShit(); });
  cls.method("moveCamera", [](P& p, bool isDad) { p.moveCamera(isDad); });
  cls.method("moveCameraSection", [](P& p) { p.moveCameraSection(); });
  cls.method("noteMiss", [](P& p, std::vector<Value>& a) {
    if (auto n = noteArg(a, 0)) p.noteMiss(n);
  });
  cls.method("noteMissPress", [](P& p, std::vector<Value>& a) {
    // A missing direction, or one that is not a number, counts as 1.
    p.noteMissPress(a.empty() || !a[0].isNumber() ? 1 : kit::math::toIntChecked(a[0].asNumber(), 1));
  });
  cls.method("onKeyPress", [](P& p, std::vector<Value>& a) {
    kit::KeyEvent e;
    // Takes either a bare key code or an event object with a keyCode field, so a script can pass
    // on an event it received or make up a key press from a number. Without an argument the event
    // keeps its default key code.
    if (!a.empty()) e.keyCode = kit::math::toIntChecked(a[0].isNumber() ? a[0].asNumber() : kit::Reflect::getField(a[0], "keyCode").asNumber());
    p.onKeyPress(e);
  });
  cls.method("onKeyRelease", [](P& p, std::vector<Value>& a) {
    kit::KeyEvent e;
    if (!a.empty()) e.keyCode = kit::math::toIntChecked(a[0].isNumber() ? a[0].asNumber() : kit::Reflect::getField(a[0], "keyCode").asNumber());
    p.onKeyRelease(e);
  });
  cls.method("openChartEditor", [](P& p) { p.openChartEditor(); });
  cls.method("opponentNoteHit", [](P& p, std::vector<Value>& a) {
    if (auto n = noteArg(a, 0)) p.opponentNoteHit(n);
  });
  cls.method("popUpScore", [](P& p, std::vector<Value>& a) {
    if (auto n = noteArg(a, 0)) p.popUpScore(n);
  });
  cls.method("reloadHealthBarColors", [](P& p) { p.reloadHealthBarColors(); });
  cls.method("removeLua", [](P& p, std::vector<Value>& a) {
    if (a.empty() || !a[0].isObject()) return;
    // Scripts hold opaque handles, so the script is found by address in the live list. The return
    // leaves the loop right after the removal, because the erase invalidates the iteration.
    for (auto& lua : p.luaArray)
      if (static_cast<void*>(lua.get()) == a[0].objectPtr()) return p.removeLua(lua);
  });
  cls.method("removeShaderFromCamera", [](P& p, std::vector<Value>& a) {
    p.removeShaderFromCamera(a.empty() ? std::string() : a[0].asString(), a.size() > 1 ? a[1] : Value());
  });
  cls.method("resetFastCar", [](P& p) { p.resetFastCar(); });
  cls.method("resetLimoKill", [](P& p) { p.resetLimoKill(); });
  cls.method("resyncVocals", [](P& p) { p.resyncVocals(); });
  // Scripts cannot supply a dialogue box here; the intro is started with none.
  cls.method("schoolIntro", [](P& p) { p.schoolIntro(nullptr); });
  cls.method("setOnLuas", [](P& p, std::vector<Value>& a) {
    p.setOnLuas(a.empty() ? std::string() : a[0].asString(), a.size() > 1 ? a[1] : Value());
  });
  cls.method("set_songSpeed", [](P& p, double v) { return p.set_songSpeed(v); });
  cls.method("skipDialogue", [](P& p) { p.skipDialogue(); });
  cls.method("snapCamFollowToPos", [](P& p, double x, double y) { p.snapCamFollowToPos(x, y); });
  cls.method("snapCamZoomToValue", [](P& p, double v) { p.snapCamZoomToValue(v); });
  cls.method("sortByShit", [](P&, std::vector<Value>& a) -> int {
    auto x = noteArg(a, 0), y = noteArg(a, 1);
    // If either note is missing the answer is 0, which a sort reads as equal.
    return x && y ? PlayState::sortByShit(x, y) : 0;
  });
  cls.method("sortByTime", [](P&, std::vector<Value>& a) -> int {
    auto x = a.size() > 0 ? a[0].as<EventNote>() : nullptr;
    auto y = a.size() > 1 ? a[1].as<EventNote>() : nullptr;
    return x && y ? PlayState::sortByTime(*x, *y) : 0;
  });
  cls.method("spawnNoteSplash", [](P& p, std::vector<Value>& a) {
    auto n = [&](size_t i) { return a.size() > i ? a[i].asNumber() : 0.0; };
    // Missing numbers become zero. Unlike in the other note methods, the note is optional here and
    // may be passed on as null.
    p.spawnNoteSplash(n(0), n(1), kit::math::toIntChecked(n(2)), noteArg(a, 3));
  });
  cls.method("spawnNoteSplashOnNote", [](P& p, std::vector<Value>& a) {
    if (auto n = noteArg(a, 0)) p.spawnNoteSplashOnNote(n);
  });
  cls.method("startAndEnd", [](P& p) { p.startAndEnd(); });
  cls.method("startCharacterLua", [](P& p, const std::string& name) { p.startCharacterLua(name); });
  cls.method("startCharacterPos", [](P& p, std::vector<Value>& a) {
    auto c = a.empty() ? nullptr : a[0].as<Character>();
    // The second argument is optional and counts as false when left out.
    if (c) p.startCharacterPos(c, a.size() > 1 && a[1].asBool());
  });
  cls.method("startCountdown", [](P& p) { p.startCountdown(); });
  // The dialogue: the screen's own `dialogueJson`, or a record with its "dialogue" list.
  cls.method("startDialogue", [](P& p, std::vector<Value>& args) {
    std::shared_ptr<brisko::DialogueFile> file;
    const Value arg = args.empty() ? Value() : args[0];
    // Compares addresses, not contents: only the handle read from this screen's dialogueJson
    // matches, and then the loaded file is used as it is.
    if (p.dialogueJson && arg.isObject() && arg.objectPtr() == p.dialogueJson.get()) {
      file = p.dialogueJson;
    } else if (arg.isMap()) {
      // A plain map from a script is wrapped in a new file object. Any other argument leaves the
      // file null, and startDialogue() is still called with it.
      file = std::make_shared<brisko::DialogueFile>();
      file->record = arg;
    }
    // Stays empty unless the second argument is a string, so startDialogue() can tell "no song
    // given" from an empty name.
    std::optional<std::string> song;
    if (args.size() > 1 && args[1].isString()) song = std::string(args[1].stringView());
    p.startDialogue(file, song);
  });
  cls.method("startNextDialogue", [](P& p) { p.startNextDialogue(); });
  cls.method("startScript", [](P& p) { p.startScript(); });
  cls.method("startSong", [](P& p) { p.startSong(); });
  cls.method("startVideo", [](P& p, const std::string& name) { p.startVideo(name); });
  cls.method("trainReset", [](P& p) { p.trainReset(); });
  cls.method("trainStart", [](P& p) { p.trainStart(); });
  cls.method("triggerEventNote", [](P& p, std::vector<Value>& a) {
    // Event values travel as text. A missing or null argument becomes an empty string and a number
    // is converted, so a script may leave out the last values or pass numbers directly.
    auto text = [&](size_t i) {
      if (a.size() <= i || a[i].isNull()) return std::string();
      return a[i].isString() ? a[i].asString() : a[i].toString();
    };
    p.triggerEventNote(text(0), text(1), text(2));
  });
  cls.method("tweenCamIn", [](P& p) { p.tweenCamIn(); });
  cls.method("updateScore", [](P& p, bool miss) { p.updateScore(miss); });
  cls.method("updateTrainPos", [](P& p) { p.updateTrainPos(); });

  // Statics.
  cls.staticVar("STRUM_X", &P::STRUM_X);
  cls.staticVar("STRUM_X_MIDDLESCROLL", &P::STRUM_X_MIDDLESCROLL);
  // Goes through the conversion helpers because the table is a vector of structs. A script reads a
  // copy, changes it and assigns it back as a whole.
  cls.staticField("ratingStuff", [] { return ratingStuffValue(); }, [](const Value& v) { return setRatingStuff(v); });
  cls.staticVar("SONG", &P::SONG).nullable();
  cls.staticVar("curStage", &P::curStage);
  cls.staticVar("isPixelStage", &P::isPixelStage);
  cls.staticVar("isStoryMode", &P::isStoryMode);
  cls.staticVar("storyWeek", &P::storyWeek);
  cls.staticVar("storyPlaylist", &P::storyPlaylist);
  cls.staticVar("storyDifficulty", &P::storyDifficulty);
  cls.staticVar("daPixelZoom", &P::daPixelZoom);
  cls.staticVar("timeBarColor", &P::timeBarColor);
  cls.staticVar("chartingMode", &P::chartingMode);
  cls.staticVar("seenCutscene", &P::seenCutscene);
  cls.staticVar("deathCounter", &P::deathCounter);
  cls.staticVar("campaignScore", &P::campaignScore);
  cls.staticVar("campaignMisses", &P::campaignMisses);
  cls.staticVar("changedDifficulty", &P::changedDifficulty);
  cls.staticVar("instance", &P::instance).nullable();
  cls.staticVar("prevCamFollow", &P::prevCamFollow).nullable();
  cls.staticVar("prevCamFollowPos", &P::prevCamFollowPos).nullable();
  cls.staticVar("lastRating", &P::lastRating).nullable();
  cls.staticVar("lastCombo", &P::lastCombo).nullable();
  cls.staticVar("lastScore", &P::lastScore);
  cls.staticVar("othersCodeName", &P::othersCodeName);
  // Registered as a static, so a script can stop the music's fade without holding a play screen.
  cls.staticMethod("cancelMusicFadeTween", [](std::vector<Value>&) { PlayState::cancelMusicFadeTween(); });

  // Created by name with no arguments, or with the two transitions (which the kit's screens do not take).
  cls.constructor([](std::vector<Value>&) { return std::make_shared<PlayState>(); });
}

}  // namespace brisko
