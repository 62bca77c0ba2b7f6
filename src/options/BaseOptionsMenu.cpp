/*
 * Builds a settings page from a list of rows and runs it frame by frame. Rows go in through
 * addOption() first, because build() walks the list once to make the labels and then selects the
 * first row. From then on update() turns key presses into selection moves and row changes, while
 * selected() refits the description box and shows or hides the preview. Replaced previews wait in
 * retired_, which is emptied at the end of update() or in destroy().
 */
#include "options/BaseOptionsMenu.h"

#include <cmath>

#include "core/Paths.h"
#include "kit/Color.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "objects/Alphabet.h"
#include "objects/AttachedText.h"
#include "objects/Character.h"
#include "options/CheckboxThingie.h"
#include "options/OptionsCommon.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

using kit::Value;

namespace {
constexpr const char* kChangeResolution = "Change Resolution";
}  // namespace

BaseOptionsMenu::BaseOptionsMenu() = default;
BaseOptionsMenu::~BaseOptionsMenu() = default;

void BaseOptionsMenu::addOption(std::shared_ptr<Option> option) {
  if (option) optionsArray.push_back(std::move(option));
}

void BaseOptionsMenu::build() {
  nextAccept = 5;
  holdValue = 0;
  holdTime = 0;
  curSelected = 0;
  curOption = nullptr;
  if (!title) title = "Options";
  if (!rpcTitle) rpcTitle = "Options Menu";
  DiscordClient::changePresence(*rpcTitle);

  options::addBackdrop(*this);

  addGroups();

  descBox = std::make_shared<kit::Sprite>();
  descBox->makeGraphic(1, 1, 0xFF000000);
  descBox->setAlpha(0.6);
  add(descBox);

  titleText = std::make_shared<Alphabet>(0, 0, *title, true, false, 0.05, 0.6);
  titleText->setPosition(titleText->x + 60, titleText->y + 40);
  titleText->setAlpha(0.4);
  add(titleText);

  descText = std::make_shared<kit::Text>(50, 600, 1180, "", 32);
  descText->setFormat(Paths::fontPath("vcr.ttf"), 32, kit::colors::WHITE, kit::TextAlign::Center,
                      kit::BorderStyle::Outline, kit::colors::BLACK);
  descText->scrollFactor.set(0, 0);
  descText->setBorderSize(2.4);
  add(descText);

  for (size_t i = 0; i < optionsArray.size(); ++i) {
    Option& row = *optionsArray[i];
    const int index = static_cast<int>(i);
    auto label = std::make_shared<Alphabet>(0, 70.0 * index, row.name, false);
    label->setX(label->x + kLabelX);
    label->xAdd = kLabelXAdd;
    // Rows with a value text sit 80 px further left than bool rows. The shift goes into both x and
    // xAdd, so xAdd ends at 120 instead of 200.
    if (row.get_type() != "bool") {
      label->setX(label->x - kValueShift);
      label->xAdd -= kValueShift;
    }
    addRow(row, index, label, 0, false, 1);
    // One preview serves the whole page: the first row that wants it makes it, and later rows find
    // it already there.
    if (row.showBoyfriend && !boyfriend) reloadBoyfriend();
    updateTextFrom(row);
  }

  changeSelection(0);
  reloadCheckboxes();
}

void BaseOptionsMenu::selected(Option& row) {
  descText->setText(row.description);
  descText->screenCenter(kit::Axes::Y);
  // The text is centred afresh for its new height before the shift, so the 270 px never add up
  // from one selection to the next.
  descText->y += 270;
  descBox->setPosition(descText->x - 10, descText->y - 10);
  // With the box starting 10 px up and left of the text, the extra size leaves 10 px on the right
  // and 15 px below: a text 1180 px wide gets a box of 1200.
  descBox->setGraphicSize(static_cast<int>(descText->width + 20), static_cast<int>(descText->height + 25));
  descBox->updateHitbox();
  if (boyfriend) boyfriend->visible = row.showBoyfriend;
}

bool BaseOptionsMenu::changesOnStep(Option& row) { return row.name != kChangeResolution; }

void BaseOptionsMenu::accepted(Option& row) {
  if (row.name == kChangeResolution) row.change();
}

void BaseOptionsMenu::update(double elapsed) {
  Controls& c = controls();
  if (c.UI_UP_P()) changeSelection(-1);
  if (c.UI_DOWN_P()) changeSelection(1);

  if (c.BACK()) {
    // The page stays whole until the frame is over: the rest of this frame still runs on it.
    close();
    options::playSound("cancelMenu", 1);
  }

  rowKeys(elapsed);

  if (boyfriend && boyfriend->animation.finished()) boyfriend->dance();
  if (nextAccept > 0) --nextAccept;
  MusicBeatSubstate::update(elapsed);

  // Emptied only after the base update, so a preview replaced earlier in this frame, for example
  // by a row's change, is still intact while the members update.
  for (auto& old : retired_) old->destroy();
  retired_.clear();
}

void BaseOptionsMenu::reloadBoyfriend() {
  bool wasVisible = false;
  if (boyfriend) {
    wasVisible = boyfriend->visible;
    boyfriend->kill();
    remove(boyfriend);
    // Destroyed once this frame is over: something may still be holding it now.
    retired_.push_back(boyfriend);
  }
  boyfriend = std::make_shared<Character>(840, 170, "bf", true);
  boyfriend->setGraphicSize(static_cast<int>(boyfriend->width * 0.75));
  boyfriend->updateHitbox();
  boyfriend->dance();
  insert(1, boyfriend);
  // A replacement keeps the visibility of the one before it. The first preview has none to copy
  // and starts hidden until selected() meets a row that wants it.
  boyfriend->visible = wasVisible;
}

void BaseOptionsMenu::destroy() {
  for (auto& old : retired_) old->destroy();
  retired_.clear();
  MusicBeatSubstate::destroy();
}

KIT_REFLECT_CLASS(BaseOptionsMenu, "options.BaseOptionsMenu") {
  using B = BaseOptionsMenu;
  cls.base<MusicBeatSubstate>();
  registerRowPage(cls);
  cls.readonly("boyfriend", [](B& b) { return Value::object(b.boyfriend); });
  cls.readonly("descBox", [](B& b) { return Value::object(b.descBox); });
  cls.readonly("descText", [](B& b) { return Value::object(b.descText); });
  cls.method("reloadBoyfriend", [](B& b) { b.reloadBoyfriend(); });
}

}  // namespace brisko
