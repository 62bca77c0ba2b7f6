// The song set-up: `create` turns the chart in PlayState::SONG into a ready play screen, in a fixed
// order that stage, character, note-type and song scripts rely on.
#include <algorithm>
#include <filesystem>
#include <set>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/CustomFadeTransition.h"
#include "core/Paths.h"
#include "core/StageData.h"
#include "core/WeekData.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Random.h"
#include "kit/Trail.h"
#include "objects/animateatlas/AtlasFrameMaker.h"
#include "play/PlayContent.h"
#include "play/PlayState.h"
#include "overlays/DialogueBox.h"
#include "overlays/DialogueBoxVexto.h"
#include "overlays/GameOverSubstate.h"
#include "startup/Achievements.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace fs = std::filesystem;
namespace content = play_content;

namespace {

// A coordinate missing from a stage file counts as 0, so a list of {100} gives x 100 and y 0.
double entry(const std::vector<double>& list, size_t i) { return i < list.size() ? list[i] : 0.0; }

// The result has two elements whatever the input. A short list is dropped whole: {30} gives {0,
// 0}, not {30, 0}, while {30, 40, 50} gives {30, 40}.
std::vector<double> pairOr00(const std::vector<double>& p) {
  return p.size() >= 2 ? std::vector<double>{p[0], p[1]} : std::vector<double>{0, 0};
}

// The first matching row decides. Rows with an empty song are skipped, otherwise a chart without a
// name would match them.
std::string stageForSong(const std::string& songPath) {
  for (const auto& row : content::kSongStages)
    if (!row.song.empty() && row.song == songPath) return std::string(row.stage);
  return std::string(content::kDefaultStage);
}

// An empty content name matches nothing, not even an empty key, so a blank entry simply switches
// its branch off.
bool matches(std::string_view contentName, const std::string& key) { return !contentName.empty() && contentName == key; }

// Changes only A to Z and leaves other bytes alone, so UTF-8 names stay intact whatever the
// locale.
std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// Scripts start in stages: global and stage scripts before the characters are placed, character
// scripts as each one joins its group, the song's hscript after the notes, and the song folder's
// scripts once the HUD is built. Moving a block changes what those scripts find when they first
// run.
void PlayState::create() {
  using kit::G;
  const int W = G::width, H = G::height;
  // Works only when a shared_ptr already owns the screen. Callbacks stored below capture the weak
  // pointer, so none of them keeps the screen alive.
  auto self = std::static_pointer_cast<PlayState>(shared_from_this());
  std::weak_ptr<PlayState> weakSelf = self;

  // 1-2. Caches freed, the screen becomes the play screen.
  Paths::clearStoredMemory();
  instance = self;
  live_ = true;
  // Texture atlases that cannot be read say so on this screen while it runs.
  animateatlas::AtlasFrameMaker::debugText = [weakSelf](const std::string& text) {
    // The callback is stored outside the screen and can be called after it is gone; the failed
    // lock then drops the message.
    if (auto p = weakSelf.lock()) p->addTextToDebug(text);
  };

  // 3-7. Keys, achievements, rating rows.
  debugKeysChart = ClientPrefs::copyKey(ClientPrefs::keyBinds.get("debug_1"));
  debugKeysCharacter = ClientPrefs::copyKey(ClientPrefs::keyBinds.get("debug_2"));
  Achievements::loadAchievements();
  // Positions 0 to 3 stand for left, down, up and right, and keysPressed gets one entry for each.
  keysArray.clear();
  for (const char* id : {"note_left", "note_down", "note_up", "note_right"})
    keysArray.push_back(ClientPrefs::copyKey(ClientPrefs::keyBinds.get(id)));
  for (auto& row : Rating::defaultTable()) ratingsData.push_back(row);
  for (size_t i = 0; i < keysArray.size(); ++i) keysPressed.push_back(false);

  // 8. No menu music under the song.
  if (G::sound().music) G::sound().music->stop();

  // 9. Gameplay modifiers.
  const kit::Value& mods = ClientPrefs::gameplaySettings;
  // A missing setting and one of the wrong type both fall back to the default.
  auto number = [&](const char* key, double def) {
    const kit::Value* v = mods.find(key);
    return v && v->isNumber() ? v->asNumber() : def;
  };
  // Only a real boolean true switches a modifier on; a number such as 1 counts as off.
  auto flag = [&](const char* key) {
    const kit::Value* v = mods.find(key);
    return v && v->isBool() && v->asBool();
  };
  healthGain = number("healthgain", 1);
  healthLoss = number("healthloss", 1);
  instakillOnMiss = flag("instakill");
  practiceMode = flag("practice");
  cpuControlled = flag("botplay");

  // 10-12. The four cameras, bottom to top; all but the game camera see through.
  camGame = std::make_shared<OvrelCamera>();
  camBars = std::make_shared<OvrelCamera>();
  camHUD = std::make_shared<OvrelCamera>();
  camOther = std::make_shared<OvrelCamera>();
  // The mask clears the alpha byte and keeps the colour: 0xFF102030 becomes 0x00102030. With an
  // opaque background an upper camera would hide those below it.
  for (auto& cam : {camBars, camHUD, camOther}) cam->bgColor &= 0x00FFFFFF;
  G::cameras().reset(camGame);
  // The order of these calls makes the stack. Only the game camera is a default draw target, so
  // HUD, title and debug objects must be given their camera lists explicitly.
  G::cameras().add(camBars, false);
  G::cameras().add(camHUD, false);
  G::cameras().add(camOther, false);
  grpNoteSplashes = std::make_shared<kit::TypedGroup<NoteSplash>>();
  healthTween = kit::Tween::num(0, 0, 0);
  G::cameras().setDefaultDrawTarget(camGame, true);
  CustomFadeTransition::nextCamera = camOther;
  persistentUpdate = true;
  persistentDraw = true;

  // 13-14. The chart and its tempo.
  if (!SONG) {
    std::string error;
    SONG = Song::loadFromJson(std::string(content::kDefaultChart), std::string(content::kDefaultChart), &error);
    if (!SONG) {
      kit::logMessage("The default chart could not be loaded: " + error);
      // The last resort is a chart with nothing but a name. The rest of the set-up reads SONG
      // without a null check, so it must be set by the end of this block.
      SONG = std::make_shared<SongChart>();
      SONG->song = std::string(content::kDefaultChart);
    }
  }
  Conductor::mapBPMChanges(*SONG);
  Conductor::changeBPM(SONG->bpm);

  // 15. Presence texts.
  const auto& diffs = CoolUtil::difficulties;
  // The sign is tested before the cast, since a negative number would turn into a huge index. An
  // index out of range gives an empty text.
  storyDifficultyText = storyDifficulty >= 0 && static_cast<size_t>(storyDifficulty) < diffs.size()
                            ? diffs[static_cast<size_t>(storyDifficulty)]
                            : std::string();
  if (isStoryMode) {
    auto week = WeekData::getCurrentWeek();
    detailsText = "Story Mode: " + (week ? week->weekName : std::string());
  } else {
    detailsText = "Freeplay";
  }
  detailsPausedText = "Paused - " + detailsText;

  // 16-18. Stage and its file.
  const std::string songName = SONG->song.value_or("");
  const std::string songPath = Paths::songFolderName(songName);
  // The chart's own stage comes first, then the song table, then the default stage. An empty
  // string in the chart counts as no stage.
  curStage = SONG->stage && !SONG->stage->empty() ? *SONG->stage : stageForSong(songPath);
  std::optional<StageFile> stageFile = StageData::getStageFile(curStage);
  // Compares the song's name in lower case, not its folder name. Only the stage file is swapped:
  // curStage keeps its value, so stage scripts and the stage branches below still follow the
  // chart.
  if (matches(content::kAlleyVariantSong, lowerAscii(songName)))
    stageFile = StageData::getStageFile(std::string(content::kAlleyVariantStageFile));
  // A stage without a readable file still gets a full set of values, so no later step has to test
  // for one.
  const StageFile stage = stageFile ? *stageFile : StageFile::defaults();

  // 19. The three characters, not yet placed.
  if (!stage.hide_girlfriend) gf = std::make_shared<Character>(0, 0, gfVersion);
  boyfriend = std::make_shared<Boyfriend>(0, 0, SONG->player1.value_or(""));
  dad = std::make_shared<Character>(0, 0, SONG->player2.value_or(""), false);
  GameOverSubstate::resetVariables();  // reads the new boyfriend's name

  // 20-21. Stage values and the character groups.
  if (stage.camera_speed) cameraSpeed = *stage.camera_speed;
  boyfriendCameraOffset = pairOr00(stage.camera_boyfriend);
  opponentCameraOffset = pairOr00(stage.camera_opponent);
  girlfriendCameraOffset = pairOr00(stage.camera_girlfriend);
  defaultCamZoom = stage.defaultZoom;
  originZoom = stage.defaultZoom;
  bfZoom = stage.camera_bf_zoom.value_or(0);
  dadZoom = stage.camera_dad_zoom.value_or(0);
  // Read before the three groups below, which are built at these positions.
  BF_X = entry(stage.boyfriend, 0);
  BF_Y = entry(stage.boyfriend, 1);
  GF_X = entry(stage.girlfriend, 0);
  GF_Y = entry(stage.girlfriend, 1);
  DAD_X = entry(stage.opponent, 0);
  DAD_Y = entry(stage.opponent, 1);
  boyfriendGroup = std::make_shared<kit::SpriteGroup>(BF_X, BF_Y);
  dadGroup = std::make_shared<kit::SpriteGroup>(DAD_X, DAD_Y);
  gfGroup = std::make_shared<kit::SpriteGroup>(GF_X, GF_Y);

  // 22-24. The stage's back sprites, then the layers.
  buildStage();
  if (isPixelStage) introSoundsSuffix = "-pixel";
  // Add order is draw order: girlfriend at the back, then opponent, then player. The groups are
  // still empty here, which fixes the layers before any character is placed. The two optional
  // stage callbacks slot their sprites in behind the opponent and in front of the player.
  add(gfGroup);
  if (afterGFLayer) afterGFLayer();
  add(dadGroup);
  add(boyfriendGroup);
  if (onFinalLayer) onFinalLayer();

  // 25-27. Title card, letter-box bars, script debug lines.
  songTitleTween = std::make_shared<kit::Sprite>(-220, 50);
  if (auto card = Paths::returnGraphic("songPortraitTitle/" + songPath, "shared")) {
    songTitleTween->loadGraphic(card);
    // The card is drawn at 80 percent of its width, so a 500 pixel image becomes 400 wide.
    songTitleTween->setGraphicSize(kit::math::toIntChecked(songTitleTween->frameWidth * 0.8));
    songTitleTween->visible = false;
    songTitleTween->antialiasing = ClientPrefs::globalAntialiasing;
    songTitleTween->cameras = {camOther};
    add(songTitleTween);
  } else {
    songTitleTween->visible = false;
    songTitleTween->cameras = {camOther};
  }
  movieGrid = std::make_shared<kit::Sprite>();
  if (auto bars = Paths::returnGraphic("movieBars", "shared")) movieGrid->loadGraphic(bars);
  // Centring uses the sprite's size, so it has to follow the loading of the image.
  movieGrid->screenCenter(kit::Axes::XY);
  movieGrid->antialiasing = ClientPrefs::globalAntialiasing;
  movieGrid->cameras = {camBars};
  add(movieGrid);
  luaDebugGroup = std::make_shared<kit::TypedGroup<DebugLuaText>>();
  luaDebugGroup->cameras = {camOther};
  add(luaDebugGroup);

  // 28-30. Event lights, global scripts, the stage's script.
  if (curStage == "philly") buildStageEventLights();
  {
    // The order is a priority. A file name found in the current mod's folder hides the same name
    // in the shared mods folder, which in turn hides the built-in one.
    std::vector<std::string> folders;
    if (!Paths::currentModDirectory().empty()) folders.push_back("mods/" + Paths::currentModDirectory() + "/scripts/");
    folders.push_back("mods/scripts/");
    folders.push_back("assets/scripts/");
    startLuasFromFolders(folders);
  }
  startLuaFromModsOrAssets("stages/" + curStage + ".lua");

  // 31. The black overlay of the lights event, below the characters.
  if (!modchartSprites.count("quorredLightsBlack") || !modchartSprites["quorredLightsBlack"]) {
    // A script started above may already have made a sprite under this tag, and then it is kept.
    // The overlay is twice the screen and starts half a screen up and left: at 1280x720 it
    // measures 2560x1440 from (-640, -360), leaving a margin for camera movement.
    auto black = std::make_shared<ModchartSprite>(-W / 2.0, -H / 2.0);
    black->makeGraphic(W * 2, H * 2, kit::colors::BLACK);
    int position = indexOf(gfGroup);
    int bfIndex = indexOf(boyfriendGroup), dadIndex = indexOf(dadGroup);
    if (bfIndex < position)
      position = bfIndex;
    else if (dadIndex < position)
      position = dadIndex;
    // Inserting at a group's index pushes that group up by one, so the overlay ends up just below
    // it. The clamp turns a negative index into the bottom of the list.
    insert(std::max(0, position), black);
    black->wasAdded = true;
    modchartSprites["quorredLightsBlack"] = black;
  }
  quorredLightsBlack = modchartSprites["quorredLightsBlack"];
  if (curStage == "philly" && phillyCityLightsEvent) {
    // The city lights go directly above the overlay, so darkening the stage does not cover them.
    // If the overlay is not on the screen, the girlfriend's group is the reference instead.
    int below = indexOf(quorredLightsBlack);
    insert(below >= 0 ? below + 1 : std::max(0, indexOf(gfGroup)), phillyCityLightsEvent);
  }
  // Applies to an overlay made by a script as well, so the song starts undimmed in both cases.
  quorredLightsBlack->setAlpha(0);

  // 32. The girlfriend's name when the chart gives none.
  if (gfVersion.empty()) {
    if (curStage == "laFonda")
      gfVersion = "justGf";
    else if (curStage == content::kFastFoodStage)
      gfVersion = std::string(content::kFastFoodGirlfriend);
    else
      gfVersion = "gf";
    SONG->gfVersion = gfVersion;
  }

  // 33-35. Characters placed, grouped and given their scripts; the camera's start point.
  if (gf) {
    startCharacterPos(gf);
    gf->scrollFactor.set(0.95, 0.95);
    gfGroup->add(gf);
    startCharacterLua(gf->curCharacter);
  }
  startCharacterPos(dad, true);
  dadGroup->add(dad);
  startCharacterLua(dad->curCharacter);
  startCharacterPos(boyfriend);
  boyfriendGroup->add(boyfriend);
  startCharacterLua(boyfriend->curCharacter);

  // The start point sums the stage's offset, the girlfriend's midpoint and her own camera offset:
  // 10 + 500 + 20 gives 530. Without a girlfriend only the stage's offset remains.
  kit::Point camPos(entry(girlfriendCameraOffset, 0), entry(girlfriendCameraOffset, 1));
  if (gf) {
    kit::Point mid = gf->getGraphicMidpoint();
    camPos.x += mid.x + entry(gf->cameraPosition, 0);
    camPos.y += mid.y + entry(gf->cameraPosition, 1);
  }
  // A prefix test: "gf" and "gf-car" match, "bigf" does not. An opponent who is a girlfriend
  // stands in her place, and the usual one is hidden so the two do not overlap.
  if (dad->curCharacter.rfind("gf", 0) == 0) {
    dad->setPosition(GF_X, GF_Y);
    if (gf) gf->visible = false;
  }

  // 36. Two stages without a build of their own.
  if (curStage == "limo" && fastCar) {
    resetFastCar();
    // One below the group's index leaves a sprite in between: with the group at 5 the car goes to
    // 4, the old 4 moves to 5 and the group to 6. The trail below uses the same rule with the
    // opponent's group.
    insert(std::max(0, indexOf(gfGroup) - 1), fastCar);
  }
  if (curStage == "schoolEvil") {
    auto trail = std::make_shared<kit::Trail>(dad, nullptr, 4, 24, 0.3, 0.069);
    insert(std::max(0, indexOf(dadGroup) - 1), trail);
  }

  // 37. The song's dialogue files, and the plain dialogue box of the pixel week's intro.
  if (Paths::isPlainSegment(songPath)) {
    // A file counts when it is a known text asset or lies on disk, so dialogue from a mod folder
    // is found too.
    auto present = [](const std::string& id) {
      return !id.empty() && (kit::Assets::exists(id, kit::AssetType::Text) || Paths::fileOnDisk(id));
    };
    std::string json = Paths::getPath("data/" + songPath + "/dialogue.json", kit::AssetType::Text);
    if (present(json))
      if (auto file = loadDialogueFile(json)) dialogueJson = file;
    std::string lines = Paths::getPath("data/" + songPath + "/" + songPath + "Dialogue.txt", kit::AssetType::Text);
    if (present(lines)) dialogue = CoolUtil::coolTextFile(lines);
  }
  // The box works on its own copy of the lines: it never holds the screen.
  auto doof = std::make_shared<DialogueBox>(false, std::make_shared<std::vector<std::string>>(dialogue));
  doof->scrollFactor.set(0, 0);
  // These three callbacks act only while the screen exists and is live. A box that closes after
  // the song has been left starts nothing.
  doof->finishThing = [weakSelf] {
    if (auto p = weakSelf.lock(); p && p->isLive()) p->startCountdown();
  };
  doof->nextDialogueThing = [weakSelf] {
    if (auto p = weakSelf.lock(); p && p->isLive()) p->startNextDialogue();
  };
  doof->skipDialogueThing = [weakSelf] {
    if (auto p = weakSelf.lock(); p && p->isLive()) p->skipDialogue();
  };

  // 38-39. The clock well before the song, the first half of the HUD.
  Conductor::songPosition = -5000;
  buildHudFirstHalf();

  // 40-42. Notes and events, the song's hscript, note-type and event scripts.
  generateSong(songName);
  // Follows generateSong because the script is handed the note and event lists when it starts. It
  // comes before the second half of the HUD, so objects built there are not ready when the program
  // first runs.
  startScript();
  // The map has one key per note type, so a type's script starts once however many notes use it.
  // The events below work the same way.
  for (const auto& [type, on] : noteTypeMap) {
    (void)on;
    startLuaFromModsOrAssets("custom_notetypes/" + type + ".lua");
  }
  for (const auto& [event, on] : eventPushedMap) {
    (void)on;
    startLuaFromModsOrAssets("custom_events/" + event + ".lua");
  }
  noteTypeMap.clear();
  eventPushedMap.clear();

  // 43. The camera chain.
  camFollow = std::make_shared<kit::Point>(0, 0);
  camFollowPos = std::make_shared<kit::Object>(0, 0, 1, 1);
  snapCamFollowToPos(camPos.x, camPos.y);
  // A follow point handed over from before replaces the one just snapped, so the camera carries on
  // from where it was. The source is cleared after being taken, so it is used once.
  if (prevCamFollow) {
    camFollow = prevCamFollow;
    prevCamFollow = nullptr;
  }
  if (prevCamFollowPos) {
    camFollowPos = prevCamFollowPos;
    prevCamFollowPos = nullptr;
  }
  camGame->follow(camFollowPos, kit::FollowStyle::LockOn, 1);
  camGame->setZoom(defaultCamZoom);
  // The camera follows camFollowPos but is focused on camFollow first, so the opening frame
  // already shows the target instead of gliding to it.
  camGame->focusOn(*camFollow);
  // Has to come after focusOn, since it copies the scroll that focusOn has just set.
  camGame->_scroll = camGame->scroll;
  G::worldBounds = kit::Rect(0, 0, W, H);
  G::fixedTimestep = false;
  moveCameraSection();

  // 44-46. The second half of the HUD, HUD objects on the HUD camera, the countdown ahead.
  buildHudSecondHalf();
  const kit::CameraList hud{camHUD};
  // Runs after both halves of the HUD are built. Null entries are skipped, and the raw pointers
  // are not kept beyond the loop. The dialogue box is in the list so that it is drawn on the HUD
  // camera too.
  for (kit::Basic* b : std::initializer_list<kit::Basic*>{strumLineNotes.get(), grpNoteSplashes.get(), notes.get(),
                                                          healthBar.get(), healthBarBG.get(), iconP1.get(),
                                                          iconP2.get(), scoreTxt.get(), botplayTxt.get(),
                                                          timeBar.get(), timeBarBG.get(), timeTxt.get(), doof.get()})
    if (b) b->cameras = hud;
  startingSong = true;

  // 47. Scripts of the song's own folder.
  {
    // These scripts start last of all, so their top-level code already finds the notes, the
    // characters and the finished HUD.
    const std::string path = Paths::songFolderName(SONG->song.value_or(""));
    std::vector<std::string> folders;
    if (!Paths::currentModDirectory().empty())
      folders.push_back("mods/" + Paths::currentModDirectory() + "/data/" + path + "/");
    folders.push_back("mods/data/" + path + "/");
    folders.push_back("assets/data/" + path + "/");
    startLuasFromFolders(folders);
  }

  // 48-53. Intro, first rating, precaching, presence, keys, hit window.
  runIntro(doof);
  RecalculateRating();
  // Loaded ahead so that the first miss does not cause a file read in the middle of the song.
  for (const char* miss : {"missnote1", "missnote2", "missnote3"}) CoolUtil::precacheSound(miss);
  precacheCountdown();
  CoolUtil::precacheMusic(std::string(content::kPauseMusic));
  presence(detailsText, false);
  if (!ClientPrefs::controllerMode) {
    auto& keys = kit::Keyboard::instance();
    // The keyboard is a shared instance and not part of the screen, so its listeners hold the
    // screen weakly and ignore keys once it is gone. In controller mode no listeners are added.
    keyDownListener_ = keys.addKeyDownListener([weakSelf](const kit::KeyEvent& e) {
      if (auto p = weakSelf.lock()) p->onKeyPress(e);
    });
    keyUpListener_ = keys.addKeyUpListener([weakSelf](const kit::KeyEvent& e) {
      if (auto p = weakSelf.lock()) p->onKeyRelease(e);
    });
  }
  // Turns a window counted in frames at 60 per second into milliseconds: 10 frames give about
  // 166.7.
  Conductor::safeZoneOffset = ClientPrefs::safeFrames / 60.0 * 1000.0;

  // 54-55. Post-creation hooks, the fade-in, unused caches freed.
  if (onCreatePost) onCreatePost();
  // The stage's own callback runs first, then the Lua scripts, then the song's hscript. The
  // returned value is ignored, so a script cannot cancel anything at this point.
  callOnLuas("onCreatePost", {});
  callOnHScript("onCreatePost", {});
  MusicBeatState::create();
  // Runs after everything is loaded, so that assets this song uses are already held and only
  // leftovers are freed.
  Paths::clearUnusedMemory();
  // Set a second time because the hooks just above may have changed it.
  CustomFadeTransition::nextCamera = camOther;
}

void PlayState::startLuasFromFolders(const std::vector<std::string>& folders) {
  // Lives for one call only. The global scripts and the song's own scripts come from separate
  // calls, so a name used in both places is loaded in both.
  std::set<std::string> loaded;
  for (std::string folder : folders) {
    // Folder names come partly from the chart and the mod list: only plain paths under mods/ or
    // assets/ are listed.
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // The name is appended to this result directly further down, so it has to end in a slash. An
    // empty result means the folder was refused.
    folder = Paths::checkedJoin(folder, "");
    if (folder.empty()) continue;
    std::error_code ec;
    fs::path dir(Paths::diskPath(folder));
    if (!fs::is_directory(dir, ec)) continue;
    std::vector<std::string> names;
    // The error code overloads keep a missing or unreadable folder from throwing; the listing
    // simply ends there.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      // The length test leaves out a file named just ".lua". The ending is matched by case, so
      // "intro.LUA" is not loaded.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) names.push_back(name);
    }
    // The file system lists entries in no fixed order, so sorting makes the load order the same on
    // each machine. It goes by bytes: "10.lua" comes before "2.lua".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      // The insert fails for a name already taken from an earlier folder, which is how that folder
      // wins.
      if (!loaded.insert(name).second) continue;
      loadLuaFile(folder + name);
    }
  }
}

