// The editors' widgets together on one screen, drawn headless and kept as kit-widgets.png in the
// build folder: a 300 x 400 tab menu of three tabs whose shown page holds a focused input text, a
// numeric stepper, check boxes (one checked), a plain button, a red UI button with a white label and a bar. The
// picture is checked as a player sees it: the caret at its character, the mark only in the checked
// box, the selected tab apart from the others, the red button red, the bar filled to its value, the
// stepper's value in its field beside its two marked buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/Bar.h"
#include "kit/Button.h"
#include "kit/G.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/InputText.h"
#include "kit/ui/NumericStepper.h"
#include "kit/ui/TabMenu.h"
#include "kit/ui/UIButton.h"
#include "support/TestGame.h"
#include "support/WidgetScript.h"

using testing_support::Capture;
using testing_support::TestGame;

namespace {

struct WidgetScreen : testing_support::RecordingUIState {
  std::shared_ptr<kit::TabMenu> menu;
  std::shared_ptr<kit::InputText> input;
  std::shared_ptr<kit::NumericStepper> stepper;
  std::shared_ptr<kit::CheckBox> checkedBox, uncheckedBox;
  std::shared_ptr<kit::Button> plain;
  std::shared_ptr<kit::UIButton> red;
  std::shared_ptr<kit::Bar> bar;

  void create() override {
    auto backdrop = std::make_shared<kit::Sprite>();
    backdrop->makeGraphic(400, 480, 0xFF2B2D42);
    add(backdrop);
    menu = std::make_shared<kit::TabMenu>(
        nullptr, std::vector<kit::TabMenu::Tab>{{"Song", "Song"}, {"Note", "Note"}, {"Events", "Events"}},
        std::nullopt, true);
    menu->resize(300, 400);
    menu->setPosition(50, 40);
    menu->scrollFactor.set(0, 0);
    for (const char* name : {"Song", "Note", "Events"}) {
      auto page = std::make_shared<kit::UIGroup>();
      page->name = name;
      if (std::string(name) == "Note") {
        input = std::make_shared<kit::InputText>(10, 10, 150, "Dev");
        page->add(input);
        stepper = std::make_shared<kit::NumericStepper>(10, 40, 1, 120, 0, 999, 3);
        page->add(stepper);
        checkedBox = std::make_shared<kit::CheckBox>(10, 70, nullptr, nullptr, "Checked", 100);
        checkedBox->checked = true;
        uncheckedBox = std::make_shared<kit::CheckBox>(10, 95, nullptr, nullptr, "Not checked", 100);
        plain = std::make_shared<kit::Button>(10, 130, "Plain");
        red = std::make_shared<kit::UIButton>(110, 130, "Red button", nullptr, true, false, 0xFFE03131);
        red->label->setColor(kit::colors::WHITE);
        red->up_color = red->over_color = red->down_color = kit::colors::WHITE;
        bar = std::make_shared<kit::Bar>(10, 170, kit::BarFillDirection::LEFT_TO_RIGHT, 200, 12, nullptr, "", 0, 500);
        bar->createFilledBar(kit::colors::BLACK, kit::colors::WHITE);
        bar->setValue(185);
        for (const kit::SpritePtr& s :
             std::initializer_list<kit::SpritePtr>{checkedBox, uncheckedBox, plain, red, bar})
          page->add(s);
      }
      menu->addGroup(page);
    }
    menu->showTabId("Note");
    add(menu);
    input->setHasFocus(true);
    input->setCaretIndex(1);  // between "D" and "e"
  }
};

bool isMark(uint32_t c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return g > 80 && g > r + 40 && g > b + 40;
}

int marksIn(const Capture& cap, const kit::Sprite& box) {
  int n = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) n += isMark(cap.at(x, y));
  return n;
}

}  // namespace

TEST(WidgetScreen, EveryWidgetIsDrawnWhereItWasPlaced) {
  TestGame game([] { return std::make_shared<WidgetScreen>(); }, true, 400, 480);
  game.step(1.0 / 60, 3);
  auto* screen = dynamic_cast<WidgetScreen*>(game.game->state());
  ASSERT_NE(screen, nullptr);
  for (int i = 0; i < 60 && !screen->input->caretShown(); ++i) game.step();
  ASSERT_TRUE(screen->input->caretShown());
  Capture cap = game.draw();
  ASSERT_EQ(cap.width, 400);
  game.game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/kit-widgets.png");

  // The caret: a dark column of the text's size + 2 right after the "D".
  {
    const auto& in = *screen->input;
    const int cx = static_cast<int>(in.x + 2 + in.textField()->characterX(1));
    const int top = static_cast<int>(in.y + 1);
    auto dark = [&](int x, int y) { return (cap.at(x, y) & 0xFFFFFF) == 0; };
    int run = 0;
    for (int y = top; y < top + in.size() + 2; ++y) run += dark(cx, y);
    EXPECT_EQ(run, in.size() + 2) << "caret column at x " << cx;
    EXPECT_FALSE(dark(cx, top + in.size() + 3)) << "and no longer";
  }

  EXPECT_GT(marksIn(cap, *screen->checkedBox->box), 10) << "the checked box shows its mark";
  EXPECT_EQ(marksIn(cap, *screen->uncheckedBox->box), 0) << "the unchecked box shows none";

  // The selected tab ("Note") stands apart from the two others, which look alike.
  auto middle = [&](const char* name) {
    auto tab = screen->menu->getTab(name);
    return cap.at(static_cast<int>(tab->x + 3), static_cast<int>(tab->y + tab->height / 2));
  };
  EXPECT_NE(middle("Note"), middle("Song"));
  EXPECT_EQ(middle("Events"), middle("Song"));

  const uint32_t redFace = cap.at(static_cast<int>(screen->red->x + 4), static_cast<int>(screen->red->y + 10));
  const int r = (redFace >> 16) & 0xFF, g = (redFace >> 8) & 0xFF, b = redFace & 0xFF;
  EXPECT_GT(r, g + 60) << std::hex << redFace;
  EXPECT_GT(r, b + 60) << std::hex << redFace;

  // The bar is filled to 37 % of its width: white left of it, black right.
  const int barY = static_cast<int>(screen->bar->y + 6);
  EXPECT_EQ(cap.at(static_cast<int>(screen->bar->x + 60), barY) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(cap.at(static_cast<int>(screen->bar->x + 100), barY) & 0xFFFFFF, 0u);

  // The stepper: "120" in its white field, the plus' cross and the minus' bar dark at their centres,
  // and only the plus inked above its centre.
  const auto& st = *screen->stepper;
  EXPECT_EQ(st.text_field->text(), "120");
  EXPECT_EQ(cap.at(static_cast<int>(st.text_field->x + st.text_field->width - 2), static_cast<int>(st.text_field->y + 3)) &
                0xFFFFFF,
            0xFFFFFFu);
  auto inkAt = [&](const kit::Sprite& b, int dy) {
    const uint32_t c = cap.at(static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2) + dy);
    return ((c >> 16) & 0xFF) < 0x80;
  };
  EXPECT_TRUE(inkAt(*st.button_plus, 0));
  EXPECT_TRUE(inkAt(*st.button_minus, 0));
  EXPECT_TRUE(inkAt(*st.button_plus, -3));
  EXPECT_FALSE(inkAt(*st.button_minus, -3));
}
