// Chart events: firing the pending events as the song reaches them, and what each built-in event
// does with its two text values. Every event, known or not, then goes to the scripts' "onEvent",
// which is how custom events are played.
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "kit/Color.h"
#include "kit/ColorUtil.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Random.h"
#include "kit/Tween.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Light colours of "Quorred Lights", by id 1-5.
constexpr std::array<kit::Color, 5> kLightColors = {0xFF31A2FD, 0xFF31FD8C, 0xFFF794F7, 0xFFF96D63, 0xFFFBA633};

// "Flash Camera" with a duration that is no number.
constexpr double kDefaultFlashSeconds = 0.5;
// "Black Fade" when neither value gives a duration.
constexpr double kDefaultFadeSeconds = 1;

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The decimal number the text begins with (leading blanks and a sign allowed, then digits with an
// optional point and exponent); not-a-number when it begins with none, or when the number is too
// large to hold.
double readFloat(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  const size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return kNaN;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t k = j;
    while (k < s.size() && isDigit(s[k])) ++k;
    if (k > j) i = k;
  }
  std::string_view text = s.substr(start, i - start);
  if (text.front() == '+') text.remove_prefix(1);
  double value = kNaN;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (ec != std::errc() || !std::isfinite(value)) return kNaN;
  return value;
}

