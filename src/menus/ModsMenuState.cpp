/*
 * Lists the installed mods, lets the player switch them on or off and reorder them, and writes the
 * result to the list file. create merges the saved list with the folders on disk into modsList
 * (folder and on/off state), then builds one ModMetadata with title and icon for each entry.
 * modsList and mods run in parallel: curSelected indexes both, so whatever reorders or drops an
 * entry must do so in both. Keys and buttons change these lists in memory, changeSelection and
 * updatePosition bring the picture in line, and leave saves before it resets the game or returns
 * to the main menu.
 */
#include "menus/ModsMenuState.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/CoolUtil.h"
#include "core/NameCaps.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/WeekData.h"
#include "kit/Bitmap.h"
#include "kit/Camera.h"
#include "kit/Files.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Mouse.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "menus/Prompt.h"
#include "menus/TitleState.h"
#include "objects/Alphabet.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

// Static, so the selection outlives the screen; create checks it against the new list, which may
// be shorter by then.
int ModsMenuState::curSelected = 0;
kit::Color ModsMenuState::defaultColor = 0xFF665AFF;

namespace {

constexpr const char* kListFile = "modsList.txt";
constexpr const char* kFont = "vcr.ttf";
constexpr double kPi = 3.14159265358979323846;
// Half the 450-pixel height of the selector panel, so the selected mod takes the room of two rows.
constexpr double kRowGap = 225;

bool reserved(const std::string& folder) {
  return std::find(Paths::ignoreModFolders.begin(), Paths::ignoreModFolders.end(), folder) !=
         Paths::ignoreModFolders.end();
}

// Width and height from a PNG's header, or nothing when the file is no PNG.
bool pngSize(const std::string& diskPath, int& w, int& h) {
  // Only the first 24 bytes are read: the signature, the first chunk's length and type, then width
  // and height. A shorter file fails the read and counts as no PNG.
  std::ifstream in(diskPath, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(sig, sig + 8, head) || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR") return false;
  // The sizes are stored with the high byte first: the bytes 0, 0, 1, 44 give 256 + 44 = 300.
  auto be = [&](int at) {
    return (static_cast<unsigned long>(head[at]) << 24) | (static_cast<unsigned long>(head[at + 1]) << 16) |
           (static_cast<unsigned long>(head[at + 2]) << 8) | head[at + 3];
  };
  const unsigned long bw = be(16), bh = be(20);
  // Keeps both values within int before the casts below; the tighter limit on an icon's side is
  // loadIcon's.
  if (bw > 1u << 30 || bh > 1u << 30) return false;
  w = static_cast<int>(bw);
  h = static_cast<int>(bh);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// One mod's record

long long ModMetadata::wholeNumber(const kit::Value& v) {
  // Reads a JSON value of whatever type as a whole number, so that a pack file may write 1, 1.0,
  // true or "1" alike. Text is read up to its first non-digit: "12px" gives 12, "-3" gives -3 and
  // "abc" gives 0. Null, lists and objects give 0.
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isInt()) return v.asInt();
  if (v.isFloat()) {
    const double d = v.asNumber();
    if (!std::isfinite(d)) return 0;
    // The bounds lie just inside the range of long long, because casting a larger double would be
    // undefined.
    return static_cast<long long>(std::clamp(std::trunc(d), -9.0e18, 9.0e18));
  }
  if (v.isString()) {
    const std::string& s = v.asString();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long n = 0;
    bool any = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      any = true;
      // Once n has 18 digits, further ones are skipped, so a very long number cannot overflow.
      if (n < 100000000000000000LL) n = n * 10 + (s[i] - '0');
      ++i;
    }
    return any ? (negative ? -n : n) : 0;
  }
  return 0;
}

// Starts from the defaults (the folder as the name, the shared default colour), so each early
// return below leaves a mod that can still be listed. A field of pack.json replaces its default
// only when it is present and usable.
ModMetadata::ModMetadata(const std::string& folder) : folder(folder), name(folder), color(ModsMenuState::defaultColor) {
  const std::string path = Paths::checkedJoin("mods", folder + "/pack.json");
  if (path.empty() || !Paths::fileOnDisk(path)) return;
  std::error_code ec;
  // The size is asked for before reading, so an oversized file is never loaded into memory.
  const auto size = std::filesystem::file_size(Paths::diskPath(path), ec);
  if (ec || size > kMaxPackJsonBytes) {
    kit::logMessage(path + ": not read, it is over " + std::to_string(kMaxPackJsonBytes) +
                    " bytes; the mod is listed with its defaults");
    return;
  }
  auto text = Paths::readDiskText(path);
  if (!text || text->empty()) return;
  kit::Value json;
  kit::JsonError error;
  if (!kit::parseJson(*text, json, error)) {
    kit::logMessage(path + ": " + error.message + "; the mod is listed with its defaults");
    return;
  }
  if (!json.isMap()) return;
  // A name or description that is no text is still shown, in its printed form.
  auto textOf = [](const kit::Value& v) { return v.isString() ? v.asString() : v.toString(); };
  if (const kit::Value* n = json.find("name"); n && !n->isNull()) {
    std::string t = textOf(*n);
    NameCaps(path).cap(t, "name");
    if (!t.empty()) name = t;
  }
  if (const kit::Value* d = json.find("description"); d && !d->isNull()) {
    const std::string t = textOf(*d);
    if (!t.empty()) description = t;
  }
  // Fewer than three parts keep the default colour. Each part is clamped to 0 to 255 so it cannot
  // spill into its neighbour: [300, -5, 16] becomes 0xFFFF0010.
  if (const kit::Value* c = json.find("color"); c && c->isArray() && c->size() >= 3) {
    auto channel = [&](size_t i) {
      return static_cast<kit::Color>(std::clamp<long long>(wholeNumber(c->at(i)), 0, 255));
    };
    color = 0xFF000000u | (channel(0) << 16) | (channel(1) << 8) | channel(2);
  }
  // Goes through wholeNumber, so true, 1 and "1" ask for a restart, while the text "true" has no
  // digits and counts as 0.
  if (const kit::Value* r = json.find("restart")) restart = wholeNumber(*r) != 0;
}

// Returns null when there is no usable icon, and create then shows the unknown-mod picture. The
// size comes from the header first, so a huge picture is refused before it is decoded.
kit::GraphicPtr ModMetadata::loadIcon(const std::string& folder) {
  const std::string path = Paths::checkedJoin("mods", folder + "/pack.png");
  if (path.empty() || !Paths::fileOnDisk(path)) return nullptr;
  const std::string disk = Paths::diskPath(path);
  int w = 0, h = 0;
  if (!pngSize(disk, w, h)) {
    kit::logMessage(path + ": not a PNG image; the mod shows the unknown icon");
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > kMaxIconSide || h > kMaxIconSide) {
    kit::logMessage(path + ": " + std::to_string(w) + " x " + std::to_string(h) + " pixels is over " +
                    std::to_string(kMaxIconSide) + " a side; the mod shows the unknown icon");
    return nullptr;
  }
  auto bitmap = kit::Bitmap::fromFile(disk);
  if (!bitmap) return nullptr;
  // Read straight from the file each visit, never through the picture cache.
  return std::make_shared<kit::Graphic>("", bitmap);
}

// ---------------------------------------------------------------------------------------------------
// The list file

void ModsMenuState::addToModsList(const Entry& values) {
  // The first entry for a folder wins. loadModsList relies on this: it adds the file's lines
  // before the folders found on disk, so saved order and state survive.
  for (const Entry& e : modsList)
    if (e.first == values.first) return;
  modsList.push_back(values);
}

void ModsMenuState::loadModsList() {
  const auto lines = WeekData::readModsList();
  // An empty first line counts as an empty list, and the mods then come from the folders alone.
  if (!lines.empty() && !lines.front().text.empty()) {
    for (const WeekData::ModsListLine& line : lines) {
      if (!Paths::isPlainSegment(line.folder)) {
        kit::logMessage(std::string(kListFile) + ": dropped the line \"" + line.text + "\": it is no plain folder name");
        continue;
      }
      if (reserved(line.folder)) continue;
      // A folder that a link leads out of mods/ is never listed (Paths tells it once).
      if (Paths::checkedJoin("mods", line.folder).empty()) continue;
      addToModsList({line.folder, line.enabled()});
    }
  }
  // Folders the file does not name are appended, switched on. With the line "b|0" and the folders
  // a and b, the list becomes b off, then a on.
  for (const std::string& folder : Paths::getModDirectories())
    if (!reserved(folder)) addToModsList({folder, true});
}

// Writes one "folder|1" or "folder|0" line per mod, in list order and with no line break at the
// end, such as "b|0", then "a|1".
std::string ModsMenuState::modsListText(const std::vector<Entry>& list) {
  std::string text;
  for (const Entry& e : list) {
    if (!text.empty()) text += '\n';
    text += e.first + "|" + (e.second ? "1" : "0");
  }
  return text;
}

bool ModsMenuState::saveTxt() {
  std::string error;
  if (kit::writeFileAtomically(Paths::diskPath(kListFile), modsListText(modsList), &error)) return true;
  kit::logMessage(std::string(kListFile) + " was not written (" + error + "); it keeps its previous lines");
  return false;
}

// ---------------------------------------------------------------------------------------------------
// The screen

void ModsMenuState::setAllLabelsOffset(kit::Button& button, double x, double y) {
  for (auto& offset : button.labelOffsets) offset = {x, y};
}

// Gives 0 to max - 1, used as the frame numbers of an animated icon; zero or less gives an empty
// list.
std::vector<int> ModsMenuState::getIntArray(int max) {
  std::vector<int> out;
  for (int i = 0; i < max; ++i) out.push_back(i);
  return out;
}

void ModsMenuState::makeSelectorGraphic() {
  if (!selector) return;
  // The panel is painted after its corners are rounded, so the band between the name's part and the
  // description's is cleared in its own picture, never in a shared one.
  selector->makeGraphic(1100, 450, 0xFF000000, true);
  auto bmp = selector->graphic() ? selector->graphic()->bitmap : nullptr;
  if (!bmp) return;
  bmp->fillRect(kit::Rect(0, 190, 1100, 5), 0x00000000);
  const bool corners[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : corners) {
    // Each corner's square is cleared first, since the rounded corner painted next would not show
    // against the solid black already there.
    bmp->fillRect(kit::Rect(c[0] ? 1100 - cornerSize : 0, c[1] ? 450 - cornerSize : 0, cornerSize, cornerSize),
                  0x00000000);
    drawCircleCornerOnSelector(c[0], c[1]);
  }
}

void ModsMenuState::drawCircleCornerOnSelector(bool flipX, bool flipY) {
  if (auto bmp = selector && selector->graphic() ? selector->graphic()->bitmap : nullptr)
    Prompt::paintRoundCorner(*bmp, cornerSize, flipX, flipY, 0xFF000000);
}

void ModsMenuState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  WeekData::setDirectoryFromWeek();
  DiscordClient::changePresence("In the Menus");
  const bool aa = ClientPrefs::globalAntialiasing;
  const double W = kit::G::width;

