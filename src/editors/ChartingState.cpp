// The chart editor's state and layout: construction, create, the tab box and its pages, the help
// lines, and the class as scripts reach it.
#include "editors/ChartingState.h"

#include <algorithm>
#include <cmath>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "kit/Bitmap.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "core/PlayStatics.h"
#include "startup/DiscordClient.h"

namespace brisko {

namespace {

// The key help under the tab box: lines separated by a carriage return, a line feed, two tabs and
// another line feed, so each line stands 24 pixels below the one before.
std::string helpText() {
  // The empty entry leaves a gap between the editing keys and the ones below. addHelpTexts cuts
  // the joined text at its line feeds, so an entry must not contain one if it is to stay a single
  // line.
  const char* lines[] = {"W/S or Mouse Wheel - Change Conductor's strum time",
                         "A/D - Go to the previous/next section",
                         "Left/Right - Change Snap",
                         "Up/Down - Change Conductor's Strum Time with Snapping",
                         "Hold Shift to move 4x faster",
                         "Hold Control and click on an arrow to select it",
                         "Z/X - Zoom in/out",
                         "",
                         "Esc - Test your chart inside Chart Editor",
                         "Enter - Play your chart",
                         "Q/E - Decrease/Increase Note Sustain Length",
                         "Space - Stop/Resume song"};
  std::string out;
  for (size_t i = 0; i < std::size(lines); ++i) {
    // Goes between entries and not after the last, so the text ends without a blank line.
    if (i > 0) out += "\r\n\t\t\n";
    out += lines[i];
  }
  return out;
}

// A flag reads as false when the save data is not a map, as asBool is also given false to fall
// back on.
bool saveFlag(const char* key) {
  kit::Save& save = kit::G::save();
  return save.data.isMap() && save.data.get(key).asBool(false);
}

}  // namespace

// --- Construction ----------------------------------------------------------------------------------

ChartingState::ChartingState() { buildEventStuff(); }

ChartingState::~ChartingState() = default;

// Fills the table of built-in events, each row a name and its description. A row's position is the
// id that updateNoteUI reads back from the drop-down, so reordering rows changes what an id means.
// Row 0 stands for no event and must stay first, because updateNoteUI accepts ids above 0 only.
// The constructor calls this, so the table is there before create runs.
void ChartingState::buildEventStuff() {
  eventStuff = {
      {"", "Nothing. Yep, that's right."},
      {"Hey!",
       "Plays the \"Hey!\" animation from Test,\nValue 1: BF = Only Boyfriend, GF = Only Girlfriend,\nSomething "
       "else = Both.\nValue 2: Custom animation duration,\nleave it blank for 0.6s"},
      {"Set GF Speed",
       "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed etc.\nUsed on Sine "
       "Walk during the beatbox parts.\n\nWarning: Value must be integer!"},
      {"Quorred Lights",
       "Value 1: 0 = Turn off, 1 = Blue, 2 = Green,\n3 = Pink, 4 = Red, 5 = Orange, Anything else = Random.\n\nNote "
       "to modders: This effect is starting to get \nREEEEALLY overused, this isn't very creative bro smh."},
      {"Kill Henchmen", "For Dad's songs, don't use this please, i love them :("},
      {"Add Camera Zoom",
       "Used on Last Step on that one \"hard\" part\nValue 1: Camera zoom add (Default: 0.015)\nValue 2: UI zoom "
       "add (Default: 0.03)\nLeave the values blank if you want to use Default."},
      {"BG Freaks Expression", "Should be used only in \"school\" Stage!"},
      {"Trigger BG Ghouls", "Should be used only in \"schoolEvil\" Stage!"},
      {"Play Animation",
       "Plays an animation on a Character,\nonce the animation is completed,\nthe animation changes to "
       "Idle\n\nValue 1: Animation to play.\nValue 2: Character (Dad, BF, GF)"},
      {"Camera Follow Pos",
       "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using this, for getting it "
       "back\nto normal, leave both values blank."},
      {"Alt Idle Animation",
       "Sets a specified suffix after the idle animation name.\nYou can use this to trigger 'idle-alt' if you "
       "set\nValue 2 to -alt\n\nValue 1: Character to set (Dad, BF or GF)\nValue 2: New suffix (Leave it blank to "
       "disable)"},
      {"Screen Shake",
       "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following example: \"1, 0.05\".\nThe "
       "first number (1) is the duration.\nThe second number (0.05) is the intensity."},
      {"Change Character", "Value 1: Character to change (Dad, BF, GF)\nValue 2: New character's name"},
      {"Change Scroll Speed",
       "Value 1: Scroll Speed Multiplier (1 is default)\nValue 2: Time it takes to change fully in seconds."},
      {"Flash Camera", "Value 1: duration"},
      {"Black Fade", "Value 1: fade in (false is default)\nValue 2: duration"},
  };
}

void ChartingState::undo() {
  if (!undos.empty()) undos.pop_back();
}

// --- create ----------------------------------------------------------------------------------------

void ChartingState::create() {
  // 1. The chart: the one in play, else a new default chart with one section.
  if (PlayStatics::SONG) {
    // The pointer is shared, not the chart copied: edits made here change the chart in play
    // directly.
    _song = PlayStatics::SONG;
  } else {
    CoolUtil::difficulties = CoolUtil::defaultDifficulties;
    _song = std::make_shared<SongChart>();
    _song->song = "Test";
    // An empty list rather than an absent one.
    _song->events = std::vector<ChartEventRow>{};
    _song->bpm = 150;
    _song->needsVoices = true;
    _song->arrowSkin = "";
    _song->splashSkin = "noteSplashes";
    _song->player1 = "bf";
    _song->player2 = "dad";
    _song->gfVersion = "gf";
    _song->speed = 1;
    _song->stage = "stage";
    _song->validScore = false;
    // Needs _song in place. Step 11 adds another section, so a new chart starts out with two.
    addSection();
    // Published so that code reading PlayStatics::SONG, such as the texture field in addSongUI,
    // sees this same chart.
    PlayStatics::SONG = _song;
  }
  const std::string songName = _song->song.value_or("");

  // 2. Presence.
  std::string shown = songName;
  // Changes just the copy that is displayed: "my-song" shows as "my song", while songName keeps
  // its hyphens for the folder name worked out in step 12.
  std::replace(shown.begin(), shown.end(), '-', ' ');
  DiscordClient::changePresence("Chart Editor", shown);

  // 3. Saved editor flags.
  vortex = saveFlag("chart_vortex");
  // Handed to each prompt that askToProceed opens, so it has to be read before the tabs can be
  // used.
  ignoreWarnings = saveFlag("ignoreWarnings");

  // 4. Background.
  auto bg = std::make_shared<kit::Sprite>(0, 0);
  // If the image can't be found the sprite is still tinted and added, without this graphic.
  if (auto g = Paths::returnGraphic("menuDesat")) bg->loadGraphic(g);
  // A scroll factor of 0 keeps the background still while the camera follows the play-head.
  bg->scrollFactor.set(0, 0);
  bg->setColor(0xFF222222);
  add(bg);

  // 5. The grid layer.
  gridLayer = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(gridLayer);

  // 6. The waveform surface.
  waveformSprite = std::make_shared<kit::Sprite>(GRID_SIZE, 0);
  // The alpha byte is 00, so the surface starts out fully transparent and hides nothing of the
  // grid beneath it.
  waveformSprite->makeGraphic(kit::G::width, kit::G::height, 0x00FFFFFF);
  add(waveformSprite);

  // 7. The event-lane icon and the two heads.
  auto eventIcon = std::make_shared<kit::Sprite>(-GRID_SIZE - 5, -90);
  if (auto g = Paths::returnGraphic("eventArrow")) eventIcon->loadGraphic(g);
  // Starting icons; updateHeads replaces them with those of the chart's characters once the tabs
  // exist, and leaves these in place if an icon can't be loaded.
  leftIcon = std::make_shared<HealthIcon>("bf");
  rightIcon = std::make_shared<HealthIcon>("dad");
  eventIcon->scrollFactor.set(1, 1);
  leftIcon->scrollFactor.set(1, 1);
  rightIcon->scrollFactor.set(1, 1);
  eventIcon->setGraphicSize(30, 30);
  leftIcon->setGraphicSize(0, 45);
  rightIcon->setGraphicSize(0, 45);
  add(eventIcon);
  add(leftIcon);
  add(rightIcon);
  // Column 0 is the event lane, so this icon stands over columns 1 to 4 and the other, at 5.2
  // cells, over columns 5 to 8.
  leftIcon->setPosition(GRID_SIZE + 10, -100);
  rightIcon->setPosition(GRID_SIZE * 5.2, -100);

  // 8. The note groups (added further down).
  curRenderedSustains = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  // The groups must exist before the grid is first drawn in step 13, though they join the state as
  // late as step 24.
  curRenderedNotes = std::make_shared<kit::TypedGroup<Note>>();
  curRenderedNoteType = std::make_shared<kit::TypedGroup<AttachedFlxText>>();
  nextRenderedSustains = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  nextRenderedNotes = std::make_shared<kit::TypedGroup<Note>>();

  // 9. The remembered section, within the chart.
  if (curSec >= static_cast<int>(_song->notes.size())) curSec = std::max(0, static_cast<int>(_song->notes.size()) - 1);

  // 10.
  kit::G::mouse().visible = true;

  // 11. Every visit leaves one more empty section at the end.
  tempBpm = _song->bpm;
  addSection();

  // 12.
  currentSongName = Paths::songFolderName(songName);

  // 13. Audio, grid and the tempo map. The grid's first drawing already knows the built-in note
  // types, so an old chart's numbered types become their names instead of being dropped.
  fillNoteTypeTables();
  loadSong();
  reloadGridLayer();
  // Comes before the tab pages are built, because the tempo steppers take their starting value
  // from Conductor::bpm.
  Conductor::changeBPM(_song->bpm);
  Conductor::mapBPMChanges(*_song);

  // 14.
  bpmTxt = std::make_shared<kit::Text>(1000, 50, 0, "", 16);
  bpmTxt->scrollFactor.set(0, 0);
  add(bpmTxt);

  // 15. The play-head.
  strumLine = std::make_shared<kit::Sprite>(0, 50);
  // Nine cells wide: the event lane and the eight note columns.
  strumLine->makeGraphic(GRID_SIZE * 9, 4);
  add(strumLine);

  // 16. The snap indicator.
  quant = std::make_shared<AttachedSprite>("chart_quant", "chart_quant");
  quant->animation.addByPrefix("q", "chart_quant", 0, false);
  quant->animation.play("q", true, false, 0);
  // The indicator takes its place from the play-head, offset by -32 and 8, so strumLine has to
  // exist by now.
  quant->sprTracker = strumLine;
  quant->xAdd = -32;
  quant->yAdd = 8;
  add(quant);

  // 17. The eight receptors riding on the play-head.
  strumLineNotes = std::make_shared<kit::TypedGroup<StrumNote>>();
  for (int i = 0; i < 8; ++i) {
    // Column 0 is left to the event lane, so receptor 0 starts one cell in. The direction repeats
    // after four: i = 5 stands at 6 cells and takes direction 1.
    auto note = std::make_shared<StrumNote>(GRID_SIZE * (i + 1), strumLine->y, i % 4, 0);
    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    note->playAnim("static", true);
    note->scrollFactor.set(1, 1);
    strumLineNotes->add(note);
  }
  add(strumLineNotes);

  // 18. The point the camera follows.
  camPos = std::make_shared<kit::Object>(0, 0, 1, 1);
  // Placed from the play-head, so this needs strumLine. addSongUI later hands the object to the
  // camera.
  camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);

