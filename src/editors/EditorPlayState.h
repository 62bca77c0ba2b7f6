#pragma once
// The chart editor's test play: the chart in PlayState::SONG played from a start time (the start
// of the editor's current section) with both receptor rows, scrolling notes and hold pieces,
// splashes, rating and combo pop-ups and a hits and misses line. No stage, characters, health,
// score, chart events, pause or script hooks; only the chart's custom note-type scripts run, for
// a tenth of a second, through EditorLua. Esc or the music's end go back to a new chart editor.
// The chart is only read: nothing of it is changed or saved here.
//
// It runs song play's own note lanes (play/NoteLanes.h): the same notes from the same rows, the
// same spawning, following, clipping, press judging (at the key's time stamp) and stack rule.
//
// Files: EditorPlayState.cpp (set-up, judging, frame, exit), EditorLua.cpp (the script runner).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "objects/Note.h"
#include "objects/NoteSplash.h"
#include "objects/StrumNote.h"

namespace brisko {

class EditorLua;

class EditorPlayState : public MusicBeatState {
 public:
  explicit EditorPlayState(double startPos = 0);
  ~EditorPlayState() override;

  // The live test play, from the start of create until destroy.
  static std::shared_ptr<EditorPlayState> instance;

  std::shared_ptr<kit::Sprite> strumLine;  // never added: its y is the receptors' y
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> comboGroup;
  std::shared_ptr<kit::TypedGroup<StrumNote>> strumLineNotes;  // the opponent's four, then the player's
  std::shared_ptr<kit::TypedGroup<StrumNote>> opponentStrums;
  std::shared_ptr<kit::TypedGroup<StrumNote>> playerStrums;
  std::shared_ptr<kit::TypedGroup<NoteSplash>> grpNoteSplashes;
  std::shared_ptr<kit::TypedGroup<Note>> notes;
  std::vector<std::shared_ptr<Note>> unspawnNotes;
  bool generatedMusic = false;
  std::shared_ptr<kit::Sound> vocals;
  double startOffset = 0;
  double startPos = 0;
  std::shared_ptr<kit::Text> scoreTxt;
  std::shared_ptr<kit::Text> stepTxt;
  std::shared_ptr<kit::Text> beatTxt;
  double timerToStart = 0;
  std::map<std::string, bool> noteTypeMap;
  std::vector<std::vector<int>> keysArray;
  int songHits = 0;
  int songMisses = 0;
  bool startingSong = true;
  int combo = 0;
  double COMBO_X = 400;
  double COMBO_Y = 340;

  void create() override;
  void generateSong(const std::string& song);
  void generateStaticArrows(int player);
  static int sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b);
  void sayGo();
  void startSong();

  int getKeyFromEvent(int key);
  void onKeyPress(const kit::KeyEvent& event);
  void onKeyRelease(const kit::KeyEvent& event);
  void keyShit();
  void goodNoteHit(const std::shared_ptr<Note>& note);
  void noteMiss(int direction);
  void popUpScore(const std::shared_ptr<Note>& note);
  void spawnNoteSplashOnNote(const std::shared_ptr<Note>& note);
  void spawnNoteSplash(double x, double y, int direction, const std::shared_ptr<Note>& note = nullptr);
  void StrumPlayAnim(bool isDad, int id, double time);

  void update(double elapsed) override;
  void stepHit() override;
  void beatHit() override;
  void resyncVocals();
  void endSong();
  void onFocusLost() override;
  void onFocus() override;
  void destroy() override;

  // The chart's speed as the test play uses it: rounded to 2 decimals, 1 for no positive number.
  static double chartSpeed();
  // The note-type scripts still running (each stops a tenth of a second after create).
  const std::vector<std::shared_ptr<EditorLua>>& liveScripts() const { return luas_; }
  // The digits the last pop-up showed ("000", "1234"; empty when none were shown).
  const std::string& lastDigits() const { return lastDigits_; }
  // The rating the last hit was judged ("sick", "good", "bad", "shit").
  const std::string& lastRating() const { return lastRating_; }

 private:
  void backToEditor();
  void updateNote(const std::shared_ptr<Note>& note, double speed, double fakeCrochet, double bpm);
  std::shared_ptr<kit::Sprite> popUpSprite(const std::string& image);
  void fadeOut(const std::shared_ptr<kit::Sprite>& sprite, double delay, std::function<void()> done = {});

  std::vector<std::shared_ptr<EditorLua>> luas_;
  std::vector<std::shared_ptr<kit::Timer>> luaTimers_;
  std::vector<std::shared_ptr<kit::Tween>> tweens_;        // pop-up fades, cancelled at exit
  std::vector<std::shared_ptr<kit::Sprite>> unaddedSprites_;  // combo sprites never on screen
  std::shared_ptr<kit::Text> comboReference_;               // the reference text, never added
  std::string lastDigits_, lastRating_;
  int keyDownListener_ = 0, keyUpListener_ = 0;
  bool left_ = false;
};

}  // namespace brisko