  bg = std::make_shared<kit::Sprite>(0, 0);
  if (auto g = Paths::returnGraphic("menuDesat")) bg->loadGraphic(g);
  bg->antialiasing = aa;
  add(bg);
  bg->screenCenter();

  std::string empty = "NO MODS INSTALLED\nPRESS BACK TO EXIT AND INSTALL A MOD";
  // True for about one visit in a thousand.
  if (kit::G::random().floatRange(0, 100) < 0.1) empty += "\nBITCH.";
  noModsTxt = std::make_shared<kit::Text>(0, 0, W, empty, 48);
  noModsTxt->setFormat(Paths::fontPath(kFont), 32, kit::colors::WHITE, kit::TextAlign::Center,
                       kit::BorderStyle::Outline, kit::colors::BLACK);
  noModsTxt->setBorderSize(2);
  noModsTxt->scrollFactor.set(0, 0);
  add(noModsTxt);
  noModsTxt->screenCenter();
  visibleWhenNoMods.push_back(noModsTxt);

  loadModsList();
  // Saved right after loading, so newly found folders are in the file even before the player
  // changes anything.
  saveTxt();

  selector = std::make_shared<AttachedSprite>();
  selector->xAdd = -205;
  selector->yAdd = -68;
  selector->alphaMult = 0.5;
  makeSelectorGraphic();
  add(selector);
  visibleWhenHasMods.push_back(selector);

