#include "kit/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "kit/G.h"

namespace kit {

namespace {
constexpr int64_t kModulus = 2147483647;
constexpr int64_t kMultiplier = 48271;
}  // namespace

Random& G::random() {
  static Random r(static_cast<int64_t>(std::chrono::steady_clock::now().time_since_epoch().count() % kModulus));
  return r;
}

Random::Random(int64_t seed) { setInitialSeed(seed); }

int64_t Random::bound(int64_t s) {
  s %= kModulus;
  if (s < 0) s += kModulus;
  if (s < 1) s = 1;
  if (s > kModulus - 1) s = kModulus - 1;
  return s;
}

void Random::setInitialSeed(int64_t seed) {
  initialSeed_ = bound(seed);
  seed_ = initialSeed_;
}

void Random::resetInitialSeed() {
  setInitialSeed(static_cast<int64_t>(std::chrono::steady_clock::now().time_since_epoch().count() % kModulus));
}

double Random::next() {
  seed_ = (seed_ * kMultiplier) % kModulus;
  return static_cast<double>(seed_) / kModulus;
}

int Random::intRange(int min, int max, const std::vector<int>& excludes) {
  if (min == 0 && max == 2147483647 && excludes.empty()) {
    next();
    return static_cast<int>(seed_);
  }
  if (min == max) return min;
  if (min > max) std::swap(min, max);
  // Give up redrawing when every value is excluded.
  int64_t range = static_cast<int64_t>(max) - min + 1;
  if (!excludes.empty() && static_cast<int64_t>(excludes.size()) >= range) {
    bool all = true;
    for (int64_t v = min; v <= max && all; ++v)
      all = std::find(excludes.begin(), excludes.end(), static_cast<int>(v)) != excludes.end();
    if (all) return min;
  }
  int result;
  do {
    result = static_cast<int>(std::floor(min + next() * static_cast<double>(range)));
  } while (std::find(excludes.begin(), excludes.end(), result) != excludes.end());
  return result;
}

double Random::floatRange(double min, double max, const std::vector<double>& excludes) {
  if (min == max) return min;
  if (min > max) std::swap(min, max);
  double result;
  int guard = 0;
  do {
    result = min + next() * (max - min);
  } while (std::find(excludes.begin(), excludes.end(), result) != excludes.end() && ++guard < 1000);
  return result;
}

bool Random::boolean(double chance) { return floatRange(0, 100) < chance; }

double Random::floatNormal(double mean, double sd) {
  if (haveSpare_) {
    haveSpare_ = false;
    return mean + sd * spare_;
  }
  double u, v, s;
  do {
    u = next() * 2 - 1;
    v = next() * 2 - 1;
    s = u * u + v * v;
  } while (s >= 1 || s == 0);
  double m = std::sqrt(-2 * std::log(s) / s);
  spare_ = v * m;
  haveSpare_ = true;
  return mean + sd * u * m;
}

int Random::weightedPick(const std::vector<double>& weights) {
  if (weights.empty()) return -1;
  double total = 0;
  for (double w : weights) total += w;
  double pick = floatRange(0, total), run = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    run += weights[i];
    if (pick < run) return static_cast<int>(i);
  }
  return static_cast<int>(weights.size()) - 1;
}

}  // namespace kit
