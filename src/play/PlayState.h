#pragma once
// The song play screen: one song of a chart, from the stage and the HUD through the countdown, the
// notes, judging, score and health, chart events, the camera and the script hooks to the end of the
// song. Other screens, overlays, game objects and scripts reach the running song through
// `PlayState::instance` and the statics below; the statics that the layers under the screens read
// live in PlayStatics (src/core/PlayStatics.h), which this class derives from, and the play screen
// answers them through the PlayScreenPort there.
//
// Every member and static answers to its name through the reflection registry (in the order they
// are declared here); writing `songSpeed` by name goes through `set_songSpeed`. The behaviour is
// split by concern over the PlayState*.cpp files:
//   PlayState.cpp            construction, destruction, overlays, focus, resync, the step hook
//   PlayStateSetup.cpp       create
//   PlayStateHud.cpp         the HUD's layout, rating, score line and health
//   PlayStateCharacters.cpp  placing characters, creating them ahead of time, the bar colours
//   PlayStateNotes.cpp       chart to notes, receptor rows, scroll speed
//   PlayStateCountdown.cpp   countdown and song start
//   PlayStateUpdate.cpp      the frame update
//   PlayStateInput.cpp       keys and hit judging
//   PlayStateEnd.cpp         end of song and death
//   PlayStateCamera.cpp      camera, beat and section
//   PlayStateEvents.cpp      chart events
//   PlayStateIntro.cpp       dialogue and video intros
//   PlayStateStage.cpp       stage builds and stage effects
//   PlayStateStageUpdate.cpp the frame update's stage work
//   PlayStateScripts.cpp     script hooks, globals, script files, camera effects
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "core/PlayStatics.h"
#include "core/Rating.h"
#include "core/Song.h"
#include "kit/Bar.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/Math.h"
#include "kit/Object.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "kit/Value.h"
#include "objects/AttachedSprite.h"
#include "objects/BGSprite.h"
#include "objects/BackgroundGirls.h"
#include "objects/Boyfriend.h"
#include "objects/Character.h"
#include "objects/HealthIcon.h"
#include "objects/Note.h"
#include "objects/NoteSplash.h"
#include "objects/OvrelCamera.h"
#include "objects/StrumNote.h"
#include "play/DebugLuaText.h"
#include "play/EventNote.h"
#include "play/ModchartSprite.h"

namespace brisko {

class BriskoLua;
class HScript;
class ModchartText;
class ChromaticAberrationEffect;
struct DialogueFile;
class DialogueBoxVexto;
class DialogueBox;

// One row of the accuracy names: the name shown below `threshold`.
struct RatingName {
  std::string name;
  double threshold = 0;
};

class PlayState : public MusicBeatState, public PlayStatics {
 public:
  // Every member takes its default; the girlfriend's name is copied from `SONG` (empty without one).
  PlayState();
  ~PlayState() override;

