/*
 * Collects frames, keeps identical ones once, and lays them out as one PNG with a matching frame
 * list. Frames come in through addNamed, which stores a picture and a name that points at it; the
 * write methods then call pack, which places the pictures and rebuilds the frame list in the order
 * the names were added. Packing leaves the collected frames untouched, so one sheet can be written
 * in several formats. Frames must be in before a write, since the layout depends on the whole set.
 */
#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace content {

namespace {
constexpr int kGap = 2;     // clear pixels between frames
constexpr int kMaxW = 4096; // widest sheet the game's textures accept
}  // namespace

// Values go into double-quoted attributes, so a single quote may stay as it is. The bytes of UTF-8
// letters fall to the default case and pass unchanged.
std::string xmlEscape(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      default: o += c;
    }
  }
  return o;
}

std::string baseName(const std::string& key) {
  size_t s = key.rfind('/');
  return s == std::string::npos ? key : key.substr(s + 1);
}

void Sheet::addNamed(const std::string& name, const Canvas& frame) {
  std::vector<uint8_t> b = frame.rgba8();
  // Size is compared as well as bytes, because a 2x8 and a 4x4 frame both give 64 bytes and could
  // match.
  int unique = -1;
  for (size_t i = 0; i < pictures_.size(); ++i)
    if (pictures_[i].width() == frame.width() && pictures_[i].height() == frame.height() && bytes_[i] == b) {
      unique = static_cast<int>(i);
      break;
    }
  if (unique < 0) {
    unique = static_cast<int>(pictures_.size());
    pictures_.push_back(frame);
    bytes_.push_back(std::move(b));
  }
  entries_.push_back({name, unique});
}

// The index comes from a counter that addNamed neither reads nor moves: after two frames under
// "idle" the next is "idle0002", whatever exact names were added in between.
void Sheet::add(const std::string& prefix, const Canvas& frame) {
  int n = -1;
  for (auto& [p, c] : counters_)
    if (p == prefix) n = c++;
  if (n < 0) {
    n = 0;
    counters_.push_back({prefix, 1});
  }
  char idx[16];
  std::snprintf(idx, sizeof idx, "%04d", n);
  addNamed(prefix + idx, frame);
}

void Sheet::addRepeated(const std::string& prefix, const Canvas& frame, int count) {
  for (int i = 0; i < count; ++i) add(prefix, frame);
}

int Sheet::count(const std::string& prefix) const {
  for (auto& [p, c] : counters_)
    if (p == prefix) return c;
  return 0;
}

