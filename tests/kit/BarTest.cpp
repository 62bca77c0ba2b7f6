// Bars: filled length and rectangle by direction, range and value rules, callbacks, parent tracking
// (by a field name through the reflection registry, or a getter), and the drawn fill.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "kit/Bar.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "support/TestGame.h"

using testing_support::TestGame;

namespace bartest {
struct Screen : kit::Basic {
  double healthDisplay = 1;
  std::string name = "screen";
  double barPercent = 0;  // the delay screen's field
};
}  // namespace bartest

KIT_REFLECT_CLASS(bartest::Screen, "test.BarScreen") {
  cls.base<kit::Basic>();
  cls.field("healthDisplay", &bartest::Screen::healthDisplay);
  cls.field("name", &bartest::Screen::name);
  cls.field("barPercent", &bartest::Screen::barPercent);
}

TEST(Bar, FilledLengthFollowsTheDivisions) {
  struct Case {
    int width, divisions;
    double fraction;
    double filled;
  };
  const Case cases[] = {
      {593, 800, 0.5, 297}, {100, 100, 0.5, 50}, {100, 10, 0.37, 30}, {100, 100, 1, 100}, {200, 3, 0.99, 133},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    kit::Bar bar(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, c.width, 10, nullptr, "", 0, 1);
    bar.setNumDivisions(c.divisions);
    bar.setValue(c.fraction);
    EXPECT_DOUBLE_EQ(bar.filledRect().width, c.filled);
  }
}

TEST(Bar, FillRectangleByDirection) {
  struct Case {
    kit::BarFillDirection dir;
    kit::Rect rect;
  };
  // 100 × 40 bar at 25 %: 25 px along a horizontal bar, 10 px along a vertical one.
  const Case cases[] = {
      {kit::BarFillDirection::LEFT_TO_RIGHT, {0, 0, 25, 40}},
      {kit::BarFillDirection::RIGHT_TO_LEFT, {75, 0, 25, 40}},
      {kit::BarFillDirection::TOP_TO_BOTTOM, {0, 0, 100, 10}},
      {kit::BarFillDirection::BOTTOM_TO_TOP, {0, 30, 100, 10}},
      {kit::BarFillDirection::HORIZONTAL_INSIDE_OUT, {37, 0, 25, 40}},
      {kit::BarFillDirection::VERTICAL_INSIDE_OUT, {0, 15, 100, 10}},
      {kit::BarFillDirection::HORIZONTAL_OUTSIDE_IN, {0, 0, 75, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    kit::Bar bar(0, 0, c.dir, 100, 40);
    bar.setValue(25);
    EXPECT_EQ(bar.filledRect(), c.rect);
  }
}

TEST(Bar, RangeValuePercentAndCallbacks) {
  EXPECT_THROW(kit::Bar(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, 100, 10, nullptr, "", 5, 5),
               std::invalid_argument);
  kit::Bar bar(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, 100, 10, nullptr, "", 10, 20);
  EXPECT_EQ(bar.value(), 10);  // a value not yet set becomes the minimum
  int empty = 0, full = 0;
  bar.setCallbacks([&] { ++empty; }, [&] { ++full; });
  bar.setValue(25);
  EXPECT_EQ(bar.value(), 20);
  bar.setValue(20);  // every set that lands on a bound calls back
  EXPECT_EQ(full, 2);
  bar.setValue(-3);
  EXPECT_EQ(empty, 1);
  bar.setValue(15.55);
  EXPECT_EQ(bar.percent(), 55);  // floored
  bar.setPercent(50);
  EXPECT_DOUBLE_EQ(bar.value(), 15);  // the minimum is taken into account
  bar.setPercent(150);                // out of 0..100: ignored
  EXPECT_DOUBLE_EQ(bar.value(), 15);
  bar.setRange(0, 12);
  EXPECT_DOUBLE_EQ(bar.value(), 12);
  EXPECT_EQ(full, 3);
  bar.setNumDivisions(0);
  EXPECT_EQ(bar.numDivisions(), 100);
  bar.killOnEmpty = true;
  bar.setValue(0);
  EXPECT_FALSE(bar.alive);
  EXPECT_THROW(bar.setRange(3, 1), std::invalid_argument);
}

TEST(Bar, TracksAParentFieldByNameOrAGetter) {
  auto screen = std::make_shared<bartest::Screen>();
  kit::Bar bar(0, 0, kit::BarFillDirection::RIGHT_TO_LEFT, 100, 10, screen, "healthDisplay", 0, 2);
  EXPECT_EQ(bar.value(), 0);
  bar.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(bar.value(), 1);
  screen->healthDisplay = 1.5;
  bar.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(bar.value(), 1.5);
  EXPECT_EQ(bar.filledRect(), kit::Rect(25, 0, 75, 10));
  screen->healthDisplay = 7;  // outside the range: clamped
  bar.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(bar.value(), 2);
  // A field that is not a number leaves the value alone.
  bar.setParent(screen, "name");
  bar.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(bar.value(), 2);
  // A getter.
  double songPercent = 0.25;
  bar.setParentGetter([&] { return songPercent; });
  bar.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(bar.value(), 0.25);
  // A parent that is gone is not read (the bar does not keep it alive).
  kit::Bar orphan(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, 100, 10, nullptr, "", 0, 2);
  std::weak_ptr<bartest::Screen> watch;
  {
    auto temp = std::make_shared<bartest::Screen>();
    temp->healthDisplay = 1.5;
    watch = temp;
    orphan.setParent(temp, "healthDisplay");
    EXPECT_DOUBLE_EQ(orphan.value(), 1.5);  // read at once
  }
  EXPECT_TRUE(watch.expired());
  orphan.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(orphan.value(), 1.5);
}

// The delay screen's bar: 0 to 500 ms in 800 divisions, black when empty and white when filled, bound
// to the screen's barPercent.
TEST(Bar, TheDelayBarFollowsItsScreensField) {
  auto screen = std::make_shared<bartest::Screen>();
  kit::Bar bar(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, 593, 11, screen, "barPercent", 0, 500);
  bar.setNumDivisions(800);
  bar.createFilledBar(kit::colors::BLACK, kit::colors::WHITE);
  screen->barPercent = 37;
  bar.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(bar.value(), 37);
  EXPECT_DOUBLE_EQ(bar.percent(), 7);  // whole percents, rounded down
  // 37 of 500 is 59.2 of the 800 divisions: 59 of them, 59 / 800 of the 593 pixels.
  EXPECT_DOUBLE_EQ(bar.filledRect().width, std::round(59.0 / 800 * 593));
}

namespace {
constexpr kit::Color EMPTY = 0xFF202020, FILL = 0xFFFF0000, BG = 0xFF0000FF;
struct BarScene : kit::State {
  kit::BarFillDirection dir = kit::BarFillDirection::LEFT_TO_RIGHT;
  double value = 50;
  std::shared_ptr<kit::Bar> bar;
  void create() override {
    setBgColor(BG);
    bar = std::make_shared<kit::Bar>(10, 10, dir, 100, 20);
    bar->createFilledBar(EMPTY, FILL);
    bar->setValue(value);
    add(bar);
  }
};
}  // namespace

TEST(Bar, DrawsTheFillOverTheEmptyPicture) {
  struct Case {
    kit::BarFillDirection dir;
    double value;
    int fillX, fillY, emptyX, emptyY;
  };
  const Case cases[] = {
      {kit::BarFillDirection::LEFT_TO_RIGHT, 50, 35, 20, 85, 20},
      {kit::BarFillDirection::RIGHT_TO_LEFT, 50, 85, 20, 35, 20},
      {kit::BarFillDirection::TOP_TO_BOTTOM, 50, 60, 14, 60, 25},
      {kit::BarFillDirection::BOTTOM_TO_TOP, 50, 60, 25, 60, 14},
      {kit::BarFillDirection::LEFT_TO_RIGHT, 0.5, -1, -1, 11, 20},  // under 1 %: no fill at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    TestGame tg([&] {
      auto s = std::make_shared<BarScene>();
      s->dir = c.dir;
      s->value = c.value;
      return s;
    });
    auto cap = tg.draw();
    if (c.fillX >= 0) {
      EXPECT_EQ(cap.at(c.fillX, c.fillY), FILL);
    }
    EXPECT_EQ(cap.at(c.emptyX, c.emptyY), EMPTY);
    EXPECT_EQ(cap.at(5, 5), BG);
    EXPECT_EQ(cap.at(111, 20), BG);
  }
}