// Loads at most one file, the mod's copy if there is one. Unlike startCharacterLua it does not
// look for a script already in the list.
void PlayState::startLuaFromModsOrAssets(const std::string& relativePath) {
  std::string mod = Paths::modFolders(relativePath);
  if (!mod.empty() && Paths::fileOnDisk(mod)) {
    loadLuaFile(mod);
    return;
  }
  std::string builtIn = Paths::assetsPath(relativePath);
  if (!builtIn.empty() && Paths::fileOnDisk(builtIn)) loadLuaFile(builtIn);
}

// Each path has to lead to startCountdown, or the song never begins: at once, at the end of a
// tween, or through the dialogue box's finish callback. Outside story mode, or once the cutscene
// has been seen, the intro is skipped.
void PlayState::runIntro(const std::shared_ptr<DialogueBox>& dialogueBox) {
  const std::string key = Paths::songFolderName(curSong);
  if (!isStoryMode || seenCutscene) {
    startCountdown();
    return;
  }
  const int W = kit::G::width, H = kit::G::height;
  std::weak_ptr<PlayState> weakSelf = std::static_pointer_cast<PlayState>(shared_from_this());

  if (matches(content::kThunderIntroSong, key)) {
    auto white = std::make_shared<kit::Sprite>();
    white->makeGraphic(W * 2, H * 2, kit::colors::WHITE);
    // A scroll factor of zero pins the flash to the view, so the camera jump below does not slide
    // it off the screen.
    white->scrollFactor.set(0, 0);
    white->blend = kit::BlendMode::Add;
    add(white);
    camHUD->visible = false;
    kit::Point mid = dad->getMidpoint();
    // The camera aims right of and above the opponent's middle: a midpoint of (400, 500) gives
    // (550, 400).
    snapCamFollowToPos(mid.x + 150, mid.y - 100);
    inCutscene = true;
    kit::TweenOptions options;
    options.startDelay = 0.1;
    // The closure keeps the flash alive until the fade ends. The HUD returns and the countdown
    // starts about 1.1 seconds in, after the 0.1 second delay and the 1 second fade.
    options.onComplete = [weakSelf, white](kit::Tween&) {
      auto p = weakSelf.lock();
      if (!p) return;
      p->camHUD->visible = true;
      p->remove(white);
      p->startCountdown();
    };
    kit::Tween::tween(white, {{"alpha", 0.0}}, 1, options);
    if (auto sound = Paths::sound("thunder_" + std::to_string(kit::G::random().intRange(1, 2))))
      kit::G::sound().play(sound);
    if (gf) gf->playAnim("scared", true);
    boyfriend->playAnim("scared", true);
  } else if (matches(content::kLightsOnIntroSong, key)) {
    auto black = std::make_shared<kit::Sprite>();
    black->makeGraphic(W * 2, H * 2, kit::colors::BLACK);
    black->scrollFactor.set(0, 0);
    add(black);
    camHUD->visible = false;
    inCutscene = true;
    kit::TweenOptions fade;
    fade.onComplete = [weakSelf, black](kit::Tween&) {
      if (auto p = weakSelf.lock()) p->remove(black);
    };
    kit::Tween::tween(black, {{"alpha", 0.0}}, 0.7, fade);
    if (auto sound = Paths::sound("Lights_Turn_On")) kit::G::sound().play(sound);
    // The follow point must be moved before focusOn reads it, and the scroll copied after. The
    // zoom of 1.5 is where the later zoom out to the stage's default starts.
    snapCamFollowToPos(400, -2050);
    camGame->focusOn(*camFollow);
    camGame->_scroll = camGame->scroll;
    camGame->setZoom(1.5);
    // Fires just after the 0.7 second fade has ended. The zoom then takes 2.5 seconds, so the
    // countdown starts about 3.3 seconds into the intro.
    kit::Timer::after(0.8, [weakSelf, black](kit::Timer&) {
      auto p = weakSelf.lock();
      if (!p) return;
      p->camHUD->visible = true;
      p->remove(black);
      kit::TweenOptions zoom;
      zoom.ease = kit::ease::quadInOut;
      zoom.onComplete = [weakSelf](kit::Tween&) {
        // The screen is locked again because it may have been left during the zoom.
        if (auto q = weakSelf.lock()) q->startCountdown();
      };
      kit::Tween::tween(p->camGame, {{"zoom", p->defaultCamZoom}}, 2.5, zoom);
    });
  } else if (const auto& pixel = content::pixelIntroSongs();
             matches(pixel.first, key) || matches(pixel.second, key) || matches(pixel.third, key)) {
    if (matches(pixel.second, key))
      if (auto sound = Paths::sound("ANGRY")) kit::G::sound().play(sound);
    // The countdown is left to the dialogue box here, through the finish callback set on it in
    // create.
    schoolIntro(dialogueBox);
  } else {
    startCountdown();
  }
  // Set for each story branch, including the plain one, so a later run that still has the flag
  // goes straight to the countdown.
  seenCutscene = true;
}

}  // namespace brisko
