/*
 * Draws a header box that opens into a scrolling list of entries and reports the one picked. Each
 * data item becomes a button in list, which sits in front of a panel; the header's button toggles
 * both, and a click on an entry goes through onClickItem to the selection, the closing of the
 * list, the callback and a raised event. The header's box sets the row height and width for
 * everything else, so it must exist before entries are built. While open, the widget holds the
 * input focus of a screen and must give it back on closing or destruction. Visibility needs care
 * throughout, since the group hands its own to every member while the panel and entries must stay
 * hidden when closed. The tables at the end offer the same operations to scripts.
 */
#include "editors/FlxUIDropDownMenuCustom.h"

#include <algorithm>
#include <cmath>

#include "kit/Bitmap.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"

namespace brisko {

namespace {

constexpr const char* kBox = "flixel/flixel-ui/img/box.png";
constexpr const char* kInvisible = "flixel/flixel-ui/img/invis.png";
constexpr const char* kHighlight = "flixel/flixel-ui/img/hilight.png";
constexpr const char* kMark = "flixel/flixel-ui/img/dropdown_mark.png";
constexpr const char* kThinButton = "flixel/flixel-ui/img/button_thin.png";
constexpr kit::NineSliceSprite::Slice kBoxSlice{1, 1, 14, 14};
constexpr kit::NineSliceSprite::Slice kItemSlice{1, 1, 3, 3};
constexpr kit::NineSliceSprite::Slice kThinSlice{6, 6, 11, 11};
// Entries scrolled past the top are moved to this y, far above the others, so they neither show
// nor meet the mouse.
constexpr double kParkedY = -99999;
constexpr kit::Color kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Header

FlxUIDropDownHeader::FlxUIDropDownHeader(int width, std::shared_ptr<kit::Sprite> bg, std::shared_ptr<kit::Text> txt,
                                         std::shared_ptr<kit::UISpriteButton> btn)
    : background(std::move(bg)), text(std::move(txt)), button(std::move(btn)) {
  // Parts passed in are used as they are; only the missing ones are built here, with a box 20
  // high.
  if (!background) background = std::make_shared<kit::NineSliceSprite>(0, 0, kBox, width, 20, kBoxSlice);
  if (!button) {
    auto mark = std::make_shared<kit::Sprite>(0, 0, kMark);
    button = std::make_shared<kit::UISpriteButton>(0, 0, mark);
    button->loadSkins(kit::ButtonSkin::stacked(kThinButton, kThinButton, kThinButton, kThinSlice), std::nullopt, 80,
                      20);
  }
  // A square at the right end of the box...
  button->resize(background->height, background->height);
  button->x = background->x + background->width - button->width;
  // ...whose hit area covers the whole header while its picture and arrow stay at the right end.
  button->width = width;
  // Sprites are drawn at their position minus their offset, so a more negative offset moves the
  // picture right while the hit area stays. For a 120 wide header and a 20 wide frame the offset
  // drops by 100, and the arrow button shows at 100 to 120.
  button->offset.x -= width - button->frameWidth;
  // This offset is the header group's own, not the button's, so the wide hit area starts at the
  // left edge of the header.
  button->x = offset.x;
  // The arrow is the button's label and is placed by its own offsets, one for each button state.
  // Subtracting the negative picture offset moves it right by the same distance, 100 in the
  // example.
  for (auto& o : button->labelOffsets) o.x -= button->offset.x;
  if (!text) text = std::make_shared<kit::Text>(0, 0, std::trunc(background->width), "");
  text->setPosition(2, 4);
  text->setColor(kBlack);
  add(background);
  add(button);
  add(text);
}

// Once background is null, the dropdown's step() and headerWidth() use their fallback numbers
// instead of reading a destroyed box.
void FlxUIDropDownHeader::destroy() {
  kit::UIGroup::destroy();
  background = nullptr;
  text = nullptr;
  button = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Dropdown

FlxUIDropDownMenuCustom::FlxUIDropDownMenuCustom(double x, double y, std::optional<DataList> dataList,
                                                 Callback selectCallback, std::shared_ptr<FlxUIDropDownHeader> hdr,
                                                 std::shared_ptr<kit::NineSliceSprite> panel,
                                                 std::optional<ButtonList> buttonList,
                                                 std::function<void()> uiControlCallback)
    : kit::UIGroup(x, y), header(std::move(hdr)), dropPanel(std::move(panel)), callback(std::move(selectCallback)) {
  (void)uiControlCallback;
  // The header comes first because the panel and the entries below take their sizes from its box.
  if (!header) header = std::make_shared<FlxUIDropDownHeader>(120);
  if (!dropPanel)
    dropPanel = std::make_shared<kit::NineSliceSprite>(0, 0, kBox, headerWidth(), step(), kBoxSlice);

  // A data list wins over a button list. With neither, the list starts empty and setData can fill
  // it later.
  if (dataList) {
    list.reserve(dataList->size());
    for (size_t i = 0; i < dataList->size(); ++i) {
      const auto& entry = (*dataList)[i];
      list.push_back(makeListButton(static_cast<int>(i), entry.label, entry.name));
    }
    // The first entry is selected without a callback or an event, since selectSomething raises
    // neither.
    if (!dataList->empty()) selectSomething(dataList->front().name, dataList->front().label);
  } else if (buttonList) {
    for (const auto& b : *buttonList) {
      if (!b) continue;
      // Buttons from the caller get a size, a position and an owner here, but their click handlers
      // are left as given.
      list.push_back(b);
      b->resize(headerWidth(), step());
      b->x = 1;
    }
  }

  updateButtonPositions();

  // The panel was made one row high; now that the list is filled it gets its full height, such as
  // 60 for three rows of 20.
  dropPanel->resize(headerWidth(), getPanelHeight());
  dropPanel->visible = false;
  add(dropPanel);

  for (const auto& b : list) {
    adopt(b);
    add(b);
    b->visible = false;
  }

  if (header->button) {
    // The handler holds only a weak reference to life_, so a header that outlives this widget
    // finds it expired and does nothing instead of using a dangling pointer.
    std::weak_ptr<int> life = life_;
    header->button->onUp.callback = [life, this] {
      if (life.lock()) onDropdown();
    };
    header->button->inputOwner = this;
  }
  add(header);
}

// Entries and the header are shared and may outlive the widget, so their pointers back to it are
// cleared here. After destroy() the list is already empty and the header has no button, which
// makes this a no-op.
FlxUIDropDownMenuCustom::~FlxUIDropDownMenuCustom() {
  for (const auto& b : list) forget(b);
  if (header && header->button && header->button->inputOwner == this) header->button->inputOwner = nullptr;
}

// Texts "a" and "b" give the ids "0" and "1" with indexAsId, otherwise the ids "a" and "b". Index
// ids stay distinct even when texts repeat.
FlxUIDropDownMenuCustom::DataList FlxUIDropDownMenuCustom::makeStrIdLabelArray(const std::vector<std::string>& texts,
                                                                               bool indexAsId) {
  DataList out;
  out.reserve(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) out.push_back({indexAsId ? std::to_string(i) : texts[i], texts[i]});
  return out;
}

// Row height, used for the entries, the panel and the scrolling alike. The fallback matches the
// default header and serves when the box is gone.
double FlxUIDropDownMenuCustom::step() const {
  return header && header->background ? header->background->height : 20;
}

double FlxUIDropDownMenuCustom::headerWidth() const {
  return header && header->background ? header->background->width : 120;
}

void FlxUIDropDownMenuCustom::adopt(const std::shared_ptr<kit::UIButton>& button) {
  if (button) button->inputOwner = this;
}

// Clears the owner only if it is still this widget, so a button since taken over by another owner
// keeps that one.
void FlxUIDropDownMenuCustom::forget(const std::shared_ptr<kit::UIButton>& button) {
  if (button && button->inputOwner == this) button->inputOwner = nullptr;
}

// Builds an entry but neither adds it to the list nor adopts it; the caller does both. The index
// is fixed into the click handler, so the entry must be stored at that position in list.
std::shared_ptr<kit::UIButton> FlxUIDropDownMenuCustom::makeListButton(int index, const std::string& label,
                                                                       const std::string& id) {
  auto t = std::make_shared<kit::UIButton>(0, 0, label, std::function<void()>{}, false);
  t->broadcastToFlxUI = false;  // a click on an entry raises the dropdown's event, not a button's
  std::weak_ptr<int> life = life_;
  t->onUp.callback = [life, this, index] {
    if (life.lock()) onClickItem(index);
  };
  t->name = id;
  const int w = static_cast<int>(headerWidth()), h = static_cast<int>(step());
  t->loadSkins(kit::ButtonSkin::stacked(kInvisible, kHighlight, kHighlight, kItemSlice), std::nullopt, w, h);
  // Cancels the one-pixel press-down of the label.
  t->labelOffsets[kit::TypedButton::PRESSED].y -= 1;
  t->up_color = kBlack;
  t->over_color = kWhite;
  t->down_color = kWhite;
  // The label spans the entry, so the text sits 2 pixels in from its left edge.
  t->autoResizeLabel = true;
  // With the defaults this is 118 by 19. Together with x = 1 it leaves one pixel of the panel free
  // on each side and one between rows.
  t->resize(headerWidth() - 2, step() - 1);
  if (t->label) t->label->setAlignment(kit::TextAlign::Left);
  t->autoCenterLabel();
  t->x = 1;
  // Comes after autoCenterLabel so that the shift is added to the offsets centring has set, and
  // applies to every button state alike.
  for (auto& o : t->labelOffsets) o.x += 2;
  return t;
}

double FlxUIDropDownMenuCustom::getPanelHeight() const { return static_cast<double>(list.size()) * step(); }

// True when the header row plus the full list would pass the bottom of the game area. At y = 600
// with 10 rows of 20, 600 + 200 + 20 = 820 exceeds a height of 720, so an automatic list opens
// upwards.
bool FlxUIDropDownMenuCustom::exceedsHeight() const { return y + getPanelHeight() + step() > kit::G::height; }

bool FlxUIDropDownMenuCustom::dropsUp() const {
  return dropDirection == FlxUIDropDownMenuDropDirection::Up ||
         (dropDirection == FlxUIDropDownMenuDropDirection::Automatic && exceedsHeight());
}

// Places the panel against the header and stacks the entries from the panel's top, starting with
// entry currentScroll. With the header at 100 and three rows of 20, the panel goes to 120 when
// dropping down and to 40 when dropping up. Scrolled by one, entry 0 is parked and entry 1 takes
// the top row. Must run again after a change to the list, the scroll or the direction.
void FlxUIDropDownMenuCustom::updateButtonPositions() {
  const double s = step();
  if (dropPanel) {
    dropPanel->y = header && header->background ? header->background->y : y;
    if (dropsUp())
      dropPanel->y -= getPanelHeight();
    else
      dropPanel->y += s;
  }
  const double top = dropPanel ? dropPanel->y : y + s;
  // Scripts can write currentScroll freely, so a negative value is taken as 0 before the cast to
  // an unsigned type.
  const size_t first = static_cast<size_t>(std::max(0, currentScroll));
  double offset = 0;
  for (size_t k = 0; k < list.size(); ++k) {
    if (!list[k]) continue;
    if (k < first) {
      list[k]->y = kParkedY;
    } else {
      list[k]->y = top + offset;
      offset += s;
    }
  }
}

// Shows the label even if no entry matches it. The id is looked up before the label, so of two
// entries with equal labels the one with the given id is selected: the label then already matches
// and setSelectedLabel returns at once.
void FlxUIDropDownMenuCustom::selectSomething(const std::string& id, const std::string& label) {
  if (header && header->text) header->text->setText(label);
  setSelectedId(id);
  setSelectedLabel(label);
}

// Selects the first entry with this id and takes over its label. An unknown id changes nothing,
// yet the argument is still returned, so the result does not tell whether an entry was found.
std::string FlxUIDropDownMenuCustom::setSelectedId(const std::string& id) {
  if (id == selectedId_) return id;
  for (const auto& b : list) {
    if (!b || b->name != id) continue;
    selectedId_ = id;
    selectedLabel_ = b->text();
    if (header && header->text) header->text->setText(selectedLabel_);
    break;
  }
  return id;
}

// The counterpart by label: the first entry with that text wins, and its id becomes the selected
// one. An unknown label leaves the selection and the header as they were.
std::string FlxUIDropDownMenuCustom::setSelectedLabel(const std::string& label) {
  if (label == selectedLabel_) return label;
  for (const auto& b : list) {
    if (!b || b->text() != label) continue;
    selectedId_ = b->name;
    selectedLabel_ = label;
    if (header && header->text) header->text->setText(label);
    break;
  }
  return label;
}

// Passed on to the header's button only; the entries are not affected.
void FlxUIDropDownMenuCustom::setSkipButtonUpdate(bool skip) {
  skipButtonUpdate_ = skip;
  if (header && header->button) header->button->skipButtonUpdate = skip;
}

// Reuses existing buttons by position, adds what is missing and drops the surplus from the end.
// Since positions never shift, the index in each click handler stays right. Going from five items
// to three renames entries 0 to 2 and destroys 4, then 3. The first item is selected afterwards,
// whatever was selected before, and the callback does not run.
void FlxUIDropDownMenuCustom::setData(const DataList& data) {
  const bool open = isOpen();
  for (size_t i = 0; i < data.size(); ++i) {
    if (i < list.size() && list[i]) {
      // Only the text and the id change; size, handler and visibility stay, so an open list stays
      // open.
      list[i]->setText(data[i].label);
      list[i]->name = data[i].name;
      continue;
    }
    auto b = makeListButton(static_cast<int>(i), data[i].label, data[i].name);
    if (i < list.size())
      list[i] = b;
    else
      list.push_back(b);
    adopt(b);
    add(b);
    // New entries follow the list: hidden while it is closed, shown while it is open.
    b->visible = open;
    b->active = open;
  }
  while (list.size() > data.size()) {
    auto b = list.back();
    // Taken out of list before it is destroyed, so no later pass over the list meets a dead
    // button.
    list.pop_back();
    if (!b) continue;
    b->visible = false;
    b->active = false;
    forget(b);
    remove(b, true);
    b->destroy();
  }
  if (!data.empty()) {
    selectSomething(data.front().name, data.front().label);
  } else {
    // Nothing to select: the header and the selection are empty.
    selectedId_.clear();
    selectedLabel_.clear();
    if (header && header->text) header->text->setText("");
  }
  // A shorter list must still show something from its start.
  const int last = std::max(0, static_cast<int>(list.size()) - 1);
  // If the list was scrolled to entry 7 and now has three, the scroll becomes 2 and the last entry
  // remains in view.
  if (currentScroll > last) currentScroll = last;
  refit();
}

void FlxUIDropDownMenuCustom::refit() {
  if (dropPanel) dropPanel->resize(headerWidth(), getPanelHeight());
  updateButtonPositions();
}

// Switches the entries between shown and hidden, and moves the input focus to match. Every opening
// and closing starts at the top of the list, because the scroll is reset both ways.
void FlxUIDropDownMenuCustom::showList(bool open) {
  for (const auto& b : list) {
    if (!b) continue;
    b->visible = open;
    // Hidden entries are also inactive, so update() passes them over.
    b->active = open;
  }
  if (dropPanel) dropPanel->visible = open;
  if (currentScroll != 0) {
    currentScroll = 0;
    updateButtonPositions();
  }
  // While open, the other widgets of the screens do not react.
  for (kit::State* s = kit::G::state(); s; s = s->subState.get()) {
    auto* screen = dynamic_cast<kit::UIScreen*>(s);
    if (!screen) continue;
    // The whole chain of substates is searched, because the screen that was given the focus need
    // not be the innermost one by the time the list closes. A focus held by another widget is left
    // alone.
    if (!open && screen->focusHolder() == this) screen->forceFocus(false, this);
  }
  if (open) {
    if (auto* screen = dynamic_cast<kit::UIScreen*>(kit::ui::leafScreen())) {
      screen->forceFocus(true, this);
    } else {
      // When the leaf is not a UI screen, the focus goes to the deepest UI screen in the chain; if
      // there is none, the list opens without it.
      kit::UIScreen* last = nullptr;
      for (kit::State* s = kit::G::state(); s; s = s->subState.get())
        if (auto* ui = dynamic_cast<kit::UIScreen*>(s)) last = ui;
      if (last) last->forceFocus(true, this);
    }
  }
}

void FlxUIDropDownMenuCustom::onDropdown() { showList(!isOpen()); }

// Finishes its own work before any outside code runs: the selection is set and the list closed,
// with its focus released, when the callback is called. An index outside the list or on an empty
// slot is ignored.
void FlxUIDropDownMenuCustom::onClickItem(int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)]) return;
  // The callback may destroy the widget or switch screens: it stays alive through the call.
  auto keep = weak_from_this().lock();
  // The entry is held and its id copied because the callback may replace the list, and the id is
  // still needed for the event.
  const auto item = list[static_cast<size_t>(index)];
  const std::string id = item->name;
  selectSomething(id, item->text());
  showList(false);
  if (callback) {
    // Called through a copy, since the handler may assign or clear callback while it is running.
    auto cb = callback;
    cb(id);
  }
  // Follows the callback, so listeners see whatever it has changed. The event carries the entry's
  // id, not its label.
  kit::ui::raise(*this, "click_dropdown", this, kit::Value(id));
}

