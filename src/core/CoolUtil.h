#pragma once
// Shared helpers used by every part of the game (static only, never instantiated): difficulties
// and chart-file suffixes, text as trimmed lines, number lists, the dominant colour of a sprite,
// opening a web page, sound preloading, joining Sparrow sheets and loading a run-time shader.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Color.h"
#include "kit/Frames.h"
#include "kit/Value.h"

namespace kit {
class Sprite;
}

namespace brisko {

class SugarShader;

class CoolUtil {
 public:
  CoolUtil() = delete;

  // The difficulty list menus start from, the difficulty whose chart has no suffix, and the
  // difficulty names of the current week or song.
  static std::vector<std::string> defaultDifficulties;
  static std::string defaultDifficulty;
  static std::vector<std::string> difficulties;

  // The chart-file suffix of difficulty `num` (default PlayState::storyDifficulty): "" for the
  // default difficulty, else "-" + the name lower-cased with spaces turned into "-". An index
  // outside `difficulties` gives "".
  static std::string getDifficultyFilePath(std::optional<int> num = std::nullopt);
  // The difficulty names of a week's `difficulties` text: split at ",", every entry trimmed, empty
  // entries dropped; a text that leaves no name gives a copy of defaultDifficulties.
  static std::vector<std::string> difficultiesFromText(std::string_view text);

  // Trimmed lines of a file on disk (relative paths are read under Paths' content root); empty
  // when the file does not exist. The whole text is trimmed, split at line feeds, then each line
  // is trimmed (space and the characters 9 to 13), so "" gives one empty line.
  static std::vector<std::string> coolTextFile(const std::string& path);
  static std::vector<std::string> listFromString(std::string_view text);
  // Space and the characters 9 to 13 removed from both ends.
  static std::string trim(std::string_view s);

  // min, min+1, ..., max-1 (empty when min >= max).
  static std::vector<int> numberArray(int max, int min = 0);
  // Clamps value into [min, max] (it never wraps around).
  static double wrapFloat(double value, double min, double max);

  // The most frequent non-zero pixel of the sprite's bitmap within its frame size, opaque black
  // never counting; ties go to the highest colour value. No counted pixel gives opaque black.
  static kit::Color dominantColor(const kit::Sprite& sprite);

  // Opens the site in the browser (no shell); "http://" is put in front unless it starts with
  // "http://" or "https://" (case-sensitive). An address with whitespace or control characters, or
  // longer than kit::kMaxUrlLength, is refused with one log line. False when nothing was opened.
  static bool browserLoad(const std::string& site);
  // The address browserLoad opens for a site.
  static std::string browserAddress(const std::string& site);

  // Loads and caches the sound (Paths::sound / Paths::musicSound).
  static void precacheSound(const std::string& sound, const std::string& library = "");
  static void precacheMusic(const std::string& sound, const std::string& library = "");
  // Caches the sound of an asset id when the asset system lists it as a sound or music.
  static void precacheSoundFile(const kit::Value& file);

  // One frame collection of several Sparrow sheets: the first sheet's frames, then every other
  // sheet's frames whose names are not taken yet. The list is left unchanged; an empty list (or a
  // first sheet that does not load) gives null.
  static kit::FramesPtr joinFrames(const std::vector<std::string>& list, const std::string& library = "");

  // A run-time shader from assets/shaders/<name>.frag; null when the file cannot be read.
  static std::shared_ptr<SugarShader> shader(const std::string& name);

  // The folder under which the game's saves are bound (the main save "brisko" and the key-binding
  // save "controls_v2").
  static std::string getSavePath(const std::string& folder = "briskoOvrel");
};

// Plays a sound of the game's sounds ("scrollMenu", "confirmMenu", "cancelMenu" …) once, at
// `volume`; a sound that cannot be found plays nothing.
void playSound(const char* key, double volume = 1);

}  // namespace brisko