  // One row per button. field is the address of the member that receives the button, so the loop
  // below can build them all alike.
  struct Spec {
    std::shared_ptr<kit::Button>* field;
    double x;
    const char* label;
    int w, h;
    kit::Color labelColor;
    double offsetX;
    std::function<void()> action;
  };
  const Spec specs[] = {
      {&buttonToggle, 1120, "ON", 50, 50, kit::colors::WHITE, -15,
       [this] {
         // The check matters when no mods are listed: curSelected is then no valid index.
         if (curSelected >= 0 && static_cast<size_t>(curSelected) < modsList.size())
           modsList[static_cast<size_t>(curSelected)].second = !modsList[static_cast<size_t>(curSelected)].second;
         updateButtonToggle();
       }},
      {&buttonUp, 1050, "/\\", 50, 50, kit::colors::BLACK, -15, [this] { moveMod(-1); }},
      {&buttonDown, 980, "\\/", 50, 50, kit::colors::BLACK, -15, [this] { moveMod(1); }},
      {&buttonTop, 880, "TOP", 80, 50, kit::colors::BLACK, 0,
       [this] {
         // The count is copied first because each moveMod also lowers curSelected. From index 3,
         // three moves bring the mod to 0; comparing i with the changing curSelected would stop
         // early.
         const int times = curSelected;
         for (int i = 0; i < times; ++i) moveMod(-1);
       }},
      {&buttonDisableAll, 690, "DISABLE ALL", 170, 50, kit::colors::BLACK, 0,
       [this] {
         for (Entry& e : modsList) e.second = false;
         updateButtonToggle();
       }},
      {&buttonEnableAll, 500, "ENABLE ALL", 170, 50, kit::colors::BLACK, 0,
       [this] {
         for (Entry& e : modsList) e.second = true;
         updateButtonToggle();
       }},
  };
  // destroy resets life_, so a click that arrives after that finds this expired and does not touch
  // the screen's members.
  std::weak_ptr<int> life = life_;
  for (const Spec& s : specs) {
    // Copied for the button's callback, because the specs table is gone once create returns.
    auto action = s.action;
    auto button = std::make_shared<kit::Button>(s.x, 0, s.label, [this, life, action] {
      if (!life.expired()) buttonAction(action);
    });
    button->setGraphicSize(s.w, s.h);
    button->updateHitbox();
    add(button);
    buttonsArray.push_back(button);
    visibleWhenHasMods.push_back(button);
    button->label->setFormat(Paths::fontPath(kFont), 24, s.labelColor, kit::TextAlign::Center);
    setAllLabelsOffset(*button, s.offsetX, 10);
    if (s.w == 170) button->label->setFieldWidth(170);
    *s.field = button;
  }

