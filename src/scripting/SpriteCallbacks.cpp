// Script functions for the scripts' own sprites and texts: making them under a tag, their graphics
// and animations, where they are drawn, and the look of any sprite or text of the game.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/Paths.h"
#include "kit/Math.h"
#include "kit/display/Draw.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Text.h"
#include "overlays/GameOverSubstate.h"
#include "play/ModchartText.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaHelper.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

using kit::Reflect;
using kit::Value;

// Used by the functions that make sprites and texts, not by the lookups, which search for a name
// exactly as given. A sprite made as "my.box" is therefore stored under "mybox" and must be called
// that afterwards.
std::string withoutDots(std::string tag) {
  std::string out;
  for (char c : tag)
    if (c != '.') out += c;
  return out;
}

// Null when there is no play screen or the tag is unknown. It uses find, not operator[], because
// operator[] would leave an empty entry in the map for each misspelled tag.
std::shared_ptr<ModchartSprite> luaSprite(const std::string& tag) {
  auto play = PlayState::instance;
  if (!play) return nullptr;
  auto it = play->modchartSprites.find(tag);
  return it == play->modchartSprites.end() ? nullptr : it->second;
}

std::shared_ptr<ModchartText> luaText(const std::string& tag) {
  auto play = PlayState::instance;
  if (!play) return nullptr;
  auto it = play->modchartTexts.find(tag);
  return it == play->modchartTexts.end() ? nullptr : it->second;
}

// Lookup S: the Lua sprite of the tag, else the screen object's member; a sprite either way.
std::shared_ptr<kit::Sprite> spriteS(const std::string& name) {
  // The tag wins: a Lua sprite named like a member of the screen object hides that member from
  // scripts.
  if (auto s = luaSprite(name)) return s;
  return Reflect::getField(BriskoLua::screenObject(), name).as<kit::Sprite>();
}

// Lookup ST: the Lua sprite, else the Lua text, else the screen object's member.
Value objectST(const std::string& name) {
  if (auto s = luaSprite(name)) return Value::object(s);
  // A sprite and a text may share a tag because they live in separate maps; the sprite is then the
  // one found.
  if (auto t = luaText(name)) return Value::object(t);
  return Reflect::getField(BriskoLua::screenObject(), name);
}

// Lookup T: the Lua text, else the play screen's member; a text either way.
std::shared_ptr<kit::Text> textT(const std::string& name) {
  if (auto t = luaText(name)) return t;
  // The fallback reads the play screen itself, not the current screen object, so without a play
  // screen there is no text to find.
  auto play = PlayState::instance;
  if (!play) return nullptr;
  return Reflect::getField(Value::object(play), name).as<kit::Text>();
}

