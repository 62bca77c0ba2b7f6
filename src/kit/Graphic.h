#pragma once
// Graphics (an image with its GPU texture and its frame collections) and the graphic cache
// (the framework's FlxGraphic and FlxG.bitmap).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/Bitmap.h"

namespace kit {

class FrameCollection;

class Graphic : public std::enable_shared_from_this<Graphic> {
 public:
  Graphic(std::string key, BitmapPtr bitmap);
  // A picture from a file whose texture was filled as the file was read (its pixels never held).
  Graphic(std::string key, BitmapPtr bitmap, unsigned texture);
  ~Graphic();

  std::string key;
  BitmapPtr bitmap;
  bool persist = defaultPersist;
  bool destroyOnNoUse = true;
  bool unique = false;
  bool destroyed = false;
  std::string assetPath;  // the file it was loaded from, if any

  int width() const { return bitmap ? bitmap->width() : 0; }
  int height() const { return bitmap ? bitmap->height() : 0; }
  int useCount() const { return useCount_; }
  void incrementUseCount();
  void decrementUseCount();
  void destroy();

  // Texture for drawing (uploaded on demand; 0 without a GL context).
  unsigned texture();
  // Frame collections parsed over this image, by a kind+description key (atlas reuse). Weak:
  // collections hold their graphic, not the other way round.
  std::map<std::string, std::weak_ptr<FrameCollection>> frameCollections;
  std::shared_ptr<FrameCollection> findFrames(const std::string& key) const;
  // The whole image as one frame (cached).
  std::shared_ptr<FrameCollection> imageFrame();

  static bool defaultPersist;

 private:
  int useCount_ = 0;
  unsigned texture_ = 0;
  uint64_t uploadedVersion_ = 0;
};

using GraphicPtr = std::shared_ptr<Graphic>;

class BitmapCache {
 public:
  // Loads a PNG by path (cached under the path or `key`); null when it cannot be read.
  GraphicPtr add(const std::string& path, bool unique = false, const std::string& key = "");
  // Wraps a bitmap: reuses the key of an identical bitmap object already cached.
  GraphicPtr addBitmap(BitmapPtr bitmap, bool unique = false, const std::string& key = "");
  GraphicPtr create(int w, int h, Color color, bool unique = false, const std::string& key = "");
  GraphicPtr get(const std::string& key) const;
  bool checkCache(const std::string& key) const;
  std::string getUniqueKey(const std::string& base = "pixels");
  void remove(const GraphicPtr& g);
  void removeByKey(const std::string& key);
  void removeIfNoUse(const GraphicPtr& g);
  void clearUnused();
  void clearCache();  // runs at every screen switch
  void reset();       // everything, persistent included
  std::string findKeyForBitmap(const BitmapPtr& bitmap) const;
  size_t size() const { return cache_.size(); }
  void forEach(const std::function<void(const std::string&, const GraphicPtr&)>& fn) const;
  // Called by a graphic whose use count fell to zero.
  void onNoUse(Graphic& g);

 private:
  std::map<std::string, GraphicPtr> cache_;
  int uniqueCounter_ = 0;
};

}  // namespace kit
