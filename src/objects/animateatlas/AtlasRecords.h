#pragma once
// The records of a texture-atlas folder (images/<key>/Animation.json, spritemap.json,
// spritemap.png).
//
// The files are read as loosely typed kit::Value records, exactly as parsed: `AtlasAnimationFile`
// and `AtlasSpritemapFile` are those parsed trees, and the library normalises the symbol records
// in place (reversed layers, sheet rectangles turned into instances of the reserved symbol). From
// the normalised records the library then builds the typed records below once, which is what
// composing a frame reads: no key lookups or number conversions per frame.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/Math.h"
#include "kit/Value.h"
#include "kit/display/ColorTransform.h"
#include "kit/display/DisplayObject.h"

namespace brisko::animateatlas {

using AtlasAnimationFile = kit::Value;  // { ANIMATION, SYMBOL_DICTIONARY: { Symbols }, metadata: { framerate } }
using AtlasSpritemapFile = kit::Value;  // { ATLAS: { SPRITES: [ { SPRITE: {...} } ] } }

// One rectangle of the sheet (a `SPRITE` record).
struct AtlasSpriteRecord {
  std::string name;
  int x = 0, y = 0;  // top-left corner in the sheet
  int w = 0, h = 0;  // size as stored in the sheet
  bool rotated = false;  // stored turned a quarter turn
};

// How a placed symbol follows its parent's timeline.
enum class AtlasLoop { Loop, PlayOnce, SingleFrame, Other };
AtlasLoop atlasLoopFromName(const std::string& mode);

struct AtlasSymbolRecord;

// A sheet rectangle placed in a symbol (an `ATLAS_SPRITE_instance` record).
struct AtlasSpriteInstance {
  std::string name;
  double x = 0, y = 0;  // `Position`
  const AtlasSpriteRecord* sprite = nullptr;  // null when the spritemap lacks the name
};

// An instance of a symbol placed by a keyframe (a `SYMBOL_Instance` record).
struct AtlasSymbolInstance {
  std::string symbolName;  // as written in the file
  // The symbol drawn: `symbolName` when the library has it, else the reserved sheet symbol.
  const AtlasSymbolRecord* target = nullptr;
  kit::Matrix matrix;  // m00 m01 m10 m11 m30 m31 of `Matrix3D`
  std::optional<kit::display::ColorTransform> color;
  std::string loop = "loop";
  AtlasLoop loopMode = AtlasLoop::Loop;
  std::optional<std::string> symbolType;
  int firstFrame = 0;
  std::optional<AtlasSpriteInstance> bitmap;
};

struct AtlasKeyframeRecord {
  int index = 0;
  int duration = 0;
  std::optional<std::string> name;  // a frame label starting at `index`
  std::vector<std::optional<AtlasSymbolInstance>> elements;  // empty entries draw nothing
  kit::Value source;  // the parsed keyframe record
};

struct AtlasLayerRecord {
  std::string name;  // `Layer_name`
  std::vector<AtlasKeyframeRecord> frames;
  // Timeline frame → index in `frames` of the keyframe shown there, -1 for none.
  std::vector<int> frameMap;
  kit::Value source;  // the parsed layer record
  int keyframeAt(int frame) const {
    return frame >= 0 && frame < static_cast<int>(frameMap.size()) ? frameMap[static_cast<size_t>(frame)] : -1;
  }
};

struct AtlasSymbolRecord {
  std::string name;  // `SYMBOL_name`
  std::vector<AtlasLayerRecord> layers;  // drawing order: the first is at the bottom
  int numFrames = 1;
  std::vector<kit::display::FrameLabel> labels;  // ascending by frame
  kit::Value source;  // the parsed (normalised) symbol record
};

// Every typed record of one library, built together. Symbol instances hold the set they were made
// from (through aliasing pointers to their record), so records stay valid for as long as anything
// shows them, and the records point at each other with plain pointers inside the set.
struct AtlasRecordSet {
  std::unordered_map<std::string, std::unique_ptr<AtlasSymbolRecord>> symbols;
  std::unordered_map<std::string, AtlasSpriteRecord> sprites;
  const AtlasSymbolRecord* reserved = nullptr;  // the layer-less sheet symbol

  const AtlasSymbolRecord* symbol(const std::string& name) const {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second.get();
  }
  const AtlasSpriteRecord* sprite(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
  }
};

}  // namespace brisko::animateatlas
