/*
 * Builds the judgement rows and counts hits on the play screen without knowing its class. A row
 * takes its hit window from a setting looked up by name, and its counter is a field name that
 * increaseOn() reads and writes through reflection on the screen the port gives.
 */
#include "core/Rating.h"

#include <cmath>

#include "core/PlayStatics.h"
#include "kit/Reflect.h"

namespace brisko {

using kit::Reflect;
using kit::Value;

Rating::Rating(const std::string& n) : name(n), image(n), counter(n + "s") {
  // For "sick" this reads "sickWindow" and counts in "sicks". A fraction is cut off, and the range
  // test keeps the cast to int defined.
  Value window = Reflect::getStatic("ClientPrefs", n + "Window");
  double w = window.asNumber(0);
  hitWindow = window.isNumber() && std::isfinite(w) && std::fabs(w) < 2147483647.0 ? static_cast<int>(w) : 0;
}

void Rating::increase(int amount) {
  increaseOn(playScreenPort().screen(), amount);
}

bool Rating::increaseOn(const Value& screen, int amount) {
  // Without a play screen the port's value is null, so increase() ends here.
  if (!screen.isObject()) return false;
  Value current = Reflect::getField(screen, counter);
  if (!current.isNumber()) return false;
  return Reflect::setField(screen, counter, Value(current.asInt() + amount));
}

std::vector<std::shared_ptr<Rating>> Rating::defaultTable() {
  struct Row {
    const char* name;
    double mod;
    int score;
    bool splash;
  };
  static constexpr Row rows[] = {
      {"sick", 1, 350, true}, {"good", 0.7, 200, false}, {"bad", 0.4, 100, false}, {"shit", 0, 50, false}};
  // Each call makes new rows, so their windows follow the settings of that moment.
  std::vector<std::shared_ptr<Rating>> table;
  table.reserve(4);
  for (const Row& r : rows) {
    auto rating = std::make_shared<Rating>(r.name);
    rating->ratingMod = r.mod;
    rating->score = r.score;
    rating->noteSplash = r.splash;
    table.push_back(std::move(rating));
  }
  return table;
}

KIT_REFLECT_CLASS(Rating, "Rating") {
  cls.field("name", &Rating::name);
  cls.field("image", &Rating::image);
  cls.field("counter", &Rating::counter);
  cls.field("hitWindow", &Rating::hitWindow).nullable();
  cls.field("ratingMod", &Rating::ratingMod);
  cls.field("score", &Rating::score);
  cls.field("noteSplash", &Rating::noteSplash);
  cls.method("increase", [](Rating& r, std::vector<Value>& args) {
    r.increase(args.empty() || args[0].isNull() ? 1 : static_cast<int>(args[0].asInt(1)));
  });
  cls.constructor([](const std::string& name) { return std::make_shared<Rating>(name); });
}

}  // namespace brisko
