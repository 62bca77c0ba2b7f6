#pragma once
// A check box with a label (the UI kit's check box): a group of the box, the mark and a clear
// button over the box, a 2-pixel gap and the label.
//
// - `checked` only shows or hides the mark: setting it from code raises nothing and calls nothing.
// - A click on the box or its label (while the check box is visible) flips `checked`, then calls
//   `callback`, then raises "click_check_box" with the new state; after that the inner button
//   raises its own "click_button" (sender: the inner button).
// - The callback may remove or destroy the check box, or leave the screen: it stays alive through
//   the call and nothing of it is touched after.
#include <functional>
#include <memory>
#include <string>

#include "kit/Text.h"
#include "kit/ui/UIButton.h"
#include "kit/ui/UIGroup.h"

namespace kit {

class CheckBox : public UIGroup {
 public:
  static constexpr const char* CLICK_EVENT = "click_check_box";
  static constexpr double box_space = 2;

  // Null box or mark: the kit's 16 × 16 pictures.
  explicit CheckBox(double x = 0, double y = 0, SpritePtr box = nullptr, SpritePtr mark = nullptr,
                    const std::string& label = "", double labelWidth = 100, std::function<void()> callback = {});

  bool checked = false;
  std::function<void()> callback;
  // The label takes clicks too.
  bool textIsClickable = true;
  // Where the label sits beyond the gap, and how far below the box's centre line.
  double textX = 0, textY = 0;

  SpritePtr box, mark;
  std::shared_ptr<UIButton> button;

  const std::shared_ptr<Text>& getLabel() const { return button->label; }
  std::string text() const { return button->text(); }
  // Changes the label; the clickable width follows it at the next update.
  void setText(const std::string& text);
  // Appends {name: "checked", value: false} to `list` and hands it with every event (the value
  // stays false: screens read `checked`).
  void setParams(const Value& list);

  void update(double elapsed) override;
  void draw() override;

 private:
  void click();
  // The button's size and the label's place for the box, gap and label.
  void fit(double labelWidth);

  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // the button's callback checks it
  bool refit_ = false;
  double labelWidth_;
};

}  // namespace kit
