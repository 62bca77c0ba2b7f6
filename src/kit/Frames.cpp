/*
 * Turns sheet descriptions and tile grids into collections of frames cut from one image. The sheet
 * and grid readers first look for a collection already stored on the graphic under their own key,
 * and otherwise build one through addAtlasFrame, which clips the rectangle and hands the frame to
 * pushFrame. They store the result on the graphic, so later calls share the same collection. A
 * description that cannot be parsed as a whole returns an empty collection that is not stored, so
 * a later call can try again.
 */
#include "kit/Frames.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kit/Log.h"
#include "platform/FileRead.h"
#include "platform/Xml.h"

namespace kit {

bool readTextFile(const std::string& path, std::string& out, std::string* error) {
  std::string why;
  platform::FileRead r = platform::readWholeFile(path, platform::kMaxDataFileBytes, out, why);
  if (r == platform::FileRead::Ok) return true;
  // On success `error` is left untouched, so callers must go by the return value. A missing file
  // clears it, which lets them tell absence from a read failure.
  if (error) *error = r == platform::FileRead::Missing ? std::string() : std::move(why);
  return false;
}

FrameCollection::FrameCollection(GraphicPtr p, Type t) : parent(std::move(p)), type(t) {}

// Keeps `frames` and `framesHash` in step: a named frame enters both, an unnamed one only the
// list. Unnamed frames are therefore never treated as duplicates. The returned frame may be an
// older one than `f`.
FramePtr FrameCollection::pushFrame(FramePtr f) {
  if (!f) return nullptr;
  if (!f->name.empty()) {
    auto it = framesHash.find(f->name);
    if (it != framesHash.end()) return it->second;
    framesHash[f->name] = f;
  }
  frames.push_back(f);
  return f;
}

FramePtr FrameCollection::addAtlasFrame(const Rect& r, const Point& sourceSize, const Point& offset,
                                        const std::string& name, int angle, bool flipX, bool flipY) {
  // Checked before any work: for a repeated name the first frame wins and the new rectangle is
  // ignored.
  if (!name.empty()) {
    auto it = framesHash.find(name);
    if (it != framesHash.end()) return it->second;
  }
  auto f = std::make_shared<Frame>();
  f->name = name;
  f->parent = parent;
  // Clamp the stored rectangle to the image.
  Rect c = r;
  if (parent && parent->bitmap) {
    double iw = parent->width(), ih = parent->height();
    // In an image 100 wide, x = 90 with width 20 becomes x 90 to 100, so width 10. A rectangle
    // starting at 120 would get 100 - 120 = -20, which the max turns into 0. The source size and
    // offset stay as given.
    double x0 = std::max(0.0, c.x), y0 = std::max(0.0, c.y);
    double x1 = std::min(iw, c.x + c.width), y1 = std::min(ih, c.y + c.height);
    c = Rect(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
  }
  f->frame = c;
  f->sourceSize = sourceSize;
  f->offset = offset;
  f->angle = angle;
  f->flipX = flipX;
  f->flipY = flipY;
  // An empty frame is still added, so the indexes of the frames after it do not shift.
  f->empty = c.width <= 0 || c.height <= 0;
  return pushFrame(f);
}

FramePtr FrameCollection::getByName(const std::string& name) const {
  auto it = framesHash.find(name);
  return it == framesHash.end() ? nullptr : it->second;
}

// A linear search that gives the first match. An empty name finds the first unnamed frame here,
// while getByName does not, because pushFrame keeps unnamed frames out of the hash.
int FrameCollection::getIndexByName(const std::string& name) const {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i]->name == name) return static_cast<int>(i);
  return -1;
}

// Compares pointers, not names: an equal copy of a frame gives -1.
int FrameCollection::getFrameIndex(const FramePtr& f) const {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i] == f) return static_cast<int>(i);
  return -1;
}

void FrameCollection::append(const FrameCollection& other) {
  // The frame objects are shared, not copied, so a change to one shows in both collections.
  for (auto& f : other.frames) pushFrame(f);
}

namespace {

double attrNumber(const platform::XmlNode& n, const char* key, double def = 0) {
  const std::string* v = n.attribute(key);
  if (!v) return def;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  // strtod stops at the first character that does not fit, so "12px" gives 12. If it consumed
  // nothing, the default is used.
  return end == v->c_str() ? def : d;
}

bool attrTrue(const platform::XmlNode& n, const char* key) {
  const std::string* v = n.attribute(key);
  // Only the exact text "true" counts; "True" and "1" are false.
  return v && *v == "true";
}

std::string label(const std::string& sourceName, const GraphicPtr& g) {
  if (!sourceName.empty()) return sourceName;
  return g ? g->key : std::string("(no image)");
}

}  // namespace

