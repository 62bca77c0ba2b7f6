#pragma once
// One instance of an atlas symbol on the display list: a container that shows one frame of the
// symbol's timeline. Composing a frame turns the elements of each layer's keyframe into child
// instances (reusing the child already at a position when it shows the same symbol, otherwise
// trading it through the library's pools), places, colours and times each child, and recurses.
// Instances of the reserved symbol show one sheet rectangle as a bitmap: the leaves of the tree.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Bitmap.h"
#include "kit/Math.h"
#include "kit/Value.h"
#include "kit/display/DisplayObject.h"
#include "objects/animateatlas/AtlasRecords.h"

namespace brisko::animateatlas {

class SpriteAnimationLibrary;

class SpriteSymbol : public kit::display::Container {
 public:
  SpriteSymbol(std::shared_ptr<const AtlasSymbolRecord> data, const std::shared_ptr<SpriteAnimationLibrary>& library,
               kit::BitmapPtr texture);

  // The frame shown. Writing moves to a frame: negative values wrap from the end; mode "playonce"
  // clamps to the timeline, other modes take the remainder; a frame other than the one composed is
  // composed. Returns the value after the negative wrap.
  int currentFrame() const { return _currentFrame; }
  int setCurrentFrame(int value);

  // The label in force at the current frame (a frame before every label reports the first), or
  // null when the timeline has no labels.
  const std::string* currentLabel() const;
  int getFrame(const std::string& label) const;  // frame of the first label of that name, else -1
  std::vector<std::string> getFrameLabels() const;

  int numFrames() const { return _numFrames; }
  const std::string& symbolName() const { return _symbolName; }
  const std::string& type() const { return _type; }
  const std::string& loopMode() const { return _loopMode; }
  void setType(const std::optional<std::string>& type);  // none leaves the type unchanged
  void setLoop(const std::optional<std::string>& mode);  // none means "loop"

  kit::display::Container* getLayer(int index) const;  // null past the end
  kit::Value getLayerData(int index) const;            // the layer record, null past the end
  kit::Value getFrameData(int layer, int frame) const;  // the keyframe shown there, or null

  int getNumFrames() const;
  std::vector<kit::display::FrameLabel> _getFrameLabels() const;
  static int sortLabels(const kit::display::FrameLabel& a, const kit::display::FrameLabel& b);
  // Builds the layer containers; a second call throws std::logic_error("You must not call this twice").
  void createLayers();

  // Composes the current frame, or one layer of it.
  void update();
  void updateLayer(int layerIndex);

  // Each applies one part of an element to this instance.
  void setTransformationMatrix(const kit::Matrix& m);
  void setTransformationMatrix(const kit::Value& matrix3D);
  void setBitmap(const AtlasSpriteInstance* data);  // null: no sheet rectangle
  void setBitmap(const kit::Value& spriteInstance);
  void setColor(const std::optional<kit::display::ColorTransform>& color);  // none: identity
  void setColor(const kit::Value& color);
  void setFilterData(const kit::Value&) {}  // filters are not drawn
  // Makes a pooled instance neutral again: identity matrix, alpha 1, frame 0, nothing composed.
  void reset();

  bool smoothing = true;  // smoothing of the sheet rectangle's bitmap

  int composedFrame() const { return _composedFrame; }
  const AtlasSymbolRecord& data() const { return *_data; }
  const kit::display::BitmapNodePtr& bitmapNode() const { return _bitmap; }
  std::shared_ptr<SpriteAnimationLibrary> library() const { return _library.lock(); }
  int numLayers() const { return _numLayers; }
  // One container per layer; the instance itself when the symbol has fewer than two layers.
  const std::vector<kit::display::Container*>& layers() const { return _layers; }
  const kit::BitmapPtr& texture() const { return _texture; }
  const kit::Rect& tempRect() const { return _tempRect; }  // the sheet rectangle last cut
  const kit::Point& zeroPoint() const { return _zeroPoint; }

  // Scratch matrix shared by every instance while placing one.
  static kit::Matrix sMatrix;

 private:
  void composeLayer(int layerIndex, SpriteAnimationLibrary& library);

  std::shared_ptr<const AtlasSymbolRecord> _data;
  std::weak_ptr<SpriteAnimationLibrary> _library;
  std::string _symbolName;
  std::string _type = "graphic";
  std::string _loopMode = "loop";
  AtlasLoop loop_ = AtlasLoop::Loop;
  int _currentFrame = 0;
  int _composedFrame = -1;
  kit::display::BitmapNodePtr _bitmap;
  int _numFrames = 1;
  int _numLayers = 0;
  std::vector<kit::display::FrameLabel> _frameLabels;
  std::vector<kit::display::Container*> _layers;
  std::vector<kit::display::ContainerPtr> ownedLayers_;
  bool layersCreated_ = false;
  kit::BitmapPtr _texture;
  kit::Rect _tempRect;
  bool rectCut_ = false;  // whether _tempRect names a rectangle already cut
  kit::Point _zeroPoint;
};

}  // namespace brisko::animateatlas