  descriptionTxt = std::make_shared<kit::Text>(148, 0, W - 216, "", 32);
  descriptionTxt->setFormat(Paths::fontPath(kFont), 32, kit::colors::WHITE, kit::TextAlign::Left);
  descriptionTxt->scrollFactor.set(0, 0);
  add(descriptionTxt);
  visibleWhenHasMods.push_back(descriptionTxt);

  // Entries whose folder is gone are erased here, before a ModMetadata is made for them, which is
  // what keeps modsList and mods equal in length and order. i advances only for a kept entry,
  // since erasing moves the next one into its place.
  for (size_t i = 0; i < modsList.size();) {
    const std::string folder = modsList[i].first;
    const std::string path = Paths::checkedJoin("mods", folder);
    if (path.empty() || !Paths::existsOnDisk(path)) {
      modsList.erase(modsList.begin() + static_cast<long>(i));
      continue;
    }
    auto mod = std::make_shared<ModMetadata>(folder);
    mods.push_back(mod);
    // Names of up to 16 bytes keep full size; longer ones shrink to fit, so 32 bytes are drawn at
    // 16 / 32 = 0.5.
    const double length = static_cast<double>(std::max<size_t>(1, mod->name.size()));
    auto row = std::make_shared<Alphabet>(0, 0, mod->name, true, false, 0.05, std::min(16.0 / length, 1.0));
    row->setPosition(310, row->y);
    add(row);
    mod->alphabet = row;

    auto icon = std::make_shared<AttachedSprite>();
    if (auto g = ModMetadata::loadIcon(folder)) {
      const int fw = g->bitmap ? g->bitmap->width() : 0;
      const int fh = g->bitmap ? g->bitmap->height() : 0;
      // An icon of at least one frame each way is cut into a grid and looped at 10 frames a
      // second: three frames across and two down give 6. Pixels beyond the last whole frame are
      // not counted.
      if (fw >= ModMetadata::kIconFrame && fh >= ModMetadata::kIconFrame) {
        icon->loadGraphic(g, true, ModMetadata::kIconFrame, ModMetadata::kIconFrame);
        const int frames = (fw / ModMetadata::kIconFrame) * (fh / ModMetadata::kIconFrame);
        icon->animation.add("icon", getIntArray(frames), 10, true);
        icon->animation.play("icon");
      } else {
        icon->loadGraphic(g);  // smaller than a frame: the whole picture
      }
    } else if (auto unknown = Paths::returnGraphic("unknownMod")) {
      icon->loadGraphic(unknown);
    }
    icon->sprTracker = row;
    // Needs the icon's final width, so it has to follow the loading above; it leaves a gap of 30
    // pixels before the title.
    icon->xAdd = -icon->width - 30;
    icon->yAdd = -45;
    add(icon);
    mod->icon = icon;
    ++i;
  }