// The integer the text begins with (leading blanks and a sign allowed; hexadecimal after a leading
// 0x); 0 when it begins with none. Values past the Int range stop at its ends.
int readInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  constexpr long long kLimit = 1LL << 32;
  if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && hexDigit(s[i + 2]) >= 0) {
    for (i += 2; i < s.size() && hexDigit(s[i]) >= 0; ++i) value = std::min(kLimit, value * 16 + hexDigit(s[i]));
  } else {
    for (; i < s.size() && isDigit(s[i]); ++i) value = std::min(kLimit, value * 10 + (s[i] - '0'));
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

double orDefault(double v, double def) { return std::isnan(v) ? def : v; }

// "bf"/"boyfriend" and "gf"/"girlfriend" name the player and the girlfriend; otherwise 1 is the
// player, 2 the girlfriend and anything else the opponent. Null when that character is absent.
Character* characterByRole(PlayState& p, const std::string& word, const std::string& raw) {
  if (word == "bf" || word == "boyfriend") return p.boyfriend.get();
  if (word == "gf" || word == "girlfriend") return p.gf.get();
  switch (readInt(raw)) {
    case 1:
      return p.boyfriend.get();
    case 2:
      return p.gf.get();
    default:
      return p.dad.get();
  }
}

// The game camera: `camGame` once the set-up made it, else the main camera.
kit::Camera* gameCamera(PlayState& p) { return p.camGame ? p.camGame.get() : kit::G::camera(); }

void cancelTween(std::shared_ptr<kit::Tween>& tween) {
  if (tween) tween->cancel();
  tween = nullptr;
}

// A tween of a sprite's alpha to `to` over 1 s (quadInOut) that clears `slot` when it ends.
template <class S>
void fadeAlpha(PlayState& p, const std::shared_ptr<S>& sprite, double to,
               std::shared_ptr<kit::Tween> PlayState::*slot) {
  cancelTween(p.*slot);
  if (!sprite) return;
  std::weak_ptr<kit::Basic> self = p.weak_from_this();
  kit::Sprite* raw = sprite.get();
  kit::TweenField field{"alpha", [raw] { return raw->alpha(); }, [raw](double v) { raw->setAlpha(v); }, to,
                        kit::tweenIdentity(sprite)};
  kit::TweenOptions options;
  options.ease = kit::ease::quadInOut;
  options.onComplete = [self, slot](kit::Tween& t) {
    auto s = self.lock();
    if (!s) return;
    auto& held = static_cast<PlayState*>(s.get())->*slot;
    if (held.get() == &t) held = nullptr;
  };
  p.*slot = kit::Tween::tween(std::shared_ptr<void>(sprite), {std::move(field)}, 1, std::move(options));
}

// A colour change of a character over 1 s (quadInOut), kept in its colorTween until it ends. Only
// the tint moves: the character's alpha stays as it is (a swapped-out character stays hidden).
void tweenColor(const std::shared_ptr<Character>& c, kit::Color from, kit::Color to) {
  if (!c) return;
  cancelTween(c->colorTween);
  std::weak_ptr<kit::Basic> weak = c;
  auto character = [weak]() -> Character* {
    auto s = weak.lock();
    return s ? static_cast<Character*>(s.get()) : nullptr;
  };
  from |= 0xFF000000;
  to |= 0xFF000000;
  kit::TweenOptions options;
  options.ease = kit::ease::quadInOut;
  options.onComplete = [character](kit::Tween& t) {
    Character* ch = character();
    if (ch && ch->colorTween.get() == &t) ch->colorTween = nullptr;
  };
  c->colorTween = kit::Tween::num(0, 1, 1, std::move(options), [character, from, to](double f) {
    if (Character* ch = character()) ch->setColor(kit::colors::interpolate(from, to, f));
  });
}

// A camera shake from a "duration, intensity" text; nothing unless the duration is above 0 and the
// intensity is not 0.
void shakeFrom(kit::Camera* cam, const std::string& text) {
  if (!cam) return;
  const size_t comma = text.find(',');
  const std::string first = CoolUtil::trim(std::string_view(text).substr(0, comma));
  std::string second;
  if (comma != std::string::npos) {
    std::string_view rest = std::string_view(text).substr(comma + 1);
    second = CoolUtil::trim(rest.substr(0, rest.find(',')));
  }
  const double duration = orDefault(readFloat(first), 0);
  const double intensity = orDefault(readFloat(second), 0);
  if (duration > 0 && intensity != 0) cam->shake(intensity, duration, {}, true, 3);
}

// "Quorred Lights": a light id 1-5 tints the characters under a black overlay (above 5: any other
// light); 0, or the id already in force, turns the lights off.
void quorredLights(PlayState& p, const std::string& value) {
  int id = readInt(value);
  if (id >= 1 && id != p.curLightEvent) {
    if (id > 5) id = kit::G::random().intRange(1, 5, {p.curLightEvent});
    const kit::Color color = kLightColors[static_cast<size_t>(id - 1)];
    p.curLightEvent = id;

    if (!p.quorredLightsBlack || p.quorredLightsBlack->alpha() == 0) {
      fadeAlpha(p, p.quorredLightsBlack, 1, &PlayState::quorredLightsBlackTween);
      for (const std::shared_ptr<Character>& c : {std::shared_ptr<Character>(p.boyfriend), p.gf, p.dad})
        tweenColor(c, kit::colors::WHITE, color);
    } else {
      cancelTween(p.quorredLightsBlackTween);
      p.quorredLightsBlack->setAlpha(1);
      for (Character* c : {static_cast<Character*>(p.boyfriend.get()), p.gf.get(), p.dad.get()})
        if (c) cancelTween(c->colorTween);
      for (Character* c : {p.dad.get(), static_cast<Character*>(p.boyfriend.get()), p.gf.get()})
        if (c) c->setColor(color);
    }

    if (PlayState::curStage == "philly" && p.phillyCityLightsEvent) {
      // A light still fading out from the last "off" would otherwise fade the new one too.
      cancelTween(p.phillyCityLightsEventTween);
      auto& lights = p.phillyCityLightsEvent->members;
      for (auto& light : lights)
        if (light) light->visible = false;
      if (static_cast<size_t>(id - 1) < lights.size() && lights[static_cast<size_t>(id - 1)]) {
        lights[static_cast<size_t>(id - 1)]->visible = true;
        lights[static_cast<size_t>(id - 1)]->setAlpha(1);
      }
    }
  } else {
    if (p.quorredLightsBlack && p.quorredLightsBlack->alpha() != 0)
      fadeAlpha(p, p.quorredLightsBlack, 0, &PlayState::quorredLightsBlackTween);

    if (PlayState::curStage == "philly") {
      for (auto* group : {p.phillyCityLights.get(), p.phillyCityLightsEvent.get()})
        if (group)
          for (auto& light : group->members)
            if (light) light->visible = false;
      if (p.phillyCityLightsEvent && p.curLightEvent >= 1 &&
          static_cast<size_t>(p.curLightEvent - 1) < p.phillyCityLightsEvent->members.size()) {
        if (auto light = p.phillyCityLightsEvent->members[static_cast<size_t>(p.curLightEvent - 1)]) {
          light->visible = true;
          light->setAlpha(1);
          fadeAlpha(p, light, 0, &PlayState::phillyCityLightsEventTween);
        }
      }
    }

    for (const std::shared_ptr<Character>& c : {std::shared_ptr<Character>(p.boyfriend), p.gf, p.dad})
      if (c) tweenColor(c, c->color(), kit::colors::WHITE);

    p.curLight = 0;
    p.curLightEvent = 0;
  }
}

// "Change Scroll Speed": the chart's speed times the speed setting times the factor, at once or
// over the given seconds through the speed's setter.
void changeScrollSpeed(PlayState& p, const std::string& value1, const std::string& value2) {
  const double factor = orDefault(readFloat(value1), 1);
  const double time = orDefault(readFloat(value2), 0);
  double setting = 1;
  if (const kit::Value* v = ClientPrefs::gameplaySettings.find("scrollspeed"))
    if (v->isNumber()) setting = v->asNumber();
  const double newValue = (PlayState::SONG ? PlayState::SONG->speed : 1) * setting * factor;

  if (time <= 0) {
    p.set_songSpeed(newValue);
  } else {
    std::weak_ptr<kit::Basic> self = p.weak_from_this();
    auto screen = [self]() -> PlayState* {
      auto s = self.lock();
      return s ? static_cast<PlayState*>(s.get()) : nullptr;
    };
    kit::TweenField field{"songSpeed",
                          [screen] {
                            PlayState* play = screen();
                            return play ? play->songSpeed : kNaN;
                          },
                          [screen](double v) {
                            if (PlayState* play = screen()) play->set_songSpeed(v);
                          },
                          newValue, dynamic_cast<const void*>(&p)};
    kit::TweenOptions options;
    options.onComplete = [screen](kit::Tween& t) {
      PlayState* play = screen();
      if (play && play->songSpeedTween.get() == &t) play->songSpeedTween = nullptr;
    };
    p.songSpeedTween = kit::Tween::tween(std::shared_ptr<void>(), {std::move(field)}, time, std::move(options));
  }
}

}  // namespace