  // ---- Members (the order scripts list them in) ------------------------------------------------
  std::map<std::string, std::shared_ptr<kit::Tween>> modchartTweens;
  std::map<std::string, std::shared_ptr<ModchartSprite>> modchartSprites;
  std::map<std::string, std::shared_ptr<kit::Timer>> modchartTimers;
  std::map<std::string, std::shared_ptr<kit::Sound>> modchartSounds;
  std::map<std::string, std::shared_ptr<ModchartText>> modchartTexts;
  std::vector<kit::Value> shaderUpdates;
  std::map<std::string, std::shared_ptr<kit::Save>> modchartSaves;
  std::shared_ptr<ChromaticAberrationEffect> shader_chromatic_abberation;
  // Effect objects (anything with a `shader` member) filtering each camera, in the order added.
  std::vector<kit::Value> camGameShaders;
  std::vector<kit::Value> camHUDShaders;
  std::vector<kit::Value> camOtherShaders;
  bool isCameraOnForcedPos = false;
  // Characters made ahead of time for "Change Character", by name.
  std::map<std::string, std::shared_ptr<Boyfriend>> boyfriendMap;
  std::map<std::string, std::shared_ptr<Character>> dadMap;
  std::map<std::string, std::shared_ptr<Character>> gfMap;
  double BF_X = 0;
  double BF_Y = 0;
  double DAD_X = 0;
  double DAD_Y = 0;
  double GF_X = 0;
  double GF_Y = 0;
  std::shared_ptr<kit::Sprite> songTitleTween;  // the song's title card
  std::shared_ptr<kit::Sprite> movieGrid;       // the letter-box bars on camBars
  std::shared_ptr<kit::Tween> songSpeedTween;
  // Write through set_songSpeed (a plain assignment skips the hold-piece rescale).
  double songSpeed = 1;
  std::string songSpeedType = "multiplicative";
  double noteKillOffset = 350;
  std::shared_ptr<kit::SpriteGroup> boyfriendGroup;
  std::shared_ptr<kit::SpriteGroup> dadGroup;
  std::shared_ptr<kit::SpriteGroup> gfGroup;
  std::shared_ptr<kit::Sound> vocals;
  std::shared_ptr<Character> dad;
  std::shared_ptr<Character> gf;  // stays null when the stage hides the girlfriend
  std::shared_ptr<Boyfriend> boyfriend;
  std::shared_ptr<kit::TypedGroup<Note>> notes;
  std::vector<std::shared_ptr<Note>> unspawnNotes;  // sorted by time
  std::vector<EventNote> eventNotes;                // sorted by time
  std::shared_ptr<kit::Sprite> strumLine;
  std::shared_ptr<kit::Point> camFollow;
  std::shared_ptr<kit::Object> camFollowPos;
  std::shared_ptr<kit::TypedGroup<StrumNote>> strumLineNotes;  // the opponent's four, then the player's
  std::shared_ptr<kit::TypedGroup<StrumNote>> opponentStrums;
  std::shared_ptr<kit::TypedGroup<StrumNote>> playerStrums;
  std::shared_ptr<kit::TypedGroup<NoteSplash>> grpNoteSplashes;
  bool camZooming = false;
  std::string curSong;
  int gfSpeed = 1;
  double health = 1;         // 0 to 2; 0 means death
  double healthDisplay = 1;  // what the health bar shows, following `health`
  int combo = 0;
  int currentTurnCombo = 0;
  std::shared_ptr<AttachedSprite> healthBarBG;
  std::shared_ptr<kit::Bar> healthBar;
  std::shared_ptr<kit::Tween> healthTween;
  double songPercent = 0;
  std::shared_ptr<AttachedSprite> timeBarBG;
  std::shared_ptr<kit::Bar> timeBar;
  // The judgement table, in judging order ("sick", "good", "bad", "shit"), built at creation.
  std::vector<std::shared_ptr<Rating>> ratingsData;
  // One hit counter per rating (ratings add to them by name).
  int sicks = 0;
  int goods = 0;
  int bads = 0;
  int shits = 0;
  bool generatedMusic = false;
  bool endingSong = false;
  bool startingSong = false;
  bool updateTime = true;
  double healthGain = 1;
  double healthLoss = 1;
  bool instakillOnMiss = false;
  bool cpuControlled = false;
  bool practiceMode = false;
  double botplaySine = 0;
  std::shared_ptr<kit::Text> botplayTxt;
  std::shared_ptr<HealthIcon> iconP1;
  std::shared_ptr<HealthIcon> iconP2;
  std::shared_ptr<OvrelCamera> camHUD;
  std::shared_ptr<OvrelCamera> camBars;
  std::shared_ptr<OvrelCamera> camGame;
  std::shared_ptr<OvrelCamera> camOther;
  double cameraSpeed = 1;
  std::vector<std::string> dialogue{"blah blah blah", "coolswag"};
  std::shared_ptr<DialogueFile> dialogueJson;
  std::shared_ptr<BGSprite> halloweenBG;
  std::shared_ptr<BGSprite> halloweenWhite;
  std::shared_ptr<kit::TypedGroup<BGSprite>> phillyCityLights;
  std::shared_ptr<BGSprite> phillyTrain;
  std::shared_ptr<ModchartSprite> quorredLightsBlack;
  std::shared_ptr<kit::Tween> quorredLightsBlackTween;
  std::shared_ptr<kit::TypedGroup<BGSprite>> phillyCityLightsEvent;
  std::shared_ptr<kit::Tween> phillyCityLightsEventTween;
  std::shared_ptr<kit::Sound> trainSound;
  int limoKillingState = 0;
  std::shared_ptr<BGSprite> limo;
  std::shared_ptr<BGSprite> limoMetalPole;
  std::shared_ptr<BGSprite> limoLight;
  std::shared_ptr<BGSprite> limoCorpse;
  std::shared_ptr<BGSprite> limoCorpseTwo;
  std::shared_ptr<BGSprite> bgLimo;
  std::shared_ptr<kit::TypedGroup<BGSprite>> grpLimoParticles;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpLimoDancers;
  std::shared_ptr<BGSprite> fastCar;
  std::shared_ptr<BGSprite> upperBoppers;
  std::shared_ptr<BGSprite> bottomBoppers;
  std::shared_ptr<BGSprite> santa;
  double heyTimer = 0;
  std::shared_ptr<BackgroundGirls> bgGirls;
  std::shared_ptr<BGSprite> bgGhouls;
  int songScore = 0;
  int visibleScore = 0;
  int vScoreTarget = 0;
  int songHits = 0;
  int songMisses = 0;
  std::shared_ptr<kit::Text> scoreTxt;
  std::shared_ptr<kit::Text> timeTxt;
  std::shared_ptr<kit::Text> comboTxt;
  int lastJudgement = 3;
  std::shared_ptr<kit::Tween> scoreTxtTween;
  std::shared_ptr<kit::Tween> comboTxtTween;
  double defaultCamZoom = 1.05;
  std::vector<std::string> singAnimations{"singLEFT", "singDOWN", "singUP", "singRIGHT"};
  bool inCutscene = false;
  bool skipCountdown = false;
  double songLength = 0;
  std::vector<double> boyfriendCameraOffset;
  std::vector<double> opponentCameraOffset;
  std::vector<double> girlfriendCameraOffset;
  std::string storyDifficultyText;
  std::string detailsText;
  std::string detailsPausedText;
  std::vector<bool> keysPressed;
  double boyfriendIdleTime = 0;
  bool boyfriendIdled = false;
  std::vector<std::shared_ptr<BriskoLua>> luaArray;
  std::shared_ptr<kit::TypedGroup<DebugLuaText>> luaDebugGroup;
  std::string introSoundsSuffix;
  bool backOutfromOptions = false;
  bool canDie = true;
  double songPitch = 1;
  std::vector<int> debugKeysChart;
  std::vector<int> debugKeysCharacter;
  std::vector<std::vector<int>> keysArray;  // per lane 0-3
  std::string gfVersion;
  bool isYourTurn = false;
  double bfZoom = 0;
  double dadZoom = 0;
  double originZoom = 0;
  std::shared_ptr<kit::Text> swagDialogue;
  std::shared_ptr<HScript> script;
  int dialogueCount = 0;
  std::shared_ptr<DialogueBoxVexto> vextoDialogue;
  std::shared_ptr<kit::Timer> startTimer;
  std::shared_ptr<kit::Timer> finishTimer;
  std::shared_ptr<kit::Sprite> countdownReady;
  std::shared_ptr<kit::Sprite> countdownSet;
  std::shared_ptr<kit::Sprite> countdownGo;
  int previousFrameTime = 0;
  int lastReportedPlayheadPosition = 0;
  double songTime = 0;
  int debugNum = 0;
  std::map<std::string, bool> noteTypeMap;
  std::map<std::string, bool> eventPushedMap;
  bool paused = false;
  bool startedCountdown = false;
  bool canPause = true;
  double limoSpeed = 0;
  double stageElapsed = 0;
  bool isDead = false;
  std::shared_ptr<kit::Tween> cameraTwn;
  bool transitioning = false;
  int totalPlayed = 0;
  double totalNotesHit = 0;
  bool showCombo = false;
  bool showComboNum = true;
  bool showRating = true;
  bool fastCarCanDrive = true;
  std::shared_ptr<kit::Timer> carTimer;
  bool trainMoving = false;
  double trainFrameTiming = 0;
  int trainCars = 8;
  bool trainFinishing = false;
  int trainCooldown = 0;
  bool startedMoving = false;
  bool preventLuaRemove = false;
  int lastStepHit = -1;
  int lightningStrikeBeat = 0;
  int lightningOffset = 8;
  int lastBeatHit = -1;
  std::vector<std::shared_ptr<BriskoLua>> closeLuas;
  std::string ratingName = "?";
  double ratingPercent = 0;
  std::optional<std::string> ratingFC;  // none until the first rating update
  int curLight = 0;
  int curLightEvent = 0;

