/*
 * Collects service factories, then runs them to fill one list sorted by step order.
 */
#include "kit/Service.h"

#include <algorithm>

namespace kit {

namespace {
// Built on first call, so registrars in other files can add factories during static
// initialisation, whatever order the files initialise in.
std::vector<std::function<Service*()>>& factories() {
  static std::vector<std::function<Service*()>> f;
  return f;
}
}  // namespace

std::vector<Service*>& services() {
  static std::vector<Service*> s;
  return s;
}

void addServiceFactory(std::function<Service*()> factory) { factories().push_back(std::move(factory)); }

void instantiateServices() {
  auto& list = services();
  for (auto& f : factories()) {
    Service* s = f();
    if (s && std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
  }
  std::stable_sort(list.begin(), list.end(), [](Service* a, Service* b) { return a->order() < b->order(); });
}

}  // namespace kit