namespace {
// The part of a frame a trimmed sheet keeps: the box of its drawn pixels grown by one clear pixel
// on each side (within the frame), so smoothing at the drawing's edge reads the same clear pixels
// it read in the whole frame. A frame with nothing drawn keeps one pixel.
struct Trim {
  int x = 0, y = 0, w = 0, h = 0;
};
// rgba8 must hold the pixel bytes of c; a pixel counts as drawn when its alpha byte is not 0. With
// drawn pixels at x 10-19 and y 20-29 of a 100x100 frame the result is {9, 19, 12, 12}.
Trim trimOf(const Canvas& c, const std::vector<uint8_t>& rgba8) {
  int x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (rgba8[(static_cast<size_t>(y) * c.width() + x) * 4 + 3] != 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {0, 0, 1, 1};
  x0 = std::max(0, x0 - 1);
  y0 = std::max(0, y0 - 1);
  x1 = std::min(c.width() - 1, x1 + 1);
  y1 = std::min(c.height() - 1, y1 + 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

Canvas Sheet::pack(std::vector<PackedFrame>& frames, bool trim) {
  // What each unique picture puts on the sheet: itself, or its trimmed part.
  std::vector<Trim> parts(pictures_.size());
  for (size_t i = 0; i < pictures_.size(); ++i)
    parts[i] = trim ? trimOf(pictures_[i], bytes_[i]) : Trim{0, 0, pictures_[i].width(), pictures_[i].height()};
  // Shelf packing: the sheet is about square, never wider than kMaxW.
  double area = 0;
  int widest = 1;
  for (auto& p : parts) {
    area += double(p.w + kGap) * (p.h + kGap);
    widest = std::max(widest, p.w + kGap);
  }
  // The factor 1.05 leaves some room for shelf ends that stay empty. Four 100x100 frames have the
  // area 4 * 102 * 102, its root is 204 and the width 215, so two fit on a shelf and the finished
  // sheet is 202x202.
  int sheetW = std::min(kMaxW, std::max(widest, static_cast<int>(std::ceil(std::sqrt(area) * 1.05))));
  // Trimmed parts differ in height: tallest first fills the shelves better. Whole frames keep
  // their insertion order (and their sheets their bytes).
  std::vector<size_t> order(pictures_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A stable sort keeps parts of equal height in insertion order, so the layout does not vary
  // between runs.
  if (trim) std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return parts[a].h > parts[b].h; });
  std::vector<std::pair<int, int>> pos(pictures_.size());
  int x = 0, y = 0, shelf = 0, usedW = 0;
  for (size_t i : order) {
    int w = parts[i].w, h = parts[i].h;
    if (x > 0 && x + w > sheetW) {
      x = 0;
      y += shelf + kGap;
      shelf = 0;
    }
    pos[i] = {x, y};
    x += w + kGap;
    usedW = std::max(usedW, x - kGap);
    shelf = std::max(shelf, h);
  }
  int sheetH = y + shelf;
  Canvas sheet(std::max(usedW, 1), std::max(sheetH, 1));
  for (size_t i = 0; i < pictures_.size(); ++i) {
    const Trim& p = parts[i];
    if (trim)
      sheet.blend(pictures_[i].crop(p.x, p.y, p.w, p.h), pos[i].first, pos[i].second);
    else
      sheet.blend(pictures_[i], pos[i].first, pos[i].second);
  }
  frames.clear();
  // Names that share a picture get the same rectangle: a frame repeated ten times takes one place
  // on the sheet.
  for (auto& e : entries_) {
    auto& p = pictures_[e.unique];
    const Trim& t = parts[e.unique];
    frames.push_back({e.name, pos[e.unique].first, pos[e.unique].second, t.w, t.h, t.x, t.y, p.width(), p.height()});
  }
  return sheet;
}

void Sheet::writeSparrow(Output& out, const std::string& key) {
  std::vector<PackedFrame> frames;
  Canvas sheet = pack(frames, trimFrames);
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  x << "<TextureAtlas imagePath=\"" << xmlEscape(baseName(key)) << ".png\">\n";
  // Offsets are written negated: a part that starts 9 pixels into its frame gets frameX="-9".
  // Untrimmed frames get 0 and their own size.
  for (auto& f : frames)
    x << "\t<SubTexture name=\"" << xmlEscape(f.name) << "\" x=\"" << f.x << "\" y=\"" << f.y << "\" width=\"" << f.w
      << "\" height=\"" << f.h << "\" frameX=\"" << -f.offsetX << "\" frameY=\"" << -f.offsetY << "\" frameWidth=\""
      << f.frameW << "\" frameHeight=\"" << f.frameH << "\"/>\n";
  x << "</TextureAtlas>\n";
  out.png("assets/" + key + ".png", sheet);
  out.text("assets/" + key + ".xml", x.str());
}

void Sheet::writePacker(Output& out, const std::string& key) {
  std::vector<PackedFrame> frames;
  Canvas sheet = pack(frames, false);
  std::ostringstream t;
  for (auto& f : frames) t << f.name << " = " << f.x << " " << f.y << " " << f.w << " " << f.h << "\n";
  out.png("assets/" + key + ".png", sheet);
  out.text("assets/" + key + ".txt", t.str());
}

void Sheet::writeTexturePacker(Output& out, const std::string& key) {
  std::vector<PackedFrame> frames;
  Canvas sheet = pack(frames, false);
  Json root;
  // Made an object explicitly, so that a sheet without frames writes {} here and not null.
  Json fr = Json::object();
  for (auto& f : frames) {
    Json e;
    e["frame"] = {{"x", f.x}, {"y", f.y}, {"w", f.w}, {"h", f.h}};
    e["rotated"] = false;
    e["trimmed"] = false;
    e["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", f.w}, {"h", f.h}};
    e["sourceSize"] = {{"w", f.w}, {"h", f.h}};
    fr[f.name] = e;
  }
  root["frames"] = fr;
  root["meta"] = {{"image", baseName(key) + ".png"},
                  {"size", {{"w", sheet.width()}, {"h", sheet.height()}}},
                  {"scale", "1"}};
  out.png("assets/" + key + ".png", sheet);
  out.json("assets/" + key + ".json", root);
}

}  // namespace content
