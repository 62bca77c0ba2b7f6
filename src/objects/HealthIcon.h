#pragma once
// A character's small head on the health bar and beside menu rows. Each icon is an icon file
// `icons/<name>.json` (mods first, then assets/, else the "zzplaceholder" icon) naming its image and
// its animations ("idle", "lose", "win"); all icon animations loop.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/Sprite.h"
#include "kit/Value.h"
#include "objects/Character.h"

namespace brisko {

// The icon file as read. Missing keys take the defaults noted here.
struct IconFile {
  std::string image;                    // required
  std::vector<double> position{0, 0};   // none (or not two numbers): [0, 0]
  bool flip_x = false;
  bool no_antialiasing = false;
  std::vector<CharacterAnimation> animations;  // none: one "idle" (see HealthIcon::changeIcon)

  // Reads a parsed file; false (with the reason) when it is no JSON object or names no image.
  static bool fromValue(const kit::Value& record, IconFile& out, std::string* error = nullptr);
};

class HealthIcon : public kit::Sprite {
 public:
  static const std::string DEFAULT_CHARACTER;  // "zzplaceholder"

  explicit HealthIcon(const std::string& name = "bf", bool isPlayer = false);

  // When set, the icon stands beside this sprite every frame (not owned: only read).
  std::shared_ptr<kit::Sprite> sprTracker;
  bool isOldIcon = false;
  bool isPlayer = false;
  std::vector<CharacterAnimation> animationsArray;
  std::vector<double> positionArray{0, 0};
  std::map<std::string, std::vector<double>> animOffsets;
  // The name of the icon last loaded (the script name is "char").
  std::string char_ = DEFAULT_CHARACTER;
  std::string imageFile;
  bool noAntialiasing = false;
  // Added to the drawing offset after every hit box update.
  std::vector<double> iconOffsets{0, 0};

  // Loads the icon file of that name, unless it is the one already loaded.
  void changeIcon(const std::string& name);
  const std::string& getCharacter() const { return char_; }
  void playAnim(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
  void addOffset(const std::string& name, double x = 0, double y = 0);
  void quickAnimAdd(const std::string& name, const std::string& prefix);

  void update(double elapsed) override;
  void updateHitbox() override;

 private:
  bool loaded_ = false;
};

using HealthIconPtr = std::shared_ptr<HealthIcon>;

}  // namespace brisko
