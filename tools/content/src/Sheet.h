#pragma once
// Sprite sheets: frames are packed in insertion order on shelves; identical frames share one
// place on the sheet. Written as Sparrow XML, packer TXT or texture-packer JSON beside the PNG.
// A trimmed sheet (Sparrow only) keeps of each frame its drawing and one clear pixel around it;
// the frame's offset and full size say where that sits, so every frame draws where it did.
#include <string>
#include <vector>

#include "Canvas.h"
#include "Output.h"

namespace content {

struct PackedFrame {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;
  int offsetX = 0, offsetY = 0;  // where the packed part starts in the whole frame
  int frameW = 0, frameH = 0;    // the whole frame
};

class Sheet {
 public:
  // Frames of a Sparrow sheet are cut to their drawing (with a clear pixel around it) when packed.
  bool trimFrames = false;

  // Adds one frame named prefix + four-digit index (the index counts per prefix).
  void add(const std::string& prefix, const Canvas& frame);
  // Adds a frame under an exact name.
  void addNamed(const std::string& name, const Canvas& frame);
  // Repeats the frame `count` times under the prefix.
  void addRepeated(const std::string& prefix, const Canvas& frame, int count);
  int count(const std::string& prefix) const;

  // `key` is the image key, e.g. "images/characters/BOYFRIEND" (no extension).
  void writeSparrow(Output& out, const std::string& key);
  void writePacker(Output& out, const std::string& key);
  void writeTexturePacker(Output& out, const std::string& key);

 private:
  struct Entry {
    std::string name;
    int unique = 0;  // index into pictures_
  };
  Canvas pack(std::vector<PackedFrame>& frames, bool trim);
  std::vector<Entry> entries_;
  std::vector<Canvas> pictures_;
  std::vector<std::vector<uint8_t>> bytes_;
  std::vector<std::pair<std::string, int>> counters_;
};

std::string xmlEscape(const std::string& s);
std::string baseName(const std::string& key);

}  // namespace content
