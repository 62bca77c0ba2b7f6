/*
 * Moves a symbol instance to a frame and rebuilds its children to match. A frame write goes
 * through setCurrentFrame, which calls update when that frame is not the composed one; update runs
 * composeLayer on each layer, and composeLayer sets the frame of graphic children, so composition
 * descends the tree by recursion. The library supplies pooled children, cut sheet pixels and the
 * stack of records being composed. It is held weakly, so once it is gone a compose leaves the
 * children as they are.
 */
#include "objects/animateatlas/SpriteSymbol.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "kit/Color.h"
#include "kit/Reflect.h"
#include "kit/display/Draw.h"
#include "objects/animateatlas/SpriteAnimationLibrary.h"

namespace brisko::animateatlas {

namespace {

// A record set of its own for a symbol made without one (never drawn from: it has no layers).
std::shared_ptr<const AtlasSymbolRecord> emptyRecord() {
  // Built on first use and then shared by the symbols that have no record, which is possible
  // because the record is const.
  static const auto r = [] {
    auto rec = std::make_shared<AtlasSymbolRecord>();
    rec->name = SpriteAnimationLibrary::ATLAS_SPRITE_SYMBOL;
    return std::shared_ptr<const AtlasSymbolRecord>(rec);
  }();
  return r;
}

// Returns a reference to a static string so that composeLayer can choose between this name and a
// record's name by reference, without binding to a temporary.
const std::string& reservedName() {
  static const std::string name = SpriteAnimationLibrary::ATLAS_SPRITE_SYMBOL;
  return name;
}

}  // namespace

// The order matters: the counts and labels are read from _data, and createLayers needs _numLayers.
// Nothing is composed here; _composedFrame stays at -1, so even a first write of frame 0 composes.
SpriteSymbol::SpriteSymbol(std::shared_ptr<const AtlasSymbolRecord> data,
                           const std::shared_ptr<SpriteAnimationLibrary>& library, kit::BitmapPtr texture)
    : _data(data ? std::move(data) : emptyRecord()), _library(library), _texture(std::move(texture)) {
  smoothing = true;
  _zeroPoint = kit::Point(0, 0);
  _tempRect = kit::Rect();
  _composedFrame = -1;
  _numLayers = static_cast<int>(_data->layers.size());
  _numFrames = getNumFrames();
  _frameLabels = _getFrameLabels();
  _symbolName = _data->name;
  _type = "graphic";
  _loopMode = "loop";
  loop_ = AtlasLoop::Loop;
  createLayers();
  // The frame maps are built with the library's typed records, once per symbol record.
}

// At least 1, because setCurrentFrame and composeLayer both take remainders by this count and an
// empty timeline would divide by zero.
int SpriteSymbol::getNumFrames() const { return std::max(1, _data->numFrames); }

std::vector<kit::display::FrameLabel> SpriteSymbol::_getFrameLabels() const { return _data->labels; }

int SpriteSymbol::sortLabels(const kit::display::FrameLabel& a, const kit::display::FrameLabel& b) {
  return a.frame < b.frame ? -1 : (a.frame > b.frame ? 1 : 0);
}

void SpriteSymbol::createLayers() {
  if (layersCreated_) throw std::logic_error("You must not call this twice");
  layersCreated_ = true;
  _layers.clear();
  // With no layers at all, _layers still gets one entry, the instance itself, while _numLayers
  // stays 0. So getLayer(0) answers for such a symbol but getLayerData(0) is null, and composing
  // touches no layer.
  if (_numLayers < 2) {
    _layers.push_back(this);
    return;
  }
  for (const auto& layer : _data->layers) {
    auto c = std::make_shared<kit::display::Container>();
    c->name = layer.name;
    addChild(c);
    // _layers holds raw pointers and ownedLayers_ keeps the containers alive. The raw pointer has
    // to be taken before the move empties c.
    _layers.push_back(c.get());
    ownedLayers_.push_back(std::move(c));
  }
}

int SpriteSymbol::setCurrentFrame(int value) {
  // Worked in 64 bits so that adding n cannot overflow. With 10 frames, -13 gives -3 + 10 = 7. A
  // write of 12 shows frame 2 when looping and frame 9 in play-once mode, and returns 12 in both
  // cases.
  const long long n = _numFrames;
  long long v = value;
  if (v < 0) v = ((v % n) + n) % n;
  long long shown = loop_ == AtlasLoop::PlayOnce ? std::clamp(v, 0LL, n - 1) : v % n;
  _currentFrame = static_cast<int>(shown);
  // When update returns early, _composedFrame keeps its old value, so a later write of the same
  // frame tries again.
  if (_currentFrame != _composedFrame) update();
  return static_cast<int>(v);
}

// Relies on labels in ascending frame order, since the scan stops at the first one past the
// current frame. With labels at 0, 5 and 12, frame 7 reports the one at 5; of two labels on the
// same frame, the later wins. The pointer refers to this instance's own list.
const std::string* SpriteSymbol::currentLabel() const {
  if (_frameLabels.empty()) return nullptr;
  const kit::display::FrameLabel* label = &_frameLabels.front();
  for (size_t i = 1; i < _frameLabels.size(); ++i) {
    if (_frameLabels[i].frame > _currentFrame) break;
    label = &_frameLabels[i];
  }
  return &label->name;
}

int SpriteSymbol::getFrame(const std::string& label) const {
  for (const auto& l : _frameLabels)
    if (l.name == label) return l.frame;
  return -1;
}

std::vector<std::string> SpriteSymbol::getFrameLabels() const {
  std::vector<std::string> out;
  out.reserve(_frameLabels.size());
  for (const auto& l : _frameLabels) out.push_back(l.name);
  return out;
}

void SpriteSymbol::setType(const std::optional<std::string>& type) {
  if (type) _type = *type;
}

// Keeps the text and the enum in step. Nothing is composed here: the new mode counts from the next
// setCurrentFrame.
void SpriteSymbol::setLoop(const std::optional<std::string>& mode) {
  _loopMode = mode ? *mode : std::string("loop");
  loop_ = atlasLoopFromName(_loopMode);
}

// Bounded by _layers rather than _numLayers, because a symbol without layers still has itself as
// layer 0.
kit::display::Container* SpriteSymbol::getLayer(int index) const {
  if (index < 0 || index >= static_cast<int>(_layers.size())) return nullptr;
  return _layers[static_cast<size_t>(index)];
}

kit::Value SpriteSymbol::getLayerData(int index) const {
  if (index < 0 || index >= _numLayers) return kit::Value();
  return _data->layers[static_cast<size_t>(index)].source;
}

kit::Value SpriteSymbol::getFrameData(int layer, int frame) const {
  if (layer < 0 || layer >= _numLayers) return kit::Value();
  const auto& l = _data->layers[static_cast<size_t>(layer)];
  // A negative index means that no keyframe covers this frame on the layer.
  int k = l.keyframeAt(frame);
  return k < 0 ? kit::Value() : l.frames[static_cast<size_t>(k)].source;
}

void SpriteSymbol::update() {
  auto library = _library.lock();
  // The enter and leave calls must stay paired: leaveCompose pops the last record, so a return
  // between them would leave this symbol marked as being composed, and later instances of it would
  // be taken for recursion.
  if (!library) return;
  // A symbol nested too deep (or found inside itself, see composeLayer) is left as it is.
  if (!library->enterCompose(_data.get())) return;
  for (int i = 0; i < _numLayers; ++i) composeLayer(i, *library);
  library->leaveCompose();
  _composedFrame = _currentFrame;
}

// _composedFrame is left alone because the other layers may still show an earlier frame; a later
// write of the current frame can then still compose them all.
void SpriteSymbol::updateLayer(int layerIndex) {
  if (layerIndex < 0 || layerIndex >= _numLayers) return;
  auto library = _library.lock();
  if (!library) return;
  if (!library->enterCompose(_data.get())) return;
  composeLayer(layerIndex, *library);
  library->leaveCompose();
}

// Matches children to elements by position: the child at index p shows element p, and children
// past the last element are handed back. A layer with no keyframe at this frame has n = 0 and is
// emptied.
void SpriteSymbol::composeLayer(int layerIndex, SpriteAnimationLibrary& library) {
  // One-layer symbols are their own layer (_layers holds the instance itself).
  kit::display::Container* layer = _layers[static_cast<size_t>(layerIndex)];
  const AtlasLayerRecord& layerData = _data->layers[static_cast<size_t>(layerIndex)];
  int k = layerData.keyframeAt(_currentFrame);
  const AtlasKeyframeRecord* keyframe = k < 0 ? nullptr : &layerData.frames[static_cast<size_t>(k)];
  const int n = keyframe ? static_cast<int>(keyframe->elements.size()) : 0;

  for (int p = 0; p < n; ++p) {
    const auto& element = keyframe->elements[static_cast<size_t>(p)];
    if (!element) continue;
    const AtlasSymbolInstance& inst = *element;
    const AtlasSymbolRecord* wanted = inst.target;
    // A symbol that is being composed further up contains itself: Animate cannot make such a file,
    // and following it would never end. That copy draws nothing.
    const bool recursive = wanted && !wanted->layers.empty() && library.isComposing(wanted);
    if (recursive) library.reportNesting("symbol \"" + wanted->name + "\" contains itself");
    // An element with no target, or a recursive one, still gets an instance of the reserved
    // symbol, so that the elements after it keep their positions.
    const std::string& wantedName = (recursive || !wanted) ? reservedName() : wanted->name;

    // Stays null when the position is empty or holds something other than a symbol; a new child is
    // then inserted there without removing anything.
    SpriteSymbol* old = nullptr;
    if (p < layer->numChildren()) old = dynamic_cast<SpriteSymbol*>(layer->getChildAt(p).get());
    std::shared_ptr<SpriteSymbol> child;
    if (old && old->_symbolName == wantedName) {
      child = std::static_pointer_cast<SpriteSymbol>(layer->getChildAt(p));
    } else {
      if (old) {
        // The old child leaves the display list before it is pooled, since putSymbol takes
        // instances that are no longer shown.
        auto removed = std::static_pointer_cast<SpriteSymbol>(layer->removeChildAt(p));
        library.putSymbol(removed);
      }
      child = library.getSymbol(wantedName);
      layer->addChildAt(child, p);
    }

    // A reused or pooled child still carries state from its last use, and reset() does not write
    // the bitmap or the colour transform, so each is set here even when the element has none. The
    // loop mode must be in place before setCurrentFrame below, which reads it.
    child->setTransformationMatrix(inst.matrix);
    child->setBitmap(!recursive && inst.bitmap ? &*inst.bitmap : nullptr);
    child->setColor(inst.color);
    child->_loopMode = inst.loop;
    child->loop_ = inst.loopMode;
    // An element that names no type leaves the child with the type it already had.
    if (inst.symbolType) child->_type = *inst.symbolType;
    if (recursive) continue;

    if (child->_type == "graphic") {
      // A graphic child's frame follows from the parent's. With a keyframe at index 10, first
      // frame 4, parent frame 13 and a 6-frame child, the age is 3: looping shows (4 + 3) % 6 = 1,
      // single frame stays at 4, and play-once passes 7, which the child clamps to 5.
      const long long first = inst.firstFrame;
      const long long age = static_cast<long long>(_currentFrame) - keyframe->index;
      long long frame;
      switch (inst.loopMode) {
        case AtlasLoop::SingleFrame: frame = first; break;
        case AtlasLoop::Loop: frame = (first + age) % child->_numFrames; break;
        default: frame = first + age; break;
      }
      // The sum is 64-bit, so it is limited to the int range before the cast. This call is also
      // where composing descends into the child.
      child->setCurrentFrame(static_cast<int>(std::clamp<long long>(frame, INT_MIN, INT_MAX)));
    } else if (child->_composedFrame < 0) {
      // A child of another type keeps its own frame; one that was never composed shows the frame
      // it stands at, as a pooled one does.
      child->update();
    }
  }

  // Removes at index n each time, because the following children shift down: with 5 children and n
  // = 3, index 3 is removed twice. Only symbols go back to the pool; other children are just
  // dropped.
  for (int surplus = layer->numChildren() - n; surplus > 0; --surplus) {
    auto removed = layer->removeChildAt(n);
    if (auto s = std::dynamic_pointer_cast<SpriteSymbol>(removed)) library.putSymbol(s);
  }
}

kit::Matrix SpriteSymbol::sMatrix;

void SpriteSymbol::setTransformationMatrix(const kit::Matrix& m) {
  // sMatrix records the requested placement even when the six values already match and setMatrix
  // is skipped.
  sMatrix = m;
  const kit::Matrix& cur = matrix();
  if (m.a != cur.a || m.b != cur.b || m.c != cur.c || m.d != cur.d || m.tx != cur.tx || m.ty != cur.ty)
    setMatrix(sMatrix);
}

// Takes the 2D part of the 4×4 record, with the translation in m30 and m31. A non-finite entry
// falls back to its identity value; m00 = 2, m11 = 2 and m30 = 15 alone give a doubling shifted 15
// to the right.
void SpriteSymbol::setTransformationMatrix(const kit::Value& matrix3D) {
  kit::Matrix m;
  auto num = [&](const char* key, double def) {
    double d = matrix3D.get(key).asNumber(def);
    return std::isfinite(d) ? d : def;
  };
  m.a = num("m00", 1);
  m.b = num("m01", 0);
  m.c = num("m10", 0);
  m.d = num("m11", 1);
  m.tx = num("m30", 0);
  m.ty = num("m31", 0);
  setTransformationMatrix(m);
}

void SpriteSymbol::setBitmap(const AtlasSpriteInstance* data) {
  // No rectangle, or one the spritemap lacks: nothing of the sheet is shown.
  const AtlasSpriteRecord* sprite = data ? data->sprite : nullptr;
  if (!sprite) {
    // The node is detached but kept along with its pixels, so showing the same rectangle again
    // needs no new cut.
    if (_bitmap && _bitmap->parent()) _bitmap->parent()->removeChild(_bitmap.get());
    return;
  }
  if (!_bitmap) {
    // The 1×1 bitmap is a placeholder: rectCut_ is still false when the node is first made, so the
    // pixels are replaced further down in this same call.
    _bitmap = std::make_shared<kit::display::BitmapNode>(kit::Bitmap::create(1, 1, kit::colors::WHITE),
                                                         kit::display::PixelSnapping::Auto, smoothing);
    addChild(_bitmap);
  }
  const int maxSide = kit::display::maxBitmapSize();
  const int w = std::min(sprite->w, maxSide), h = std::min(sprite->h, maxSide);
  kit::Rect rect(sprite->x, sprite->y, w, h);
  // rectCut_ is needed because _tempRect alone cannot tell a default rectangle from one already
  // cut.
  if (!rectCut_ || !(rect == _tempRect)) {
    // The library cuts each rectangle of the sheet once; the pixels are never changed afterwards.
    kit::BitmapPtr pixels;
    if (auto library = _library.lock()) pixels = library->sheetRect(sprite->x, sprite->y, w, h);
    if (!pixels) {
      // Without pixels from the library, the instance cuts a private copy from its own texture,
      // over white where the sheet does not reach.
      pixels = kit::Bitmap::create(w, h, kit::colors::WHITE);
      if (_texture) pixels->copyPixels(*_texture, rect, static_cast<int>(_zeroPoint.x), static_cast<int>(_zeroPoint.y));
    }
    _tempRect = rect;
    rectCut_ = true;
    _bitmap->bitmapData = std::move(pixels);
    // A change to the smoothing field reaches an existing bitmap here, that is, only when a
    // different rectangle is cut.
    _bitmap->smoothing = smoothing;
  }
  // A rotated sprite is turned a quarter turn counter-clockwise about its top-left corner, which
  // would put it above that point, so it is moved down by its sheet width. A 40×20 rectangle
  // placed at (10, 5) gets y = 45 and covers x 10 to 30, y 5 to 45.
  if (sprite->rotated) {
    _bitmap->setRotation(-90);
    _bitmap->setX(data->x);
    _bitmap->setY(data->y + w);
  } else {
    _bitmap->setRotation(0);
    _bitmap->setX(data->x);
    _bitmap->setY(data->y);
  }
  // Puts back a node detached by an earlier call and keeps it behind the other children.
  addChildAt(_bitmap, 0);
}

void SpriteSymbol::setBitmap(const kit::Value& spriteInstance) {
  if (!spriteInstance.isMap()) {
    // The cast selects the pointer overload, which hides the bitmap.
    setBitmap(static_cast<const AtlasSpriteInstance*>(nullptr));
    return;
  }
  auto library = _library.lock();
  // A local record is enough, because the pointer overload reads it during the call and stores no
  // pointer to it. If the library is gone, sprite is null and the bitmap is hidden.
  AtlasSpriteInstance inst;
  const kit::Value& name = spriteInstance.get("name");
  inst.name = name.isString() ? name.asString() : (name.isNull() ? std::string() : name.toString());
  inst.x = spriteInstance.get("Position").get("x").asNumber(0);
  inst.y = spriteInstance.get("Position").get("y").asNumber(0);
  inst.sprite = library ? library->spriteRecord(inst.name) : nullptr;
  setBitmap(&inst);
}

void SpriteSymbol::setColor(const std::optional<kit::display::ColorTransform>& color) {
  colorTransform = color ? *color : kit::display::ColorTransform();
}

void SpriteSymbol::setColor(const kit::Value& color) {
  if (!color.isMap()) {
    setColor(std::optional<kit::display::ColorTransform>());
    return;
  }
  auto num = [&](const char* key, double def) {
    double d = color.get(key).asNumber(def);
    return std::isfinite(d) ? d : def;
  };
  // The mixed capitals in the keys are deliberate lookups: RedMultiplier and AlphaOffset start
  // with a capital, the others do not. A key spelled differently would not be found and its
  // channel would get the identity value.
  setColor(kit::display::ColorTransform(num("RedMultiplier", 1), num("greenMultiplier", 1), num("blueMultiplier", 1),
                                        num("alphaMultiplier", 1), num("redOffset", 0), num("greenOffset", 0),
                                        num("blueOffset", 0), num("AlphaOffset", 0)));
}

// Children, bitmap, colour, type and loop mode stay as they were. Setting _composedFrame to -1 is
// what makes a following write of frame 0 compose.
void SpriteSymbol::reset() {
  sMatrix = kit::Matrix();
  setMatrix(sMatrix);
  alpha = 1;
  _currentFrame = 0;
  _composedFrame = -1;
}

namespace {
// A missing argument reads as null, so the methods below can be called with too few arguments
// without indexing past the list.
const kit::Value& symbolArg(const std::vector<kit::Value>& args, size_t i) { return i < args.size() ? args[i] : kit::Value::nullValue(); }
kit::Value labelValue(const std::string* label) { return label ? kit::Value(*label) : kit::Value(); }
kit::Value namesValue(const std::vector<std::string>& names) {
  kit::Value out = kit::Value::array();
  for (const auto& n : names) out.push(n);
  return out;
}
// Anything but a string counts as not given: setType then keeps the current type, while setLoop
// goes back to "loop".
std::optional<std::string> optionalText(const kit::Value& v) {
  return v.isString() ? std::optional<std::string>(v.asString()) : std::nullopt;
}
}  // namespace

KIT_REFLECT_CLASS(SpriteSymbol, "animateatlas.displayobject.SpriteSymbol") {
  cls.base<kit::display::Container>();
  // Writes go through setCurrentFrame, so assigning the property also composes the frame.
  cls.property("currentFrame", [](SpriteSymbol& s) { return s.currentFrame(); },
               [](SpriteSymbol& s, int v) { s.setCurrentFrame(v); });
  cls.readonly("currentLabel", [](SpriteSymbol& s) { return labelValue(s.currentLabel()); });
  cls.readonly("numFrames", [](SpriteSymbol& s) { return s.numFrames(); });
  cls.readonly("symbolName", [](SpriteSymbol& s) { return kit::Value(s.symbolName()); });
  cls.readonly("type", [](SpriteSymbol& s) { return kit::Value(s.type()); });
  cls.readonly("loopMode", [](SpriteSymbol& s) { return kit::Value(s.loopMode()); });
  cls.field("smoothing", &SpriteSymbol::smoothing);
  // The instance's own fields, read only: a write could leave it without frames, layers or sheet.
  cls.readonly("_symbolName", [](SpriteSymbol& s) { return kit::Value(s.symbolName()); });
  cls.readonly("_type", [](SpriteSymbol& s) { return kit::Value(s.type()); });
  cls.readonly("_loopMode", [](SpriteSymbol& s) { return kit::Value(s.loopMode()); });
  cls.readonly("_currentFrame", [](SpriteSymbol& s) { return s.currentFrame(); });
  cls.readonly("_composedFrame", [](SpriteSymbol& s) { return s.composedFrame(); });
  cls.readonly("_numFrames", [](SpriteSymbol& s) { return s.numFrames(); });
  cls.readonly("_frameLabels", [](SpriteSymbol& s) { return namesValue(s.getFrameLabels()); });
  cls.readonly("_data", [](SpriteSymbol& s) { return s.data().source; });
  cls.readonly("_library", [](SpriteSymbol& s) { return kit::Value::object(s.library()); });
  cls.readonly("_bitmap", [](SpriteSymbol& s) { return kit::Value::object(s.bitmapNode()); });
  cls.readonly("_numLayers", [](SpriteSymbol& s) { return s.numLayers(); });
  // With fewer than two layers the entry is the instance itself and is exposed under its own
  // class; the others appear as plain containers.
  cls.readonly("_layers", [](SpriteSymbol& s, const kit::ObjectRef& self) {
    kit::Value out = kit::Value::array();
    // The layer containers live as long as the instance, so the instance's owner keeps them.
    for (kit::display::Container* layer : s.layers())
      out.push(layer == &s ? self.alias(&s, kit::Reflect::classFor<SpriteSymbol>())
                           : self.alias(layer, kit::Reflect::classFor<kit::display::Container>()));
    return out;
  });
  cls.readonly("_texture", [](SpriteSymbol& s) { return kit::Value::object(s.texture()); });
  // Copies: a write to them changes nothing of the instance.
  cls.readonly("_tempRect", [](SpriteSymbol& s) { return kit::Rect(s.tempRect()); });
  cls.readonly("_zeroPoint", [](SpriteSymbol& s) { return kit::Point(s.zeroPoint()); });
  cls.staticReadonly("sMatrix", [] { return SpriteSymbol::sMatrix; });
  cls.method("getFrame", [](SpriteSymbol& s, std::vector<kit::Value>& a) { return kit::Value(s.getFrame(symbolArg(a, 0).asString())); });
  cls.method("getFrameLabels", [](SpriteSymbol& s, std::vector<kit::Value>&) { return namesValue(s.getFrameLabels()); });
  cls.method("setType", [](SpriteSymbol& s, std::vector<kit::Value>& a) { s.setType(optionalText(symbolArg(a, 0))); });
  cls.method("setLoop", [](SpriteSymbol& s, std::vector<kit::Value>& a) { s.setLoop(optionalText(symbolArg(a, 0))); });
  cls.method("getLayerData", [](SpriteSymbol& s, std::vector<kit::Value>& a) {
    return s.getLayerData(static_cast<int>(symbolArg(a, 0).asInt()));
  });
  cls.method("getFrameData", [](SpriteSymbol& s, std::vector<kit::Value>& a) {
    return s.getFrameData(static_cast<int>(symbolArg(a, 0).asInt()), static_cast<int>(symbolArg(a, 1).asInt()));
  });
  // Composes the current frame even if it is already the composed one, unlike a write to
  // currentFrame.
  cls.method("update", [](SpriteSymbol& s, std::vector<kit::Value>&) { s.update(); });
  // The children shown stay in place until the next compose.
  cls.method("reset", [](SpriteSymbol& s, std::vector<kit::Value>&) { s.reset(); });
}

}  // namespace brisko::animateatlas
