/*
 * Plays a short coloured burst over a receptor and retires the sprite once the burst has run. The
 * constructor loads a skin and builds the colour swap, then goes through setupNoteSplash, the same
 * call that prepares a recycled splash again. That call reloads the atlas only when the wanted
 * skin differs from textureLoaded, and update ends the cycle by killing the sprite.
 */
#include "objects/NoteSplash.h"

#include "core/Paths.h"
#include "core/PlayStatics.h"
#include "kit/G.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "objects/Note.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {
// Animation name stems and atlas prefix stems by lane; both take the variant digit 1 or 2.
const char* const kNameStems[4] = {"note0-", "note1-", "note2-", "note3-"};
const char* const kPrefixStems[4] = {"note splash purple ", "note splash blue ", "note splash green ",
                                     "note splash red "};
}  // namespace

// The reference points into the current song when that song names a splash skin, so it must not be
// kept after the song is replaced.
const std::string& NoteSplash::defaultSkin() {
  static const std::string fallback = "noteSplashes";
  if (PlayStatics::SONG && PlayStatics::SONG->splashSkin && !PlayStatics::SONG->splashSkin->empty())
    return *PlayStatics::SONG->splashSkin;
  return fallback;
}

NoteSplash::NoteSplash(double x_, double y_, int lane) : kit::Sprite(x_, y_) {
  loadAnims(defaultSkin());
  // setupNoteSplash writes through colorSwap, so the swap has to exist before that call.
  colorSwap = std::make_shared<ColorSwap>();
  shader = colorSwap->shader;
  setupNoteSplash(x_, y_, lane);
  antialiasing = ClientPrefs::globalAntialiasing;
}

void NoteSplash::setupNoteSplash(double x_, double y_, int lane, const std::optional<std::string>& skin,
                                 double hueColor, double satColor, double brtColor) {
  // With the default lane width of 112, a receptor at (500, 100) puts the splash at (393.6, -12).
  setPosition(x_ - Note::swagWidth() * 0.95, y_ - Note::swagWidth());
  setAlpha(0.6);
  scale.set(ClientPrefs::noteScale, ClientPrefs::noteScale);
  updateHitbox();

  const std::string& wanted = skin ? *skin : defaultSkin();
  if (textureLoaded != wanted) loadAnims(wanted);

  colorSwap->set(hueColor, satColor, brtColor);

  kit::Random& random = kit::G::random();
  int variant = random.intRange(1, 2);
  // Lane 2 with variant 1 plays "note2-1", which loadAnims built from the prefix "note splash
  // green 1". A lane outside 0-3 starts no burst.
  if (lane >= 0 && lane <= 3) {
    // Short names stay within the string's own buffer: no allocation per splash.
    std::string name = kNameStems[lane];
    name += static_cast<char>('0' + variant);
    animation.play(name, true);
  }
  // This has to follow play, because it changes the rate of whichever animation is current by
  // then.
  if (kit::Animation* cur = animation.curAnim()) cur->setFrameRate(24 + random.intRange(-2, 2));
}

void NoteSplash::loadAnims(const std::string& skin) {
  setFrames(Paths::sparrowFrames(skin));
  for (int variant = 1; variant <= 2; ++variant) {
    for (int lane = 0; lane < 4; ++lane) {
      const std::string digit(1, static_cast<char>('0' + variant));
      animation.addByPrefix(kNameStems[lane] + digit, kPrefixStems[lane] + digit, 24, false);
    }
  }
  // This is the name setupNoteSplash compares against to skip a reload.
  textureLoaded = skin;
}

void NoteSplash::update(double elapsed) {
  kit::Animation* cur = animation.curAnim();
  if (cur && cur->finished) kill();
  kit::Sprite::update(elapsed);
}

}  // namespace brisko

KIT_REFLECT_CLASS(brisko::NoteSplash, "NoteSplash") {
  using brisko::NoteSplash;
  cls.base<kit::Sprite>();
  cls.field("colorSwap", &NoteSplash::colorSwap);
  cls.field("textureLoaded", &NoteSplash::textureLoaded);
  cls.method("setupNoteSplash", [](NoteSplash& s, double x, double y, int lane, std::optional<std::string> skin,
                                   double hue, double sat, double brt) {
    s.setupNoteSplash(x, y, lane, skin, hue, sat, brt);
  });
  cls.method("loadAnims", [](NoteSplash& s, std::string skin) { s.loadAnims(skin); });
  cls.method("update", [](NoteSplash& s, double elapsed) { s.update(elapsed); });
  cls.constructor([](double x, double y, int lane) { return std::make_shared<NoteSplash>(x, y, lane); });
}