std::shared_ptr<FrameCollection> FrameCollection::fromSparrow(const GraphicPtr& graphic, const std::string& xml,
                                                              const std::string& sourceName) {
  auto out = std::make_shared<FrameCollection>(graphic, Type::Atlas);
  if (!graphic) {
    logMessage("Sparrow sheet \"" + sourceName + "\": its image is missing");
    return out;
  }
  // The first description parsed for an image wins.
  if (auto existing = graphic->findFrames("sparrow")) return existing;
  platform::XmlNode root;
  std::string error;
  if (!platform::parseXml(xml, root, error)) {
    logMessage("Sparrow sheet \"" + label(sourceName, graphic) + "\" is not valid XML: " + error);
    return out;
  }
  // Only direct children of the root are read; SubTexture elements nested deeper are not found.
  for (const auto& st : root.children) {
    if (st.name != "SubTexture") continue;
    const std::string* name = st.attribute("name");
    Rect r(attrNumber(st, "x"), attrNumber(st, "y"), attrNumber(st, "width"), attrNumber(st, "height"));
    bool rotated = attrTrue(st, "rotated");
    // The presence of frameX alone decides this; the other frame attributes then count as 0 when
    // absent.
    bool trimmed = st.attribute("frameX") != nullptr;
    Point offset, size;
    if (trimmed) {
      // The sign is turned because the file gives the box relative to the stored pixels: frameX =
      // -5 means they sit 5 to the right inside the box.
      offset = Point(-attrNumber(st, "frameX"), -attrNumber(st, "frameY"));
      size = Point(std::trunc(attrNumber(st, "frameWidth")), std::trunc(attrNumber(st, "frameHeight")));
    } else {
      // The rectangle is in stored orientation, so a rotated 30 x 80 cut has an upright size of 80
      // x 30.
      size = rotated ? Point(r.height, r.width) : Point(r.width, r.height);
    }
    out->addAtlasFrame(r, size, offset, name ? *name : "", rotated ? -90 : 0, attrTrue(st, "flipX"),
                       attrTrue(st, "flipY"));
  }
  graphic->frameCollections["sparrow"] = out;
  return out;
}

std::shared_ptr<FrameCollection> FrameCollection::fromSpriteSheetPacker(const GraphicPtr& graphic,
                                                                        const std::string& text,
                                                                        const std::string& sourceName) {
  auto out = std::make_shared<FrameCollection>(graphic, Type::Atlas);
  if (!graphic) {
    logMessage("Sprite sheet \"" + sourceName + "\": its image is missing");
    return out;
  }
  // The key differs from the Sparrow one, so one image can carry both kinds of collection.
  if (auto existing = graphic->findFrames("packer")) return existing;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines are skipped, so the messages give the line's true position in the
    // text.
    ++lineNo;
    // Takes an unsigned char because isspace is undefined for negative values, which bytes of
    // UTF-8 text can be. Trimming also removes the carriage return of Windows line ends.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    line.erase(line.begin(), std::find_if(line.begin(), line.end(), notSpace));
    line.erase(std::find_if(line.rbegin(), line.rend(), notSpace).base(), line.end());
    if (line.empty()) continue;  // blank lines are skipped
    auto eq = line.find('=');
    if (eq == std::string::npos) {
      logMessage("Sprite sheet \"" + label(sourceName, graphic) + "\" line " + std::to_string(lineNo) +
                 ": expected \"name = x y w h\"");
      continue;
    }
    // Split at the first equals sign: "walk = 0 0 64 32" gives the name "walk" and a 64 x 32
    // rectangle at the origin.
    std::string name = line.substr(0, eq);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    std::istringstream nums(line.substr(eq + 1));
    double x, y, w, h;
    // Text after the fourth number is ignored.
    if (!(nums >> x >> y >> w >> h)) {
      logMessage("Sprite sheet \"" + label(sourceName, graphic) + "\" line " + std::to_string(lineNo) +
                 ": expected four numbers");
      continue;
    }
    out->addAtlasFrame(Rect(x, y, w, h), Point(w, h), Point(0, 0), name);
  }
  // Stored even if some lines were rejected, so their messages are not repeated for this graphic.
  graphic->frameCollections["packer"] = out;
  return out;
}

