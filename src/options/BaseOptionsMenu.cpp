#include "options/BaseOptionsMenu.h"

#include <cmath>

#include "core/Paths.h"
#include "kit/Color.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "menus/Alphabet.h"
#include "objects/AttachedText.h"
#include "objects/Character.h"
#include "options/CheckboxThingie.h"
#include "options/OptionsCommon.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

using kit::Value;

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

  grpOptions = std::make_shared<kit::TypedGroup<Alphabet>>();
  add(grpOptions);
  grpTexts = std::make_shared<kit::TypedGroup<AttachedText>>();
  add(grpTexts);
  checkboxGroup = std::make_shared<kit::TypedGroup<CheckboxThingie>>();
  add(checkboxGroup);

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
    label->isMenuItem = true;
    label->setX(label->x + kLabelX);
    label->xAdd = kLabelXAdd;
    label->targetY = index;
    grpOptions->add(label);

    if (row.get_type() == "bool") {
      auto box = std::make_shared<CheckboxThingie>(label->x - 105, label->y, row.getValue() == Value(true));
      box->sprTracker = label;
      box->ID = index;
      checkboxGroup->add(box);
    } else {
      label->setX(label->x - kValueShift);
      label->xAdd -= kValueShift;
      auto value = std::make_shared<AttachedText>(OptionRow::valueText(row.getValue()), label->width + kValueShift);
      value->sprTracker = label;
      value->copyAlpha = true;
      value->ID = index;
      grpTexts->add(value);
      row.setChild(value);
    }
    if (row.showBoyfriend && !boyfriend) reloadBoyfriend();
    updateTextFrom(row);
  }

  changeSelection(0);
  reloadCheckboxes();
}

void BaseOptionsMenu::changeSelection(int change) {
  const int count = static_cast<int>(optionsArray.size());
  if (count == 0) return;
  curSelected += change;
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;
  Option& row = *optionsArray[static_cast<size_t>(curSelected)];

  descText->setText(row.description);
  descText->screenCenter(kit::Axes::Y);
  descText->y += 270;

  for (size_t i = 0; i < grpOptions->members.size(); ++i) {
    auto& label = grpOptions->members[i];
    if (!label) continue;
    label->targetY = static_cast<double>(i) - curSelected;
    label->setAlpha(label->targetY == 0 ? 1 : 0.6);
  }
  for (auto& text : grpTexts->members) {
    if (text) text->setAlpha(text->ID == curSelected ? 1 : 0.6);
  }

  descBox->setPosition(descText->x - 10, descText->y - 10);
  descBox->setGraphicSize(static_cast<int>(descText->width + 20), static_cast<int>(descText->height + 25));
  descBox->updateHitbox();

  if (boyfriend) boyfriend->visible = row.showBoyfriend;
  curOption = optionsArray[static_cast<size_t>(curSelected)];
  options::playSound("scrollMenu", 0.5);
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

  if (nextAccept <= 0 && curOption) {
    Option& row = *curOption;
    if (row.get_type() == "bool") {
      if (c.ACCEPT()) {
        options::playSound("scrollMenu", 0.5);
        row.setValue(Value(!(row.getValue() == Value(true))));
        row.change();
        reloadCheckboxes();
      }
    } else if (c.UI_LEFT() || c.UI_RIGHT()) {
      stepValue(elapsed);
    } else if (c.UI_LEFT_R() || c.UI_RIGHT_R()) {
      clearHold();
    } else if (c.ACCEPT() && row.name == "Change Resolution") {
      row.change();  // this row is applied only on accept
    }
    if (c.RESET()) resetAll();
  }

  if (boyfriend && boyfriend->animation.finished()) boyfriend->dance();
  if (nextAccept > 0) --nextAccept;
  MusicBeatSubstate::update(elapsed);

  for (auto& old : retired_) old->destroy();
  retired_.clear();
}

