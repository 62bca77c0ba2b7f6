/*
 * Shows a scrolling list of credits, taken from the mods' credits files and then a built-in table,
 * and lets the keys walk it and open an entry's link. create() gathers the rows first and makes
 * one text per row, so curSelected indexes both creditsStuff and grpOptions. A row of fewer than
 * two cells is a heading or gap that the selection skips. changeSelection() moves the highlight,
 * tint, description, backdrop and sound together; update() eases the camera after it and turns key
 * presses into calls to it.
 */
#include "menus/CreditsState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/WeekData.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "menus/CreditsStateTable.h"
#include "menus/HeldScroll.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

namespace {

constexpr const char* kFont = "Android 101.ttf";
constexpr const char* kBackdropKey = "credits/tile";
constexpr const char* kRowSoundKey = "creditsChime";
constexpr double kRowStep = 1.3 * 120;  // px between two rows
constexpr kit::Color kNoColour = 0xFFFFFFFF;

bool startsWith(const std::string& s, std::string_view p) { return s.size() >= p.size() && s.compare(0, p.size(), p) == 0; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool listed(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || (s[a] >= 9 && s[a] <= 13))) ++a;
  while (b > a && (s[b - 1] == ' ' || (s[b - 1] >= 9 && s[b - 1] <= 13))) --b;
  return s.substr(a, b - a);
}

// "0x" followed by one to eight hexadecimal digits; anything else gives nothing.
std::optional<kit::Color> parseHexColour(const std::string& s) {
  if (!startsWith(s, "0x") || s.size() < 3 || s.size() > 10) return std::nullopt;
  kit::Color v = 0;
  for (size_t i = 2; i < s.size(); ++i) {
    const char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    // Each digit moves the earlier ones up four bits: "0x1F" gives 1, then 16 + 15 = 31. Eight
    // digits fill 32 bits, hence the length limit of 10.
    v = (v << 4) | static_cast<kit::Color>(d);
  }
  return v;
}

}  // namespace

const std::vector<CreditsState::Row>& CreditsState::builtInRows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> out;
    for (const credits_table::Row& r : credits_table::kRows) {
      // An entry without an icon becomes a row of one cell, which unselectableCheck() treats as a
      // heading.
      if (!r.icon)
        out.push_back({r.name});
      else
        out.push_back({r.name, r.icon, r.description, r.link, r.colour});
    }
    return out;
  }();
  return rows;
}

// Makes one row per line, with cells parted by "::". "A::b::c::d::e" read from folder "m" becomes
// six cells, the last being "m", which create() uses when it loads the icon. An empty line gives a
// single empty cell, so it shows as a gap.
std::vector<CreditsState::Row> CreditsState::parseCredits(const std::string& text, const std::string& folder) {
  std::vector<Row> out;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // A backslash followed by n in the file stands for a line break inside a cell. It is replaced
    // after the line has been cut out, so it does not start a new row.
    for (size_t at = line.find("\\n"); at != std::string::npos; at = line.find("\\n", at + 1)) line.replace(at, 2, "\n");
    Row row;
    size_t from = 0;
    while (true) {
      const size_t sep = line.find("::", from);
      row.push_back(line.substr(from, sep == std::string::npos ? std::string::npos : sep - from));
      if (sep == std::string::npos) break;
      from = sep + 2;
    }
    if (row.size() >= 5) row.push_back(folder);
    out.push_back(std::move(row));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  // Closes the block with a one-cell row, a gap before whatever is listed next.
  out.push_back(Row{""});
  return out;
}

