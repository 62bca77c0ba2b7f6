#pragma once
// The chart editor. For now only what the rest of the game reads of it: the grid cell size and the
// built-in note types.
#include <string>
#include <vector>

namespace brisko {

class ChartingState {
 public:
  // Side, in pixels, of one cell of the editor's grid; notes made for the editor are scaled to it.
  static inline int GRID_SIZE = 40;
  // The built-in note types in index order; a chart row whose note type is a number names the
  // entry at that index.
  static inline std::vector<std::string> noteTypeList = {"",           "Alt Animation", "Hey!",       "Hurt Note",
                                                         "GF Sing",    "No Animation",  "Bullet Note"};
};

}  // namespace brisko