  // 19. The hover square.
  dummyArrow = std::make_shared<kit::Sprite>(0, 0);
  dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
  add(dummyArrow);

  // 20. The tab box.
  UI_box = std::make_shared<kit::TabMenu>(nullptr,
                                          std::vector<kit::TabMenu::Tab>{{"Song", "Song"},
                                                                         {"Section", "Section"},
                                                                         {"Note", "Note"},
                                                                         {"Events", "Events"},
                                                                         {"Charting", "Charting"}},
                                          std::nullopt, true);
  // Size and position must be settled before the help lines are made, because addHelpTexts places
  // them from the box's x, y and height: with 25 and 400, the first line stands at 25 + 400 + 8 =
  // 433.
  UI_box->resize(300, 400);
  UI_box->setPosition(640 + GRID_SIZE / 2, 25);
  UI_box->scrollFactor.set(0, 0);

  // 21-22. The key help, then the tab box over it.
  addHelpTexts();
  add(UI_box);

  // 23. The tab pages.
  addSongUI();
  addSectionUI();
  // Numbers the mods' custom note types after the built-in ones, so the grid drawn in step 27
  // knows them as well, unlike the first drawing in step 13.
  addNoteUI();
  addEventsUI();
  addChartingUI();
  // Needs leftIcon and rightIcon from step 7, and does nothing without them.
  updateHeads();
  updateWaveform();