  // Mods may have been removed since the last visit, so an index past the end goes back to the
  // first.
  if (curSelected >= static_cast<int>(mods.size())) curSelected = 0;
  // Set before changeSelection runs, which then sees no difference and starts no colour tween on
  // opening.
  intendedColor = mods.empty() ? defaultColor : mods[static_cast<size_t>(curSelected)]->color;
  bg->setColor(intendedColor);

  changeSelection();
  updatePosition();
  kit::G::mouse().visible = true;
  MusicBeatState::create();
}

// Removing and adding again puts the object last in the drawing order, above everything added
// earlier.
void ModsMenuState::bringToFront(const std::shared_ptr<kit::Basic>& object) {
  if (!object) return;
  remove(object, true);
  add(object);
}

// Moves the selection by change, wrapping at both ends (with three mods, 2 + 1 gives 0 and 0 - 1
// gives 2), and refreshes all that depends on it. A change of 0 only refreshes. With no mods it
// just swaps the two visibility groups and returns before anything is indexed.
void ModsMenuState::changeSelection(int change) {
  if (mods.empty()) {
    for (auto& o : visibleWhenHasMods) o->visible = false;
    for (auto& o : visibleWhenNoMods) o->visible = true;
    return;
  }
  for (auto& o : visibleWhenHasMods) o->visible = true;
  for (auto& o : visibleWhenNoMods) o->visible = false;

  const int count = static_cast<int>(mods.size());
  curSelected += change;
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;

  const ModMetadata& mod = *mods[static_cast<size_t>(curSelected)];
  // intendedColor is the colour being faded to, not the one on screen, so a move between mods of
  // equal colour leaves a running fade alone. Otherwise the old tween is cancelled first, or both
  // would write the background's colour.
  if (mod.color != intendedColor && bg) {
    if (colorTween) colorTween->cancel();
    intendedColor = mod.color;
    std::weak_ptr<int> life = life_;
    kit::TweenOptions done;
    done.onComplete = [this, life](kit::Tween&) {
      if (!life.expired()) colorTween = nullptr;
    };
    // The background's opacity goes into the start colour's top byte: an alpha of 1 becomes 255.
    const auto alpha = static_cast<kit::Color>(std::lround(bg->alpha() * 255));
    colorTween = kit::Tween::color(bg, 1, (bg->color() & 0x00FFFFFF) | (alpha << 24), intendedColor, done);
  }
  playSound("scrollMenu", 1);

  for (size_t i = 0; i < mods.size(); ++i) {
    auto& m = *mods[i];
    if (!m.alphabet) continue;
    m.alphabet->setAlpha(static_cast<int>(i) == curSelected ? 1 : 0.6);
    if (m.icon) m.icon->setAlpha(m.alphabet->alpha());
  }
  if (selector) {
    selector->sprTracker = mod.alphabet;
    selector->setAlpha(mod.alphabet ? mod.alphabet->alpha() * selector->alphaMult : selector->alphaMult);
  }
  if (descriptionTxt) {
    std::string text = mod.description;
    // Selecting such a mod is enough to make leave reset the game; moving on to another mod does
    // not clear the flag.
    if (mod.restart) {
      text += " (This will restart the game)";
      needaReset = true;
    }
    descriptionTxt->setText(text);
  }
  // The order sets the layers: the panel lowest, then the description, title and icon, with the
  // buttons on top.
  bringToFront(selector);
  bringToFront(descriptionTxt);
  bringToFront(mod.alphabet);
  bringToFront(mod.icon);
  for (auto& b : buttonsArray) bringToFront(b);
  updateButtonToggle();
}

