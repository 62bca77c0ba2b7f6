#pragma once
// Frames and frame collections, with the sheet readers the game's data uses: Sparrow XML,
// sprite-sheet packer text, texture-packer JSON and grid tiles.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/Graphic.h"
#include "kit/Math.h"

namespace kit {

struct Frame {
  std::string name;
  Rect frame;        // stored rectangle in the image (rotated frames: as stored)
  Point sourceSize;  // untrimmed size: what frameWidth/frameHeight report
  Point offset;      // where the stored pixels sit inside the untrimmed box
  int angle = 0;     // 0 or -90 (stored turned 90° clockwise)
  bool flipX = false, flipY = false;
  bool empty = false;
  GraphicPtr parent;  // the image it cuts

  // Width and height of the stored picture once turned upright.
  double displayWidth() const { return angle == -90 ? frame.height : frame.width; }
  double displayHeight() const { return angle == -90 ? frame.width : frame.height; }
};

using FramePtr = std::shared_ptr<Frame>;

class FrameCollection {
 public:
  enum class Type { Image, Tiles, Atlas, User };
  explicit FrameCollection(GraphicPtr parent = nullptr, Type type = Type::Atlas);

  GraphicPtr parent;
  Type type;
  std::vector<FramePtr> frames;
  std::unordered_map<std::string, FramePtr> framesHash;

  size_t numFrames() const { return frames.size(); }
  // Appends; a named frame whose name is already present is not added (the existing one returned).
  FramePtr pushFrame(FramePtr f);
  FramePtr addAtlasFrame(const Rect& frame, const Point& sourceSize, const Point& offset, const std::string& name,
                         int angle = 0, bool flipX = false, bool flipY = false);
  FramePtr getByName(const std::string& name) const;
  FramePtr getByIndex(size_t i) const { return i < frames.size() ? frames[i] : nullptr; }
  int getIndexByName(const std::string& name) const;
  int getFrameIndex(const FramePtr& f) const;
  // Adds every frame of `other` (names already present are skipped).
  void append(const FrameCollection& other);

  // Sparrow XML: `description` is the XML text. Returns an empty collection (with one message
  // naming `sourceName`) when the image is missing or the XML is malformed.
  static std::shared_ptr<FrameCollection> fromSparrow(const GraphicPtr& graphic, const std::string& description,
                                                      const std::string& sourceName = "");
  // Sprite-sheet packer text: "name = x y w h" lines.
  static std::shared_ptr<FrameCollection> fromSpriteSheetPacker(const GraphicPtr& graphic,
                                                                const std::string& description,
                                                                const std::string& sourceName = "");
  // Texture-packer JSON, array or hash form.
  static std::shared_ptr<FrameCollection> fromTexturePackerJson(const GraphicPtr& graphic,
                                                                const std::string& description,
                                                                const std::string& sourceName = "");
  // Grid tiles of tileW × tileH, numbered row by row (cached per graphic and size).
  static std::shared_ptr<FrameCollection> fromGraphicTiles(const GraphicPtr& graphic, int tileW, int tileH,
                                                           const Rect& region = {}, int spacingX = 0,
                                                           int spacingY = 0);
  // The whole image as one frame.
  static std::shared_ptr<FrameCollection> fromImage(const GraphicPtr& graphic);
};

using FramesPtr = std::shared_ptr<FrameCollection>;

// Reads a whole text file (UTF-8) of at most platform::kMaxDataFileBytes, its size checked before it
// is read; false when it cannot be read or is larger (`error` says why; left empty for a missing file).
bool readTextFile(const std::string& path, std::string& out, std::string* error = nullptr);

}  // namespace kit
