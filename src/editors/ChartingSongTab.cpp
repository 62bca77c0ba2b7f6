// The chart editor's Song tab: the chart-wide fields (name, voices, tempo, speed, characters, stage,
// textures) and the file actions (save, reload, autosave, events, clearing).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_set>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "editors/ChartingState.h"
#include "editors/ChartingTabs.h"
#include "kit/Assets.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Save.h"
#include "menus/Prompt.h"
#include "core/PlayStatics.h"

namespace brisko {

using namespace charting_tabs;

namespace {

// Builds the page for chart-wide settings and carries out its file actions. Drop-downs write their
// choice straight into _song, looking the id up in the same name list that made the labels, and
// the lists join the base text files with what the mod folders add. Loading an autosave replaces
// the chart in play and restarts the state, while loading events swaps just the event list of the
// current chart. Both parse the new data before giving up the old. Actions that throw work away
// from a button go through askToProceed, except the autosave and event loads, which run at once.
std::string lowerCase(std::string s) {
  // std::tolower is undefined for negative values other than EOF, so each byte goes in as unsigned
  // char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "My Song" becomes "my-song". Other characters, path separators among them, pass through, which
// is why callers test the result with isPlainSegment before using it in a path.
std::string songPathName(const std::string& song) {
  std::string out = lowerCase(song);
  std::replace(out.begin(), out.end(), ' ', '-');
  return out;
}

// The entry an id names, or none.
const std::string* entryOf(const std::vector<std::string>& list, const std::string& id) {
  // At most nine digits, so that atoi can't overflow. An empty, signed or non-numeric id names no
  // entry, and neither does one equal to the list's size.
  if (id.empty() || id.size() > 9) return nullptr;
  for (char c : id)
    if (c < '0' || c > '9') return nullptr;
  const size_t k = static_cast<size_t>(std::atoi(id.c_str()));
  return k < list.size() ? &list[k] : nullptr;
}

std::vector<std::string> listFile(const std::string& key) {
  return CoolUtil::coolTextFile(Paths::getPath(key, kit::AssetType::Text));
}

}  // namespace

// The text file's names come first and in its order; mod characters follow, each new name once.
// The position in this list becomes the drop-down id, so the order must not change between making
// the labels and looking an id up.
std::vector<std::string> ChartingState::characterNames() {
  std::vector<std::string> list = listFile("data/characterList.txt");
  std::unordered_set<std::string> taken(list.begin(), list.end());
  for (const std::string& folder : modFolders("characters/", true)) {
    for (const std::string& file : filesIn(folder, ".json")) {
      // Cuts the five characters of ".json", so "bf-dead.json" gives "bf-dead", which the next
      // test then leaves out.
      std::string name = file.substr(0, file.size() - 5);
      if (name.size() >= 5 && name.compare(name.size() - 5, 5, "-dead") == 0) continue;
      // insert copies the name, so moving it into the list afterwards is fine; the other way
      // round, an emptied string would be recorded as taken.
      if (taken.insert(name).second) list.push_back(std::move(name));
    }
  }
  return list;
}

// Unlike characterNames, this also drops repeats within the text file itself.
std::vector<std::string> ChartingState::stageNames() {
  std::vector<std::string> list;
  std::unordered_set<std::string> taken;
  for (std::string& line : listFile("data/stageList.txt"))
    if (taken.insert(line).second) list.push_back(std::move(line));
  for (const std::string& folder : modFolders("stages/", true)) {
    for (const std::string& file : filesIn(folder, ".json")) {
      std::string name = file.substr(0, file.size() - 5);
      if (taken.insert(name).second) list.push_back(std::move(name));
    }
  }
  // Keeps the stage drop-down from being built with no entries at all.
  if (list.empty()) list.push_back("stage");
  return list;
}

// The destructive step belongs inside onAccept, not after this call, because nothing here waits
// for the answer.
void ChartingState::askToProceed(std::function<void()> onAccept) {
  openSubState(std::make_shared<Prompt>("This action will clear current progress.\n\nProceed?", 0, std::move(onAccept),
                                        nullptr, ignoreWarnings));
}

void ChartingState::loadAutosave() {
  kit::Save& save = kit::G::save();
  // Save data that isn't a map counts as having no autosave.
  const kit::Value& stored = save.data.isMap() ? save.data.get("autosave") : kit::Value::nullValue();
  if (!stored.isString()) {
    kit::logMessage("There is no autosave to load");
    return;
  }
  std::string error;
  auto chart = Song::parseJSONshit(stored.stringView(), &error);
  if (!chart) {
    kit::logMessage("The autosave is not a chart: " + error);
    return;
  }
  // create takes its chart from PlayStatics::SONG, so this must be set before the state is reset.
  // A parse failure has returned by now with the old chart untouched.
  PlayStatics::SONG = chart;
  MusicBeatState::resetState();
}

void ChartingState::loadEvents() {
  const std::string name = songPathName(_song->song.value_or(""));
  const std::string key = "data/" + name + "/events.json";
  // The name becomes a folder in the path, so one that isn't a plain segment is refused before any
  // file is looked for.
  if (!Paths::isPlainSegment(name)) {
    kit::logMessage("No events file for the song \"" + name + "\": the name is not a plain folder name");
    return;
  }
  const std::string id = Paths::getPath(key, kit::AssetType::Text);
  // Having no events file in the mod folders, on disk or among the assets is no error: the current
  // events stay and nothing is logged.
  if (!Paths::fileOnDisk(Paths::modFolders(key)) && !Paths::fileOnDisk(id) && !kit::Assets::exists(id, kit::AssetType::Text))
    return;
  // Read before clearing: a file that does not parse keeps the events there are.
  std::string error;
  auto read = Song::loadFromJson("events", name, &error);
  if (!read) {
    kit::logMessage("The events file of \"" + name + "\" could not be loaded: " + error);
    return;
  }
  // clearEvents also drops a selected event, whose index would otherwise point into the new list.
  // A file with no event list leaves the chart with an empty one.
  clearEvents();
  _song->events = read->events.value_or(std::vector<ChartEventRow>{});
  chartChanged();
  changeSection(curSec);
}

// Needs _song, the Conductor's tempo and camPos in place, so create calls it after those steps.
// Widget positions build on one another: the speed stepper at 105 puts the character menus at 150,
// 190 and 230, and moving one shifts those after it.
void ChartingState::addSongUI() {
  auto tab = newPage("Song");

  UI_songTitle = std::make_shared<kit::InputText>(10, 10, 70, _song->song.value_or(""), 8);
  blockPressWhileTypingOn.push_back(UI_songTitle);

  auto checkVoices = std::make_shared<kit::CheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100);
  checkVoices->checked = _song->needsVoices;
  // A plain pointer, because a callback that owned its own check box would form a cycle and the
  // box would never be freed.
  kit::CheckBox* voicesBox = checkVoices.get();
  checkVoices->callback = [this, voicesBox] { _song->needsVoices = voicesBox->checked; };