TEST(Bar, GradientAndImagePicturesAreSharedOrFallBack) {
  TestGame tg(nullptr, false);
  kit::Bar a(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, 50, 8);
  kit::Bar b(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, 50, 8);
  a.createGradientBar({0xFF87A3AD}, {0xFFFF0000, 0xFF0000FF}, 1, 90);
  b.createGradientBar({0xFF87A3AD}, {0xFFFF0000, 0xFF0000FF}, 1, 90);
  EXPECT_EQ(a.fillGraphic(), b.fillGraphic());  // identical bars share their pictures
  EXPECT_EQ(a.graphic(), b.graphic());
  const auto& fill = *a.fillGraphic()->bitmap;
  EXPECT_GT(kit::redOf(fill.getPixel32(10, 0)), 0xE0);  // red at the top, blue at the bottom
  EXPECT_LT(kit::blueOf(fill.getPixel32(10, 0)), 0x20);
  EXPECT_GT(kit::blueOf(fill.getPixel32(10, 7)), 0xE0);
  EXPECT_EQ(a.graphic()->bitmap->getPixel32(3, 3), 0xFF87A3ADu);
  // Bordered pictures: the outer ring in the border colour.
  kit::Bar c(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, 20, 6);
  c.createFilledBar(0xFF000000, 0xFF00FF00, true, 0xFFFFFFFF);
  EXPECT_EQ(c.fillGraphic()->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(c.fillGraphic()->bitmap->getPixel32(5, 3), 0xFF00FF00u);
  // Missing images fall back to solid pictures of the background colours.
  kit::Bar d(0, 0, kit::BarFillDirection::LEFT_TO_RIGHT, 30, 5);
  d.createImageBar("no/such/empty.png", "no/such/fill.png", 0xFF111111, 0xFF222222);
  EXPECT_EQ(d.graphic()->bitmap->getPixel32(1, 1), 0xFF111111u);
  EXPECT_EQ(d.fillGraphic()->bitmap->getPixel32(1, 1), 0xFF222222u);
  EXPECT_EQ(d.barWidth(), 30);
}
