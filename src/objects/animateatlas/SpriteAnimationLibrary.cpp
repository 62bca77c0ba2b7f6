/*
 * Turns the parsed animation and spritemap trees into symbols that can be composed and drawn from
 * one sheet bitmap. The constructor normalises the loose records and marks the typed ones as
 * outdated; the first lookup through records() then builds one AtlasRecordSet, which later lookups
 * share until the next parse. Symbols come out of pools kept per name and go back through
 * putSymbol, so instances are reused. Malformed input is noted by fail instead of being thrown, so
 * a caller checks the library before asking createAnimation for a clip. A stack of the records
 * being composed limits how deep symbols may nest.
 */
#include "objects/animateatlas/SpriteAnimationLibrary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "kit/Color.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "objects/animateatlas/SpriteMovieClip.h"
#include "objects/animateatlas/SpriteSymbol.h"

namespace brisko::animateatlas {

namespace {

// The text of a name: strings as they are, numbers in their display form, nothing for others.
std::string textOf(const kit::Value& v) {
  if (v.isString()) return v.asString();
  // A symbol called 12 may be stored as a number in one place and as a string in another; both
  // become the same text, so the lookups by name still meet.
  if (v.isNumber() || v.isBool()) return v.toString();
  return "";
}

// Goes through 64 bits and clamps, so 3000000000 becomes 2147483647 instead of wrapping to a
// negative number. Anything that is not a number gives `def`.
int intOf(const kit::Value& v, int def = 0) {
  if (!v.isNumber()) return def;
  int64_t i = v.asInt(def);
  return static_cast<int>(std::clamp<int64_t>(i, INT_MIN, INT_MAX));
}

// NaN and infinity are replaced too, because a single one in a matrix or colour would spread
// through all arithmetic done with it.
double numberOf(const kit::Value& v, double def) {
  double d = v.asNumber(def);
  return std::isfinite(d) ? d : def;
}

// The capitals in RedMultiplier and AlphaOffset belong to the keys; evening them out would look up
// other keys and silently give the defaults. Those defaults, 1 for multipliers and 0 for offsets,
// leave a colour unchanged.
kit::display::ColorTransform colorOf(const kit::Value& c) {
  return {numberOf(c.get("RedMultiplier"), 1), numberOf(c.get("greenMultiplier"), 1),
          numberOf(c.get("blueMultiplier"), 1), numberOf(c.get("alphaMultiplier"), 1),
          numberOf(c.get("redOffset"), 0),     numberOf(c.get("greenOffset"), 0),
          numberOf(c.get("blueOffset"), 0),    numberOf(c.get("AlphaOffset"), 0)};
}

// Keeps the 2D part of a 4x4 matrix whose translation sits in the fourth row (m30, m31). Each
// missing entry takes its identity value, so a partial matrix still places its symbol.
kit::Matrix matrixOf(const kit::Value& m) {
  kit::Matrix out;
  if (!m.isMap()) return out;
  out.a = numberOf(m.get("m00"), 1);
  out.b = numberOf(m.get("m01"), 0);
  out.c = numberOf(m.get("m10"), 0);
  out.d = numberOf(m.get("m11"), 1);
  out.tx = numberOf(m.get("m30"), 0);
  out.ty = numberOf(m.get("m31"), 0);
  return out;
}

// Timeline length of one layer as the symbol counts it (first index plus every duration) and the
// last frame any keyframe reaches, both in 64 bits so that hostile numbers cannot overflow.
void layerSpan(const kit::Value& frames, int64_t& length, int64_t& reach) {
  // The two results differ when keyframes leave gaps: index 0 with duration 5 followed by index 8
  // with duration 2 gives length 0+5+2 = 7 but reach 8+2 = 10. buildRecords takes the symbol's
  // frame count from the length and the size of the frame map from the reach.
  length = 0;
  reach = 0;
  const auto* items = frames.arrayItems();
  if (!items || items->empty()) return;
  length = std::max<int64_t>(INT_MIN, intOf(items->front().get("index")));
  for (const auto& k : *items) {
    int64_t index = intOf(k.get("index")), duration = intOf(k.get("duration"));
    length += duration;
    if (duration > 0) reach = std::max(reach, index + duration);
  }
}

}  // namespace

// The match is exact, so "Loop" or an empty string ends up as Other. A null loop value is turned
// into "loop" by buildRecords before it gets here.
AtlasLoop atlasLoopFromName(const std::string& mode) {
  if (mode == "loop") return AtlasLoop::Loop;
  if (mode == "playonce") return AtlasLoop::PlayOnce;
  if (mode == "singleframe") return AtlasLoop::SingleFrame;
  return AtlasLoop::Other;
}

const kit::Value& SpriteAnimationLibrary::STD_MATRIX3D_DATA() {
  static const kit::Value identity = [] {
    kit::Value m = kit::Value::map();
    const char* keys[16] = {"m00", "m01", "m02", "m03", "m10", "m11", "m12", "m13",
                            "m20", "m21", "m22", "m23", "m30", "m31", "m32", "m33"};
    // Every fifth entry is on the diagonal: i = 0, 5, 10 and 15 are m00, m11, m22 and m33.
    for (int i = 0; i < 16; ++i) m.set(keys[i], (i % 5 == 0) ? kit::Value(1.0) : kit::Value(0));
    return m;
  }();
  // Every sheet rectangle wrapped by preprocessSymbolData is given this one value, so treat it as
  // read-only.
  return identity;
}

SpriteAnimationLibrary::SpriteAnimationLibrary(const AtlasAnimationFile& animationData,
                                               const AtlasSpritemapFile& atlasData, kit::BitmapPtr texture) {
  smoothing = true;
  parseAnimationData(animationData);
  parseAtlasData(atlasData);
  _texture = std::move(texture);
  _symbolPool.clear();
}

// A library has to be owned by a shared_ptr: getSymbol and createAnimation pass
// weak_from_this().lock() on, which is null for an object made any other way.
std::shared_ptr<SpriteAnimationLibrary> SpriteAnimationLibrary::create(const AtlasAnimationFile& animationData,
                                                                       const AtlasSpritemapFile& atlasData,
                                                                       kit::BitmapPtr texture) {
  return std::make_shared<SpriteAnimationLibrary>(animationData, atlasData, std::move(texture));
}

// Keeps the first reason only; parsing carries on after a failure, and later messages must not
// replace the one that came first.
void SpriteAnimationLibrary::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
}