  auto saveButton = button(110, 8, "Save", [this] { saveLevel(); });
  auto reloadSong = button(saveButton->x + 90, saveButton->y, "Reload Audio", [this] {
    // The name comes from the title field, not from the chart, so a title just typed in decides
    // which audio is loaded.
    const std::string name = songPathName(UI_songTitle->text());
    if (!Paths::isPlainSegment(name)) {
      kit::logMessage("No audio for the song \"" + name + "\": the name is not a plain folder name");
      return;
    }
    currentSongName = name;
    loadSong();
    updateWaveform();
  });
  auto reloadSongJson = button(reloadSong->x, saveButton->y + 30, "Reload JSON", [this] {
    // The song name is read when the prompt is accepted, not when the button is pressed.
    askToProceed([this] { loadJson(lowerCase(_song->song.value_or(""))); });
  });
  auto loadAutosaveBtn = button(reloadSongJson->x, reloadSongJson->y + 30, "Load Autosave", [this] { loadAutosave(); });
  auto loadEventJson = button(loadAutosaveBtn->x, loadAutosaveBtn->y + 30, "Load Events", [this] { loadEvents(); });
  auto saveEventsBtn = button(110, reloadSongJson->y, "Save Events", [this] { saveEvents(); });
  auto clearEventsBtn = redButton(320, 310, "Clear events", [this] { askToProceed([this] { clearEvents(); }); });
  auto clearNotesBtn = redButton(320, clearEventsBtn->y + 30, "Clear notes", [this] {
    askToProceed([this] {
      // Dropped before the notes are cleared, since the selection refers to one of them; a
      // selected event is kept.
      if (curSelectedNote.isNote()) curSelectedNote.clear();
      clearSong();
    });
  });

  auto stepperBPM = stepper(10, 70, 1, 1, 1, 400, 3);
  // Shows the tempo the Conductor is running at, which create has set from the chart before the
  // tabs are built.
  stepperBPM->setValue(Conductor::bpm);
  stepperBPM->name = "song_bpm";
  blockPressWhileTypingOnStepper.push_back(stepperBPM);

  auto stepperSpeed = stepper(10, stepperBPM->y + 35, 0.1, 1, 0.1, 10, 1);
  stepperSpeed->setValue(_song->speed);
  stepperSpeed->name = "song_speed";
  blockPressWhileTypingOnStepper.push_back(stepperSpeed);

  // Read once and copied into each handler, so that labels and ids keep referring to the same list
  // even if the files change while the editor is open.
  const std::vector<std::string> characters = characterNames();
  const std::vector<std::string> stages = stageNames();
  const auto characterItems = FlxUIDropDownMenuCustom::makeStrIdLabelArray(characters, true);

