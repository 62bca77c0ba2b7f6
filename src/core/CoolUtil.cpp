/*
 * A set of static helpers around game data: difficulty names and file suffixes, text split into
 * trimmed lines, number ranges, a sprite's main colour, links, and the loading of sounds, joined
 * atlases and shaders. Files are reached through Paths and kit::Assets, and failures mostly come
 * back as an empty or null result, some with a log message. The difficulty list is shared state:
 * getDifficultyFilePath reads it together with PlayStatics::storyDifficulty. The registrations
 * near the end wrap the helpers for calls by name, filling in missing arguments.
 */
#include "core/CoolUtil.h"

#include <map>

#include "core/Paths.h"
#include "core/PlayStatics.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/System.h"
#include "shaders/SugarShader.h"

namespace brisko {

std::vector<std::string> CoolUtil::defaultDifficulties = {"Normal", "Hard"};
std::string CoolUtil::defaultDifficulty = "Normal";
std::vector<std::string> CoolUtil::difficulties;

namespace {
// Space and the codes 9 to 13 (tab, line feed, vertical tab, form feed, carriage return). Bytes of
// multi-byte UTF-8 characters fall outside these, so trimming does not cut into them.
bool isTrimSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }
}  // namespace

// The default difficulty has no suffix and is recognised by its name, not its position. With
// "Normal" and "Hard", index 0 gives "" and index 1 the folder form of "-Hard". An index outside
// the list also gives "", the same answer as the default.
std::string CoolUtil::getDifficultyFilePath(std::optional<int> num) {
  int index = num.value_or(PlayStatics::storyDifficulty);
  if (index < 0 || static_cast<size_t>(index) >= difficulties.size()) return "";
  const std::string& name = difficulties[static_cast<size_t>(index)];
  if (name == defaultDifficulty) return "";
  return Paths::songFolderName("-" + name);
}

// Empty pieces are dropped: "Easy, ,Hard," gives "Easy" and "Hard". Text with no name at all gives
// the default list, so the result is empty only if that list is.
std::vector<std::string> CoolUtil::difficultiesFromText(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string name = trim(text.substr(start, comma - start));
    if (!name.empty()) names.push_back(std::move(name));
    start = comma + 1;
  }
  if (names.empty()) return defaultDifficulties;
  return names;
}

