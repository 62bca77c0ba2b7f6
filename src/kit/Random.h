#pragma once
// Random numbers with the framework's generator (Park–Miller) and API; seedable for tests.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kit {

class Random {
 public:
  explicit Random(int64_t seed = 1);

  int64_t initialSeed() const { return initialSeed_; }
  void setInitialSeed(int64_t seed);
  int64_t currentSeed() const { return seed_; }
  void setCurrentSeed(int64_t seed) { seed_ = bound(seed); }
  void resetInitialSeed();  // a fresh random seed

  // Inclusive both ends; excluded values are redrawn.
  int intRange(int min = 0, int max = 2147483647, const std::vector<int>& excludes = {});
  double floatRange(double min = 0, double max = 1, const std::vector<double>& excludes = {});
  bool boolean(double chance = 50);
  int sign(double chance = 50) { return boolean(chance) ? 1 : -1; }
  double floatNormal(double mean = 0, double stdDev = 1);
  int weightedPick(const std::vector<double>& weights);
  template <class T>
  void shuffle(std::vector<T>& items) {
    if (items.empty()) return;
    int last = static_cast<int>(items.size()) - 1;
    for (int i = 0; i < last; ++i) std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(intRange(i, last))]);
  }
  template <class T>
  const T* getObject(const std::vector<T>& items) {
    if (items.empty()) return nullptr;
    return &items[static_cast<size_t>(intRange(0, static_cast<int>(items.size()) - 1))];
  }

  // The next unit value in (0, 1).
  double next();

 private:
  static int64_t bound(int64_t s);
  int64_t initialSeed_ = 1, seed_ = 1;
  bool haveSpare_ = false;
  double spare_ = 0;
};

}  // namespace kit