// Changes the visibility of the whole widget without opening or closing the list. The panel's and
// the entries' own flags are saved, overwritten by sync() and put back; without that, showing a
// closed dropdown would reveal its entire list.
void FlxUIDropDownMenuCustom::setVisible(bool v) {
  const bool panelShown = dropPanel && dropPanel->visible;
  std::vector<char> shown(list.size());
  for (size_t k = 0; k < list.size(); ++k) shown[k] = list[k] && list[k]->visible;
  visible = v;
  shownVisible_ = v;
  sync();  // the group gives every member its visibility
  if (dropPanel) dropPanel->visible = panelShown;
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k]) list[k]->visible = shown[k] != 0;
}

// Code may write the visible field directly and so bypass setVisible. Comparing it with the last
// value applied catches this before a move, an update or a draw lets the group spread the flag to
// its members.
void FlxUIDropDownMenuCustom::followVisible() {
  if (visible != shownVisible_) setVisible(visible);
}

void FlxUIDropDownMenuCustom::setX(double v) {
  followVisible();
  kit::UIGroup::setX(v);
}

void FlxUIDropDownMenuCustom::setY(double v) {
  followVisible();
  kit::UIGroup::setY(v);
}

// Finds the entries that can be on screen, as a range whose end is excluded, so that a long list
// costs only its visible part. A closed list or a scroll past the end gives an empty range.
std::pair<size_t, size_t> FlxUIDropDownMenuCustom::shownRange() const {
  const size_t n = list.size();
  const size_t first = std::min(n, static_cast<size_t>(std::max(0, currentScroll)));
  if (!isOpen() || first >= n || !list[first]) return {first, first};
  const double s = step();
  const auto& cams = drawCameras();
  // Without a usable row height or a camera nothing can be worked out, so all entries from the
  // scroll position on count as shown.
  if (!(s > 0) || cams.empty()) return {first, n};
  const double y0 = list[first]->y, h = list[first]->height, sf = list[first]->scrollFactor.y;
  double lo = 0, hi = 0;
  bool any = false;
  for (const auto& cam : cams) {
    if (!cam) continue;
    const double top = cam->scroll.y * sf + cam->viewOffsetY(), bottom = top + cam->viewHeight();
    // Entry k sits at y0 + (k - first) * s and is h high.
    const double a = std::floor((top - h - y0) / s), b = std::ceil((bottom - y0) / s) + 1;
    // The range grows to cover every camera, so an entry visible on just one of them is kept.
    if (!any || a < lo) lo = a;
    if (!any || b > hi) hi = b;
    any = true;
  }
  if (!any) return {first, n};
  const double count = static_cast<double>(n - first);
  // Clamped while still a double, because converting a negative or too large value to size_t is
  // undefined.
  const double from = std::clamp(lo, 0.0, count), to = std::clamp(hi, 0.0, count);
  return {first + static_cast<size_t>(from), first + static_cast<size_t>(to)};
}

