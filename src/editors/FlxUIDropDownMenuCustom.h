#pragma once
// The editors' dropdown: a header that shows the chosen entry and, once opened, the list of entries
// under it (or above it) on a panel, one button per entry. The open list scrolls by one entry per
// frame with the mouse wheel and Up/Down, a left press anywhere outside the widget closes it, and
// while it is open the dropdown holds the screen's input focus so the widgets under it stay still.
//
// Positions are the kit group's: members sit in world coordinates, moved with the group. Entries
// above the first one shown are parked at y = -99999; the panel always spans the whole list.
//
// Only the entries that can be on screen are updated and drawn each frame, and the members are
// walked only when the group itself moved or changed, so an open list of a thousand entries costs
// about what one of ten does. (The group's own width and height are measured only then too.)
//
// An empty data list gives an empty dropdown: no entries, an empty header, empty selectedId and
// selectedLabel.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Group.h"
#include "kit/Text.h"
#include "kit/ui/NineSliceSprite.h"
#include "kit/ui/StrNameLabel.h"
#include "kit/ui/UIButton.h"
#include "kit/ui/UIEvents.h"
#include "kit/ui/UIGroup.h"

namespace brisko {

// Where the list opens: Automatic opens upward only when a downward list would leave the screen.
enum class FlxUIDropDownMenuDropDirection { Automatic = 0, Down = 1, Up = 2 };

// The always-visible part: a box, the chosen entry's text and the arrow button. The button's hit
// area covers the whole header.
class FlxUIDropDownHeader : public kit::UIGroup {
 public:
  explicit FlxUIDropDownHeader(int width = 120, std::shared_ptr<kit::Sprite> background = nullptr,
                               std::shared_ptr<kit::Text> text = nullptr,
                               std::shared_ptr<kit::UISpriteButton> button = nullptr);

  std::shared_ptr<kit::Sprite> background;
  std::shared_ptr<kit::Text> text;
  std::shared_ptr<kit::UISpriteButton> button;

  void destroy() override;
};

class FlxUIDropDownMenuCustom : public kit::UIGroup {
 public:
  using Callback = std::function<void(const std::string& id)>;
  using DataList = std::vector<kit::StrNameLabel>;
  using ButtonList = std::vector<std::shared_ptr<kit::UIButton>>;

  // Entries from `dataList`; without one, the ready buttons of `buttonList`. `uiControlCallback`
  // is accepted and not used.
  explicit FlxUIDropDownMenuCustom(double x = 0, double y = 0, std::optional<DataList> dataList = std::nullopt,
                                   Callback callback = {}, std::shared_ptr<FlxUIDropDownHeader> header = nullptr,
                                   std::shared_ptr<kit::NineSliceSprite> dropPanel = nullptr,
                                   std::optional<ButtonList> buttonList = std::nullopt,
                                   std::function<void()> uiControlCallback = {});
  ~FlxUIDropDownMenuCustom() override;

  // Records of `texts`, each labelled with its text; the id is the index as decimal text with
  // `indexAsId`, else the text.
  static DataList makeStrIdLabelArray(const std::vector<std::string>& texts, bool indexAsId = false);

  int currentScroll = 0;
  bool canScroll = true;
  std::shared_ptr<FlxUIDropDownHeader> header;
  // One button per entry, in data order: its `name` is the entry's id, its label the entry's label.
  ButtonList list;
  std::shared_ptr<kit::NineSliceSprite> dropPanel;
  FlxUIDropDownMenuDropDirection dropDirection = FlxUIDropDownMenuDropDirection::Down;
  // Called with the entry's id after a click on an entry.
  Callback callback;

  const std::string& selectedId() const { return selectedId_; }
  const std::string& selectedLabel() const { return selectedLabel_; }
  // Select the first entry with that id (label); an unknown one changes nothing. No callback, no
  // event. Both return the value given.
  std::string setSelectedId(const std::string& id);
  std::string setSelectedLabel(const std::string& label);

  bool skipButtonUpdate() const { return skipButtonUpdate_; }
  // Also stops the header button's own mouse handling.
  void setSkipButtonUpdate(bool skip);
  void setParams(kit::Value p) { params = std::move(p); }

  // Replaces the entries (buttons are reused in order, the surplus destroyed from the end, new
  // ones added hidden), selects the first, resizes the panel and lays the list out again. The
  // scroll and the open or closed state stay.
  void setData(const DataList& data);
  // Only the resizing and the layout (what setData does without a list).
  void refit();

  // Opens (true) or closes the list; every opening starts at the first entry.
  void showList(bool open);
  bool isOpen() const { return dropPanel && dropPanel->visible; }
  void onDropdown();
  void onClickItem(int index);
  void selectSomething(const std::string& id, const std::string& label);
  std::shared_ptr<kit::UIButton> makeListButton(int index, const std::string& label, const std::string& id);
  void updateButtonPositions();
  double getPanelHeight() const;
  bool dropsUp() const;
  bool exceedsHeight() const;

  // Showing or hiding the widget changes only the header: the list keeps its open or closed state.
  void setVisible(bool v);

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;
  void setX(double v) override;
  void setY(double v) override;

 private:
  double step() const;
  double headerWidth() const;
  // The entries that can be on screen: [first, last).
  std::pair<size_t, size_t> shownRange() const;
  // Applies a `visible` written straight to the field (by a parent group) the way setVisible does.
  void followVisible();
  void adopt(const std::shared_ptr<kit::UIButton>& button);
  void forget(const std::shared_ptr<kit::UIButton>& button);

  std::string selectedId_, selectedLabel_;
  bool skipButtonUpdate_ = false;
  bool shownVisible_ = true;
  // Ends with the widget: the buttons' handlers test it before they reach the widget.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
