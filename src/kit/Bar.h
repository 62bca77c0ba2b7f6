#pragma once
// A bar that shows a value between a minimum and a maximum as a filled part over an empty picture,
// in one of several directions (the framework's FlxBar). The value is set directly or read each
// update from a parent: a field of a registered object by name, or a getter function.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Sprite.h"

namespace kit {

enum class BarFillDirection {
  LEFT_TO_RIGHT,
  RIGHT_TO_LEFT,
  TOP_TO_BOTTOM,
  BOTTOM_TO_TOP,
  HORIZONTAL_INSIDE_OUT,
  HORIZONTAL_OUTSIDE_IN,
  VERTICAL_INSIDE_OUT,
  VERTICAL_OUTSIDE_IN
};

class Bar : public Sprite {
 public:
  // Starts with a dark green empty and a bright green filled picture and the range [min, max].
  // Throws std::invalid_argument when max <= min.
  Bar(double x = 0, double y = 0, BarFillDirection direction = BarFillDirection::LEFT_TO_RIGHT, int width = 100,
      int height = 10, std::shared_ptr<Basic> parent = nullptr, const std::string& variable = "", double min = 0,
      double max = 100, bool showBorder = false);
  ~Bar() override;

  bool fixedPosition = true;  // false: follows the parent's position + positionOffset
  Point positionOffset;
  bool killOnEmpty = false;
  std::function<void()> emptyCallback;
  std::function<void()> filledCallback;

  double min() const { return min_; }
  double max() const { return max_; }
  double range() const { return range_; }
  double pct() const { return pct_; }
  // Throws std::invalid_argument("FlxBar: max cannot be less than or equal to min") when max <= min.
  void setRange(double min, double max);

  double value() const { return value_; }
  // Clamped to the range; landing on a bound calls its callback (every time).
  void setValue(double v);
  // 0..100, floored (100 above the maximum); setting takes 0..100 only.
  double percent() const;
  void setPercent(double p);

  int numDivisions() const { return numDivisions_; }
  void setNumDivisions(int n);  // <= 0 gives 100
  BarFillDirection fillDirection() const { return direction_; }
  void setFillDirection(BarFillDirection d);
  int barWidth() const { return barWidth_; }
  int barHeight() const { return barHeight_; }

  // Parent tracking: the named field (read through the reflection registry) or the getter.
  void setParent(std::shared_ptr<Basic> parent, const std::string& variable, bool track = false,
                 double offsetX = 0, double offsetY = 0);
  void setParentGetter(std::function<double()> getter) { parentGetter_ = std::move(getter); }
  std::shared_ptr<Basic> parent() const { return parent_.lock(); }
  const std::string& parentVariable() const { return parentVariable_; }
  void trackParent(double offsetX, double offsetY);
  void stopTrackingParent(double posX, double posY);
  // A null callback keeps the previous one.
  void setCallbacks(std::function<void()> onEmpty, std::function<void()> onFilled, bool killOnEmpty = false);

  // Pictures (all barWidth × barHeight; a border is the outer 1-pixel ring).
  Bar& createFilledBar(Color empty, Color fill, bool showBorder = false, Color border = colors::WHITE);
  Bar& createColoredEmptyBar(Color empty, bool showBorder = false, Color border = colors::WHITE);
  Bar& createColoredFilledBar(Color fill, bool showBorder = false, Color border = colors::WHITE);
  Bar& createGradientBar(const std::vector<Color>& empty, const std::vector<Color>& fill, int chunkSize = 1,
                         double rotation = 180, bool showBorder = false, Color border = colors::WHITE);
  Bar& createGradientEmptyBar(const std::vector<Color>& empty, int chunkSize = 1, double rotation = 180,
                              bool showBorder = false, Color border = colors::WHITE);
  Bar& createGradientFilledBar(const std::vector<Color>& fill, int chunkSize = 1, double rotation = 180,
                               bool showBorder = false, Color border = colors::WHITE);
  // Image pictures by path (the bar takes the size of the empty image, else of the filled one); an
  // image that cannot be loaded falls back to a solid picture of the background colour.
  Bar& createImageBar(const std::string& empty, const std::string& fill, Color emptyBackground = colors::BLACK,
                      Color fillBackground = colors::LIME);
  Bar& createImageEmptyBar(const std::string& empty, Color emptyBackground = colors::BLACK);
  Bar& createImageFilledBar(const std::string& fill, Color fillBackground = colors::LIME);

  // The part of the filled picture shown (in picture pixels).
  const Rect& filledRect() const { return filledRect_; }
  const GraphicPtr& fillGraphic() const { return fillGraphic_; }

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;

 private:
  void updateFilledBar();
  void updateValueFromParent();
  void setEmptyGraphic(const GraphicPtr& g);
  void setFillGraphic(const GraphicPtr& g);
  GraphicPtr solidPicture(Color c, bool showBorder, Color border);
  GraphicPtr gradientPicture(const std::vector<Color>& colors, int chunkSize, double rotation, bool showBorder,
                             Color border);

  double min_ = 0, max_ = 100, range_ = 100, pct_ = 1;
  double value_ = 0;
  bool haveValue_ = false;
  int numDivisions_ = 100;
  BarFillDirection direction_;
  int barWidth_ = 100, barHeight_ = 10;
  std::weak_ptr<Basic> parent_;
  bool hasParent_ = false;
  std::string parentVariable_;
  std::function<double()> parentGetter_;
  bool reportedBadField_ = false;
  GraphicPtr fillGraphic_;
  FramePtr fillFrame_;
  Rect filledRect_;
};

using BarPtr = std::shared_ptr<Bar>;

}  // namespace kit
