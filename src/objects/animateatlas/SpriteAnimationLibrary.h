#pragma once
// The library of a texture atlas: parses Animation.json and spritemap.json, normalises the symbol
// records in place, keeps the sheet bitmap and hands out symbol instances from per-name pools and
// movie clips for the main animation.
//
// Make libraries with `create` (or std::make_shared): the instances it hands out reach it through a
// weak pointer. A movie clip keeps its library alive.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "kit/Bitmap.h"
#include "kit/Value.h"
#include "objects/animateatlas/AtlasRecords.h"

namespace brisko::animateatlas {

class SpriteSymbol;
class SpriteMovieClip;

class SpriteAnimationLibrary : public std::enable_shared_from_this<SpriteAnimationLibrary> {
 public:
  // The reserved layer-less symbol whose instances show one sheet rectangle each.
  static constexpr const char* ATLAS_SPRITE_SYMBOL = "___atlas_sprite___";
  // The identity `Matrix3D` record shared by every instance that preprocessing creates.
  static const kit::Value& STD_MATRIX3D_DATA();
  // Longest timeline accepted; a longer one rejects the atlas (it would only exhaust memory).
  static constexpr int MAX_TIMELINE_FRAMES = 20000;
  // Deepest nesting of symbols composed; a symbol found inside itself stops there as well.
  static constexpr int MAX_NESTING = 64;

  SpriteAnimationLibrary(const AtlasAnimationFile& animationData, const AtlasSpritemapFile& atlasData,
                         kit::BitmapPtr texture);
  static std::shared_ptr<SpriteAnimationLibrary> create(const AtlasAnimationFile& animationData,
                                                        const AtlasSpritemapFile& atlasData, kit::BitmapPtr texture);

  double frameRate = 24;
  std::unordered_map<std::string, kit::Value> _atlas;       // sprite name → `SPRITE` record
  std::unordered_map<std::string, kit::Value> _symbolData;  // symbol name → symbol record
  std::unordered_map<std::string, std::vector<std::shared_ptr<SpriteSymbol>>> _symbolPool;
  std::string _defaultSymbolName;
  kit::BitmapPtr _texture;
  bool smoothing = true;  // given to each newly created symbol

  void parseAnimationData(const AtlasAnimationFile& data);
  void parseAtlasData(const AtlasSpritemapFile& data);
  // Normalises a symbol record in place (at most once) and returns it.
  kit::Value preprocessSymbolData(kit::Value symbolData);

  bool hasSymbol(const std::string& name) const { return _symbolData.count(name) != 0; }
  kit::Value getSymbolData(const std::string& name) const;  // null when missing
  kit::Value getSpriteData(const std::string& name) const;  // null when missing
  std::vector<std::shared_ptr<SpriteSymbol>>& getSymbolPool(const std::string& name);
  // An instance showing the symbol, from its pool (last returned first) or new. An unknown name
  // gives an instance of the reserved symbol, which draws nothing.
  std::shared_ptr<SpriteSymbol> getSymbol(const std::string& name);
  // Takes back an instance that is no longer shown: resets it, pools it and composes it at frame 0.
  void putSymbol(const std::shared_ptr<SpriteSymbol>& symbol);
  // A movie clip over an instance of the named symbol (the main timeline when none is named).
  // Throws std::invalid_argument("Symbol not found: <name>") for a name the library lacks.
  std::shared_ptr<SpriteMovieClip> createAnimation(bool noAntialiasing = false,
                                                   const std::optional<std::string>& symbol = std::nullopt);

  // Why the files are not a usable atlas (a required key missing or of the wrong kind, a timeline
  // too long); empty when they are.
  const std::string& error() const { return error_; }
  bool usable() const { return error_.empty(); }

  // The pixels of a sheet rectangle (w × h, already capped), cut once and shared by every instance
  // that shows it. Parts outside the sheet are opaque white.
  kit::BitmapPtr sheetRect(int x, int y, int w, int h);

  // The typed record of a symbol (null when missing); it keeps its record set alive.
  std::shared_ptr<const AtlasSymbolRecord> symbolRecord(const std::string& name);
  const AtlasSpriteRecord* spriteRecord(const std::string& name);

 private:
  friend class SpriteSymbol;
  const std::shared_ptr<const AtlasRecordSet>& records();
  void buildRecords();
  void fail(const std::string& why);
  // Composing guard (see SpriteSymbol::update).
  bool enterCompose(const AtlasSymbolRecord* record);
  void leaveCompose() { composing_.pop_back(); }
  bool isComposing(const AtlasSymbolRecord* record) const;
  void reportNesting(const std::string& what);

  std::shared_ptr<const AtlasRecordSet> records_;
  bool recordsDirty_ = true;
  std::string error_;
  std::vector<const AtlasSymbolRecord*> composing_;
  std::map<std::tuple<int, int, int, int>, kit::BitmapPtr> cutRects_;
  bool nestingReported_ = false;
};

}  // namespace brisko::animateatlas