// A colour text from a script: without "0x" it is opaque ("0xff" in front); the hexadecimal digits
// after "0x" up to the first other character; none give 0.
kit::Color colorFromText(const std::string& text) {
  // "FF0000" becomes "0xffFF0000" and gives 0xFFFF0000, while "0xFF0000" is read as it stands and
  // has alpha 0. For "red" the reading stops at the r, leaving only the prefix, 255.
  std::string s = text;
  if (s.rfind("0x", 0) != 0) s = "0xff" + s;
  std::uint32_t value = 0;
  // Starts behind the "0x" and takes at most eight digits, which is what fits in 32 bits; later
  // characters are ignored.
  for (size_t i = 2; i < s.size() && i < 10; ++i) {
    char c = s[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return static_cast<kit::Color>(value);
}

// Sizes a script asks for: at least `least` and at most the largest texture.
bool sizeAllowed(BriskoLua& self, int w, int h, int least) {
  // Both limits are inclusive, and a refusal is reported to the script with the sizes it asked
  // for. Callers must test the result before they make a graphic.
  const int most = kit::display::maxBitmapSize();
  if (w >= least && h >= least && w <= most && h <= most) return true;
  self.luaTrace("Size " + std::to_string(w) + " x " + std::to_string(h) + " is refused: each side must be from " +
                std::to_string(least) + " to " + std::to_string(most));
  return false;
}

// Only a sprite with no current animation is started, so the first animation added begins to play
// and those added later do not interrupt it.
void startFirstAnimation(kit::Sprite& sprite, const std::string& name) {
  if (!sprite.animation.curAnim()) sprite.animation.play(name, true);
}

// Expects the sprite's name in argument 0, already used by the caller for its lookup. The
// animation is looked up again after being added, so one that was not registered is never played.
// Arguments 3 and 4 default to 24 and true.
void addByPrefix(kit::Sprite& sprite, LuaArgs& a) {
  const std::string name = a.string(1);
  sprite.animation.addByPrefix(name, a.string(2), a.integer(3, 24), a.flag(4, true));
  if (sprite.animation.getByName(name)) startFirstAnimation(sprite, name);
}

// Turns the comma-separated text in argument 3 into frame indices: "0,1,2" gives 0, 1 and 2.
void addByIndices(kit::Sprite& sprite, LuaArgs& a) {
  const std::string name = a.string(1);
  std::vector<int> indices;
  std::string list = a.string(3);
  size_t start = 0;
  // The comparison includes the end of the text, so an empty last piece still counts: "1," gives 1
  // and 0, and an empty list gives a single 0.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    double number = std::strtod(piece.c_str(), &end);
    // strtod leaves `end` at the start when it finds no number, and such a piece counts as 0:
    // "3,x,5" gives 3, 0, 5. Leading spaces are skipped, so "1, 2" reads as expected.
    indices.push_back(end == piece.c_str() ? 0 : kit::math::toIntChecked(number));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  sprite.animation.addByIndices(name, a.string(2), indices, "", a.integer(4, 24), false);
  if (sprite.animation.getByName(name)) startFirstAnimation(sprite, name);
}

// The draw list of the screen object.
std::shared_ptr<kit::Group> screenList() { return BriskoLua::screenObject().as<kit::Group>(); }

// Shared by sprites and texts. With `destroy` the object is killed, taken off the draw list,
// destroyed and forgotten; without it the object only leaves the draw list and keeps its tag, so
// the script can add it again later.
template <class T>
void removeTagged(std::map<std::string, std::shared_ptr<T>>& map, const std::string& tag, bool destroy) {
  auto it = map.find(tag);
  if (it == map.end() || !it->second) return;
  // This copy of the pointer keeps the object alive while the draw list and the map let go of
  // theirs.
  auto object = it->second;
  if (destroy) object->kill();
  if (object->wasAdded) {
    if (auto list = screenList()) list->remove(object, true);
    // Clearing the flag is what lets addLuaSprite or addLuaText accept the object again.
    object->wasAdded = false;
  }
  // Destroying comes after the removal, so the draw list does not hold an object that has already
  // been destroyed.
  if (destroy) {
    object->destroy();
    map.erase(tag);
  }
}

// Works on sprites, texts and other members of the screen object. The whole camera list is
// replaced, so the object ends up with just the one camera; the result tells the script whether
// the object was found.
Value setCamera(BriskoLua& self, const std::string& name, const std::string& camera) {
  auto object = objectST(name).as<kit::Basic>();
  if (!object) {
    self.luaTrace("Object " + name + " doesn't exist!");
    return Value(false);
  }
  object->cameras = {BriskoLua::cameraFromString(camera)};
  return Value(true);
}

void setScroll(LuaArgs& a) {
  const double x = a.number(1), y = a.number(2);
  // One NaN or infinite number rejects the pair, so the object keeps both of its old factors.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (auto o = objectST(a.string(0)).as<kit::Object>()) o->scrollFactor.set(x, y);
}

// The object is looked up before the numbers are checked, so a wrong name is reported even when
// the numbers are unusable; bad numbers alone leave the sprite unchanged without a message.
void scaleSprite(BriskoLua& self, LuaArgs& a) {
  const std::string name = a.string(0);
  auto sprite = spriteS(name);
  if (!sprite) {
    self.luaTrace("Couldnt find object: " + name);
    return;
  }
  const double x = a.number(1), y = a.number(2);
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  sprite->scale.set(x, y);
  // Must follow the new scale, since the hitbox is worked out anew from the sprite's current
  // state.
  sprite->updateHitbox();
}

// A deprecated alias: its message, then the work on a Lua sprite only.
bool deprecated(BriskoLua& self, const char* name, const char* instead, const std::string& tag) {
  // The message is given whether or not the sprite exists. The result is true exactly when the tag
  // has a Lua sprite, and the aliases rely on that when they look the tag up again and dereference
  // it.
  self.luaTrace(std::string(name) + " is deprecated! Use " + instead + " instead", false, true);
  return static_cast<bool>(luaSprite(tag));
}

// Serves both coordinates of several points: `of` picks the point and `wantX` the coordinate. A
// value that is not an object gives 0, which a script cannot tell from a real coordinate of 0.
double pointPart(const Value& object, bool wantX, kit::Point (*of)(const kit::Object&)) {
  auto o = object.as<kit::Object>();
  if (!o) return 0;
  kit::Point p = of(*o);
  return wantX ? p.x : p.y;
}

kit::Point midpoint(const kit::Object& o) { return o.getMidpoint(); }
kit::Point screenPosition(const kit::Object& o) { return o.getScreenPosition(); }

// Kept apart from pointPart because this midpoint is asked of a Sprite, not of any Object.
double graphicMidpoint(const Value& object, bool wantX) {
  auto s = object.as<kit::Sprite>();
  if (!s) return 0;
  kit::Point p = s->getGraphicMidpoint();
  return wantX ? p.x : p.y;
}

// Initialising this constant hands the table to LuaCallbacks::add, so registration happens during
// static initialisation with no call from elsewhere. Each entry holds the script's name for the
// function, a number and the function itself. That number is one more than the highest argument
// index the function reads, so both must change together when an argument is added.
const bool registered = LuaCallbacks::add({
    {"makeLuaSprite", 4,
     [](BriskoLua&, LuaArgs& a) {
       auto play = PlayState::instance;
       if (!play) return Value();
       const std::string tag = withoutDots(a.string(0));
       // The tag is reset before the new sprite is stored under it, so the reset deals with the
       // tag's earlier holder and not with the new sprite.
       BriskoLua::resetSpriteTag(tag);
       auto sprite = std::make_shared<ModchartSprite>(a.number(2), a.number(3));
       const std::string image = a.string(1);
       // An empty image name is allowed and loads nothing, which leaves the sprite ready for
       // makeGraphic. An image that cannot be found also leaves it without a loaded graphic, and
       // the sprite is still stored.
       if (!image.empty())
         if (auto g = Paths::returnGraphic(image)) sprite->loadGraphic(g);
       sprite->antialiasing = ClientPrefs::globalAntialiasing;
       // From here on the lookups find the sprite, but it joins a draw list only through
       // addLuaSprite.
       play->modchartSprites[tag] = sprite;
       sprite->active = true;
       return Value();
     }},
    {"makeAnimatedLuaSprite", 5,
     [](BriskoLua&, LuaArgs& a) {
       auto play = PlayState::instance;
       if (!play) return Value();
       const std::string tag = withoutDots(a.string(0));
       BriskoLua::resetSpriteTag(tag);
       auto sprite = std::make_shared<ModchartSprite>(a.number(2), a.number(3));
       // Without argument 4 the frames are loaded as "sparrow".
       BriskoLua::loadFrames(sprite, a.string(1), a.string(4, "sparrow"));
       sprite->antialiasing = ClientPrefs::globalAntialiasing;
       play->modchartSprites[tag] = sprite;
       return Value();
     }},
    {"makeGraphic", 4,
     [](BriskoLua& self, LuaArgs& a) {
       auto sprite = spriteS(a.string(0));
       if (!sprite) return Value();
       const int w = a.integer(1), h = a.integer(2);
       // The size check comes first so that a refused size leaves the sprite's present graphic in
       // place.
       if (sizeAllowed(self, w, h, 1)) sprite->makeGraphic(w, h, colorFromText(a.string(3)));
       return Value();
     }},
    {"loadGraphic", 2,
     [](BriskoLua&, LuaArgs& a) {
       auto sprite = BriskoLua::getObjectDirectly(a.string(0)).as<kit::Sprite>();
       const std::string image = a.string(1);
       // With no sprite, an empty image name or an image that is not found, the old graphic stays.
       if (sprite && !image.empty())
         if (auto g = Paths::returnGraphic(image)) sprite->loadGraphic(g);
       return Value();
     }},
    {"loadFrames", 3,
     [](BriskoLua&, LuaArgs& a) {
       auto sprite = BriskoLua::getObjectDirectly(a.string(0)).as<kit::Sprite>();
       const std::string image = a.string(1);
       if (sprite && !image.empty()) BriskoLua::loadFrames(sprite, image, a.string(2, "sparrow"));
       return Value();
     }},
    {"addAnimationByPrefix", 5,
     [](BriskoLua&, LuaArgs& a) {
       if (auto s = spriteS(a.string(0))) addByPrefix(*s, a);
       return Value();
     }},
    {"addAnimationByIndices", 5,
     [](BriskoLua&, LuaArgs& a) {
       if (auto s = spriteS(a.string(0))) addByIndices(*s, a);
       return Value();
     }},
    {"objectPlayAnimation", 4,
     [](BriskoLua&, LuaArgs& a) {
       const std::string name = a.string(0);
       // Only a Lua sprite gets argument 3 passed on; for a sprite of the screen object that
       // argument is ignored.
       if (auto lua = luaSprite(name)) {
         lua->animation.play(a.string(1), a.flag(2), false, a.integer(3));
       } else if (auto s = spriteS(name)) {
         s->animation.play(a.string(1), a.flag(2));
       }
       return Value();
     }},
    {"setScrollFactor", 3,
     [](BriskoLua&, LuaArgs& a) {
       setScroll(a);
       return Value();
     }},
    {"addLuaSprite", 2,
     [](BriskoLua&, LuaArgs& a) {
       auto play = PlayState::instance;
       auto sprite = luaSprite(a.string(0));
       // The wasAdded test makes a second call harmless: the sprite keeps its place and is not
       // listed twice.
       if (!play || !sprite || sprite->wasAdded) return Value();
       // A true second argument adds the sprite to the screen's list without looking for a place;
       // otherwise it is inserted at a position reckoned from the characters.
       if (a.flag(1)) {
         if (auto list = screenList()) list->add(sprite);
       } else if (play->isDead && GameOverSubstate::instance) {
         auto& over = *GameOverSubstate::instance;
         // Inserting at the boyfriend's index puts the sprite just before him in the list. A
         // negative index is raised to 0, the start of the list.
         over.insert(std::max(0, over.indexOf(over.boyfriend)), sprite);
       } else {
         // Begins with the place of gfGroup and moves forward if another character group stands
         // earlier. With gfGroup at 3, dadGroup at 4 and boyfriendGroup at 5 the sprite goes in at
         // 3; with gfGroup at 5 and boyfriendGroup at 2 it goes in at 2.
         int position = play->indexOf(play->gfGroup);
         const int bf = play->indexOf(play->boyfriendGroup), dad = play->indexOf(play->dadGroup);
         if (bf >= 0 && bf < position)
           position = bf;
         else if (dad >= 0 && dad < position)
           position = dad;
         play->insert(std::max(0, position), sprite);
       }
       sprite->wasAdded = true;
       return Value();
     }},
    {"removeLuaSprite", 2,
     [](BriskoLua&, LuaArgs& a) {
       // Unless the script passes false, the sprite is destroyed and its tag becomes free.
       if (auto play = PlayState::instance) removeTagged(play->modchartSprites, a.string(0), a.flag(1, true));
       return Value();
     }},
    {"setGraphicSize", 3,
     [](BriskoLua& self, LuaArgs& a) {
       const std::string name = a.string(0);
       auto sprite = spriteS(name);
       if (!sprite) {
         self.luaTrace("Couldnt find object: " + name);
         return Value();
       }
       const int w = a.integer(1), h = a.integer(2, 0);
       // A side below 1 is checked as if it were 1, so one side may be left out: 100 x 0 passes
       // and reaches setGraphicSize as it is. 0 x 0 is turned away without a message, and a side
       // above the texture limit with one.
       if (!sizeAllowed(self, std::max(w, 1), std::max(h, 1), 1) || (w < 1 && h < 1)) return Value();
       sprite->setGraphicSize(w, h);
       // The hitbox is brought in line after the resize, as in scaleSprite.
       sprite->updateHitbox();
       return Value();
     }},
    {"scaleObject", 3,
     [](BriskoLua& self, LuaArgs& a) {
       scaleSprite(self, a);
       return Value();
     }},
    {"updateHitbox", 1,
     [](BriskoLua& self, LuaArgs& a) {
       const std::string name = a.string(0);
       if (auto s = spriteS(name))
         s->updateHitbox();
       else
         self.luaTrace("Couldnt find object: " + name);
       return Value();
     }},
    {"setObjectCamera", 2, [](BriskoLua& self, LuaArgs& a) { return setCamera(self, a.string(0), a.string(1)); }},
    {"setBlendMode", 2,
     [](BriskoLua& self, LuaArgs& a) {
       const std::string name = a.string(0);
       auto sprite = spriteS(name);
       if (!sprite) {
         self.luaTrace("Object " + name + " doesn't exist!");
         return Value(false);
       }
       // Here the result goes back to the script: true once the mode is set, false for an unknown
       // sprite.
       sprite->blend = BriskoLua::blendModeFromString(a.string(1));
       return Value(true);
     }},
    {"screenCenter", 2,
     [](BriskoLua& self, LuaArgs& a) {
       const std::string name = a.string(0);
       auto object = objectST(name).as<kit::Object>();
       if (!object) {
         self.luaTrace("Object " + name + " doesn't exist!");
         return Value();
       }
       std::string pos = a.string(1, "xy");
       std::string key;
       // Drops whitespace and case, so " X " centres along x alone. Any word other than "x" or "y"
       // centres along both axes.
       for (char c : pos)
         if (!std::isspace(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
       object->screenCenter(key == "x" ? kit::Axes::X : key == "y" ? kit::Axes::Y : kit::Axes::XY);
       return Value();
     }},
    {"objectsOverlap", 2,
     [](BriskoLua&, LuaArgs& a) {
       auto one = objectST(a.string(0)).as<kit::Object>();
       auto two = objectST(a.string(1)).as<kit::Object>();
       // The tests run from left to right, so overlaps is called only when both objects exist; a
       // missing one gives false.
       return Value(one && two && one->overlaps(*two));
     }},
    {"getPixelColor", 3,
     [](BriskoLua&, LuaArgs& a) {
       auto sprite = objectST(a.string(0)).as<kit::Sprite>();
       // Each pointer is checked before the next is followed: the sprite, its graphic, then the
       // bitmap. If one is missing the script gets 0, the same as for a fully transparent black
       // pixel.
       if (!sprite || !sprite->graphic() || !sprite->graphic()->bitmap) return Value(0);
       // The whole graphic, not the current frame; 0 outside it.
       return Value(static_cast<long long>(sprite->graphic()->bitmap->getPixel32(a.integer(1), a.integer(2))));
     }},
    {"getMidpointX", 1,
     [](BriskoLua&, LuaArgs& a) { return Value(pointPart(BriskoLua::getObjectDirectly(a.string(0)), true, midpoint)); }},
    {"getMidpointY", 1,
     [](BriskoLua&, LuaArgs& a) { return Value(pointPart(BriskoLua::getObjectDirectly(a.string(0)), false, midpoint)); }},
    {"getGraphicMidpointX", 1,
     [](BriskoLua&, LuaArgs& a) { return Value(graphicMidpoint(BriskoLua::getObjectDirectly(a.string(0)), true)); }},
    {"getGraphicMidpointY", 1,
     [](BriskoLua&, LuaArgs& a) { return Value(graphicMidpoint(BriskoLua::getObjectDirectly(a.string(0)), false)); }},
    {"getScreenPositionX", 1,
     [](BriskoLua&, LuaArgs& a) {
       // Passes screenPosition as the point to read, where the midpoint functions pass midpoint.
       return Value(pointPart(BriskoLua::getObjectDirectly(a.string(0)), true, screenPosition));
     }},
    {"getScreenPositionY", 1,
     [](BriskoLua&, LuaArgs& a) {
       return Value(pointPart(BriskoLua::getObjectDirectly(a.string(0)), false, screenPosition));
     }},

    // Texts.
    {"makeLuaText", 5,
     [](BriskoLua&, LuaArgs& a) {
       auto play = PlayState::instance;
       if (!play) return Value();
       const std::string tag = withoutDots(a.string(0));
       // As with sprites, the tag is reset before the new text takes it over. The text is then
       // stored but not drawn until addLuaText.
       BriskoLua::resetTextTag(tag);
       const double width = a.integer(2);
       play->modchartTexts[tag] = std::make_shared<ModchartText>(a.number(3), a.number(4), a.string(1), width);
       return Value();
     }},
    {"addLuaText", 1,
     [](BriskoLua&, LuaArgs& a) {
       auto text = luaText(a.string(0));
       // Ignores unknown tags and texts already on a draw list. Unlike a sprite, a text is given
       // no particular place among the characters.
       if (!text || text->wasAdded) return Value();
       if (auto list = screenList()) list->add(text);
       text->wasAdded = true;
       return Value();
     }},
    {"removeLuaText", 2,
     [](BriskoLua&, LuaArgs& a) {
       // Same rules as removeLuaSprite, applied to the map of texts; passing false keeps the text
       // for another addLuaText.
       if (auto play = PlayState::instance) removeTagged(play->modchartTexts, a.string(0), a.flag(1, true));
       return Value();
     }},
    {"setTextString", 2,
     [](BriskoLua&, LuaArgs& a) {
       if (auto t = textT(a.string(0))) t->setText(a.string(1));
       return Value();
     }},
    {"setTextSize", 2,
     [](BriskoLua&, LuaArgs& a) {
       if (auto t = textT(a.string(0))) t->setSize(a.integer(1));
       return Value();
     }},
    {"setTextWidth", 2,
     [](BriskoLua&, LuaArgs& a) {
       const double w = a.number(1);
       // A NaN or infinite width is dropped and the text keeps the width it had.
       if (auto t = textT(a.string(0)); t && std::isfinite(w)) t->setFieldWidth(w);
       return Value();
     }},
    {"setTextBorder", 3,
     [](BriskoLua&, LuaArgs& a) {
       if (auto t = textT(a.string(0))) {
         // Size and colour are set together, so a script that wants to change one must pass the
         // other as well.
         t->setBorderSize(a.integer(1));
         t->setBorderColor(colorFromText(a.string(2)));
       }
       return Value();
     }},
    {"setTextColor", 2,
     [](BriskoLua&, LuaArgs& a) {
       if (auto t = textT(a.string(0))) t->setColor(colorFromText(a.string(1)));
       return Value();
     }},
    {"setTextFont", 2,
     [](BriskoLua&, LuaArgs& a) {
       if (auto t = textT(a.string(0))) t->setFont(Paths::fontPath(a.string(1)));
       return Value();
     }},
    {"setTextItalic", 2,
     [](BriskoLua&, LuaArgs& a) {
       if (auto t = textT(a.string(0))) t->setItalic(a.flag(1));
       return Value();
     }},
    {"setTextAlignment", 2,
     [](BriskoLua&, LuaArgs& a) {
       auto t = textT(a.string(0));
       if (!t) return Value();
       // Left is set first and stands unless the word matches one of the two tests below, so an
       // unknown word aligns left whatever the text had before.
       t->setAlignment(kit::TextAlign::Left);
       std::string word;
       for (char c : a.string(1, "left"))
         if (!std::isspace(static_cast<unsigned char>(c))) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
       if (word == "center") t->setAlignment(kit::TextAlign::Center);
       if (word == "right") t->setAlignment(kit::TextAlign::Right);
       return Value();
     }},
    {"getTextString", 1,
     [](BriskoLua&, LuaArgs& a) {
       auto t = textT(a.string(0));
       // A missing text gives null, which a script can tell from an existing text that is empty.
       return t ? Value(t->text()) : Value();
     }},
    {"getTextSize", 1,
     [](BriskoLua&, LuaArgs& a) {
       auto t = textT(a.string(0));
       // -1 marks a missing text; the width query further down gives 0 in that case.
       return Value(t ? t->size() : -1);
     }},
    {"getTextFont", 1,
     [](BriskoLua&, LuaArgs& a) {
       auto t = textT(a.string(0));
       return t ? Value(t->font()) : Value();
     }},
    {"getTextWidth", 1,
     [](BriskoLua&, LuaArgs& a) {
       auto t = textT(a.string(0));
       return Value(t ? t->fieldWidth() : 0.0);
     }},

    // Deprecated aliases.
    {"luaSpriteMakeGraphic", 4,
     [](BriskoLua& self, LuaArgs& a) {
       // The message and the existence check happen in one call, and the second lookup relies on
       // that check. Unlike makeGraphic, this alias does not reach sprites of the screen object.
       if (deprecated(self, "luaSpriteMakeGraphic", "makeGraphic", a.string(0))) {
         const int w = a.integer(1), h = a.integer(2);
         if (sizeAllowed(self, w, h, 1)) luaSprite(a.string(0))->makeGraphic(w, h, colorFromText(a.string(3)));
       }
       return Value();
     }},
    {"luaSpriteAddAnimationByPrefix", 5,
     [](BriskoLua& self, LuaArgs& a) {
       if (deprecated(self, "luaSpriteAddAnimationByPrefix", "addAnimationByPrefix", a.string(0)))
         addByPrefix(*luaSprite(a.string(0)), a);
       return Value();
     }},
    {"luaSpriteAddAnimationByIndices", 5,
     [](BriskoLua& self, LuaArgs& a) {
       if (deprecated(self, "luaSpriteAddAnimationByIndices", "addAnimationByIndices", a.string(0)))
         addByIndices(*luaSprite(a.string(0)), a);
       return Value();
     }},
    {"luaSpritePlayAnimation", 3,
     [](BriskoLua& self, LuaArgs& a) {
       // Argument 3 of objectPlayAnimation has no counterpart here.
       if (deprecated(self, "luaSpritePlayAnimation", "objectPlayAnimation", a.string(0)))
         luaSprite(a.string(0))->animation.play(a.string(1), a.flag(2));
       return Value();
     }},
    {"setLuaSpriteCamera", 2,
     [](BriskoLua& self, LuaArgs& a) {
       const std::string tag = a.string(0);
       // A missing sprite leads to two messages, the deprecation and then the missing tag, and to
       // false for the script.
       if (!deprecated(self, "setLuaSpriteCamera", "setObjectCamera", tag)) {
         self.luaTrace("Lua sprite with tag: " + tag + " doesn't exist!");
         return Value(false);
       }
       luaSprite(tag)->cameras = {BriskoLua::cameraFromString(a.string(1))};
       return Value(true);
     }},
    {"setLuaSpriteScrollFactor", 3,
     [](BriskoLua& self, LuaArgs& a) {
       // setScroll looks the name up again, but Lua sprites come first in that lookup, so it
       // reaches the sprite just confirmed.
       if (deprecated(self, "setLuaSpriteScrollFactor", "setScrollFactor", a.string(0))) setScroll(a);
       return Value();
     }},
    {"scaleLuaSprite", 3,
     [](BriskoLua& self, LuaArgs& a) {
       // scaleSprite also looks for Lua sprites first. Its own message for a missing object does
       // not appear through this alias, which stops before calling it.
       if (deprecated(self, "scaleLuaSprite", "scaleObject", a.string(0))) scaleSprite(self, a);
       return Value();
     }},
});

}  // namespace

}  // namespace brisko