void FlxUIDropDownMenuCustom::update(double elapsed) {
  followVisible();
  if (!inSync()) sync();
  // The members handle the mouse: the panel, the entries that can be on screen, the header. An
  // entry's handler may replace the list, so each is looked up again.
  if (dropPanel && dropPanel->exists && dropPanel->active) dropPanel->update(elapsed);
  // The range is worked out once, so the loop also checks the current size in case a handler
  // shortens the list.
  const auto [first, last] = shownRange();
  for (size_t k = first; k < last && k < list.size(); ++k) {
    // A copy of the pointer keeps the button alive through its own update, even if its handler
    // removes it from the list.
    auto b = list[k];
    if (b && b->exists && b->active) b->update(elapsed);
  }
  if (header && header->exists && header->active) header->update(elapsed);

  // Tested after the members have run, since a click on an entry or the header may just have
  // closed the list.
  if (!isOpen() || !kit::ui::inputAllowed(this)) return;
  kit::Mouse& mouse = kit::G::mouse();
  kit::Keyboard& keys = kit::G::keys();
  if (list.size() > 1 && canScroll) {
    const int lastIndex = static_cast<int>(list.size()) - 1;
    if (mouse.wheel > 0 || keys.justPressed(kit::Key::UP)) {
      // Scrolling moves one row per frame at most, from 0 to the last index. With five entries the
      // furthest scroll is 4, where only the last entry is left on the panel.
      currentScroll = std::max(0, currentScroll - 1);
      updateButtonPositions();
    } else if (mouse.wheel < 0 || keys.justPressed(kit::Key::DOWN)) {
      currentScroll = std::min(lastIndex, currentScroll + 1);
      updateButtonPositions();
    }
  }
  // A press outside the widget closes the list and keeps the selection; no callback runs.
  if (mouse.justPressed() && !mouse.overlaps(*this, camera().get())) showList(false);
}