void CreditsState::pushModCreditsToList(const std::string& folder) {
  if (listed(modsAdded, folder)) return;
  // Noted before reading, so a folder whose file is absent, refused or too large is not tried
  // again by a later call.
  modsAdded.push_back(folder);
  const std::string path = trimmed(folder).empty() ? Paths::checkedJoin("mods", "data/credits.txt")
                                                    : Paths::checkedJoin("mods", folder + "/data/credits.txt");
  if (path.empty() || !Paths::fileOnDisk(path)) return;
  std::error_code ec;
  // The size is asked first so that an oversized file is not read into memory.
  const auto size = std::filesystem::file_size(Paths::diskPath(path), ec);
  if (ec || size > static_cast<std::uintmax_t>(kMaxCreditsBytes)) {
    kit::logMessage(path + ": not read, " +
                    (ec ? std::string("its size is unknown") : "it is over " + std::to_string(kMaxCreditsBytes) + " bytes"));
    return;
  }
  auto text = Paths::readDiskText(path);
  if (!text) return;
  for (Row& row : parseCredits(*text, folder)) creditsStuff.push_back(std::move(row));
}

void CreditsState::loadCredits() {
  // The mods list in its order: enabled folders are read, the others are declined for good. A list
  // of one line counts as much as a longer one.
  const auto lines = WeekData::readModsList();
  if (!lines.empty() && !lines.front().text.empty()) {
    for (const WeekData::ModsListLine& line : lines) {
      // The folder is lowercased for the comparison with ignoreModFolders, so entries there match
      // only if they are lowercase.
      if (line.folder.empty() || listed(Paths::ignoreModFolders, lower(line.folder)) || listed(modsAdded, line.folder))
        continue;
      if (line.enabled())
        pushModCreditsToList(line.folder);
      else
        modsAdded.push_back(line.folder);
    }
  }
  // Reads the folders the list did not name; those read or declined above return at once because
  // they are in modsAdded. The empty name then stands for the mods folder itself, and the built-in
  // rows come last.
  for (const std::string& folder : Paths::getModDirectories()) pushModCreditsToList(folder);
  pushModCreditsToList("");
  for (const Row& row : builtInRows()) creditsStuff.push_back(row);
}