// The order of the three stores matters, because a later one replaces an earlier one of the same
// name: first the dictionary, then the main timeline, last the reserved sheet symbol.
void SpriteAnimationLibrary::parseAnimationData(const AtlasAnimationFile& data) {
  recordsDirty_ = true;
  const kit::Value& meta = data.get("metadata");
  const kit::Value& rate = meta.get("framerate");
  // A missing, zero or negative rate becomes 24.
  frameRate = rate.isNumber() && rate.asNumber() > 0 ? rate.asNumber() : 24;

  _symbolData.clear();
  const kit::Value& dictionary = data.get("SYMBOL_DICTIONARY");
  if (!dictionary.isMap()) {
    fail("Animation.json has no SYMBOL_DICTIONARY");
  } else if (const auto* symbols = dictionary.get("Symbols").arrayItems()) {
    for (const auto& record : *symbols) {
      std::string name = textOf(record.get("SYMBOL_name"));
      _symbolData[name] = preprocessSymbolData(record);
    }
  } else {
    fail("Animation.json has no SYMBOL_DICTIONARY.Symbols list");
  }

  const kit::Value& animation = data.get("ANIMATION");
  if (!animation.isMap()) {
    fail("Animation.json has no ANIMATION");
    _defaultSymbolName.clear();
  } else {
    kit::Value main = preprocessSymbolData(animation);
    _defaultSymbolName = textOf(main.get("SYMBOL_name"));
    _symbolData[_defaultSymbolName] = main;
  }

  // Stored last so that no symbol in the file can take the reserved name. Its empty layer list
  // makes it a symbol of one frame with nothing on its timeline.
  kit::Value reserved = kit::Value::map();
  reserved.set("SYMBOL_name", ATLAS_SPRITE_SYMBOL);
  kit::Value timeline = kit::Value::map();
  timeline.set("LAYERS", kit::Value::array());
  reserved.set("TIMELINE", timeline);
  _symbolData[ATLAS_SPRITE_SYMBOL] = reserved;
}

// A missing SPRITES list records no error here: the table stays empty and every sheet instance
// then gets a null sprite record. When two sprites share a name, the last one wins.
void SpriteAnimationLibrary::parseAtlasData(const AtlasSpritemapFile& data) {
  recordsDirty_ = true;
  _atlas.clear();
  const auto* sprites = data.get("ATLAS").get("SPRITES").arrayItems();
  if (!sprites) return;
  for (const auto& entry : *sprites) {
    const kit::Value& sprite = entry.get("SPRITE");
    if (!sprite.isMap()) continue;
    _atlas[textOf(sprite.get("name"))] = sprite;
  }
}