  // 24. The note groups.
  add(curRenderedSustains);
  add(curRenderedNotes);
  add(curRenderedNoteType);
  add(nextRenderedSustains);
  add(nextRenderedNotes);

  // 25. Another song starts at its first section.
  if (lastSong != currentSongName) changeSection();
  // Stored after the comparison above, which would otherwise never find a difference. lastSong is
  // static and so outlives this state: opening the same song again keeps the remembered section.
  lastSong = currentSongName;

  // 26.
  zoomTxt = std::make_shared<kit::Text>(10, 10, 0, "Zoom: 1 / 1", 16);
  zoomTxt->scrollFactor.set(0, 0);
  add(zoomTxt);

  // 27.
  updateGrid();
  MusicBeatState::create();
}

// Turns the help text into one text object per line below the tab box. UI_box must already be
// sized and placed, and the objects are added to the state before the box itself.
void ChartingState::addHelpTexts() {
  text = helpText();
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    // Cuts at each line feed and keeps what lies between, blank pieces too: "a\r\n\t\t\nb" becomes
    // "a\r", "\t\t" and "b". The search that finds no further line feed takes the rest of the text
    // and ends the loop.
    const size_t lf = text.find('\n', start);
    pieces.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  const std::string font = Paths::fontPath("vcr.ttf");
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Pieces stand 12 pixels apart. Since a separator holds two line feeds, the next key line is
    // two pieces on, at 2 * 12 = 24 pixels.
    auto line = std::make_shared<kit::Text>(UI_box->x, UI_box->y + UI_box->height + 8 + 12 * static_cast<double>(i), 0,
                                            pieces[i], 12);
    line->setFormat(font, 14, kit::colors::WHITE, kit::TextAlign::Left, kit::BorderStyle::None, kit::colors::TRANSPARENT);
    line->scrollFactor.set(0, 0);
    // Kept in a list as well as added to the state, so the lines can still be reached as a set.
    helpTexts.push_back(line);
    add(line);
  }
}