void CreditsState::create() {
  const double W = kit::G::width;
  const double H = kit::G::height;
  const bool aa = ClientPrefs::globalAntialiasing;
  DiscordClient::changePresence("In the Menus");

  // The camera tracks camFollowPos, which update() eases towards camFollow; changeSelection()
  // moves only camFollow, so the view glides instead of jumping.
  camFollow = std::make_shared<kit::Object>(640, 300, 1, 1);
  camFollowPos = std::make_shared<kit::Object>(640, 300, 1, 1);
  add(camFollow);
  add(camFollowPos);
  if (kit::Camera* cam = kit::G::camera()) cam->follow(camFollowPos, kit::FollowStyle::LockOn, 1);

  bg = std::make_shared<kit::Sprite>(0, 0);
  if (auto g = Paths::returnGraphic("credits/bg_credits")) bg->loadGraphic(g);
  bg->antialiasing = aa;
  bg->scrollFactor.set(0, 0);
  add(bg);
  bg->screenCenter();

  rowBackdrop = std::make_shared<kit::Backdrop>(Paths::returnGraphic(kBackdropKey), 10, 0, true, true, 30, 30);
  rowBackdrop->antialiasing = aa;
  rowBackdrop->velocity.set(-30, -30);
  rowBackdrop->visible = false;
  add(rowBackdrop);

  CoolUtil::precacheSound(kRowSoundKey);
  if (auto asset = Paths::sound(kRowSoundKey)) rowSound = kit::G::sound().load(asset, 1, false, nullptr, false, false);

  // Made here but added after the rows, so that the bars are drawn over the list and under the
  // description.
  auto bars = std::make_shared<kit::Sprite>(0, 0);
  if (auto g = Paths::returnGraphic("credits/bars_credits")) bars->loadGraphic(g);
  bars->antialiasing = aa;
  bars->scrollFactor.set(0, 0);
  bars->screenCenter();

  grpOptions = std::make_shared<kit::TypedGroup<kit::Text>>();
  add(grpOptions);
  loadCredits();

  const std::string font = Paths::fontPath(kFont);
  for (size_t i = 0; i < creditsStuff.size(); ++i) {
    const Row& row = creditsStuff[i];
    const bool isSelectable = !unselectableCheck(static_cast<int>(i));
    // Rows lie 156 px apart: row 0 at 300, row 2 at 612.
    auto text = std::make_shared<kit::Text>(0, 300 + static_cast<double>(i) * kRowStep, W / 2, row.empty() ? "" : row[0], 60);
    text->antialiasing = aa;
    text->setFormat(font, 60, isSelectable ? kit::colors::BLACK : kit::colors::WHITE, kit::TextAlign::Left,
                    kit::BorderStyle::Outline, isSelectable ? kit::colors::WHITE : kit::colors::BLACK);
    const bool bold = !isSelectable;
    text->setBold(bold);
    text->setSize(bold ? 75 : 58);
    text->setBorderSize(bold ? 5 : 4);
    text->screenCenter(kit::Axes::X);
    // A selectable row has at least two cells, so row[1] exists. An icon cell of "nada" leaves the
    // text centred; other entries move 70 px left.
    if (isSelectable && row[1] != "nada") text->x -= 70;
    grpOptions->add(text);

    if (!isSelectable) {
      text->setAlignment(kit::TextAlign::Center);
      continue;
    }
    // The row's mod is current just while its icon loads, so the picture can come from that mod;
    // it is reset below so that later lookups are not tied to it.
    if (row.size() > 5 && !row[5].empty()) Paths::setCurrentModDirectory(row[5]);
    // The icon key is data: anything that is no plain path under the credits pictures shows none.
    const bool safeIcon = !Paths::checkedJoin("assets/images/credits", row[1]).empty();
    auto icon = std::make_shared<AttachedSprite>(safeIcon ? "credits/" + row[1] : std::string());
    icon->xAdd = text->width + 10;
    icon->yAdd = -30;
    icon->sprTracker = text;
    icon->scrollFactor.set(1, 1);
    iconArray.push_back(icon);
    add(icon);
    Paths::setCurrentModDirectory("");
    // The first selectable row becomes the selection; -1 means none has been chosen yet.
    if (curSelected == -1) curSelected = static_cast<int>(i);
  }
  add(bars);

  descBox = std::make_shared<AttachedSprite>();
  descBox->makeGraphic(1, 1, kit::colors::BLACK);
  descBox->xAdd = -10;
  descBox->yAdd = -10;
  descBox->alphaMult = 0.6;
  descBox->setAlpha(0.6);
  add(descBox);

  descText = std::make_shared<kit::Text>(50, H + offsetThing - 25, 1180, "", 32);
  descText->antialiasing = aa;
  descText->setFormat(font, 32, kit::colors::WHITE, kit::TextAlign::Center, kit::BorderStyle::Outline,
                      kit::colors::BLACK);
  descText->scrollFactor.set(0, 0);
  descBox->sprTracker = descText;
  add(descText);

  // Setting the colour up front means changeSelection(0) finds no difference and starts no tween;
  // that call still fills in the description and the row alphas.
  intendedColor = getCurrentBGColor();
  bg->setColor(intendedColor);
  changeSelection(0);
  MusicBeatState::create();
}

bool CreditsState::unselectableCheck(int index) const {
  // An index outside the list counts as unselectable, so a false result also guarantees that
  // row[0] and row[1] exist.
  if (index < 0 || static_cast<size_t>(index) >= creditsStuff.size()) return true;
  return creditsStuff[static_cast<size_t>(index)].size() < 2;
}

kit::Color CreditsState::getCurrentBGColor() const {
  if (curSelected < 0 || static_cast<size_t>(curSelected) >= creditsStuff.size()) return kNoColour;
  const Row& row = creditsStuff[static_cast<size_t>(curSelected)];
  if (row.size() <= 4) return kNoColour;
  const std::string& value = row[4];
  if (value.empty()) return kNoColour;
  // Bare digits get an opaque alpha in front: "8040FF" becomes 0xFF8040FF. A value that starts
  // with "0x" is taken as written, alpha included. Eight bare digits make a string of 12
  // characters, which the parser refuses, so the row falls back to white.
  return parseHexColour(startsWith(value, "0x") ? value : "0xFF" + value).value_or(kNoColour);
}

