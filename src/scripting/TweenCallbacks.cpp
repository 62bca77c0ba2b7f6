// The script functions that move things over time and make noise: property and colour tweens of
// named objects and receptors, timers, and tagged sounds with their fades, volume and time.
//
// Everything a script names by a tag lives in the play screen's three maps (modchartTweens,
// modchartTimers, modchartSounds), one entry per tag. When one ends, every script hears of it
// through "onTweenCompleted", "onTimerCompleted" or "onSoundFinished". Completion callbacks hold
// their own copy of the tag and reach the play screen through `PlayState::instance` at the time
// they run, so a hook that cancels, replaces or stops anything (its own tag included) leaves the
// maps consistent.
//
// Numbers that are not finite (NaN, infinities) never reach the kit: the call does nothing and
// says so on the debug list in the script's debug mode.
#include <cmath>
#include <initializer_list>
#include <string>

#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "objects/StrumNote.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaHelper.h"
#include "scripting/ScriptValues.h"

namespace brisko {

namespace {

using kit::Value;

// Borrowed pointer, null while there is no play screen; callers test it before they touch the
// maps.
PlayState* play() { return PlayState::instance.get(); }

// Only the easing is filled in here; callers add their own onComplete before the tween starts.
kit::TweenOptions easeOptions(const std::string& ease) {
  kit::TweenOptions o;
  o.ease = BriskoLua::getFlxEaseByString(ease);
  return o;
}

// Hook first, then the tag leaves (a tween a hook starts under the same tag is forgotten again).
void tweenDone(const std::string& tag) {
  // The local copy serves both steps, so the erase reaches the play screen whose hook just ran,
  // even if that hook changes PlayState::instance. It is null when a tween ends after the play
  // screen has gone.
  auto p = PlayState::instance;
  if (!p) return;
  p->callOnLuas("onTweenCompleted", {Value(tag)});
  p->modchartTweens.erase(tag);
}

// Tweens one property: the target value goes into a one-entry map, and the completion callback
// captures the tag by value because the caller's string is gone by then. The assignment at the end
// replaces whatever the map holds for the tag, so callers deal with an older tween of that name
// first.
void startPropertyTween(const std::string& tag, const Value& target, const char* property, double value,
                        double duration, const std::string& ease) {
  Value values = Value::map();
  values.set(property, value);
  kit::TweenOptions o = easeOptions(ease);
  o.onComplete = [tag](kit::Tween&) { tweenDone(tag); };
  auto tween = kit::Tween::tween(target, values, duration, std::move(o));
  // A null tween is not stored, so an entry made here always holds a real tween.
  if (tween && play()) play()->modchartTweens[tag] = tween;
}

// Builds one table entry whose handler reads five arguments: tag, object, value, duration and
// ease. The lambda keeps the bare name and property pointers, so both must outlive the
// registration, as the string literals in the table do.
LuaCallback propertyTween(const char* name, const char* property) {
  return {name, 5, [name, property](BriskoLua& self, LuaArgs& a) {
            std::string tag = a.string(0), vars = a.string(1);
            double value = rawNumber(a, 2, 0), duration = rawNumber(a, 3, 0);
            // These checks come before the object lookup, so a refused call never gets as far as
            // tweenShit.
            if (!play() || !allFinite(self, name, {value, duration})) return Value();
            Value target = BriskoLua::tweenShit(tag, vars);
            if (target.isNull()) {
              self.luaTrace("Couldnt find object: " + vars);
              return Value();
            }
            startPropertyTween(tag, target, property, value, duration, a.string(4));
            return Value();
          }};
}

// Works like propertyTween, but the second argument is an index into strumLineNotes instead of an
// object name.
LuaCallback receptorTween(const char* name, const char* property) {
  return {name, 5, [name, property](BriskoLua& self, LuaArgs& a) {
            std::string tag = a.string(0);
            double value = rawNumber(a, 2, 0), duration = rawNumber(a, 3, 0);
            if (!play() || !allFinite(self, name, {value, duration})) return Value();
            // Placed after the number check and before the receptor check: a call with a NaN
            // leaves the running tween of this tag alone, while a call made before the receptors
            // exist still cancels it.
            BriskoLua::cancelTween(tag);
            auto& receptors = play()->strumLineNotes;
            if (!receptors || receptors->members.empty()) return Value();  // not generated yet
            // Negative indexes become 0 and large ones wrap round. With 8 receptors, -3 gives 0
            // and 9 gives 1. The empty test above also keeps the modulo from dividing by zero.
            int note = std::max(0, a.integer(1));
            auto member = receptors->members[static_cast<size_t>(note) % receptors->members.size()];
            if (!member) return Value();
            startPropertyTween(tag, Value::object(member), property, value, duration, a.string(4));
            return Value();
          }};
}

// The target's colour with its alpha as the top byte.
kit::Color startColor(const Value& target) {
  // A sprite is read directly; anything else goes through reflection, falling back to white and
  // fully opaque when a field gives no number.
  kit::Color rgb;
  double alpha;
  if (auto sprite = target.as<kit::Sprite>()) {
    rgb = sprite->color();
    alpha = sprite->alpha();
  } else {
    rgb = static_cast<kit::Color>(kit::Reflect::getField(target, "color").asNumber(0xFFFFFF));
    alpha = kit::Reflect::getField(target, "alpha").asNumber(1);
  }
  // Adding 0.5 before floor rounds to the nearest step: alpha 0.5 gives 127.5, then 128, which is
  // 0x80.
  double byte = std::floor(alpha * 255 + 0.5);
  // The clamp must come before the cast, since converting an out-of-range double to an integer is
  // undefined. Alpha 1.2 gives 306 and is held at 255; a NaN counts as opaque.
  auto a = static_cast<kit::Color>(std::isfinite(byte) ? std::clamp(byte, 0.0, 255.0) : 255.0);
  // The mask clears any top byte the colour already had, so the alpha replaces it instead of
  // mixing with it. White at alpha 0.5 becomes 0x80FFFFFF.
  return (rgb & 0x00FFFFFFu) | (a << 24);
}

// ---- sounds ---------------------------------------------------------------------------------------

std::string withoutDots(std::string tag) {
  // Works on its own copy of the tag. playSound stores under the result, so a sound started as
  // "boss.roar" is kept, and reported to onSoundFinished, as "bossroar".
  std::erase(tag, '.');
  return tag;
}

// Null when there is no play screen, no such tag or an empty entry. The pointer is borrowed from
// the map, so use it at once and do not hold it across anything that may erase the entry.
kit::Sound* tagged(const std::string& tag) {
  if (!play()) return nullptr;
  auto it = play()->modchartSounds.find(tag);
  return it == play()->modchartSounds.end() ? nullptr : it->second.get();
}

// The sound a fade, volume or time call means: the music for an empty tag, else a tagged sound.
kit::Sound* soundOrMusic(const std::string& tag) {
  // The music does not belong to the play screen, so an empty tag works without one. The result
  // may still be null when no music is loaded.
  if (tag.empty()) return kit::G::sound().music.get();
  return tagged(tag);
}

// Shared by soundFadeIn and musicFadeIn, which passes an empty tag. The numbers must already be
// checked as finite; a missing sound is ignored.
void fadeIn(const std::string& tag, double duration, double from, double to) {
  if (auto* s = soundOrMusic(tag)) s->fadeIn(duration, from, to);
}

void fadeOut(const std::string& tag, double duration, double to) {
  if (auto* s = soundOrMusic(tag)) s->fadeOut(duration, to);
}

// Initialising this constant is what adds the functions to the script table. The number in each
// entry matches how many arguments its handler reads.
const bool registered = LuaCallbacks::add({
    propertyTween("doTweenX", "x"),
    propertyTween("doTweenY", "y"),
    propertyTween("doTweenAngle", "angle"),
    propertyTween("doTweenAlpha", "alpha"),
    propertyTween("doTweenZoom", "zoom"),
    {"doTweenColor", 5,
     [](BriskoLua& self, LuaArgs& a) {
       std::string tag = a.string(0), vars = a.string(1), color = a.string(2);
       double duration = rawNumber(a, 3, 0);
       if (!play() || !allFinite(self, "doTweenColor", {duration})) return Value();
       Value target = BriskoLua::tweenShit(tag, vars);
       if (target.isNull()) {
         self.luaTrace("Couldnt find object: " + vars);
         return Value();
       }
       kit::Color to = parseColorText(color);
       kit::TweenOptions o = easeOptions(a.string(4));
       // The tag leaves first, then the hook.
       o.onComplete = [tag](kit::Tween&) {
         // This order differs from tweenDone: because the tag is already gone when the hook runs,
         // a tween the hook starts under the same tag keeps its entry and can still be cancelled
         // by name.
         auto p = PlayState::instance;
         if (!p) return;
         p->modchartTweens.erase(tag);
         p->callOnLuas("onTweenCompleted", {Value(tag)});
       };
       // The tween starts from the colour the target has now, alpha included, so there is no jump
       // at the start.
       auto tween = kit::Tween::color(target.as<kit::Sprite>(), duration, startColor(target), to, std::move(o));
       if (tween) play()->modchartTweens[tag] = tween;
       return Value();
     }},
    receptorTween("noteTweenX", "x"),
    receptorTween("noteTweenY", "y"),
    receptorTween("noteTweenAngle", "angle"),
    receptorTween("noteTweenDirection", "direction"),
    receptorTween("noteTweenAlpha", "alpha"),
    {"cancelTween", 1,
     [](BriskoLua&, LuaArgs& a) {
       BriskoLua::cancelTween(a.string(0));
       return Value();
     }},
    {"runTimer", 3,
     [](BriskoLua& self, LuaArgs& a) {
       std::string tag = a.string(0);
       double time = rawNumber(a, 1, 1), loops = rawNumber(a, 2, 1);
       if (!play() || !allFinite(self, "runTimer", {time, loops})) return Value();
       // The old timer of this tag goes first; otherwise it would keep running with no entry to
       // cancel it by.
       BriskoLua::cancelTimer(tag);
       auto timer = kit::Timer::create();
       timer->start(time, [tag](kit::Timer& t) {
         auto p = PlayState::instance;
         if (!p) return;
         // The callback can also run for loops before the last, and until then the tag must stay
         // so that cancelTimer finds it. On the last loop it leaves before the hook, so a hook
         // that restarts the same tag keeps the new timer.
         if (t.finished) p->modchartTimers.erase(tag);
         p->callOnLuas("onTimerCompleted", {Value(tag), Value(t.loops), Value(t.loopsLeft())});
       }, kit::math::toIntChecked(loops));
       play()->modchartTimers[tag] = timer;
       return Value();
     }},
    {"cancelTimer", 1,
     [](BriskoLua&, LuaArgs& a) {
       BriskoLua::cancelTimer(a.string(0));
       return Value();
     }},
    {"playMusic", 3,
     [](BriskoLua& self, LuaArgs& a) {
       double volume = rawNumber(a, 1, 1);
       if (!allFinite(self, "playMusic", {volume})) return Value();
       // A missing file leaves the current music playing.
       if (auto asset = Paths::musicSound(a.string(0))) kit::G::sound().playMusic(asset, volume, a.flag(2));
       return Value();
     }},
    {"playSound", 3,
     [](BriskoLua& self, LuaArgs& a) {
       double volume = rawNumber(a, 1, 1);
       if (!allFinite(self, "playSound", {volume})) return Value();
       auto asset = Paths::sound(a.string(0));
       std::optional<std::string> given = a.text(2);
       // Without a usable tag or a play screen the sound is played and forgotten: no map entry and
       // no onSoundFinished.
       if (!given || given->empty() || !play()) {
         if (asset) kit::G::sound().play(asset, volume);
         return Value();
       }
       std::string tag = withoutDots(*given);
       // The old sound stops even if the new file turns out to be missing; the entry is then
       // erased below so the tag does not point to a stopped sound.
       if (auto* old = tagged(tag)) old->stop();
       if (!asset) {
         play()->modchartSounds.erase(tag);
         return Value();
       }
       // The entry leaves before the hook, so a hook that plays the next sound under the same tag
       // does not lose it.
       auto sound = kit::G::sound().play(asset, volume, false, nullptr, true, [tag] {
         auto p = PlayState::instance;
         if (!p) return;
         p->modchartSounds.erase(tag);
         p->callOnLuas("onSoundFinished", {Value(tag)});
       });
       play()->modchartSounds[tag] = sound;
       return Value();
     }},
    {"stopSound", 1,
     [](BriskoLua&, LuaArgs& a) {
       std::string tag = a.string(0);
       // Tags shorter than two characters are ignored, here and in pauseSound and resumeSound, so
       // an empty tag does not mean the music in these three.
       if (tag.size() < 2 || !play()) return Value();
       auto it = play()->modchartSounds.find(tag);
       if (it == play()->modchartSounds.end()) return Value();
       // This copy keeps the sound alive after its entry is erased. Erasing before stop() means
       // that anything stop() sets off already sees the tag as free.
       auto sound = it->second;
       play()->modchartSounds.erase(it);
       if (sound) sound->stop();
       return Value();
     }},
    {"pauseSound", 1,
     [](BriskoLua&, LuaArgs& a) {
       std::string tag = a.string(0);
       if (tag.size() >= 2)
         if (auto* s = tagged(tag)) s->pause();
       return Value();
     }},
    {"resumeSound", 1,
     [](BriskoLua&, LuaArgs& a) {
       std::string tag = a.string(0);
       if (tag.size() >= 2)
         if (auto* s = tagged(tag)) s->play();
       return Value();
     }},
    {"soundFadeIn", 4,
     [](BriskoLua& self, LuaArgs& a) {
       double duration = rawNumber(a, 1, 0), from = rawNumber(a, 2, 0), to = rawNumber(a, 3, 1);
       if (allFinite(self, "soundFadeIn", {duration, from, to})) fadeIn(a.string(0), duration, from, to);
       return Value();
     }},
    {"soundFadeOut", 3,
     [](BriskoLua& self, LuaArgs& a) {
       double duration = rawNumber(a, 1, 0), to = rawNumber(a, 2, 0);
       if (allFinite(self, "soundFadeOut", {duration, to})) fadeOut(a.string(0), duration, to);
       return Value();
     }},
    {"soundFadeCancel", 1,
     [](BriskoLua&, LuaArgs& a) {
       std::string tag = a.string(0);
       if (tag.empty()) {
         auto& music = kit::G::sound().music;
         if (music && music->fadeTween) music->fadeTween->cancel();
         return Value();
       }
       if (!play()) return Value();
       auto it = play()->modchartSounds.find(tag);
       // Without a running fade object nothing changes and the tag stays. Otherwise the entry is
       // dropped after the cancel, and the tag names nothing until playSound uses it again.
       if (it == play()->modchartSounds.end() || !it->second || !it->second->fadeTween) return Value();
       it->second->fadeTween->cancel();
       play()->modchartSounds.erase(it);
       return Value();
     }},
    {"getSoundVolume", 1,
     [](BriskoLua&, LuaArgs& a) {
       auto* s = soundOrMusic(a.string(0));
       // A missing sound reads as 0, the same as a silent one.
       return Value(s ? s->volume() : 0.0);
     }},
    {"setSoundVolume", 2,
     [](BriskoLua& self, LuaArgs& a) {
       double v = rawNumber(a, 1, 0);
       if (!allFinite(self, "setSoundVolume", {v})) return Value();
       if (auto* s = soundOrMusic(a.string(0))) s->setVolume(v);
       return Value();
     }},
    {"getSoundTime", 1,
     [](BriskoLua&, LuaArgs& a) {
       std::string tag = a.string(0);
       // Here an empty tag gives 0, not the time of the music; setSoundTime ignores it likewise.
       auto* s = tag.empty() ? nullptr : tagged(tag);
       return Value(s ? s->time() : 0.0);
     }},
    {"setSoundTime", 2,
     [](BriskoLua& self, LuaArgs& a) {
       std::string tag = a.string(0);
       double ms = rawNumber(a, 1, 0);
       if (tag.empty() || !allFinite(self, "setSoundTime", {ms})) return Value();
       if (auto* s = tagged(tag)) {
         // Remembered before the pause so that a playing sound goes on from the new position and a
         // paused one stays paused there.
         bool wasPlaying = s->playing();
         s->pause();
         s->setTime(ms);
         if (wasPlaying) s->play();
       }
       return Value();
     }},
    {"musicFadeIn", 3,
     [](BriskoLua& self, LuaArgs& a) {
       // There is no tag argument, so each number sits one place earlier than in soundFadeIn. The
       // deprecation notice appears even when the numbers are refused.
       double duration = rawNumber(a, 0, 0), from = rawNumber(a, 1, 0), to = rawNumber(a, 2, 1);
       if (allFinite(self, "musicFadeIn", {duration, from, to})) fadeIn("", duration, from, to);
       self.luaTrace("musicFadeIn is deprecated! Use soundFadeIn instead.", false, true);
       return Value();
     }},
    {"musicFadeOut", 2,
     [](BriskoLua& self, LuaArgs& a) {
       double duration = rawNumber(a, 0, 0), to = rawNumber(a, 1, 0);
       if (allFinite(self, "musicFadeOut", {duration, to})) fadeOut("", duration, to);
       self.luaTrace("musicFadeOut is deprecated! Use soundFadeOut instead.", false, true);
       return Value();
     }},
});

}  // namespace

}  // namespace brisko