// Changes the parsed tree itself, and can meet the same tree again without harm: the
// sortedForRender flag stops a second reversal, and a replaced element no longer has an
// ATLAS_SPRITE_instance to convert.
kit::Value SpriteAnimationLibrary::preprocessSymbolData(kit::Value symbolData) {
  if (!symbolData.isMap()) {
    fail("Animation.json holds a symbol that is not a record");
    return symbolData;
  }
  std::string name = textOf(symbolData.get("SYMBOL_name"));
  kit::Value timeline = symbolData.get("TIMELINE");
  if (!timeline.isMap()) {
    fail("symbol \"" + name + "\" has no TIMELINE");
    return symbolData;
  }
  kit::Value layers = timeline.get("LAYERS");
  auto* layerItems = layers.arrayItems();
  if (!layerItems) {
    fail("symbol \"" + name + "\" has no TIMELINE.LAYERS list");
    return symbolData;
  }
  // The file lists the top layer first, while drawing starts at the bottom: [top, middle, bottom]
  // becomes [bottom, middle, top].
  if (!timeline.get("sortedForRender").asBool(false)) {
    timeline.set("sortedForRender", true);
    std::reverse(layerItems->begin(), layerItems->end());
  }
  for (const auto& layer : *layerItems) {
    kit::Value frames = layer.get("Frames");
    auto* frameItems = frames.arrayItems();
    if (!frameItems) {
      fail("a layer of symbol \"" + name + "\" has no Frames list");
      continue;
    }
    int64_t length = 0, reach = 0;
    layerSpan(frames, length, reach);
    // Both values need the limit. Keyframes at index 0 and index 2000000000, each of duration 1,
    // have a length of only 2 but a reach of 2000000001, which would size the frame map.
    if (length > MAX_TIMELINE_FRAMES || reach > MAX_TIMELINE_FRAMES)
      fail("symbol \"" + name + "\" is longer than " + std::to_string(MAX_TIMELINE_FRAMES) + " frames");
    for (const auto& keyframe : *frameItems) {
      kit::Value elements = keyframe.get("elements");
      auto* elementItems = elements.arrayItems();
      if (!elementItems) {
        fail("a keyframe of symbol \"" + name + "\" has no elements list");
        continue;
      }
      for (auto& element : *elementItems) {
        // Elements that already place a symbol are left as they are. A sheet rectangle is wrapped
        // as an instance of the reserved symbol, so buildRecords has a single kind of element to
        // read.
        const kit::Value& sprite = element.get("ATLAS_SPRITE_instance");
        if (sprite.isNull()) continue;
        if (!sprite.get("Position").isMap()) fail("a sheet sprite in symbol \"" + name + "\" has no Position");
        kit::Value instance = kit::Value::map();
        instance.set("SYMBOL_name", ATLAS_SPRITE_SYMBOL);
        instance.set("bitmap", sprite);
        instance.set("symbolType", "graphic");
        instance.set("firstFrame", 0);
        instance.set("loop", "loop");
        // The identity matrix adds no movement of its own; the offset of the rectangle stays in
        // the `Position` of `bitmap`.
        instance.set("Matrix3D", STD_MATRIX3D_DATA());
        kit::Value replaced = kit::Value::map();
        replaced.set("SYMBOL_Instance", instance);
        element = replaced;
      }
    }
  }
  return symbolData;
}

kit::Value SpriteAnimationLibrary::getSymbolData(const std::string& name) const {
  auto it = _symbolData.find(name);
  return it == _symbolData.end() ? kit::Value() : it->second;
}

kit::Value SpriteAnimationLibrary::getSpriteData(const std::string& name) const {
  auto it = _atlas.find(name);
  return it == _atlas.end() ? kit::Value() : it->second;
}

// Asking for a name not seen before creates an empty pool for it.
std::vector<std::shared_ptr<SpriteSymbol>>& SpriteAnimationLibrary::getSymbolPool(const std::string& name) {
  return _symbolPool[name];
}

// The reference is to the member, which the next rebuild replaces; copy the pointer to keep a set
// alive beyond that.
const std::shared_ptr<const AtlasRecordSet>& SpriteAnimationLibrary::records() {
  if (recordsDirty_ || !records_) buildRecords();
  return records_;
}

