#pragma once
// The editors' buttons (the UI kit's typed button, button and sprite button), on the same core as
// the plain button (kit/Button.h) but drawn from nine-slice skins.
//
// - The label sits at the button's position + the centring offset + the status offset, rounded to
//   whole pixels while `round_labels`. The centring offset ((width − label width) / 2,
//   (height − label height) / 2) is worked out again on every resize. Status offsets are (0, 0),
//   (0, 0), (0, 1) and every label alpha 1.
// - A toggle button (`has_toggle`) shows frames 3–5 while `toggled`; a click flips `toggled` before
//   the callback runs.
// - After each of the core's handlers (click, down, over, out) the button raises "click_button",
//   "down_button", "over_button" or "out_button" with its params. A callback may switch screens or
//   destroy the button: the event still goes out (with what the button held before the callback),
//   and nothing else of the button is touched.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/Button.h"
#include "kit/ui/NineSliceSprite.h"
#include "kit/ui/UIEvents.h"

namespace kit {

// A button's nine-slice skin: a picture of its three states stacked top to bottom (normal,
// highlight, pressed), each sliced by `slice`.
struct ButtonSkin {
  GraphicPtr source;
  NineSliceSprite::Slice slice{};
  bool tile = false;

  // The skin at a path of the kit's pictures (a flat stand-in when it cannot be read).
  static ButtonSkin file(const std::string& path, NineSliceSprite::Slice slice = {});
  // A skin from one picture per state (normal, highlight, pressed) at paths of the kit's pictures,
  // each stretched to the largest of them and stacked into the one picture of three states.
  static ButtonSkin stacked(const std::string& normal, const std::string& highlight, const std::string& pressed,
                            NineSliceSprite::Slice slice = {});
  // The UI buttons' default skins.
  static ButtonSkin standard();
  static ButtonSkin standardToggled();
};

class UITypedButton : public TypedButton, public UIWidget {
 public:
  static constexpr const char* CLICK_EVENT = "click_button";
  static constexpr const char* DOWN_EVENT = "down_button";
  static constexpr const char* OVER_EVENT = "over_button";
  static constexpr const char* OUT_EVENT = "out_button";
  // Sizes a resize gives for a side of 0 or less.
  static constexpr double kDefaultWidth = 80, kDefaultHeight = 20;

  // What screens compare in getEvent (a tab's name in a tab menu).
  std::string name;
  bool round_labels = true;
  // With it, a resize also gives the label the button's size.
  bool autoResizeLabel = false;
  bool has_toggle = false;
  bool toggled = false;
  // Stops the mouse logic (the button keeps its status).
  bool skipButtonUpdate = false;
  // The label's colour per status, and while toggled (unset: left as it is).
  std::optional<Color> up_color, over_color, down_color;
  std::optional<Color> up_toggle_color, over_toggle_color, down_toggle_color;
  // The label's visibility per status, and while toggled.
  bool up_visible = true, over_visible = true, down_visible = true;
  bool up_toggle_visible = true, over_toggle_visible = true, down_toggle_visible = true;

  void setAllLabelOffsets(double x, double y);
  // Redraws the picture at w × h (w ≤ 0: 80, h ≤ 0: 20) and centres the label again.
  void resize(double w, double h);
  // Works out the centring offset from the button's and the label's sizes.
  void autoCenterLabel();
  Point labelCentering() const { return center_; }
  // Runs the handler of "out_button", "over_button", "down_button" or "click_button" as if it had
  // happened (raising the event too); other names do nothing.
  void forceStateHandler(const std::string& event);
  // Draws the button w × h from `normal` (frames 0–2) and, when given, `toggledSkin` (frames 3–5,
  // and the button becomes a toggle). A skin without a picture gives a clear button.
  void loadSkins(ButtonSkin normal, std::optional<ButtonSkin> toggledSkin, double w, double h);
  // A clear picture of w × h (the hit area of a check box).
  void loadBlank(double w, double h);
  // Shows the status's frame and places the label now (after code changed `toggled` or a colour).
  void refresh() {
    showStatus();
    placeLabel();
  }


 protected:
  UITypedButton(double x, double y);

  bool takesInput() const override;
  void onDownHandler() override;
  void onOverHandler() override;
  void onOutHandler() override;
  void onUpHandler() override;
  void placeLabel() override;
  const char* animationName() const override;
  // With autoResizeLabel, what a resize does to the label.
  virtual void resizeLabel(double w, double h) {
    (void)w;
    (void)h;
  }

 private:
  void redraw(double w, double h);
  // Raises `name` with what the button held before its handler ran.
  void raiseAfter(const std::function<void()>& handler, const char* name);

  std::optional<ButtonSkin> skin_, toggledSkin_;
  Point center_;
};

class UIButton : public UITypedButton {
 public:
  explicit UIButton(double x = 0, double y = 0, const std::string& label = "", std::function<void()> onClick = {},
                    bool loadDefaultGraphics = true, bool loadBlank = false, Color color = colors::WHITE);

  std::shared_ptr<Text> label;

  Sprite* labelSprite() const override { return label.get(); }
  std::string text() const { return label ? label->text() : std::string(); }
  void setText(const std::string& text);

 protected:
  void resizeLabel(double w, double h) override;
};

class UISpriteButton : public UITypedButton {
 public:
  // `asset` is the label sprite, centred on the button.
  explicit UISpriteButton(double x = 0, double y = 0, SpritePtr asset = nullptr, std::function<void()> onClick = {});

  SpritePtr label;

  Sprite* labelSprite() const override { return label.get(); }
};

}  // namespace kit
