#pragma once
// A settings page over the options hub: a label per row, a check box for yes/no rows or a value
// text for the others, the selected row's description in a dark box, the page title, and for rows
// that want it a dancing preview of the player character. The page handles every key: up/down
// move, accept toggles, left/right step (and repeat once held for half a second), reset restores
// every row, back closes. The page itself never saves; the hub saves when it closes.
//
// A page subclass sets `title` and `rpcTitle`, adds its rows with addOption and then calls build().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Group.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "options/Option.h"
#include "options/RowPage.h"

namespace brisko {

class Character;

class BaseOptionsMenu : public RowPage<Option> {
 public:
  BaseOptionsMenu();
  ~BaseOptionsMenu() override;

  std::shared_ptr<Character> boyfriend;                             // made for the first row that wants it
  std::shared_ptr<kit::Sprite> descBox;
  std::shared_ptr<kit::Text> descText;
  std::shared_ptr<Alphabet> titleText;  // the page title drawn at the top
  std::optional<std::string> title;     // "Options" when the page names none
  std::optional<std::string> rpcTitle;  // "Options Menu" when the page names none

  void addOption(std::shared_ptr<Option> option);
  // Replaces the preview character with a new one at member position 1.
  void reloadBoyfriend();

  void update(double elapsed) override;
  void destroy() override;

  // The position a row's label settles at: bool rows at x 290, others at 210, 156 px apart.
  static constexpr double kLabelX = 300, kLabelXAdd = 200, kValueShift = 80;

 protected:
  // Builds the page from the rows added so far.
  void build();
  // A change function bound to this page: it does nothing once the page is gone.
  template <class Page>
  std::function<void()> bound(void (Page::*fn)()) {
    std::weak_ptr<int> life = life_;
    Page* page = static_cast<Page*>(this);
    return [life, page, fn] {
      if (!life.expired()) (page->*fn)();
    };
  }

 private:
  // The description box, the preview's visibility.
  void selected(Option& row) override;
  // "Change Resolution" is applied only on accept and on reset.
  bool changesOnStep(Option& row) override;
  void accepted(Option& row) override;
  // Previews replaced during this page's life: released with the page, never while in use.
  std::vector<std::shared_ptr<Character>> retired_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