  // ---- Stage hooks: filled by a stage build, skipped when empty ---------------------------------
  std::function<void()> curBeatSection;
  std::function<void()> curStepSection;
  std::function<void(double)> onUpdateCase;
  std::function<void()> onStartCountdown;
  std::function<void()> onFinalLayer = [] {};
  std::function<void()> afterGFLayer = [] {};
  std::function<void()> onCreatePost;

  // ---- Statics ----------------------------------------------------------------------------------
  // STRUM_X, STRUM_X_MIDDLESCROLL, SONG, curStage, isPixelStage, isStoryMode, storyWeek,
  // storyPlaylist, storyDifficulty and daPixelZoom come from PlayStatics (src/core/PlayStatics.h).
  static std::vector<RatingName> ratingStuff;
  static int timeBarColor;  // ARGB; -1 is opaque white
  static bool chartingMode;
  static bool seenCutscene;
  static int deathCounter;
  static int campaignScore;
  static int campaignMisses;
  static bool changedDifficulty;
  // The play screen most recently created (set when its creation starts), null before the first.
  // Shared ownership: whoever reads it never meets a destroyed screen's memory; a reader that needs
  // a running song tests `isLive()`.
  static std::shared_ptr<PlayState> instance;
  static std::shared_ptr<kit::Point> prevCamFollow;
  static std::shared_ptr<kit::Object> prevCamFollowPos;
  static std::shared_ptr<kit::Sprite> lastRating;
  static std::shared_ptr<kit::Sprite> lastCombo;
  static std::vector<std::shared_ptr<kit::Sprite>> lastScore;
  static std::string othersCodeName;

