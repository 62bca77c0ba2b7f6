#include "objects/animateatlas/AtlasFrameMaker.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "core/Paths.h"
#include "kit/Reflect.h"
#include "kit/display/Draw.h"
#include "objects/animateatlas/SpriteAnimationLibrary.h"
#include "objects/animateatlas/SpriteMovieClip.h"

namespace brisko::animateatlas {

// Empty: the files are found through the asset paths (mods first).
std::function<std::string(const std::string&)> AtlasFrameMaker::resolveFolder;

std::function<void(const std::string&)> AtlasFrameMaker::debugText;

namespace {

// A key names a folder below the images: relative segments, none of them "..", no drive, no
// back-slashes, no NUL. Keys come from character and script data, so they may not lead elsewhere.
bool safeKey(const std::string& key) {
  if (key.empty() || key.front() == '/') return false;
  if (key.find('\\') != std::string::npos || key.find(':') != std::string::npos ||
      key.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('/', start);
    if (end == std::string::npos) end = key.size();
    if (key.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

void removeByteOrderMarks(std::string& text) {
  static const std::string bom = "\xEF\xBB\xBF";
  size_t at = 0;
  while ((at = text.find(bom, at)) != std::string::npos) text.erase(at, bom.size());
}

// The text of one atlas file: from `folder` when a folder is given, else through the asset paths.
bool readAtlasText(const std::string& key, const std::string& folder, const char* file, std::string& text) {
  if (!folder.empty()) {
    if (kit::readTextFile(folder + "/" + file, text)) return true;
  } else if (auto found = Paths::getTextFromFile("images/" + key + "/" + file)) {
    text = *found;
    return true;
  }
  kit::logMessage("Texture atlas \"" + key + "\": cannot read " + file);
  return false;
}

bool readJson(const std::string& key, const std::string& folder, const char* file, bool stripMarks, kit::Value& out) {
  std::string text;
  if (!readAtlasText(key, folder, file, text)) return false;
  if (stripMarks) removeByteOrderMarks(text);
  kit::JsonError error;
  if (!kit::parseJson(text, out, error)) {
    kit::logMessage("Texture atlas \"" + key + "\": " + file + " is not valid JSON: " + error.message);
    return false;
  }
  return true;
}

int sideOf(double extent) {
  if (!std::isfinite(extent) || extent < 1) return 1;
  double capped = std::min(extent, static_cast<double>(kit::display::maxBitmapSize()));
  return std::max(1, static_cast<int>(capped));
}

}  // namespace

kit::FramesPtr AtlasFrameMaker::construct(const std::string& key, const std::optional<std::vector<std::string>>& labels,
                                          bool noAntialiasing) {
  if (!safeKey(key)) {
    kit::logMessage("Texture atlas \"" + key + "\" refused: the key must name a folder inside the images");
    return nullptr;
  }
  const std::string folder = resolveFolder ? resolveFolder(key) : std::string();
  if (resolveFolder && folder.empty()) return nullptr;

  // An atlas split over several sheets is refused (the active mod, the mods root, the libraries).
  std::error_code ec;
  bool split = folder.empty() ? Paths::assetFileExists("images/" + key + "/spritemap1.json", kit::AssetType::Text)
                              : std::filesystem::exists(folder + "/spritemap1.json", ec);
  if (split) {
    kit::logMessage("Texture atlas \"" + key + "\": " + UNSUPPORTED_MESSAGE);
    if (debugText) debugText(UNSUPPORTED_MESSAGE);
    return nullptr;
  }

  kit::Value animation, spritemap;
  if (!readJson(key, folder, "Animation.json", false, animation)) return nullptr;
  if (!readJson(key, folder, "spritemap.json", true, spritemap)) return nullptr;
  kit::GraphicPtr sheet = folder.empty() ? Paths::returnGraphic(key + "/spritemap")
                                         : kit::G::bitmap().add(folder + "/spritemap.png");
  if (!sheet || !sheet->bitmap) return nullptr;  // the image reader has said why

  auto library = SpriteAnimationLibrary::create(animation, spritemap, sheet->bitmap);
  if (!library->usable()) {
    kit::logMessage("Texture atlas \"" + key + "\" is not usable: " + library->error());
    return nullptr;
  }
  std::shared_ptr<SpriteMovieClip> clip;
  try {
    clip = library->createAnimation(noAntialiasing);
  } catch (const std::invalid_argument& e) {
    kit::logMessage("Texture atlas \"" + key + "\": " + e.what());
    return nullptr;
  }

  const std::vector<std::string> wanted = labels ? *labels : clip->getFrameLabels();
  auto collection = std::make_shared<kit::FrameCollection>(sheet, kit::FrameCollection::Type::Image);
  std::vector<std::vector<kit::FramePtr>> baked;
  baked.reserve(wanted.size());
  for (const auto& label : wanted) baked.push_back(getFramesArray(*clip, label));
  for (const auto& list : baked)
    for (const auto& frame : list) collection->pushFrame(frame);
  return collection;
}

std::vector<kit::FramePtr> AtlasFrameMaker::getFramesArray(SpriteMovieClip& clip, const std::string& label) {
  clip.setCurrentLabel(label);
  std::vector<kit::BitmapPtr> bitmaps;
  const int n = clip.numFrames();
  for (int i = clip.getFrame(label); i < n;) {
    clip.setCurrentFrame(i);
    ++i;
    const std::string* current = clip.currentLabel();
    if (!current || *current != label) break;
    // The bitmap reaches as far right and down as the content does, from the clip's origin; an
    // empty frame still gets a (transparent) pixel so that the frame count stays right.
    kit::Rect bounds = clip.getBounds();
    auto bitmap = kit::Bitmap::create(sideOf(bounds.x + bounds.width), sideOf(bounds.y + bounds.height),
                                      kit::colors::TRANSPARENT);
    kit::display::draw(*bitmap, clip, true);
    bitmaps.push_back(std::move(bitmap));
  }

  std::vector<kit::FramePtr> frames;
  frames.reserve(bitmaps.size());
  kit::Point sourceSize;
  if (!bitmaps.empty()) sourceSize = kit::Point(bitmaps.front()->width(), bitmaps.front()->height());
  auto& cache = kit::G::bitmap();
  for (size_t k = 0; k < bitmaps.size(); ++k) {
    auto frame = std::make_shared<kit::Frame>();
    frame->name = label + std::to_string(k);
    frame->frame = kit::Rect(0, 0, bitmaps[k]->width(), bitmaps[k]->height());
    frame->sourceSize = sourceSize;
    frame->parent = cache.addBitmap(bitmaps[k], false, cache.getUniqueKey("atlas:" + frame->name));
    frames.push_back(std::move(frame));
  }
  return frames;
}

// Scripts bake atlases by this name: construct(key, labels or null, antialiasing off).
KIT_REFLECT_CLASS(AtlasFrameMaker, "animateatlas.AtlasFrameMaker") {
  cls.staticMethod("construct", [](std::vector<kit::Value>& a) {
    const kit::Value none;
    const kit::Value& key = a.size() > 0 ? a[0] : none;
    const kit::Value& labels = a.size() > 1 ? a[1] : none;
    const kit::Value& noAntialiasing = a.size() > 2 ? a[2] : none;
    std::optional<std::vector<std::string>> wanted;
    if (const auto* items = labels.arrayItems()) {
      wanted.emplace();
      for (const auto& l : *items)
        if (l.isString()) wanted->push_back(l.asString());
    }
    return kit::Value::object(AtlasFrameMaker::construct(key.asString(), wanted, noAntialiasing.asBool(false)));
  });
  // The frames one label of a movie clip bakes into.
  cls.staticMethod("getFramesArray", [](std::vector<kit::Value>& a) {
    kit::Value out = kit::Value::array();
    auto clip = a.empty() ? nullptr : a[0].as<SpriteMovieClip>();
    if (!clip) return out;
    for (const auto& frame : AtlasFrameMaker::getFramesArray(*clip, a.size() > 1 ? a[1].asString() : std::string()))
      out.push(kit::Value::object(frame));
    return out;
  });
}

}  // namespace brisko::animateatlas