void CreditsState::changeSelection(int change) {
  playSound("scrollMenu", 0.4);
  const int count = static_cast<int>(creditsStuff.size());
  if (count == 0) return;
  // At most one lap of the list (and one more wrap): a list without entries keeps its place.
  const int start = curSelected;
  bool found = false;
  for (int tries = 0; tries <= 2 * count + 1; ++tries) {
    // Repeats the same step until it meets a selectable row. Passing an end lands on the opposite
    // end, not on the remainder: in 10 rows, 8 + 3 = 11 goes to 0 and 1 - 3 = -2 goes to 9.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    if (!unselectableCheck(curSelected)) {
      found = true;
      break;
    }
  }
  if (!found) {
    curSelected = start;
    return;
  }

  const kit::Color newColor = getCurrentBGColor();
  // Compared with the target colour, not the shown one, so moving between rows of one colour lets
  // a running tween finish.
  if (newColor != intendedColor && bg) {
    if (colorTween) colorTween->cancel();
    intendedColor = newColor;
    // The callback holds a weak token: once destroy() has reset life_, it leaves the screen's
    // members alone.
    std::weak_ptr<int> life = life_;
    kit::TweenOptions done;
    done.onComplete = [this, life](kit::Tween&) {
      if (!life.expired()) colorTween = nullptr;
    };
    // The sprite keeps its tint without alpha: the tween starts from the tint at the sprite's alpha.
    const auto alpha = static_cast<kit::Color>(std::lround(bg->alpha() * 255));
    const kit::Color current = (bg->color() & 0x00FFFFFF) | (alpha << 24);
    colorTween = kit::Tween::color(bg, 1, current, intendedColor, done);
  }

  if (grpOptions) {
    for (size_t i = 0; i < grpOptions->members.size(); ++i) {
      const auto& text = grpOptions->members[i];
      if (!text || unselectableCheck(static_cast<int>(i))) continue;
      text->setAlpha(0.6);
      if (static_cast<int>(i) == curSelected) {
        text->setAlpha(1);
        if (camFollow) camFollow->setPosition(640, text->y);
      }
    }
  }

  if (descText) {
    const Row& row = creditsStuff[static_cast<size_t>(curSelected)];
    descText->setText(row.size() > 2 ? row[2] : std::string());
    // Needs the new text's height, so it follows setText(). With a 720 px screen, a 40 px text and
    // offsetThing 0 it starts at 620 and slides to 695. The old tween is cancelled first, or both
    // would write y.
    descText->y = kit::G::height - descText->height + offsetThing - 60;
    if (moveTween) moveTween->cancel();
    kit::TweenOptions slide;
    slide.ease = kit::ease::sineOut;
    moveTween = kit::Tween::tween(std::shared_ptr<void>(descText),
                                  {kit::TweenField::of("y", descText->y, descText->y + 75)}, 0.25, slide);
    if (descBox) {
      // With the -10 offsets from create(), 20 px of extra width leaves 10 on both sides, and 25
      // px of extra height leaves 10 above and 15 below.
      descBox->setGraphicSize(static_cast<int>(descText->width + 20), static_cast<int>(descText->height + 25));
      descBox->updateHitbox();
    }
  }

  if (rowBackdrop) rowBackdrop->visible = curSelected == kBackdropRow;
  if (rowSound) {
    if (curSelected == kSoundRow) {
      // Back to full volume: a fade-out of an earlier visit leaves it silent otherwise.
      if (rowSound->fadeTween) rowSound->fadeTween->cancel();
      rowSound->setVolume(1);
      rowSound->play(true);
    } else {
      rowSound->fadeOut(1, 0);
    }
  }
}

void CreditsState::openSelectedLink() {
  if (curSelected < 0 || static_cast<size_t>(curSelected) >= creditsStuff.size()) return;
  const Row& row = creditsStuff[static_cast<size_t>(curSelected)];
  // A row without a link, or with one of four characters or fewer, opens nothing.
  if (row.size() < 4 || row[3].size() <= 4) return;
  CoolUtil::browserLoad(row[3]);
}