  // ---- Life cycle (PlayState.cpp) ---------------------------------------------------------------
  void destroy() override;
  void openSubState(std::shared_ptr<kit::SubState> subState) override;
  void closeSubState() override;
  void onFocusLost() override;
  void onFocus() override;
  void stepHit() override;
  // Re-aligns the voices and the song clock with the music (nothing while the song is finishing).
  void resyncVocals();
  // Where a track is as heard now (ms): the device's played position; 0 without a track.
  static double playbackTime(const std::shared_ptr<kit::Sound>& sound);
  // Removes every spawned note and empties the pending notes and events.
  void KillNotes();
  // Takes a script off luaArray, unless the screen is being destroyed.
  void removeLua(const std::shared_ptr<BriskoLua>& lua);
  // Reads a property of the player's controls by name ("NOTE_LEFT_P", "ACCEPT", ...).
  bool getControl(const std::string& key);
  // Cancels the music's running fade and forgets it.
  static void cancelMusicFadeTween();
  // True from create until destroy: the screen is the one playing.
  bool isLive() const { return live_; }

  // ---- Set-up (PlayStateSetup.cpp) --------------------------------------------------------------
  void create() override;

  // ---- Chart to notes (PlayStateNotes.cpp) ------------------------------------------------------
  void generateSong(const std::string& dataPath);
  double eventNoteEarlyTrigger(const EventNote& event);
  void eventPushed(const EventNote& event);
  static int sortByShit(const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b);
  static int sortByTime(const EventNote& a, const EventNote& b);
  double set_songSpeed(double value);
  void generateStaticArrows(int player);