// Works in two passes over the symbols: all records are created first, then their layers are
// filled in. The new set is published only at the end, so symbols still holding the old one keep
// valid records.
void SpriteAnimationLibrary::buildRecords() {
  recordsDirty_ = false;
  // Instances pooled so far show records of the previous set; they are let go with it.
  _symbolPool.clear();
  auto set = std::make_shared<AtlasRecordSet>();

  // Filled before any instance is read, since instances keep plain pointers into this table and
  // nothing is added to it afterwards.
  for (const auto& [name, sprite] : _atlas) {
    AtlasSpriteRecord r;
    r.name = name;
    r.x = intOf(sprite.get("x"));
    r.y = intOf(sprite.get("y"));
    r.w = std::max(0, intOf(sprite.get("w")));
    r.h = std::max(0, intOf(sprite.get("h")));
    r.rotated = sprite.get("rotated").asBool(false);
    set->sprites.emplace(name, std::move(r));
  }
  // Every symbol first, so that instances can point at the symbols they place.
  for (const auto& [name, data] : _symbolData) {
    auto r = std::make_unique<AtlasSymbolRecord>();
    r->name = name;
    r->source = data;
    set->symbols.emplace(name, std::move(r));
  }
  set->reserved = set->symbol(ATLAS_SPRITE_SYMBOL);

  for (auto& [name, symbol] : set->symbols) {
    const auto* layerItems = symbol->source.get("TIMELINE").get("LAYERS").arrayItems();
    int64_t longest = 0;
    if (layerItems) {
      for (const auto& layerData : *layerItems) {
        AtlasLayerRecord layer;
        layer.source = layerData;
        layer.name = textOf(layerData.get("Layer_name"));
        int64_t length = 0, reach = 0;
        layerSpan(layerData.get("Frames"), length, reach);
        longest = std::max(longest, length);
        if (const auto* frameItems = layerData.get("Frames").arrayItems()) {
          for (const auto& keyframeData : *frameItems) {
            AtlasKeyframeRecord keyframe;
            keyframe.source = keyframeData;
            keyframe.index = intOf(keyframeData.get("index"));
            keyframe.duration = intOf(keyframeData.get("duration"));
            if (keyframeData.get("name").isString()) keyframe.name = keyframeData.get("name").asString();
            if (const auto* elementItems = keyframeData.get("elements").arrayItems()) {
              for (const auto& element : *elementItems) {
                const kit::Value& inst = element.get("SYMBOL_Instance");
                if (!inst.isMap()) {
                  // An empty entry keeps the slot, so positions in `elements` still match the list
                  // in the file.
                  keyframe.elements.emplace_back(std::nullopt);
                  continue;
                }
                AtlasSymbolInstance e;
                e.symbolName = textOf(inst.get("SYMBOL_name"));
                e.target = set->symbol(e.symbolName);
                // parseAnimationData always stores the reserved symbol, so `target` is set even
                // for an unknown name.
                if (!e.target) e.target = set->reserved;
                e.matrix = matrixOf(inst.get("Matrix3D"));
                if (inst.get("color").isMap()) e.color = colorOf(inst.get("color"));
                const kit::Value& loop = inst.get("loop");
                e.loop = loop.isNull() ? std::string("loop") : textOf(loop);
                e.loopMode = atlasLoopFromName(e.loop);
                if (inst.get("symbolType").isString()) e.symbolType = inst.get("symbolType").asString();
                // The bounds leave over 1.1 billion below INT_MAX, so adding a timeline frame to
                // the value does not overflow.
                e.firstFrame = std::clamp(intOf(inst.get("firstFrame")), -1000000000, 1000000000);
                const kit::Value& bitmap = inst.get("bitmap");
                if (bitmap.isMap()) {
                  AtlasSpriteInstance b;
                  b.name = textOf(bitmap.get("name"));
                  b.x = numberOf(bitmap.get("Position").get("x"), 0);
                  b.y = numberOf(bitmap.get("Position").get("y"), 0);
                  b.sprite = set->sprite(b.name);
                  e.bitmap = std::move(b);
                }
                keyframe.elements.emplace_back(std::move(e));
              }
            }
            layer.frames.push_back(std::move(keyframe));
          }
        }
        // Timeline frame → keyframe; later keyframes win on a shared frame.
        int size = static_cast<int>(std::clamp<int64_t>(reach, 0, MAX_TIMELINE_FRAMES));
        layer.frameMap.assign(static_cast<size_t>(size), -1);
        for (size_t k = 0; k < layer.frames.size(); ++k) {
          // Keyframes (index 0, duration 3) and (index 2, duration 2) give the map 0, 0, 1, 1. A
          // negative index is cut at frame 0, and frames in a gap stay -1.
          int64_t from = std::max<int64_t>(0, layer.frames[k].index);
          int64_t to = std::min<int64_t>(size, static_cast<int64_t>(layer.frames[k].index) + layer.frames[k].duration);
          for (int64_t f = from; f < to; ++f) layer.frameMap[static_cast<size_t>(f)] = static_cast<int>(k);
        }
        symbol->layers.push_back(std::move(layer));
      }
    }
    // At least 1, so that a symbol without layers still has a frame 0 to show.
    symbol->numFrames = static_cast<int>(std::clamp<int64_t>(longest, 1, MAX_TIMELINE_FRAMES));
    for (const auto& layer : symbol->layers)
      for (const auto& keyframe : layer.frames)
        if (keyframe.name) symbol->labels.push_back({*keyframe.name, keyframe.index});
    // The sort is stable: labels that compare equal stay in layer order, bottom layer first.
    std::stable_sort(symbol->labels.begin(), symbol->labels.end(),
                     [](const auto& a, const auto& b) { return SpriteSymbol::sortLabels(a, b) < 0; });
  }
  records_ = std::move(set);
}

