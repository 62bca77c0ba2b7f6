#pragma once
// The display object an atlas library's createAnimation returns: a container holding the root
// symbol instance as its only child, whose frame is chosen by number or by label. It has no clock:
// its frame changes only when a caller sets it.
#include <memory>
#include <string>
#include <vector>

#include "kit/display/DisplayObject.h"
#include "objects/animateatlas/SpriteSymbol.h"

namespace brisko::animateatlas {

class SpriteAnimationLibrary;

class SpriteMovieClip : public kit::display::Container {
 public:
  // `library` is kept alive for as long as the clip (its pools and records serve the symbol).
  explicit SpriteMovieClip(std::shared_ptr<SpriteSymbol> symbol,
                           std::shared_ptr<SpriteAnimationLibrary> library = nullptr);

  std::shared_ptr<SpriteSymbol> symbol;

  int currentFrame() const { return symbol ? symbol->currentFrame() : 0; }
  // Sets the symbol's frame (which wraps, clamps and composes it); returns the value written.
  int setCurrentFrame(int value);
  const std::string* currentLabel() const { return symbol ? symbol->currentLabel() : nullptr; }
  // Moves to the label's frame (-1, the last frame, for a label the timeline lacks); returns the label.
  std::string setCurrentLabel(const std::string& label);
  int numFrames() const { return symbol ? symbol->numFrames() : 1; }
  int getFrame(const std::string& label) const { return symbol ? symbol->getFrame(label) : -1; }
  std::vector<std::string> getFrameLabels() const;

  const std::shared_ptr<SpriteAnimationLibrary>& library() const { return library_; }

 private:
  std::shared_ptr<SpriteAnimationLibrary> library_;
};

}  // namespace brisko::animateatlas
