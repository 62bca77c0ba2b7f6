#pragma once
// The yes/no prompt: a grey panel with rounded corners on a slightly larger black one, the question
// centred on it and two buttons, accept ("OK") and cancel ("CANCEL"). A click runs that button's
// callback (when set) and closes the prompt; with the skip flag the accept callback runs at once and
// nothing is shown. Mouse only: keys do nothing here.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/MusicBeatSubstate.h"
#include "kit/Bitmap.h"
#include "kit/Button.h"
#include "kit/Color.h"
#include "kit/Sprite.h"

namespace brisko {

class Prompt : public MusicBeatSubstate {
 public:
  Prompt(std::optional<std::string> question = std::nullopt, int initialChoice = 0, std::function<void()> onAccept = {},
         std::function<void()> onCancel = {}, bool skipPrompt = false,
         std::optional<std::string> acceptLabel = std::nullopt, std::optional<std::string> cancelLabel = std::nullopt);

  int selected = 0;
  std::function<void()> okc;
  std::function<void()> cancelc;
  std::string theText;
  bool goAnyway = false;
  std::shared_ptr<kit::Sprite> panel;
  std::shared_ptr<kit::Sprite> panelbg;
  std::shared_ptr<kit::Button> buttonAccept;
  std::shared_ptr<kit::Button> buttonNo;
  int cornerSize = 10;

  void create() override;
  void makeSelectorGraphic(kit::Sprite& target, int width, int height, kit::Color fillColour);
  void drawCircleCornerOnSelector(kit::Sprite& target, bool mirrorX, bool mirrorY, kit::Color fillColour);

  // Paints one rounded corner of a panel into `bitmap` (the panels of this prompt and of the mods
  // menu): seven rectangles of `fill` in the corner square of side `corner`, mirrored to the right
  // and to the bottom edge as asked.
  static void paintRoundCorner(kit::Bitmap& bitmap, int corner, bool mirrorX, bool mirrorY, kit::Color fill);
  // A solid panel of `width` × `height` with its four corners rounded.
  static void roundedPanel(kit::Sprite& target, int width, int height, int corner, kit::Color fill);

 private:
  void answer(bool accepted);
  bool answered_ = false;
};

}  // namespace brisko