std::shared_ptr<const AtlasSymbolRecord> SpriteAnimationLibrary::symbolRecord(const std::string& name) {
  const auto& set = records();
  const AtlasSymbolRecord* r = set->symbol(name);
  if (!r) return nullptr;
  // Points at one record but shares ownership of the whole set, so the other records it refers to
  // live as long as the result does.
  return std::shared_ptr<const AtlasSymbolRecord>(set, r);
}

// A plain pointer that owns nothing: it is valid only while its record set lives, which may end at
// the next rebuild.
const AtlasSpriteRecord* SpriteAnimationLibrary::spriteRecord(const std::string& name) {
  return records()->sprite(name);
}

std::shared_ptr<SpriteSymbol> SpriteAnimationLibrary::getSymbol(const std::string& name) {
  auto& pool = getSymbolPool(name);
  if (!pool.empty()) {
    auto s = std::move(pool.back());
    pool.pop_back();
    return s;
  }
  // Do not use `pool` from here on: this lookup may rebuild the records, which clears all pools
  // and leaves the reference dangling.
  auto data = symbolRecord(name);
  if (!data) data = symbolRecord(ATLAS_SPRITE_SYMBOL);
  auto s = std::make_shared<SpriteSymbol>(std::move(data), weak_from_this().lock(), _texture);
  s->smoothing = smoothing;
  return s;
}

// The caller gives the symbol up, as the next getSymbol may hand out the same instance. Put it
// back only once: the pool does not look for duplicates. It is filed under the name the symbol
// itself reports, which need not be the name it was requested by.
void SpriteAnimationLibrary::putSymbol(const std::shared_ptr<SpriteSymbol>& symbol) {
  if (!symbol) return;
  symbol->reset();
  getSymbolPool(symbol->symbolName()).push_back(symbol);
  symbol->setCurrentFrame(0);
}

std::shared_ptr<SpriteMovieClip> SpriteAnimationLibrary::createAnimation(bool noAntialiasing,
                                                                         const std::optional<std::string>& symbol) {
  // Set before getSymbol runs, which copies the value into each symbol it creates.
  smoothing = !noAntialiasing;
  std::string name = symbol ? *symbol : _defaultSymbolName;
  // Without this check an unknown name would quietly yield the empty reserved symbol, because
  // getSymbol falls back to it.
  if (!hasSymbol(name)) throw std::invalid_argument("Symbol not found: " + name);
  return std::make_shared<SpriteMovieClip>(getSymbol(name), weak_from_this().lock());
}

// Each distinct rectangle is cut once, and later calls return the same bitmap, so drawing into it
// would change it for every user. Without a texture it stays white.
kit::BitmapPtr SpriteAnimationLibrary::sheetRect(int x, int y, int w, int h) {
  auto& cut = cutRects_[{x, y, w, h}];
  if (!cut) {
    cut = kit::Bitmap::create(w, h, kit::colors::WHITE);
    if (_texture) cut->copyPixels(*_texture, kit::Rect(x, y, w, h), 0, 0);
  }
  return cut;
}

