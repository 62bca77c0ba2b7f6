#pragma once
// A character on the stage that sings and dances. Everything that sets one character apart lies in
// its character file `characters/<name>.json` (mods first, then assets/, then the default "bf"),
// read once at creation: the image and its atlas kind, the animations with their prefixes, rates
// and drawing offsets, the scale, the stage and camera offsets, the icon and bar colours, and how
// long a sung note is held.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Sprite.h"
#include "kit/Tween.h"
#include "kit/Value.h"

namespace brisko {

// One animation entry of a character or icon file.
struct CharacterAnimation {
  std::string anim;             // the name in the game ("idle", "singLEFT", ...)
  std::string name;             // frame prefix in the atlas
  int fps = 24;                 // a fractional rate is cut to an integer
  bool loop = false;
  std::vector<int> indices;     // frames within the prefix; empty = every frame in order
  std::vector<double> offsets;  // drawing offset (x, y); used only with two or more entries

  // Reads an entry; keys of the wrong kind keep the defaults.
  static CharacterAnimation fromValue(const kit::Value& entry);
  kit::Value toValue() const;
  // The value written for one key of the entry ("anim", "fps", ...); null for any other key.
  kit::Value field(std::string_view key) const;
};

// What character and icon files share: the required image and the animation list. False (with
// the reason) when the record is no JSON object or names no image.
bool readImageAndAnimations(const kit::Value& record, std::string& image, std::vector<CharacterAnimation>& animations,
                            std::string* error);

// The character file as read. Missing keys take the defaults noted here.
struct CharacterFile {
  std::vector<CharacterAnimation> animations;  // none: one "idle" from "BF idle dance"
  std::string image;                           // required
  std::optional<double> scale;                 // none counts as 0: the size stays as loaded
  double sing_duration = 0;
  std::string healthicon;                      // none: no icon name
  std::vector<double> position{0, 0};          // none (or not two numbers): [0, 0]
  std::vector<double> camera_position{0, 0};
  bool flip_x = false;
  bool no_antialiasing = false;
  std::vector<int> healthbar_colors;            // fewer than three entries: not used
  std::optional<std::vector<std::string>> charSplitFrames;
  double daIconOffset = 0;

  // Reads a parsed file; false (with the reason) when it is no JSON object or names no image.
  static bool fromValue(const kit::Value& record, CharacterFile& out, std::string* error = nullptr);
  // The keys the character editor writes.
  kit::Value toValue() const;
  // The value written for one of those keys (a whole number is written as an integer); null for
  // any other key.
  kit::Value field(std::string_view key) const;
};

class Character : public kit::Sprite {
 public:
  static const std::string DEFAULT_CHARACTER;  // "bf"

  Character(double x = 0, double y = 0, const std::string& character = DEFAULT_CHARACTER, bool isPlayer = false);

  std::map<std::string, std::vector<double>> animOffsets;
  bool debugMode = false;
  bool isPlayer = false;
  std::string curCharacter;
  std::shared_ptr<kit::Tween> colorTween;  // kept for the character's users
  double holdTimer = 0;
  double heyTimer = 0;
  bool specialAnim = false;
  bool stunned = false;
  double singDuration = 4;
  std::string idleSuffix;
  bool danceIdle = false;
  double daIconOffsets = 0;
  std::string healthIcon = "face";
  std::vector<CharacterAnimation> animationsArray;
  std::vector<double> positionArray{0, 0};
  std::vector<double> cameraPosition{0, 0};
  bool hasMissAnimations = false;
  std::string imageFile;
  double jsonScale = 1;
  bool noAntialiasing = false;
  bool originalFlipX = false;
  std::vector<int> healthColorArray{255, 0, 0};
  bool danced = false;
  int danceEveryNumBeats = 2;
  bool settingCharacterUp = true;

  void update(double elapsed) override;
  // The next idle or dance pose (nothing in debug mode or during a special animation).
  void dance();
  // Plays an animation and sets the drawing offset stored for it ((0, 0) when none).
  void playAnim(const std::string& name, bool force = false, bool reversed = false, int frame = 0);
  void addOffset(const std::string& name, double x = 0, double y = 0);
  // A prefix animation at 24 frames per second, not looping.
  void quickAnimAdd(const std::string& name, const std::string& prefix);
  // Left/right dancing or one idle, from the animations of the current `idleSuffix`.
  void recalculateDanceIdle();

  // The atlas kind of an image key: "texture" (images/<image>/Animation.json exists), else "packer"
  // (images/<image>.txt exists), else "sparrow". Existence: the mod folders, the disk place of the
  // asset path, or the asset libraries.
  static std::string atlasKind(const std::string& image);
  // Whether a file of the content exists by those three tests.
  static bool contentFileExists(const std::string& path);
  // The file of a character name: the first of its mods and assets places that exists on disk ("" for
  // none, or for a name that would leave the content folders).
  static std::string characterFilePath(const std::string& name);
  // Reads one file as a record that `accept` takes; null with the reason ("cannot be read", "is not
  // valid JSON (...)", or what `accept` said) otherwise.
  static std::optional<kit::Value> readRecord(const std::string& path,
                                              const std::function<bool(const kit::Value&, std::string*)>& accept,
                                              std::string& reason);
  // Reads a character or icon file: the first of `candidates` that exists on disk, falling back to
  // `fallback`; a file that cannot be read as a record is reported once and the fallback is read
  // instead. Null when nothing usable remains (reported).
  static std::optional<kit::Value> readDataFile(const std::vector<std::string>& candidates,
                                                const std::string& fallback, const std::string& what,
                                                const std::function<bool(const kit::Value&, std::string*)>& accept);
  // Frames of an image by its atlas kind (joined sheets for "sparrow" when `splitSheets` is given).
  static kit::FramesPtr loadFrames(const std::string& image,
                                   const std::optional<std::vector<std::string>>& splitSheets = std::nullopt);

 private:
  void loadCharacter();
  std::string loopName_;
};

using CharacterPtr = std::shared_ptr<Character>;

}  // namespace brisko