void BaseOptionsMenu::stepValue(double elapsed) {
  Controls& c = controls();
  Option& row = *curOption;
  const std::string type = row.get_type();
  const bool pressed = c.UI_LEFT_P() || c.UI_RIGHT_P();
  if (holdTime > 0.5 || pressed) {
    if (pressed) {
      if (type == "int" || type == "float" || type == "percent") {
        const double step = c.UI_LEFT() ? -row.changeValue : row.changeValue;
        holdValue = row.rounded(row.clamped(row.getValue().asNumber() + step));
        row.setValue(type == "int" ? Value(static_cast<long long>(holdValue)) : Value(holdValue));
      } else if (type == "string" && row.options && !row.options->empty()) {
        const int count = static_cast<int>(row.options->size());
        int next = row.curOption + (c.UI_LEFT_P() ? -1 : 1);
        if (next < 0) next = count - 1;
        if (next >= count) next = 0;
        row.curOption = next;
        row.setValue(Value((*row.options)[static_cast<size_t>(next)]));
      }
      updateTextFrom(row);
      if (row.name != "Change Resolution") row.change();
      options::playSound("scrollMenu", 0.5);
    } else if (type != "string") {
      holdValue = row.clamped(holdValue + row.scrollSpeed * elapsed * (c.UI_LEFT() ? -1 : 1));
      const double stored = row.rounded(holdValue);
      row.setValue(type == "int" ? Value(static_cast<long long>(stored)) : Value(stored));
      updateTextFrom(row);
      row.change();
    }
  }
  if (type != "string") holdTime += elapsed;
}

void BaseOptionsMenu::resetAll() {
  for (auto& option : optionsArray) {
    Option& row = *option;
    row.setValue(row.defaultValue);
    if (row.get_type() != "bool") {
      if (row.get_type() == "string") {
        row.curOption = -1;
        const Value v = row.getValue();
        if (row.options && v.isString())
          for (size_t i = 0; i < row.options->size(); ++i)
            if ((*row.options)[i] == v.stringView()) {
              row.curOption = static_cast<int>(i);
              break;
            }
      }
      updateTextFrom(row);
    }
    row.change();
  }
  options::playSound("cancelMenu", 1);
  reloadCheckboxes();
}

void BaseOptionsMenu::clearHold() {
  if (holdTime > 0.5) options::playSound("scrollMenu", 0.5);
  holdTime = 0;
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
  boyfriend->visible = wasVisible;
}

void BaseOptionsMenu::reloadCheckboxes() {
  for (auto& box : checkboxGroup->members) {
    if (!box || box->ID < 0 || static_cast<size_t>(box->ID) >= optionsArray.size()) continue;
    box->set_daValue(optionsArray[static_cast<size_t>(box->ID)]->getValue() == Value(true));
  }
}

void BaseOptionsMenu::updateTextFrom(OptionRow& option) { option.setText(option.displayText()); }

void BaseOptionsMenu::destroy() {
  for (auto& old : retired_) old->destroy();
  retired_.clear();
  MusicBeatSubstate::destroy();
}

KIT_REFLECT_CLASS(BaseOptionsMenu, "options.BaseOptionsMenu") {
  using B = BaseOptionsMenu;
  cls.base<MusicBeatSubstate>();
  cls.readonly("curOption", [](B& b) { return Value::object(b.curOption); });
  cls.field("curSelected", &B::curSelected);
  cls.readonly("grpOptions", [](B& b) { return Value::object(b.grpOptions); });
  cls.readonly("checkboxGroup", [](B& b) { return Value::object(b.checkboxGroup); });
  cls.readonly("grpTexts", [](B& b) { return Value::object(b.grpTexts); });
  cls.readonly("boyfriend", [](B& b) { return Value::object(b.boyfriend); });
  cls.readonly("descBox", [](B& b) { return Value::object(b.descBox); });
  cls.readonly("descText", [](B& b) { return Value::object(b.descText); });
  cls.field("nextAccept", &B::nextAccept);
  cls.field("holdTime", &B::holdTime);
  cls.field("holdValue", &B::holdValue);
  cls.method("changeSelection", [](B& b, int change) { b.changeSelection(change); });
  cls.method("clearHold", [](B& b) { b.clearHold(); });
  cls.method("reloadBoyfriend", [](B& b) { b.reloadBoyfriend(); });
  cls.method("reloadCheckboxes", [](B& b) { b.reloadCheckboxes(); });
}

}  // namespace brisko