// Places each title by its distance from the selected one and eases it there; an elapsed of -1
// puts it in place at once. The selected row rests at 200 and those below it get one extra gap for
// the panel. With index 1 selected, rows 0, 1 and 2 aim at -25, 200 and 650.
void ModsMenuState::updatePosition(double elapsed) {
  for (size_t i = 0; i < mods.size(); ++i) {
    auto& row = mods[i]->alphabet;
    if (!row) continue;
    const int k = static_cast<int>(i);
    double target = (k - curSelected) * kRowGap + 200;
    if (k > curSelected) target += kRowGap;
    double y = target;
    if (elapsed != -1) {
      // At 60 updates a second a row covers 12 / 60 = a fifth of what is left each time; the clamp
      // stops a long frame from overshooting.
      const double f = std::clamp(elapsed * 12, 0.0, 1.0);
      y = row->y + (target - row->y) * f;
    }
    row->setPosition(row->x, y);
    // The description and buttons take the row's eased height, not its target, so they glide along
    // with the title.
    if (k == curSelected) {
      if (descriptionTxt) descriptionTxt->y = row->y + 160;
      for (auto& b : buttonsArray) b->y = row->y + 320;
    }
  }
}

// Moves the selected mod one place up or down, applying the same change to modsList and mods so
// their indexes still agree. Fewer than two mods leave nothing to move.
void ModsMenuState::moveMod(int change) {
  const int count = static_cast<int>(mods.size());
  if (count < 2) return;
  const int newPos = curSelected + change;
  // Moving up from the top sends the mod to the end and shifts the others up: A, B, C becomes B,
  // C, A. A plain swap with the last would disturb their order. The branch below mirrors this,
  // turning A, B, C into C, A, B.
  if (newPos < 0) {
    std::rotate(modsList.begin(), modsList.begin() + 1, modsList.end());
    std::rotate(mods.begin(), mods.begin() + 1, mods.end());
  } else if (newPos >= count) {
    std::rotate(modsList.rbegin(), modsList.rbegin() + 1, modsList.rend());
    std::rotate(mods.rbegin(), mods.rbegin() + 1, mods.rend());
  } else {
    std::swap(modsList[static_cast<size_t>(curSelected)], modsList[static_cast<size_t>(newPos)]);
    std::swap(mods[static_cast<size_t>(curSelected)], mods[static_cast<size_t>(newPos)]);
  }
  // Follows the moved mod, wrapping the same way as the lists did, so it stays selected.
  changeSelection(change);
}