// Draws the panel first, then the entries over it and the header last. An empty list shows no
// panel, even when open.
void FlxUIDropDownMenuCustom::draw() {
  followVisible();
  if (!inSync()) sync();
  kit::DrawTargetScope scope(cameras);
  if (dropPanel && dropPanel->exists && dropPanel->visible && !list.empty()) dropPanel->draw();
  const auto [first, last] = shownRange();
  for (size_t k = first; k < last; ++k) {
    const auto& b = list[k];
    if (b && b->exists && b->visible) b->draw();
  }
  if (header && header->exists && header->visible) header->draw();
}

// Gives up the focus first, as a screen must not go on naming a destroyed widget as its holder.
// The entries are released while list still has them.
void FlxUIDropDownMenuCustom::destroy() {
  for (kit::State* s = kit::G::state(); s; s = s->subState.get()) {
    auto* screen = dynamic_cast<kit::UIScreen*>(s);
    if (screen && screen->focusHolder() == this) screen->forceFocus(false, this);
  }
  for (const auto& b : list) forget(b);
  kit::UIGroup::destroy();  // destroys the header, the panel and the entries
  dropPanel = nullptr;
  list.clear();
  callback = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Reflection

namespace {

// Each item is copied into an object of its own, so a script that edits the result does not change
// the source list.
kit::Value dataListValue(const FlxUIDropDownMenuCustom::DataList& data) {
  std::vector<kit::Value> items;
  items.reserve(data.size());
  for (const auto& e : data) items.push_back(kit::Value::object(std::make_shared<kit::StrNameLabel>(e)));
  return kit::Value::array(std::move(items));
}

// A data list from a script: StrNameLabel objects, or maps with "name" and "label"; anything else
// in it is skipped. Null gives none.
std::optional<FlxUIDropDownMenuCustom::DataList> dataListFrom(const kit::Value& v) {
  const auto* items = v.arrayItems();
  if (!items) return std::nullopt;
  FlxUIDropDownMenuCustom::DataList out;
  out.reserve(items->size());
  for (const auto& item : *items) {
    if (auto p = item.as<kit::StrNameLabel>()) {
      out.push_back(*p);
    } else if (item.isMap()) {
      out.push_back({item.get("name").asString(), item.get("label").asString()});
    }
  }
  return out;
}

// A script function as the select callback (called with the entry id).
FlxUIDropDownMenuCustom::Callback callbackFrom(const kit::Value& fn) {
  // Anything but a function gives an empty callback, so a script can assign null to remove the
  // current one.
  if (!fn.isFunction()) return {};
  return [fn](const std::string& id) { kit::Reflect::callFunction(fn, {kit::Value(id)}); };
}

}  // namespace

KIT_REFLECT_CLASS(FlxUIDropDownHeader, "editors.FlxUIDropDownHeader") {
  using H = FlxUIDropDownHeader;
  cls.base<kit::UIGroup>();
  cls.readonly("background", [](H& h) { return kit::Value::object(h.background); });
  cls.readonly("text", [](H& h) { return kit::Value::object(h.text); });
  cls.readonly("button", [](H& h) { return kit::Value::object(h.button); });
  // A width of zero or less falls back to the default 120.
  cls.constructor([](int width) { return std::make_shared<H>(width > 0 ? width : 120); });
}

KIT_REFLECT_CLASS(FlxUIDropDownMenuCustom, "editors.FlxUIDropDownMenuCustom") {
  using D = FlxUIDropDownMenuCustom;
  using Dir = FlxUIDropDownMenuDropDirection;
  cls.base<kit::UIGroup>();
  cls.property("skipButtonUpdate", [](D& d) { return d.skipButtonUpdate(); },
               [](D& d, bool v) { d.setSkipButtonUpdate(v); });
  // Assignments go through the setters, so the header's text and the matching label or id follow.
  cls.property("selectedId", [](D& d) { return d.selectedId(); },
               [](D& d, std::string v) { d.setSelectedId(v); });
  cls.property("selectedLabel", [](D& d) { return d.selectedLabel(); },
               [](D& d, std::string v) { d.setSelectedLabel(v); });
  cls.readonly("_selectedId", [](D& d) { return d.selectedId(); });
  cls.readonly("_selectedLabel", [](D& d) { return d.selectedLabel(); });
  // A plain field: writing it does not move the entries until updateButtonPositions runs.
  cls.field("currentScroll", &D::currentScroll);
  cls.field("canScroll", &D::canScroll);
  cls.readonly("header", [](D& d) { return kit::Value::object(d.header); });
  cls.readonly("list", [](D& d) {
    std::vector<kit::Value> items;
    items.reserve(d.list.size());
    for (const auto& b : d.list) items.push_back(kit::Value::object(b));
    return kit::Value::array(std::move(items));
  });
  cls.readonly("dropPanel", [](D& d) { return kit::Value::object(d.dropPanel); });
  cls.property("params", [](D& d) { return d.params; }, [](D& d, kit::Value v) { d.setParams(std::move(v)); });
  cls.property(
      "dropDirection", [](D& d) { return static_cast<int>(d.dropDirection); },
      [](D& d, int v) {
        // Numbers outside 0 to 2 are ignored. A new direction shows at the next layout, as nothing
        // is moved here.
        if (v >= 0 && v <= 2) d.dropDirection = static_cast<Dir>(v);
      });
  cls.property("visible", [](D& d) { return d.visible; }, [](D& d, bool v) { d.setVisible(v); });
  // Reading gives a function around a copy of the current callback, so a script can keep it and
  // call it from a replacement. Called without arguments, it passes an empty id.
  cls.property(
      "callback", [](D& d) { return d.callback ? kit::Value::function([cb = d.callback](std::vector<kit::Value>& a) {
                                   cb(a.empty() ? std::string() : a[0].asString());
                                   return kit::Value();
                                 })
                                               : kit::Value(); },
      [](D& d, kit::Value fn) { d.callback = callbackFrom(fn); });
  // A value that is not an array leaves the entries and the selection alone and only fits the
  // panel and rows again. An empty array does clear the list.
  cls.method("setData", [](D& d, kit::Value data) {
    if (auto list = dataListFrom(data))
      d.setData(*list);
    else
      d.refit();
  });
  cls.method("showList", [](D& d, bool open) { d.showList(open); });
  cls.method("onDropdown", [](D& d) { d.onDropdown(); });
  cls.method("onClickItem", [](D& d, int i) { d.onClickItem(i); });
  cls.method("selectSomething", [](D& d, std::string id, std::string label) { d.selectSomething(id, label); });
  cls.method("makeListButton", [](D& d, int i, std::string label, std::string id) {
    return kit::Value::object(d.makeListButton(i, label, id));
  });
  cls.method("updateButtonPositions", [](D& d) { d.updateButtonPositions(); });
  cls.method("getPanelHeight", [](D& d) { return d.getPanelHeight(); });
  cls.method("dropsUp", [](D& d) { return d.dropsUp(); });
  cls.method("exceedsHeight", [](D& d) { return d.exceedsHeight(); });
  cls.method("set_params", [](D& d, kit::Value v) { d.setParams(std::move(v)); });
  cls.method("set_skipButtonUpdate", [](D& d, bool v) { d.setSkipButtonUpdate(v); });
  cls.method("set_visible", [](D& d, bool v) { d.setVisible(v); });
  cls.staticMethod("makeStrIdLabelArray", [](std::vector<kit::Value>& args) {
    std::vector<std::string> texts;
    if (const auto* items = args.empty() ? nullptr : args[0].arrayItems()) {
      texts.reserve(items->size());
      // A null text becomes an empty one instead of being dropped, so the index ids still match
      // positions in the script's array.
      for (const auto& t : *items) texts.push_back(t.isNull() ? std::string() : t.asString());
    }
    const bool indexAsId = args.size() > 1 && args[1].asBool();
    return dataListValue(D::makeStrIdLabelArray(texts, indexAsId));
  });
  cls.constructor([](std::vector<kit::Value>& args) {
    // Arguments left out at the end read as null, which leads to the default header, the default
    // panel and no list.
    auto arg = [&](size_t i) -> const kit::Value& { return i < args.size() ? args[i] : kit::Value::nullValue(); };
    auto header = arg(4).as<FlxUIDropDownHeader>();
    auto panel = arg(5).as<kit::NineSliceSprite>();
    std::optional<D::ButtonList> buttons;
    if (const auto* items = arg(6).arrayItems()) {
      // Created only when an array was passed, so that no button list and an empty one stay
      // distinct. Elements that are not buttons are skipped.
      buttons.emplace();
      for (const auto& b : *items)
        if (auto p = b.as<kit::UIButton>()) buttons->push_back(p);
    }
    return std::make_shared<D>(arg(0).asNumber(), arg(1).asNumber(), dataListFrom(arg(2)), callbackFrom(arg(3)), header,
                               panel, buttons);
  });
}

KIT_REFLECT_CLASS(FlxUIDropDownMenuDropDirection, "editors.FlxUIDropDownMenuDropDirection") {
  cls.staticReadonly("Automatic", [] { return static_cast<int>(FlxUIDropDownMenuDropDirection::Automatic); });
  cls.staticReadonly("Down", [] { return static_cast<int>(FlxUIDropDownMenuDropDirection::Down); });
  cls.staticReadonly("Up", [] { return static_cast<int>(FlxUIDropDownMenuDropDirection::Up); });
}

}  // namespace brisko