void CreditsState::update(double elapsed) {
  // Raises quiet music by 0.5 a second until it reaches 0.7, about 1.4 s from silence.
  if (auto& music = kit::G::sound().music)
    if (music->volume() < 0.7) music->setVolume(music->volume() + 0.5 * elapsed);

  if (camFollow && camFollowPos) {
    // At 1/60 s the camera covers 0.16 of the remaining way. The clamp keeps a frame longer than
    // about 0.104 s from overshooting the target.
    const double f = std::clamp(elapsed * 9.6, 0.0, 1.0);
    camFollowPos->setPosition(camFollowPos->x + (camFollow->x - camFollowPos->x) * f,
                              camFollowPos->y + (camFollow->y - camFollowPos->y) * f);
  }

  // Once BACK has asked for the switch, further updates must not take input or ask again.
  if (!quitting) {
    Controls& c = controls();
    if (creditsStuff.size() > 1) {
      const int step = kit::G::keys().pressed(kit::Key::SHIFT) ? 3 : 1;
      if (c.UI_UP_P()) {
        changeSelection(-step);
        holdTime = 0;
      }
      if (c.UI_DOWN_P()) {
        changeSelection(step);
        holdTime = 0;
      }
      if (c.UI_DOWN() || c.UI_UP()) {
        // The factors multiply: 2 held steps with shift and up make one change of -6. Up wins when
        // both directions are held.
        if (const int steps = heldScrollSteps(holdTime, elapsed)) changeSelection(steps * (c.UI_UP() ? -step : step));
      }
    }
    if (c.ACCEPT()) openSelectedLink();
    if (c.BACK()) {
      if (colorTween) colorTween->cancel();
      playSound("cancelMenu", 1);
      MusicBeatState::switchState(Screens::make("MainMenuState"));
      quitting = true;
    }
  }
  MusicBeatState::update(elapsed);
}

void CreditsState::destroy() {
  // Reset first, so that a tween callback that still fires during the teardown finds the token
  // expired.
  life_.reset();
  if (colorTween) colorTween->cancel();
  if (moveTween) moveTween->cancel();
  if (rowSound) {
    rowSound->destroy();
    kit::G::sound().list.remove(rowSound, true);
    rowSound.reset();
  }
  MusicBeatState::destroy();
}

KIT_REFLECT_CLASS(CreditsState, "CreditsState") {
  using C = CreditsState;
  cls.base<MusicBeatState>();
  cls.field("curSelected", &C::curSelected);
  cls.readonly("grpOptions", [](C& c) { return kit::Value::object(c.grpOptions); });
  cls.readonly("bg", [](C& c) { return kit::Value::object(c.bg); });
  cls.readonly("descText", [](C& c) { return kit::Value::object(c.descText); });
  cls.readonly("descBox", [](C& c) { return kit::Value::object(c.descBox); });
  cls.field("offsetThing", &C::offsetThing);
  cls.readonly("camFollow", [](C& c) { return kit::Value::object(c.camFollow); });
  cls.readonly("camFollowPos", [](C& c) { return kit::Value::object(c.camFollowPos); });
  cls.field("quitting", &C::quitting);
  cls.field("holdTime", &C::holdTime);
  cls.field("modsAdded", &C::modsAdded);
  cls.method("changeSelection", [](C& c, int change) { c.changeSelection(change); });
  // The colour crosses as a signed int: white, 0xFFFFFFFF, reads as -1.
  cls.method("getCurrentBGColor", [](C& c) { return static_cast<int>(c.getCurrentBGColor()); });
  cls.method("pushModCreditsToList", [](C& c, std::string folder) { c.pushModCreditsToList(folder); });
  cls.method("unselectableCheck", [](C& c, int index) { return c.unselectableCheck(index); });
  cls.constructorOf<>();
}

}  // namespace brisko
