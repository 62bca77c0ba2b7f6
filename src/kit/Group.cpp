#include "kit/Group.h"

#include "kit/G.h"

namespace kit {

namespace {
// Saved default camera lists of the groups being drawn; slots keep their capacity so drawing
// nested groups allocates nothing after the first frames.
std::vector<CameraList>& stack() {
  static std::vector<CameraList> s;
  return s;
}
size_t depth = 0;
}  // namespace

DrawTargetScope::DrawTargetScope(const CameraList& cams) : active_(!cams.empty()) {
  if (!active_) return;
  auto& defaults = G::cameras().defaults;
  if (stack().size() <= depth) stack().emplace_back();
  stack()[depth].swap(defaults);
  defaults.assign(cams.begin(), cams.end());
  ++depth;
}

DrawTargetScope::~DrawTargetScope() {
  if (!active_) return;
  --depth;
  G::cameras().defaults.swap(stack()[depth]);
  stack()[depth].clear();
}

}  // namespace kit