// Returns a copy, so the result outlives the text that was passed in. Text made only of whitespace
// gives "".
std::string CoolUtil::trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isTrimSpace(s[b])) ++b;
  while (e > b && isTrimSpace(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Trimming the whole text first removes blank lines at both ends, while those in between stay as
// empty entries: "a\n\nb\n" gives "a", "" and "b". Trimming each line also takes off the carriage
// return of Windows line ends. Empty text gives one empty entry, not an empty list.
std::vector<std::string> CoolUtil::listFromString(std::string_view text) {
  std::string whole = trim(text);
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = whole.find('\n', start);
    std::string_view line =
        std::string_view(whole).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    out.push_back(trim(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

// A file that is missing or cannot be read gives an empty list, whereas an empty file gives one
// empty entry from listFromString.
std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
  if (!Paths::fileOnDisk(path)) return {};
  auto text = Paths::readDiskText(path);
  if (!text) return {};
  return listFromString(*text);
}

// `max` is left out of the result: max 3 and min 0 give 0, 1, 2.
std::vector<int> CoolUtil::numberArray(int max, int min) {
  std::vector<int> out;
  if (min >= max) return out;
  // Subtracted in a wider type, since a large `max` minus a very negative `min` does not fit an
  // int.
  out.reserve(static_cast<size_t>(static_cast<long long>(max) - min));
  for (int i = min; i < max; ++i) out.push_back(i);
  return out;
}

// Limits the value to the range; it does not wrap round: 12 in 0 to 10 gives 10, not 2.
double CoolUtil::wrapFloat(double value, double min, double max) {
  if (min > value) return min;
  if (value > max) return max;
  return value;
}

// Counts each colour over an area of the frame's size, read from the top-left corner of the
// sprite's picture. Pixels of value 0, fully transparent, are not counted.
kit::Color CoolUtil::dominantColor(const kit::Sprite& sprite) {
  std::map<kit::Color, int> counts;
  const kit::GraphicPtr& g = sprite.graphic();
  if (g && g->bitmap) {
    const kit::Bitmap& bmp = *g->bitmap;
    for (int col = 0; col < sprite.frameWidth; ++col)
      for (int row = 0; row < sprite.frameHeight; ++row) {
        kit::Color c = bmp.getPixel32(col, row);
        if (c != 0) ++counts[c];
      }
  }
  // Black's count is wiped, so outlines and dark backgrounds cannot win. The entry also makes
  // black the answer when nothing else was counted, as for a sprite without a picture.
  counts[kit::colors::BLACK] = 0;
  kit::Color best = 0;
  int bestCount = 0;
  for (const auto& [color, count] : counts) {
    // On a tie the later entry wins, and the map runs in rising order: equal counts of 0xFF0000FF
    // and 0xFFFF0000 give 0xFFFF0000.
    if (count >= bestCount) {
      bestCount = count;
      best = color;
    }
  }
  return best;
}

// Only the two web schemes in lower case count, and only at the very start; anything else gets the
// http prefix, even text that begins with another scheme.
std::string CoolUtil::browserAddress(const std::string& site) {
  bool hasScheme = site.rfind("http://", 0) == 0 || site.rfind("https://", 0) == 0;
  return hasScheme ? site : "http://" + site;
}

bool CoolUtil::browserLoad(const std::string& site) {
  const std::string address = browserAddress(site);
  // The completed address is checked, so an added prefix counts towards the length limit, while
  // the message gives the length of the link as passed in.
  if (!kit::isOpenableUrl(address)) {
    // Links come from data files of strangers: one that could end or split the address stays shut.
    kit::logMessage("A link of " + std::to_string(site.size()) + " bytes was not opened: it holds whitespace or control characters, or is over " +
                    std::to_string(kit::kMaxUrlLength) + " bytes long");
    return false;
  }
  return kit::openUrl(address);
}

// The loaded sound is not returned; the call is made for what Paths does while loading it.
void CoolUtil::precacheSound(const std::string& sound, const std::string& library) { Paths::sound(sound, library); }

void CoolUtil::precacheMusic(const std::string& sound, const std::string& library) {
  Paths::musicSound(sound, library);
}

// Does nothing for an id known neither as a sound nor as music. A failed load is logged and leaves
// no entry, so a later call tries again.
void CoolUtil::precacheSoundFile(const kit::Value& file) {
  std::string id = file.isString() ? file.asString() : file.toString();
  if (!kit::Assets::exists(id, kit::AssetType::Sound) && !kit::Assets::exists(id, kit::AssetType::Music)) return;
  // Keyed by the asset's path and not by the id, so ids that lead to one path share an entry.
  std::string key(kit::Assets::pathOf(id));
  if (Paths::currentTrackedSounds.count(key)) return;
  std::string error;
  auto asset = kit::SoundAsset::fromFile(kit::Assets::filePath(id), kit::SoundAsset::Mode::Auto, &error);
  if (!asset) {
    kit::logMessage("Could not load sound \"" + id + "\": " + error);
    return;
  }
  Paths::currentTrackedSounds[key] = std::move(asset);
}

// Puts the frames of several sheets into one collection, in list order. The first sheet must load
// or the result is null; a later one that does not load is left out.
kit::FramesPtr CoolUtil::joinFrames(const std::vector<std::string>& list, const std::string& library) {
  if (list.empty()) return nullptr;
  kit::FramesPtr first = Paths::sparrowFrames(list[0], library);
  if (!first) return nullptr;
  // A new collection: the first sheet's own collection is shared by everyone who loads it.
  auto result = std::make_shared<kit::FrameCollection>(first->parent, kit::FrameCollection::Type::Atlas);
  for (const auto& f : first->frames) result->pushFrame(f);
  bool skippedFirst = false;
  for (const std::string& key : list) {
    // Only the first occurrence is passed over, as its frames are already in: the list a, b, a
    // adds the frames of a twice.
    if (!skippedFirst && key == list[0]) {
      skippedFirst = true;
      continue;
    }
    if (kit::FramesPtr more = Paths::sparrowFrames(key, library))
      for (const auto& f : more->frames) result->pushFrame(f);
  }
  return result;
}

std::shared_ptr<SugarShader> CoolUtil::shader(const std::string& name) {
  std::string path = Paths::shaderFragmentPath(name);
  auto text = Paths::fileOnDisk(path) ? Paths::readDiskText(path) : std::nullopt;
  if (!text) {
    // The path can be empty, in which case the message names the file that was looked for by its
    // usual place.
    kit::logMessage("Missing shader file \"" + (path.empty() ? "shaders/" + name + ".frag" : path) + "\"");
    return nullptr;
  }
  SugarShader::Sources sources;
  sources.fragmentsrc = std::move(*text);
  return SugarShader::create(nullptr, sources, true);
}

// Hands the folder back unchanged.
std::string CoolUtil::getSavePath(const std::string& folder) { return folder; }

// ---------------------------------------------------------------------------------------------------

namespace {
kit::Value strings(const std::vector<std::string>& v) {
  std::vector<kit::Value> items;
  for (auto& s : v) items.emplace_back(s);
  return kit::Value::array(std::move(items));
}
// Entries that are not strings are skipped, so later ones move up.
std::vector<std::string> stringsOf(const kit::Value& v) {
  std::vector<std::string> out;
  for (size_t i = 0; i < v.size(); ++i)
    if (v.at(i).isString()) out.push_back(v.at(i).asString());
  return out;
}
// A missing argument and one of the wrong type are treated alike: both give the default.
std::string argString(const std::vector<kit::Value>& a, size_t i, const std::string& def = "") {
  return i < a.size() && a[i].isString() ? a[i].asString() : def;
}
}  // namespace

KIT_REFLECT_CLASS(CoolUtil, "CoolUtil") {
  cls.staticVar("defaultDifficulties", &CoolUtil::defaultDifficulties);
  cls.staticVar("defaultDifficulty", &CoolUtil::defaultDifficulty);
  cls.staticVar("difficulties", &CoolUtil::difficulties);
  cls.staticMethod("getDifficultyFilePath", [](std::vector<kit::Value>& args) {
    // Without a number, the difficulty now selected in PlayStatics is used.
    if (args.empty() || !args[0].isNumber()) return kit::Value(CoolUtil::getDifficultyFilePath());
    return kit::Value(CoolUtil::getDifficultyFilePath(static_cast<int>(args[0].asInt())));
  });
  cls.staticMethod("coolTextFile",
                   [](std::vector<kit::Value>& a) { return strings(CoolUtil::coolTextFile(argString(a, 0))); });
  cls.staticMethod("listFromString",
                   [](std::vector<kit::Value>& a) { return strings(CoolUtil::listFromString(argString(a, 0))); });
  // The upper bound comes first; a bound left out is 0.
  cls.staticMethod("numberArray", [](std::vector<kit::Value>& a) {
    int max = a.size() > 0 ? static_cast<int>(a[0].asInt()) : 0;
    int min = a.size() > 1 ? static_cast<int>(a[1].asInt()) : 0;
    return kit::detail::toValue(CoolUtil::numberArray(max, min));
  });
  cls.staticMethod("wrapFloat", [](double v, double min, double max) { return CoolUtil::wrapFloat(v, min, max); });
  cls.staticMethod("dominantColor", [](std::vector<kit::Value>& a) {
    // An argument that is not a sprite gives black, the same answer as a sprite without a picture.
    auto sprite = a.empty() ? nullptr : a[0].as<kit::Sprite>();
    return kit::Value(static_cast<long long>(sprite ? CoolUtil::dominantColor(*sprite) : kit::colors::BLACK));
  });
  cls.staticMethod("browserLoad", [](std::vector<kit::Value>& a) { CoolUtil::browserLoad(argString(a, 0)); });
  cls.staticMethod("precacheSound",
                   [](std::vector<kit::Value>& a) { CoolUtil::precacheSound(argString(a, 0), argString(a, 1)); });
  cls.staticMethod("precacheMusic",
                   [](std::vector<kit::Value>& a) { CoolUtil::precacheMusic(argString(a, 0), argString(a, 1)); });
  cls.staticMethod("precacheSoundFile", [](std::vector<kit::Value>& a) {
    if (!a.empty()) CoolUtil::precacheSoundFile(a[0]);
  });
  // Called without a list, this passes an empty one, for which joinFrames gives null.
  cls.staticMethod("joinFrames", [](std::vector<kit::Value>& a) {
    return kit::Value::object(
        CoolUtil::joinFrames(a.empty() ? std::vector<std::string>{} : stringsOf(a[0]), argString(a, 1)));
  });
  cls.staticMethod("shader",
                   [](std::vector<kit::Value>& a) { return kit::Value::object(CoolUtil::shader(argString(a, 0))); });
  cls.staticMethod("getSavePath", [](std::vector<kit::Value>& args) {
    if (args.empty() || !args[0].isString()) return kit::Value(CoolUtil::getSavePath());
    return kit::Value(CoolUtil::getSavePath(args[0].asString()));
  });
}

// A sound that Paths does not deliver is passed over silently.
void playSound(const char* key, double volume) {
  if (auto asset = Paths::sound(key)) kit::G::sound().play(asset, volume);
}

}  // namespace brisko