  // ---- Countdown and song start (PlayStateCountdown.cpp) ----------------------------------------
  void startCountdown();
  // Loads the countdown's pictures and sounds into the caches (the song set-up does, with its other
  // preloads).
  void precacheCountdown();
  void startSong();
  // The closing dispatch of every cutscene. Reached from inside the countdown's own script hooks it
  // runs on the next frame, so a script that keeps vetoing the countdown cannot recurse without end.
  void startAndEnd();

  // ---- Frame update (PlayStateUpdate.cpp) -------------------------------------------------------
  void update(double elapsed) override;
  // Once the hooks allowed the pause: freezes play, opens the pause menu (src/overlays/PauseSubState.cpp).
  void openPauseMenu();

  // ---- Input and hit judging (PlayStateInput.cpp) -----------------------------------------------
  void onKeyPress(const kit::KeyEvent& event);
  void onKeyRelease(const kit::KeyEvent& event);
  // The lane 0-3 a key code is bound to, or -1.
  int getKeyFromEvent(int key);
  void keyShit();
  void goodNoteHit(const std::shared_ptr<Note>& note);
  void opponentNoteHit(const std::shared_ptr<Note>& note);
  void noteMiss(const std::shared_ptr<Note>& note);
  void noteMissPress(int direction = 1);
  void popUpScore(const std::shared_ptr<Note>& note);
  void StrumPlayAnim(bool isDad, int id, double time);
  void spawnNoteSplash(double x, double y, int data, const std::shared_ptr<Note>& note = nullptr);
  void spawnNoteSplashOnNote(const std::shared_ptr<Note>& note);
  // The developer keys of the frame update (Control held, developer mode on).
  void updateDeveloperKeys();
  // The timing error (ms, as judged: ratingOffset included, no sign) of the last hit judged.
  double noteDiff = 0;

  // ---- Score, rating and health (PlayStateHud.cpp) ----------------------------------------------
  void RecalculateRating(bool badHit = false);
  void updateScore(bool miss = false);
  void healthChange(double delta);

  // ---- End of song and death (PlayStateEnd.cpp) -------------------------------------------------
  void finishSong();
  void endSong();
  bool doDeathCheck(bool skipHealthCheck = false);
  void openChartEditor();
  // The character editor for the chart's opponent (the debug_2 keys).
  void openCharacterEditor();
  // Opens the game-over overlay made by `makeGameOver` (the overlay's own file sets it; until then
  // nothing opens): the player's screen position, then the camera's.
  void openGameOver(double x, double y, double camX, double camY);
  static std::function<std::shared_ptr<kit::SubState>(double x, double y, double camX, double camY)> makeGameOver;

  // ---- Chart events (PlayStateEvents.cpp; the characters in PlayStateCharacters.cpp) ------------
  void checkEventNote();
  // Leaves the song for the story menu or freeplay with the menu music (a script's way out).
  void exitToMenu();
  void triggerEventNote(const std::string& eventName, const std::string& value1, const std::string& value2);
  // Makes a character of a role ahead of time: 0 player, 1 opponent, 2 girlfriend.
  void addCharacterToList(const std::string& newCharacter, int type);
  void startCharacterPos(const std::shared_ptr<Character>& character, bool gfCheck = false);
  void reloadHealthBarColors();

  // ---- Camera, beat and section (PlayStateCamera.cpp) -------------------------------------------
  void moveCameraSection();
  void moveCamera(bool isDad);
  void tweenCamIn();
  void snapCamFollowToPos(double x, double y);
  void beatHit() override;
  void sectionHit() override;

  // ---- Dialogue and video intros (PlayStateIntro.cpp) -------------------------------------------
  void startDialogue(const std::shared_ptr<DialogueFile>& dialogueFile, const std::optional<std::string>& song = std::nullopt);
  void startNextDialogue();
  void skipDialogue();
  void startVideo(const std::string& name);
  void schoolIntro(const std::shared_ptr<DialogueBox>& dialogueBox);
  // A dialogue file with at least one line, or null with a logged line that names the file and what
  // is wrong with it (unreadable, no "dialogue" list, no lines).
  static std::shared_ptr<DialogueFile> loadDialogueFile(const std::string& path);
  // The file of a cutscene video: the mods' videos/<name>.mp4, else the built-in one; "" when there
  // is none (or the name leaves the folders).
  static std::string videoPath(const std::string& name);

