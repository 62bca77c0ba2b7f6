#pragma once
// The chart editor's statics that the layers below the screens read: the grid's cell size (notes
// made for the editor are scaled to it) and the built-in note types that a numbered chart row
// names. They live here, under the screens, so that the chart reader and the notes need nothing of
// src/editors/: `ChartingState` (src/editors/ChartingState.h) derives from `ChartingStatics`, so
// each is still `ChartingState::GRID_SIZE` / `ChartingState::noteTypeList` for the game and for
// scripts alike.
#include <string>
#include <vector>

namespace brisko {

struct ChartingStatics {
  // Side, in pixels, of one cell of the editor's grid; notes made for the editor are scaled to it.
  static inline int GRID_SIZE = 40;
  // The built-in note types in index order; a chart row whose note type is a number names the
  // entry at that index.
  static inline std::vector<std::string> noteTypeList = {"",           "Alt Animation", "Hey!",       "Hurt Note",
                                                         "GF Sing",    "No Animation",  "Bullet Note"};
};

}  // namespace brisko
