#include "kit/Graphic.h"

#include "kit/Frames.h"
#include "kit/G.h"
#include "kit/Renderer.h"
#include "platform/Image.h"

namespace kit {

bool Graphic::defaultPersist = false;

namespace {

// A picture this big or bigger goes to its texture as it loads rather than at its first draw.
constexpr size_t kUploadAtOnceBytes = size_t{1} << 20;

// A big picture read from a PNG file straight into a new texture, a band of rows at a time, so its
// whole decoded pixels are never held next to the texture: null (nothing made) when it is small,
// releasing is off, there is no GL context, or the file is not a readable non-interlaced PNG. The
// texture holds exactly what a whole upload would.
GraphicPtr loadIntoTexture(const std::string& path, const std::string& key) {
  Renderer* renderer = Renderer::current();
  if (!renderer || !Bitmap::releaseAfterUpload) return nullptr;
  struct Fill {
    Renderer* renderer;
    unsigned texture = 0;
    int width = 0, height = 0;
  } fill{renderer};
  platform::RowBands bands;
  bands.context = &fill;
  bands.start = [](void* c, int w, int h) {
    auto* f = static_cast<Fill*>(c);
    if (static_cast<size_t>(w) * static_cast<size_t>(h) * 4 < kUploadAtOnceBytes) return false;
    f->width = w;
    f->height = h;
    f->texture = f->renderer->createBlank(w, h);
    return f->texture != 0;
  };
  bands.take = [](void* c, int y, int n, uint8_t* rgba) {
    auto* f = static_cast<Fill*>(c);
    f->renderer->uploadRows(f->texture, y, f->width, n, rgba);
  };
  std::string error;
  const auto result = platform::decodeImageFileInBands(path, bands, error);
  if (result != platform::BandedDecode::Done) {
    // A damaged file is read again whole, which says what is wrong with it as any load does.
    if (fill.texture) renderer->release(fill.texture);
    return nullptr;
  }
  return std::make_shared<Graphic>(key, Bitmap::releasedFromFile(path, fill.width, fill.height), fill.texture);
}

}  // namespace

Graphic::Graphic(std::string k, BitmapPtr b) : key(std::move(k)), bitmap(std::move(b)) {
  // A big picture read from a file goes to its texture at once and lets its pixels go, so a screen
  // that loads many holds one decoded at a time rather than all of them until it draws. Small ones
  // (icons whose colours a screen reads as it is built) wait for their first draw.
  if (bitmap && bitmap->unchangedFromFile() && bitmap->releasable() && !bitmap->pixelsReleased() &&
      bitmap->rgba().size() >= kUploadAtOnceBytes)
    texture();
}

Graphic::Graphic(std::string k, BitmapPtr b, unsigned texture)
    : key(std::move(k)), bitmap(std::move(b)), texture_(texture), uploadedVersion_(bitmap ? bitmap->version() : 0) {}

Graphic::~Graphic() {
  if (texture_ && Renderer::current()) Renderer::current()->release(texture_);
}

void Graphic::incrementUseCount() { ++useCount_; }

void Graphic::decrementUseCount() {
  --useCount_;
  if (useCount_ <= 0 && destroyOnNoUse && !persist && !destroyed) G::bitmap().onNoUse(*this);
}

void Graphic::destroy() {
  if (destroyed) return;
  destroyed = true;
  frameCollections.clear();
  if (texture_ && Renderer::current()) Renderer::current()->release(texture_);
  texture_ = 0;
  uploadedVersion_ = 0;
}

unsigned Graphic::texture() {
  Renderer* r = Renderer::current();
  if (!r || !bitmap) return 0;
  if (!texture_ || uploadedVersion_ != bitmap->version()) {
    // A picture that can make its pixels again hands them to its texture; others keep theirs.
    std::vector<uint8_t> pixels;
    Color fill = 0;
    if (bitmap->unchangedFill(fill)) {
      // One colour reads the same wherever it is sampled, smoothed or not: a texture of one pixel
      // draws what one of the whole picture would. The picture's own size is what drawing uses.
      pixels = {static_cast<uint8_t>(redOf(fill)), static_cast<uint8_t>(greenOf(fill)),
                static_cast<uint8_t>(blueOf(fill)), static_cast<uint8_t>(alphaOf(fill))};
      texture_ = r->uploadTaking(std::move(pixels), 1, 1, texture_);
      bitmap->releasePixels();
    } else if (bitmap->takePixels(pixels))
      texture_ = r->uploadTaking(std::move(pixels), bitmap->width(), bitmap->height(), texture_);
    else
      texture_ = r->upload(*bitmap, texture_);
    uploadedVersion_ = bitmap->version();
  }
  return texture_;
}

std::shared_ptr<FrameCollection> Graphic::findFrames(const std::string& k) const {
  auto it = frameCollections.find(k);
  return it == frameCollections.end() ? nullptr : it->second.lock();
}

std::shared_ptr<FrameCollection> Graphic::imageFrame() {
  if (auto existing = findFrames("image")) return existing;
  auto fc = std::make_shared<FrameCollection>(shared_from_this(), FrameCollection::Type::Image);
  fc->addAtlasFrame(Rect(0, 0, width(), height()), Point(width(), height()), Point(0, 0), "");
  frameCollections["image"] = fc;
  return fc;
}

GraphicPtr BitmapCache::add(const std::string& path, bool unique, const std::string& key) {
  std::string k = key.empty() ? path : key;
  if (!unique) {
    auto it = cache_.find(k);
    if (it != cache_.end()) return it->second;
  }
  auto g = loadIntoTexture(path, k);
  if (!g) {
    auto bmp = Bitmap::fromFile(path);
    if (!bmp) return nullptr;
    g = std::make_shared<Graphic>(k, bmp);
  }
  if (unique) g->key = k = getUniqueKey(k);
  g->unique = unique;
  g->assetPath = path;
  cache_[k] = g;
  return g;
}

GraphicPtr BitmapCache::addBitmap(BitmapPtr bitmap, bool unique, const std::string& key) {
  if (!bitmap) return nullptr;
  if (!unique) {
    if (!key.empty()) {
      auto it = cache_.find(key);
      if (it != cache_.end()) return it->second;
    }
    std::string existing = findKeyForBitmap(bitmap);
    if (!existing.empty()) return cache_[existing];
  }
  std::string k = key.empty() ? getUniqueKey("pixels") : (unique ? getUniqueKey(key) : key);
  auto g = std::make_shared<Graphic>(k, unique ? bitmap->clone() : bitmap);
  g->unique = unique;
  cache_[k] = g;
  return g;
}

GraphicPtr BitmapCache::create(int w, int h, Color color, bool unique, const std::string& key) {
  std::string k = key.empty() ? std::to_string(w) + "x" + std::to_string(h) + ":" +
                                    std::to_string(static_cast<int32_t>(color))
                              : key;
  if (!unique) {
    auto it = cache_.find(k);
    if (it != cache_.end()) return it->second;
  } else {
    k = getUniqueKey(k);
  }
  auto g = std::make_shared<Graphic>(k, Bitmap::create(w, h, color));
  g->unique = unique;
  cache_[k] = g;
  return g;
}

GraphicPtr BitmapCache::get(const std::string& key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : it->second;
}

bool BitmapCache::checkCache(const std::string& key) const { return cache_.count(key) != 0; }

std::string BitmapCache::getUniqueKey(const std::string& base) {
  if (!cache_.count(base)) return base;
  std::string k;
  do {
    k = base + std::to_string(uniqueCounter_++);
  } while (cache_.count(k));
  return k;
}

void BitmapCache::remove(const GraphicPtr& g) {
  if (!g) return;
  auto it = cache_.find(g->key);
  if (it != cache_.end() && it->second == g) cache_.erase(it);
  g->destroy();
}

void BitmapCache::removeByKey(const std::string& key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  auto g = it->second;
  cache_.erase(it);
  g->destroy();
}

void BitmapCache::removeIfNoUse(const GraphicPtr& g) {
  if (g && g->useCount() == 0 && !g->persist) remove(g);
}

void BitmapCache::clearUnused() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    auto g = it->second;
    if (g->useCount() <= 0 && !g->persist && g->destroyOnNoUse) {
      it = cache_.erase(it);
      g->destroy();
    } else {
      ++it;
    }
  }
}

void BitmapCache::clearCache() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    auto g = it->second;
    if (g->useCount() <= 0 && !g->persist) {
      it = cache_.erase(it);
      g->destroy();
    } else {
      ++it;
    }
  }
}

void BitmapCache::reset() {
  auto old = std::move(cache_);
  cache_.clear();
  for (auto& [k, g] : old) g->destroy();
}

std::string BitmapCache::findKeyForBitmap(const BitmapPtr& bitmap) const {
  for (auto& [k, g] : cache_)
    if (g->bitmap == bitmap) return k;
  return "";
}

void BitmapCache::forEach(const std::function<void(const std::string&, const GraphicPtr&)>& fn) const {
  for (auto& [k, g] : cache_) fn(k, g);
}

void BitmapCache::onNoUse(Graphic& g) {
  auto it = cache_.find(g.key);
  if (it != cache_.end() && it->second.get() == &g) {
    auto keep = it->second;  // destroy before the last reference goes
    cache_.erase(it);
    keep->destroy();
  }
}

}  // namespace kit