void PlayState::checkEventNote() {
  while (!eventNotes.empty()) {
    if (Conductor::songPosition < eventNotes.front().strumTime) break;
    // Taken off the list before it runs, so that an event (or a script it reaches) that changes
    // the list cannot make the wrong record go.
    EventNote due = std::move(eventNotes.front());
    eventNotes.erase(eventNotes.begin());
    triggerEventNote(due.event, due.value1.value_or(""), due.value2.value_or(""));
  }
}

void PlayState::triggerEventNote(const std::string& eventName, const std::string& value1, const std::string& value2) {
  if (eventName == "Hey!") {
    const std::string who = lower(CoolUtil::trim(value1));
    int value = 2;  // both
    if (who == "bf" || who == "boyfriend" || who == "0")
      value = 0;
    else if (who == "gf" || who == "girlfriend" || who == "1")
      value = 1;
    double time = readFloat(value2);
    if (std::isnan(time) || time <= 0) time = 0.6;

    if (value != 0) {
      Character* cheer = dad && startsWith(dad->curCharacter, "gf") ? dad.get() : gf.get();
      if (cheer) {
        cheer->playAnim("cheer", true);
        cheer->specialAnim = true;
        cheer->heyTimer = time;
      }
      if (curStage == "mall" && bottomBoppers) {
        bottomBoppers->animation.play("hey", true);
        heyTimer = time;
      }
    }
    if (value != 1 && boyfriend) {
      boyfriend->playAnim("hey", true);
      boyfriend->specialAnim = true;
      boyfriend->heyTimer = time;
    }

  } else if (eventName == "Set GF Speed") {
    gfSpeed = readInt(value1);

  } else if (eventName == "Quorred Lights") {
    quorredLights(*this, value1);

  } else if (eventName == "Kill Henchmen") {
    killHenchmen();

  } else if (eventName == "Add Camera Zoom") {
    kit::Camera* cam = gameCamera(*this);
    if (ClientPrefs::camZooms && cam && cam->zoom() < 1.35) {
      cam->setZoom(cam->zoom() + orDefault(readFloat(value1), 0.015));
      if (camHUD) camHUD->setZoom(camHUD->zoom() + orDefault(readFloat(value2), 0.03));
    }

  } else if (eventName == "BG Freaks Expression") {
    if (bgGirls) bgGirls->swapDanceType();

  } else if (eventName == "Trigger BG Ghouls") {
    if (curStage == "schoolEvil" && !ClientPrefs::lowQuality && bgGhouls) {
      bgGhouls->dance(true);
      bgGhouls->visible = true;
    }

  } else if (eventName == "Play Animation") {
    if (Character* c = characterByRole(*this, lower(CoolUtil::trim(value2)), value2)) {
      c->playAnim(value1, true);
      c->specialAnim = true;
    }

  } else if (eventName == "Camera Follow Pos") {
    double x = readFloat(value1);
    double y = readFloat(value2);
    isCameraOnForcedPos = false;
    if (!std::isnan(x) || !std::isnan(y)) {
      if (camFollow) camFollow->set(orDefault(x, 0), orDefault(y, 0));
      isCameraOnForcedPos = true;
    }

  } else if (eventName == "Alt Idle Animation") {
    if (Character* c = characterByRole(*this, lower(value1), value1)) {
      c->idleSuffix = value2;
      c->recalculateDanceIdle();
    }

  } else if (eventName == "Screen Shake") {
    shakeFrom(camGame.get(), value1);
    shakeFrom(camHUD.get(), value2);

  } else if (eventName == "Change Character") {
    int role;
    if (value1 == "gf" || value1 == "girlfriend")
      role = 2;
    else if (value1 == "dad" || value1 == "opponent")
      role = 1;
    else
      role = readInt(value1);

    switch (role) {
      case 0: {
        if (boyfriend && boyfriend->curCharacter != value2) {
          if (!boyfriendMap.count(value2)) addCharacterToList(value2, 0);
          auto it = boyfriendMap.find(value2);
          if (it != boyfriendMap.end() && it->second) {
            const double alpha = boyfriend->alpha();
            boyfriend->setAlpha(0.00001);
            boyfriend = it->second;
            boyfriend->setAlpha(alpha);
            if (iconP1) iconP1->changeIcon(boyfriend->healthIcon);
          }
        }
        const std::string name = boyfriend ? boyfriend->curCharacter : value2;
        setOnLuas("boyfriendName", name);
        setOnHScript("boyfriendName", name);
        break;
      }
      case 1: {
        if (dad && dad->curCharacter != value2) {
          if (!dadMap.count(value2)) addCharacterToList(value2, 1);
          auto it = dadMap.find(value2);
          if (it != dadMap.end() && it->second) {
            const bool wasGf = startsWith(dad->curCharacter, "gf");
            const double alpha = dad->alpha();
            dad->setAlpha(0.00001);
            dad = it->second;
            dad->setAlpha(alpha);
            if (gf) {
              if (startsWith(dad->curCharacter, "gf"))
                gf->visible = false;
              else if (wasGf)
                gf->visible = true;
            }
            if (iconP2) iconP2->changeIcon(dad->healthIcon);
          }
        }
        const std::string name = dad ? dad->curCharacter : value2;
        setOnLuas("dadName", name);
        setOnHScript("dadName", name);
        break;
      }
      case 2: {
        // Without a girlfriend on the stage only the name goes to the scripts.
        if (gf && gf->curCharacter != value2) {
          if (!gfMap.count(value2)) addCharacterToList(value2, 2);
          auto it = gfMap.find(value2);
          if (it != gfMap.end() && it->second) {
            const double alpha = gf->alpha();
            gf->setAlpha(0.00001);
            gf = it->second;
            gf->setAlpha(alpha);
          }
        }
        const std::string name = gf ? gf->curCharacter : value2;
        setOnLuas("gfName", name);
        setOnHScript("gfName", name);
        break;
      }
      default:
        break;
    }
    reloadHealthBarColors();

  } else if (eventName == "Change Scroll Speed") {
    // Under the constant scroll type the speed is the setting's alone: the event is dropped, hooks
    // included.
    if (songSpeedType == "constant") return;
    changeScrollSpeed(*this, value1, value2);

  } else if (eventName == "Flash Camera") {
    double duration = readFloat(value1);
    if (std::isnan(duration)) duration = kDefaultFlashSeconds;
    if (kit::Camera* cam = gameCamera(*this))
      cam->flash(ClientPrefs::flashing ? 0xFFFFFFFF : 0x80FFFFFF, duration, {}, false);

  } else if (eventName == "Black Fade") {
    // Direction and duration both come from value 2 in existing charts ("true" fades in from
    // black); a value 2 that is no number leaves the duration to value 1.
    const bool fadeIn = lower(value2) == "true";
    double duration = readFloat(value2);
    if (std::isnan(duration)) duration = readFloat(value1);
    if (std::isnan(duration)) duration = kDefaultFadeSeconds;
    if (camOther) camOther->fade(kit::colors::BLACK, duration, fadeIn, {}, false);
  }

  callOnLuas("onEvent", {kit::Value(eventName), kit::Value(value1), kit::Value(value2)});
  callOnHScript("onEvent", {kit::Value(eventName), kit::Value(value1), kit::Value(value2)});
}

}  // namespace brisko
