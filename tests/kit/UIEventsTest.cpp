// Widget events: delivered at once to the leaf screen when it is a UI screen, dropped under a plain
// overlay, silenced by broadcastToFlxUI (never the widget's own work), and a screen's forceFocus
// holding every other widget off input until released.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/Sprite.h"
#include "kit/ui/UIEvents.h"
#include "support/TestGame.h"

using testing_support::TestGame;

namespace {

// One delivered event, tagged with the screen that heard it. The sender is a bare address for
// comparison and doesn't keep the widget alive.
struct Heard {
  std::string who, name;
  kit::Basic* sender;
  kit::Value data, params;
};

// One list for both screen types, kept for the life of the program. Entries survive from test to
// test, so a test that counts them must clear it first.
std::vector<Heard>& heard() {
  static std::vector<Heard> h;
  return h;
}

struct Editor : kit::UIState {
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                const kit::Value& params) override {
    heard().push_back({"editor", name, sender, data, params});
  }
};
struct Prompt : kit::UISubState {
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                const kit::Value& params) override {
    heard().push_back({"prompt", name, sender, data, params});
  }
};

}  // namespace

TEST(UIEvents, TheLeafUIScreenHearsAtOnceAPlainOverlayDropsThem) {
  heard().clear();
  TestGame tg([] { return std::make_shared<Editor>(); }, false);
  kit::Sprite widget;
  kit::UIWidget shared;
  shared.params = kit::Value::array({kit::Value("row"), kit::Value(3)});

  // Goes through the widget's shared settings, which supply the params and can silence it. The
  // result tells whether a screen heard the event.
  EXPECT_TRUE(kit::ui::raise(shared, "click_check_box", &widget, kit::Value(true)));
  ASSERT_EQ(heard().size(), 1u) << "delivered inside the call";
  EXPECT_EQ(heard()[0].who, "editor");
  EXPECT_EQ(heard()[0].name, "click_check_box");
  EXPECT_EQ(heard()[0].sender, &widget);
  EXPECT_TRUE(heard()[0].data.asBool());
  EXPECT_EQ(heard()[0].params.size(), 2u);

  shared.broadcastToFlxUI = false;
  EXPECT_FALSE(kit::ui::raise(shared, "click_button", &widget));
  EXPECT_EQ(heard().size(), 1u) << "silenced";
  shared.broadcastToFlxUI = true;

  struct Case {
    const char* what;
    std::shared_ptr<kit::SubState> overlay;
    const char* hearer;  // nullptr: dropped
  };
  auto prompt = std::make_shared<Prompt>();
  auto fade = std::make_shared<kit::SubState>();
  // A null hearer turns the checks round: the call must return false and the list stay empty, with
  // no fallback to the editor beneath.
  const Case cases[] = {{"a UI overlay is the leaf", prompt, "prompt"},
                        {"a plain overlay drops them", fade, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heard().clear();
    tg.game->state()->openSubState(c.overlay);
    // The overlay is looked for after a frame; the check below stops the test if it isn't the
    // leaf, since the event would then prove nothing.
    tg.step();
    ASSERT_EQ(kit::ui::leafScreen(), c.overlay.get());
    // Sent without any widget settings, so the kind of leaf screen alone decides the outcome.
    EXPECT_EQ(kit::ui::event("change_input_text", &widget, kit::Value("abc")), c.hearer != nullptr);
    ASSERT_EQ(heard().size(), c.hearer ? 1u : 0u);
    if (c.hearer) EXPECT_EQ(heard()[0].who, c.hearer);
    // Closed and stepped before the next case, so each overlay opens straight on the editor.
    tg.game->state()->closeSubState();
    tg.step();
  }
  heard().clear();
  EXPECT_TRUE(kit::ui::event("enter_input_text", &widget, kit::Value("abc")));
  EXPECT_EQ(heard().size(), 1u) << "back to the screen once the overlay closed";
}

TEST(UIEvents, ForceFocusHoldsOtherWidgetsOffUntilReleased) {
  TestGame tg([] { return std::make_shared<Editor>(); }, false);
  auto* editor = dynamic_cast<Editor*>(tg.game->state());
  ASSERT_NE(editor, nullptr);
  // Neither sprite is on a screen; permission is asked by address alone.
  kit::Sprite dropdown, stepper;
  EXPECT_TRUE(kit::ui::inputAllowed(&stepper));
  editor->forceFocus(true, &dropdown);
  EXPECT_TRUE(kit::ui::inputAllowed(&dropdown));
  EXPECT_FALSE(kit::ui::inputAllowed(&stepper));
  // Also from under an overlay the screen opened.
  tg.game->state()->openSubState(std::make_shared<kit::SubState>());
  tg.step();
  // The leaf is now a plain overlay with no focus of its own, yet the editor's hold below still
  // counts.
  EXPECT_FALSE(kit::ui::inputAllowed(&stepper));
  // The release names the same widget that took the focus and works at once, with the overlay
  // still open.
  editor->forceFocus(false, &dropdown);
  EXPECT_TRUE(kit::ui::inputAllowed(&stepper));
}
