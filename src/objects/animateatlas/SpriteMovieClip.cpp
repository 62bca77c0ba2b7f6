/*
 * Forwards frame and label calls to the one symbol instance it holds as a child, gives fixed
 * answers when there is none, and exposes the same calls by name through reflection.
 */
#include "objects/animateatlas/SpriteMovieClip.h"

#include "kit/Reflect.h"
#include "objects/animateatlas/SpriteAnimationLibrary.h"

namespace brisko::animateatlas {

SpriteMovieClip::SpriteMovieClip(std::shared_ptr<SpriteSymbol> s, std::shared_ptr<SpriteAnimationLibrary> library)
    : symbol(std::move(s)), library_(std::move(library)) {
  if (symbol) addChild(symbol);
}

// The symbol normalises the number, but the caller gets back what it passed: on a looping 10-frame
// symbol, writing -1 returns -1 while currentFrame() then reads 9.
int SpriteMovieClip::setCurrentFrame(int value) {
  if (symbol) symbol->setCurrentFrame(value);
  return value;
}

std::string SpriteMovieClip::setCurrentLabel(const std::string& label) {
  if (symbol) symbol->setCurrentFrame(symbol->getFrame(label));
  return label;
}

std::vector<std::string> SpriteMovieClip::getFrameLabels() const {
  return symbol ? symbol->getFrameLabels() : std::vector<std::string>();
}

KIT_REFLECT_CLASS(SpriteMovieClip, "animateatlas.displayobject.SpriteMovieClip") {
  cls.base<kit::display::Container>();
  cls.property("currentFrame", [](SpriteMovieClip& c) { return c.currentFrame(); },
               [](SpriteMovieClip& c, int v) { c.setCurrentFrame(v); });
  // The label is copied into the value because currentLabel() points into the symbol's own list. A
  // clip without a symbol, or a timeline without labels, reads as null.
  cls.property("currentLabel",
               [](SpriteMovieClip& c) { return c.currentLabel() ? kit::Value(*c.currentLabel()) : kit::Value(); },
               [](SpriteMovieClip& c, std::string label) { c.setCurrentLabel(label); });
  cls.readonly("numFrames", [](SpriteMovieClip& c) { return c.numFrames(); });
  cls.readonly("symbol", [](SpriteMovieClip& c) { return kit::Value::object(c.symbol); });
  // A call without arguments looks up the empty name.
  cls.method("getFrame", [](SpriteMovieClip& c, std::vector<kit::Value>& a) {
    return kit::Value(c.getFrame(a.empty() ? std::string() : a[0].asString()));
  });
  cls.method("getFrameLabels", [](SpriteMovieClip& c, std::vector<kit::Value>&) {
    kit::Value out = kit::Value::array();
    for (const auto& n : c.getFrameLabels()) out.push(n);
    return out;
  });
}

}  // namespace brisko::animateatlas