  // ---- Stage builds and effects (PlayStateStage.cpp) --------------------------------------------
  // Adds the back sprites of `curStage` and fills the stage hooks.
  void buildStage();
  // The second set of window lights that the lights event uses, on the stage that has them.
  void buildStageEventLights();
  void lightningStrikeShit();
  void fastCarDrive();
  void resetFastCar();
  void killHenchmen();
  void resetLimoKill();
  void trainStart();
  void trainReset();
  void updateTrainPos();
  void easterEgg(const std::string& text);
  void snapCamZoomToValue(double value);
  void addLyrics(const std::vector<std::string>& pieces, bool clear = false, int color = -1);
  // The frame update's stage work (its stage branches), and the beat-30 nickname on the score line.
  void updateStage(double elapsed);
  void updateStageEasterEgg();

  // ---- Script hooks (PlayStateScripts.cpp; the debug text in PlayState.cpp) ---------------------
  // Calls the hook on every running Lua script; the last result that differs from "continue" (0).
  kit::Value callOnLuas(const std::string& event, const std::vector<kit::Value>& args);
  void setOnLuas(const std::string& variable, const kit::Value& value);
  void startCharacterLua(const std::string& name);
  void addShaderToCamera(const std::string& cam, const kit::Value& effect);
  void removeShaderFromCamera(const std::string& cam, const kit::Value& effect);
  void clearShaderFromCamera(const std::string& cam);
  void startScript();
  // Puts one line of script debug text on top of the older ones (at most kMaxDebugLines kept, the
  // oldest dropped).
  void addTextToDebug(const std::string& text);
  static constexpr size_t kMaxDebugLines = 35;
  // Newest first.
  const std::deque<std::string>& debugLines() const { return debugLines_; }

  // The hook results with a meaning: go on, or cancel the game's own action.
  static constexpr int kHookContinue = 0;
  static constexpr int kHookStop = 1;
  // True only for a result equal to the number 1.
  static bool isStopResult(const kit::Value& result);

 private:
  // ---- Script plumbing (PlayStateScripts.cpp) ---------------------------------------------------
  // Loads one Lua file into luaArray (the set-up's folder and file steps).
  void loadLuaFile(const std::string& path);
  // The song's hscript, when it has one.
  void callOnHScript(const std::string& name, const std::vector<kit::Value>& args);
  void setOnHScript(const std::string& name, const kit::Value& value);
  // "onDestroy" to every Lua script, each stopped; then the hscript's "destroy" and its end.
  void stopLuaScripts();
  void destroyHScript();

  // ---- Set-up helpers (PlayStateSetup.cpp) ------------------------------------------------------
  // Every ".lua" file of the folders, in order, a file name loaded once (the first folder wins).
  void startLuasFromFolders(const std::vector<std::string>& folders);
  // stages/, custom_notetypes/, custom_events/ files: the mods' copy, else the built-in one.
  void startLuaFromModsOrAssets(const std::string& relativePath);
  // The intro decision; `dialogueBox` is the plain box the pixel week's intro shows.
  void runIntro(const std::shared_ptr<DialogueBox>& dialogueBox);

  // ---- HUD helpers (PlayStateHud.cpp) -----------------------------------------------------------
  void buildHudFirstHalf();
  void buildHudSecondHalf();

  // Rich presence with the song's state line and the opponent's icon.
  void presence(const std::string& details, bool withTime);

  bool live_ = false;
  int countdownHookDepth_ = 0;  // inside the "onStartCountdown" hooks
  int keyDownListener_ = 0;
  int keyUpListener_ = 0;
  std::deque<std::string> debugLines_;
};

}  // namespace brisko
