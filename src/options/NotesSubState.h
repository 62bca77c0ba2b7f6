#pragma once
// The note colours page over the options hub: one preview note per lane, recoloured live, with its
// hue, saturation and brightness shifts beside it. Accept enters the edit mode of the selected
// value, where left/right step it (and run once held for half a second) and reset clears it; in
// browse mode reset clears the whole lane. Every change goes straight into the setting; the hub
// saves when the page closes.
#include <memory>
#include <vector>

#include "core/MusicBeatSubstate.h"
#include "kit/Group.h"
#include "kit/Sprite.h"

namespace brisko {

class Alphabet;
class ColorSwap;

class NotesSubState : public MusicBeatSubstate {
 public:
  // The lane and the column (0 hue, 1 saturation, 2 brightness), kept for the whole run.
  static int curSelected;
  static int typeSelected;
  // The lanes shown; the setting may hold other rows, which the page leaves alone.
  static constexpr int kLanes = 4;

  NotesSubState();
  ~NotesSubState() override;

  std::shared_ptr<kit::TypedGroup<Alphabet>> grpNumbers;  // lane r, column c at r * 3 + c
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpNotes;
  std::vector<std::shared_ptr<ColorSwap>> shaderArray;
  double curValue = 0;
  double holdTime = 0;
  int nextAccept = 5;
  std::shared_ptr<kit::Sprite> blackBG;
  std::shared_ptr<Alphabet> hsbText;
  int posX = 230;
  bool changingNote = false;

  void update(double elapsed) override;

  void changeSelection(int change = 0);
  void changeType(int change = 0);
  void updateValue(double change = 0);
  void resetValue(int selected, int type);

  // The stored value, 0 where the setting has no such entry.
  static int storedValue(int lane, int type);
  // The hue limit is 180, the others 100.
  static int limitOf(int type) { return type == 0 ? 180 : 100; }
  // Half up: floor(value + 0.5).
  static int roundHalfUp(double value);

 private:
  static void store(int lane, int type, int value);
  void applyShader(int lane, int type, int value);
  void restyle();
};

}  // namespace brisko