// True means the record was pushed and has to be taken off again when its composing ends; false
// means nothing was pushed, so there is nothing to undo.
bool SpriteAnimationLibrary::enterCompose(const AtlasSymbolRecord* record) {
  if (static_cast<int>(composing_.size()) >= MAX_NESTING) {
    reportNesting("symbols nest deeper than " + std::to_string(MAX_NESTING) + " levels");
    return false;
  }
  composing_.push_back(record);
  return true;
}

// Compares addresses, not names, so a record from an earlier set does not match its rebuilt
// counterpart.
bool SpriteAnimationLibrary::isComposing(const AtlasSymbolRecord* record) const {
  return std::find(composing_.begin(), composing_.end(), record) != composing_.end();
}

void SpriteAnimationLibrary::reportNesting(const std::string& what) {
  // Reported once per library, since the same nesting can be met again on every frame composed.
  if (nestingReported_) return;
  nestingReported_ = true;
  kit::logMessage("Texture atlas \"" + _defaultSymbolName + "\": " + what + "; the deeper copies are not drawn");
}

namespace {
// Lets a script leave out trailing arguments: a missing one reads as null.
const kit::Value& libraryArg(const std::vector<kit::Value>& args, size_t i) { return i < args.size() ? args[i] : kit::Value::nullValue(); }
}  // namespace

// Scripts reach a library by these names.
KIT_REFLECT_CLASS(SpriteAnimationLibrary, "animateatlas.displayobject.SpriteAnimationLibrary") {
  using L = SpriteAnimationLibrary;
  cls.field("frameRate", &L::frameRate);
  cls.field("smoothing", &L::smoothing);
  cls.readonly("_defaultSymbolName", [](L& l) { return kit::Value(l._defaultSymbolName); });
  // The parsed files and the pool, read only: scripts see them, the library keeps what it draws with.
  cls.readonly("_atlas", [](L& l) {
    // Built anew on each read, so adding or removing names in the result does not touch the
    // library's own table.
    kit::Value out = kit::Value::map();
    for (const auto& [name, record] : l._atlas) out.set(name, record);
    return out;
  });
  cls.readonly("_symbolData", [](L& l) {
    kit::Value out = kit::Value::map();
    for (const auto& [name, record] : l._symbolData) out.set(name, record);
    return out;
  });
  cls.readonly("_symbolPool", [](L& l) {
    kit::Value out = kit::Value::map();
    for (const auto& [name, pool] : l._symbolPool) {
      kit::Value list = kit::Value::array();
      for (const auto& symbol : pool) list.push(kit::Value::object(symbol));
      out.set(name, list);
    }
    return out;
  });
  cls.readonly("_texture", [](L& l) { return kit::Value::object(l._texture); });
  cls.staticReadonly("STD_MATRIX3D_DATA", [] { return L::STD_MATRIX3D_DATA(); });
  cls.staticReadonly("ATLAS_SPRITE_SYMBOL", [] { return kit::Value(L::ATLAS_SPRITE_SYMBOL); });
  cls.method("hasSymbol", [](L& l, std::vector<kit::Value>& a) { return kit::Value(l.hasSymbol(libraryArg(a, 0).asString())); });
  cls.method("getSymbolData", [](L& l, std::vector<kit::Value>& a) { return l.getSymbolData(libraryArg(a, 0).asString()); });
  cls.method("getSpriteData", [](L& l, std::vector<kit::Value>& a) { return l.getSpriteData(libraryArg(a, 0).asString()); });
  cls.method("getSymbol", [](L& l, std::vector<kit::Value>& a) {
    return kit::Value::object(l.getSymbol(libraryArg(a, 0).asString()));
  });
  cls.method("putSymbol", [](L& l, std::vector<kit::Value>& a) {
    // An argument that is not a SpriteSymbol is ignored.
    if (auto s = libraryArg(a, 0).as<SpriteSymbol>()) l.putSymbol(s);
  });
  cls.method("createAnimation", [](L& l, std::vector<kit::Value>& a) {
    // The name comes second, after the antialiasing switch. Anything but a string, including a
    // missing argument, selects the main timeline.
    const kit::Value& name = libraryArg(a, 1);
    try {
      return kit::Value::object(l.createAnimation(libraryArg(a, 0).asBool(false),
                                                  name.isString() ? std::optional<std::string>(name.asString())
                                                                  : std::nullopt));
    } catch (const std::invalid_argument& e) {
      // Rethrown as the reflection layer's own error type, with the message kept for the script.
      throw kit::ReflectError(e.what());
    }
  });
}

}  // namespace brisko::animateatlas
