#include "editors/ChartingState.h"

#include "kit/Reflect.h"

namespace brisko {

KIT_REFLECT_CLASS(ChartingState, "editors.ChartingState") {
  cls.staticVar("GRID_SIZE", &ChartingState::GRID_SIZE);
  cls.staticVar("noteTypeList", &ChartingState::noteTypeList);
}

}  // namespace brisko