std::shared_ptr<FrameCollection> FrameCollection::fromTexturePackerJson(const GraphicPtr& graphic,
                                                                        const std::string& text,
                                                                        const std::string& sourceName) {
  auto out = std::make_shared<FrameCollection>(graphic, Type::Atlas);
  if (!graphic) {
    logMessage("Texture-packer sheet \"" + sourceName + "\": its image is missing");
    return out;
  }
  if (auto existing = graphic->findFrames("texturepacker")) return existing;
  // With exceptions turned off, bad text gives a discarded value, tested below. The ordered type
  // keeps the keys in file order, which sets the frame indexes in the hash form.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("frames")) {
    logMessage("Texture-packer sheet \"" + label(sourceName, graphic) + "\" is not valid JSON with \"frames\"");
    return out;
  }
  auto num = [](const nlohmann::ordered_json& o, const char* k) {
    // The contains test must come first, since operator[] on a const object requires the key to
    // exist. Missing or non-numeric values count as 0.
    return o.is_object() && o.contains(k) && o[k].is_number() ? o[k].get<double>() : 0.0;
  };
  auto addEntry = [&](const std::string& name, const nlohmann::ordered_json& e) {
    if (!e.is_object() || !e.contains("frame")) return;
    const auto& fr = e["frame"];
    bool rotated = e.contains("rotated") && e["rotated"].is_boolean() && e["rotated"].get<bool>();
    double x = num(fr, "x"), y = num(fr, "y"), w = num(fr, "w"), h = num(fr, "h");
    Point size(w, h);
    if (e.contains("sourceSize")) size = Point(num(e["sourceSize"], "w"), num(e["sourceSize"], "h"));
    Point offset;
    if (e.contains("spriteSourceSize")) offset = Point(num(e["spriteSourceSize"], "x"), num(e["spriteSourceSize"], "y"));
    // Here w and h are the upright size, unlike in Sparrow XML, so they are swapped for the stored
    // rectangle: a rotated 80 x 30 entry covers 30 x 80 in the image.
    Rect r = rotated ? Rect(x, y, h, w) : Rect(x, y, w, h);
    out->addAtlasFrame(r, size, offset, name, rotated ? -90 : 0);
  };
  const auto& frames = doc["frames"];
  if (frames.is_array()) {
    for (const auto& e : frames) {
      // For an entry that is no object, contains is false; the name stays empty and addEntry drops
      // the entry.
      std::string name = e.contains("filename") && e["filename"].is_string() ? e["filename"].get<std::string>() : "";
      addEntry(name, e);
    }
  } else if (frames.is_object()) {
    for (auto it = frames.begin(); it != frames.end(); ++it) addEntry(it.key(), it.value());
  }
  graphic->frameCollections["texturepacker"] = out;
  return out;
}

std::shared_ptr<FrameCollection> FrameCollection::fromGraphicTiles(const GraphicPtr& graphic, int tileW, int tileH,
                                                                   const Rect& region, int spacingX, int spacingY) {
  auto out = std::make_shared<FrameCollection>(graphic, Type::Tiles);
  if (!graphic) return out;
  Rect reg(std::floor(region.x), std::floor(region.y), std::floor(region.width), std::floor(region.height));
  // A width or height of 0 or less reaches from the region's origin to the image's edge.
  if (reg.width <= 0) reg.width = graphic->width() - reg.x;
  if (reg.height <= 0) reg.height = graphic->height() - reg.y;
  // Built after the region is resolved, so a default region and the same region spelled out share
  // one collection.
  std::string key = "tiles:" + std::to_string(tileW) + "x" + std::to_string(tileH) + "@" +
                    std::to_string(reg.x) + "," + std::to_string(reg.y) + "," + std::to_string(reg.width) + "," +
                    std::to_string(reg.height) + "/" + std::to_string(spacingX) + "," + std::to_string(spacingY);
  if (auto existing = graphic->findFrames(key)) return existing;
  // The last tile needs no spacing after it, so one spacing is added to the region. Width 100,
  // tiles of 32 and spacing 2 give 102 / 34 = 3 columns, where 100 / 34 would give 2. A partial
  // tile at the end is dropped.
  int cols = tileW <= 0 ? 1 : static_cast<int>((reg.width + spacingX) / (tileW + spacingX));
  int rows = tileH <= 0 ? 1 : static_cast<int>((reg.height + spacingY) / (tileH + spacingY));
  double tw = tileW <= 0 ? reg.width : tileW, th = tileH <= 0 ? reg.height : tileH;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Rect fr(reg.x + c * (tw + spacingX), reg.y + r * (th + spacingY), tw, th);
      // Tiles stay unnamed, so none is dropped as a duplicate and the tile at row r, column c has
      // index r * cols + c.
      out->addAtlasFrame(fr, Point(tw, th), Point(0, 0), "");
    }
  }
  graphic->frameCollections[key] = out;
  return out;
}

std::shared_ptr<FrameCollection> FrameCollection::fromImage(const GraphicPtr& graphic) {
  if (!graphic) return std::make_shared<FrameCollection>(nullptr, Type::Image);
  return graphic->imageFrame();
}

}  // namespace kit
