#pragma once
// The gameplay modifiers over a menu: scroll type and speed, health gain and loss, instant death
// on a miss, practice and bot play. Values go into ClientPrefs::gameplaySettings at once and are
// saved once the frame in which the overlay closes is over; the play screen reads them when a song
// starts.
#include <memory>
#include <string>
#include <vector>

#include "kit/Sprite.h"
#include "options/RowPage.h"
#include "overlays/GameplayOption.h"

namespace brisko {

class GameplayChangersSubstate : public RowPage<GameplayOption> {
 public:
  GameplayChangersSubstate();
  ~GameplayChangersSubstate() override;

  std::shared_ptr<kit::Sprite> bg;

  void getOptions();
  std::shared_ptr<GameplayOption> getOptionByName(const std::string& name) const;

  void update(double elapsed) override;

 private:
  // A hold belongs to its row: a new row starts from its own value.
  void selected(GameplayOption& row) override;
  void cycled(GameplayOption& row) override;
  void restored(GameplayOption& row) override;
  // The scroll speed's limit and format follow the scroll type: up to 6 without the "X" for a
  // constant speed, else up to 3 with it (a faster speed is brought down to 3).
  void followScrollType();
  bool saveAfterFrame_ = false;
};

}  // namespace brisko