// Rebuilds both tables, name to number and number to name, from the built-in list alone. Clearing
// them also drops the custom types that addNoteUI numbers on afterwards, so a later call must be
// followed by adding those again. The two tables have to mirror each other: the tab turns a number
// into the name stored in a note, and updateNoteUI turns that name back into a number.
void ChartingState::fillNoteTypeTables() {
  noteTypeMap.clear();
  noteTypeIntMap.clear();
  for (size_t i = 0; i < noteTypeList.size(); ++i) {
    noteTypeMap[noteTypeList[i]] = static_cast<int>(i);
    noteTypeIntMap[static_cast<int>(i)] = noteTypeList[i];
  }
}

void ChartingState::destroy() {
  // The rendered objects are released while the base state is still whole.
  freeRendered();
  MusicBeatState::destroy();
}

// --- Reflection ------------------------------------------------------------------------------------

KIT_REFLECT_CLASS(ChartingState, "editors.ChartingState") {
  using C = ChartingState;
  using kit::Value;
  cls.base<MusicBeatState>();
  cls.constructorOf<>();
  // Statics belong to the class, so a value a script sets here carries over to the next visit to
  // the editor.
  cls.staticVar("GRID_SIZE", &C::GRID_SIZE);
  cls.staticVar("quantization", &C::quantization);
  cls.staticVar("curQuant", &C::curQuant);
  cls.staticVar("curSec", &C::curSec);
  cls.staticVar("vortex", &C::vortex);
  cls.staticVar("lastSong", &C::lastSong);
  cls.staticVar("noteTypeList", &C::noteTypeList);
  cls.field("ignoreWarnings", &C::ignoreWarnings);
  cls.field("curEventSelected", &C::curEventSelected);
  cls.field("tempBpm", &C::tempBpm);
  cls.field("currentSongName", &C::currentSongName);
  cls.field("sectionToCopy", &C::sectionToCopy);
  cls.field("currentType", &C::currentType);
  cls.field("CAM_OFFSET", &C::CAM_OFFSET);
  cls.field("zoomList", &C::zoomList);
  cls.field("curZoom", &C::curZoom);
  cls.field("quantizations", &C::quantizations);
  cls.field("text", &C::text);
  cls.field("mouseQuant", &C::mouseQuant);
  cls.field("lastConductorPos", &C::lastConductorPos);
  cls.field("colorSine", &C::colorSine);
  cls.field("lastSecBeats", &C::lastSecBeats);
  cls.field("lastSecBeatsNext", &C::lastSecBeatsNext);
  cls.field("waveformPrinted", &C::waveformPrinted);
  // Builds a new array at each read, so a script that changes the result does not change the
  // editor's table.
  cls.readonly("eventStuff", [](C& c) {
    Value list = Value::array();
    for (const auto& row : c.eventStuff) list.push(Value::array({Value(row[0]), Value(row[1])}));
    return list;
  });
  cls.readonly("noteTypeMap", [](C& c) {
    Value map = Value::map();
    for (const auto& [name, index] : c.noteTypeMap) map.set(name, Value(index));
    return map;
  });
  cls.readonly("noteTypeIntMap", [](C& c) {
    Value map = Value::map();
    // The numbers become text keys, so a script looks up type 3 as "3". Like the table above, the
    // map is a fresh copy.
    for (const auto& [index, name] : c.noteTypeIntMap) map.set(std::to_string(index), Value(name));
    return map;
  });
  // Reads as an empty value while no chart is set, as before create has run.
  cls.readonly("_song", [](C& c) { return c._song ? c._song->toValue() : Value(); });
  cls.readonly("curSelectedNote", [](C& c) {
    // Gives the selected note's row, else the selected event's, else an empty value.
    if (auto* row = c.selectedNoteRow()) return row->toValue();
    if (auto* row = c.selectedEventRow()) return row->toValue();
    return Value();
  });
  cls.readonly("vocals", [](C& c) { return Value::object(c.vocals); });
  cls.readonly("bpmTxt", [](C& c) { return Value::object(c.bpmTxt); });
  cls.readonly("zoomTxt", [](C& c) { return Value::object(c.zoomTxt); });
  cls.readonly("camPos", [](C& c) { return Value::object(c.camPos); });
  cls.readonly("strumLine", [](C& c) { return Value::object(c.strumLine); });
  cls.readonly("quant", [](C& c) { return Value::object(c.quant); });
  cls.readonly("strumLineNotes", [](C& c) { return Value::object(c.strumLineNotes); });
  cls.readonly("dummyArrow", [](C& c) { return Value::object(c.dummyArrow); });
  cls.readonly("curRenderedSustains", [](C& c) { return Value::object(c.curRenderedSustains); });
  cls.readonly("curRenderedNotes", [](C& c) { return Value::object(c.curRenderedNotes); });
  cls.readonly("curRenderedNoteType", [](C& c) { return Value::object(c.curRenderedNoteType); });
  cls.readonly("nextRenderedSustains", [](C& c) { return Value::object(c.nextRenderedSustains); });
  cls.readonly("nextRenderedNotes", [](C& c) { return Value::object(c.nextRenderedNotes); });
  cls.readonly("gridBG", [](C& c) { return Value::object(c.gridBG); });
  cls.readonly("nextGridBG", [](C& c) { return Value::object(c.nextGridBG); });
  cls.readonly("leftIcon", [](C& c) { return Value::object(c.leftIcon); });
  cls.readonly("rightIcon", [](C& c) { return Value::object(c.rightIcon); });
  cls.readonly("waveformSprite", [](C& c) { return Value::object(c.waveformSprite); });
  cls.readonly("gridLayer", [](C& c) { return Value::object(c.gridLayer); });
  cls.method("undo", [](C& c) { c.undo(); });
  // A missing or non-numeric argument is passed on as no section at all, leaving the choice to
  // getSectionBeats, rather than being read as section 0.
  cls.method("getSectionBeats", [](C& c, std::vector<Value>& a) {
    return c.getSectionBeats(a.empty() || !a[0].isNumber() ? std::nullopt : std::optional<int>(static_cast<int>(a[0].asInt())));
  });
  cls.method("sectionStartTime", [](C& c, int add) { return c.sectionStartTime(add); });
  cls.method("getEventName", [](C&, std::vector<Value>& a) { return C::getEventName(a.empty() ? Value() : a[0]); });
  // Both arguments may be left out: the section is then 0 and the flag true. The flag also falls
  // back to true when the value given is not a boolean.
  cls.method("changeSection", [](C& c, std::vector<Value>& a) {
    c.changeSection(a.empty() ? 0 : static_cast<int>(a[0].asInt()), a.size() < 2 || a[1].asBool(true));
  });
  // A section added without a length, or with one that isn't a number, gets 4 beats.
  cls.method("addSection", [](C& c, std::vector<Value>& a) { c.addSection(a.empty() ? 4 : a[0].asNumber(4)); });
  cls.method("updateGrid", [](C& c) { c.updateGrid(); });
  cls.method("reloadGridLayer", [](C& c) { c.reloadGridLayer(); });
  cls.method("updateZoom", [](C& c) { c.updateZoom(); });
  cls.method("autosaveSong", [](C& c) { c.autosaveSong(); });
  cls.method("loadJson", [](C& c, std::string song) { c.loadJson(song); });
  cls.method("changeNoteSustain", [](C& c, double v) { c.changeNoteSustain(v); });
  cls.method("resetSection", [](C& c, bool beginning) { c.resetSection(beginning); });
}

}  // namespace brisko