  auto player1DropDown = std::make_shared<FlxUIDropDownMenuCustom>(
      10, stepperSpeed->y + 45, characterItems, [this, characters](const std::string& id) {
        // Id "2" picks the third name; an id outside the list leaves the chart's player1 alone.
        if (const std::string* name = entryOf(characters, id)) _song->player1 = *name;
        updateHeads();
      });
  player1DropDown->setSelectedLabel(_song->player1.value_or(""));
  blockPressWhileScrolling.push_back(player1DropDown);

  auto gfVersionDropDown = std::make_shared<FlxUIDropDownMenuCustom>(
      player1DropDown->x, player1DropDown->y + 40, characterItems, [this, characters](const std::string& id) {
        if (const std::string* name = entryOf(characters, id)) _song->gfVersion = *name;
        updateHeads();
      });
  gfVersionDropDown->setSelectedLabel(_song->gfVersion.value_or(""));
  blockPressWhileScrolling.push_back(gfVersionDropDown);

  auto player2DropDown = std::make_shared<FlxUIDropDownMenuCustom>(
      player1DropDown->x, gfVersionDropDown->y + 40, characterItems, [this, characters](const std::string& id) {
        if (const std::string* name = entryOf(characters, id)) _song->player2 = *name;
        updateHeads();
      });
  player2DropDown->setSelectedLabel(_song->player2.value_or(""));
  blockPressWhileScrolling.push_back(player2DropDown);

  stageDropDown = std::make_shared<FlxUIDropDownMenuCustom>(
      player1DropDown->x + 140, player1DropDown->y, FlxUIDropDownMenuCustom::makeStrIdLabelArray(stages, true),
      [this, stages](const std::string& id) {
        // No icon refresh is needed here, because updateHeads does not read the stage.
        if (const std::string* name = entryOf(stages, id)) _song->stage = *name;
      });
  stageDropDown->setSelectedLabel(_song->stage.value_or(""));
  blockPressWhileScrolling.push_back(stageDropDown);

  // A chart without an arrow texture shows an empty field.
  const std::string skin = PlayStatics::SONG && PlayStatics::SONG->arrowSkin ? *PlayStatics::SONG->arrowSkin : std::string();
  noteSkinInputText = std::make_shared<kit::InputText>(player2DropDown->x, player2DropDown->y + 50, 150, skin, 8);
  blockPressWhileTypingOn.push_back(noteSkinInputText);
  noteSplashesInputText = std::make_shared<kit::InputText>(noteSkinInputText->x, noteSkinInputText->y + 35, 150,
                                                           _song->splashSkin.value_or(""), 8);
  blockPressWhileTypingOn.push_back(noteSplashesInputText);

  auto reloadNotesButton = button(noteSplashesInputText->x + 5, noteSplashesInputText->y + 20, "Change Notes", [this] {
    // The typed texture reaches the chart on this press. An empty field is stored as well, leaving
    // arrowSkin set but empty.
    _song->arrowSkin = noteSkinInputText->text();
    updateGrid();
  });

  tab->add(UI_songTitle);
  tab->add(checkVoices);
  tab->add(clearEventsBtn);
  tab->add(clearNotesBtn);
  tab->add(saveButton);
  tab->add(saveEventsBtn);
  tab->add(reloadSong);
  tab->add(reloadSongJson);
  tab->add(loadAutosaveBtn);
  tab->add(loadEventJson);
  tab->add(stepperBPM);
  tab->add(stepperSpeed);
  tab->add(reloadNotesButton);
  tab->add(noteSkinInputText);
  tab->add(noteSplashesInputText);
  tab->add(label(stepperBPM->x, stepperBPM->y - 15, "Song BPM:"));
  tab->add(label(stepperBPM->x + 100, stepperBPM->y - 15, "Song Offset:"));
  tab->add(label(stepperSpeed->x, stepperSpeed->y - 15, "Song Speed:"));
  tab->add(label(player2DropDown->x, player2DropDown->y - 15, "Opponent:"));
  tab->add(label(gfVersionDropDown->x, gfVersionDropDown->y - 15, "Girlfriend:"));
  tab->add(label(player1DropDown->x, player1DropDown->y - 15, "Boyfriend:"));
  tab->add(label(stageDropDown->x, stageDropDown->y - 15, "Stage:"));
  tab->add(label(noteSkinInputText->x, noteSkinInputText->y - 15, "Note Texture:"));
  tab->add(label(noteSplashesInputText->x, noteSplashesInputText->y - 15, "Note Splashes Texture:"));
  // The menus go in after the other widgets and from the bottom up (230, 190, 150), so an upper
  // one comes later in adding order than those beneath it.
  tab->add(player2DropDown);
  tab->add(gfVersionDropDown);
  tab->add(player1DropDown);
  tab->add(stageDropDown);
  UI_box->addGroup(tab);

  // Follows the object made in create, so the view moves with camPos; without a camera there is
  // nothing to set up.
  if (kit::Camera* cam = kit::G::camera()) cam->follow(camPos);
}

}  // namespace brisko