void ModsMenuState::updateButtonToggle() {
  if (!buttonToggle || curSelected < 0 || static_cast<size_t>(curSelected) >= modsList.size()) return;
  const bool on = modsList[static_cast<size_t>(curSelected)].second;
  buttonToggle->setText(on ? "ON" : "OFF");
  buttonToggle->setColor(on ? 0xFF008000 : 0xFFFF0000);
}

// Clicks are ignored once leaving has begun, because the screen stays up during the fade and the
// list has already been saved.
void ModsMenuState::buttonAction(const std::function<void()>& action) {
  if (leaving_) return;
  action();
  playSound("scrollMenu", 0.6);
}

// Ends the visit once: leaving_ is set first, so update and buttonAction take no more input. The
// list is written before either way out, so the next screen or the restarted game finds the new
// order and states.
void ModsMenuState::leave() {
  leaving_ = true;
  if (colorTween) colorTween->cancel();
  playSound("cancelMenu", 1);
  kit::G::mouse().visible = false;
  saveTxt();
  // The title's flags are cleared before the reset. The music fades in 0.3 s, inside the camera's
  // 0.5 s fade, and the game resets only when that fade ends.
  if (needaReset) {
    TitleState::initialized = false;
    TitleState::closedState = false;
    if (auto& music = kit::G::sound().music) music->fadeOut(0.3, 0);
    if (kit::Camera* cam = kit::G::camera()) cam->fade(kit::colors::BLACK, 0.5, false, [] { kit::G::resetGame(); });
  } else {
    MusicBeatState::switchState(Screens::make("MainMenuState"));
  }
}

void ModsMenuState::update(double elapsed) {
  if (noModsTxt && noModsTxt->visible) {
    // Counts degrees at 180 a second, so the notice pulses once every two seconds; after 0.5 s the
    // sine is 1 and the text fully faded.
    noModsSine += 180 * elapsed;
    noModsTxt->setAlpha(1 - std::sin(kPi * noModsSine / 180));
  }
  Controls& c = controls();
  if (!leaving_) {
    if (c.BACK()) leave();
  }
  // Tested again because leave may just have run, and a selection change then would start a new
  // tween and sound. updatePosition still runs, so the rows go on gliding during the fade.
  if (!leaving_) {
    if (c.UI_UP_P()) changeSelection(-1);
    if (c.UI_DOWN_P()) changeSelection(1);
  }
  updatePosition(elapsed);
  MusicBeatState::update(elapsed);
}

void ModsMenuState::destroy() {
  // Comes first, so that callbacks of the buttons and the tween already see the screen as gone
  // while the rest is taken down.
  life_.reset();
  if (colorTween) colorTween->cancel();
  MusicBeatState::destroy();
}

// What scripts can reach: the selection and a few plain fields can be written, while the sprites
// and texts are read-only handles. The two mod lists are not exposed, so scripts reorder through
// moveMod, which keeps them in step.
KIT_REFLECT_CLASS(ModsMenuState, "ModsMenuState") {
  using M = ModsMenuState;
  cls.base<MusicBeatState>();
  cls.staticVar("curSelected", &M::curSelected);
  cls.field("needaReset", &M::needaReset);
  cls.field("noModsSine", &M::noModsSine);
  cls.field("cornerSize", &M::cornerSize);
  cls.readonly("bg", [](M& m) { return kit::Value::object(m.bg); });
  cls.readonly("selector", [](M& m) { return kit::Value::object(m.selector); });
  cls.readonly("descriptionTxt", [](M& m) { return kit::Value::object(m.descriptionTxt); });
  cls.readonly("noModsTxt", [](M& m) { return kit::Value::object(m.noModsTxt); });
  cls.method("changeSelection", [](M& m, int change) { m.changeSelection(change); });
  cls.method("moveMod", [](M& m, int change) { m.moveMod(change); });
  cls.method("updateButtonToggle", [](M& m) { m.updateButtonToggle(); });
  cls.method("updatePosition", [](M& m, double elapsed) { m.updatePosition(elapsed); });
  cls.method("saveTxt", [](M& m) { return m.saveTxt(); });
  cls.constructorOf<>();
}

}  // namespace brisko
