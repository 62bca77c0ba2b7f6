// The chart editor's five tabs driven by scripted mouse: the Song tab's lists and file actions, the
// Section tab's operations on the selection, the Note tab's types, the Events tab's stepping, the
// Charting tab's saved options, and the selection shown in the tabs.
#include <filesystem>

#include "editors/ChartEditorTabsFixture.h"
#include "kit/Log.h"
#include "menus/Prompt.h"

namespace chart_editor_tests {
namespace {

using brisko::ChartEventRow;
using brisko::FlxUIDropDownMenuCustom;

// The world x of a lane's column.
constexpr double laneX(int lane) { return 40.0 * (lane + 1); }

std::vector<std::string> labels(const FlxUIDropDownMenuCustom& d) {
  std::vector<std::string> out;
  for (const auto& b : d.list) out.push_back(b->text());
  return out;
}

// --- Song tab --------------------------------------------------------------------------------------

TEST_F(ChartEditorTest, SongTabListsFromListFilesAndFolders) {
  // Nothing at all: no characters, the stage list falls back to "stage".
  scratch();
  EXPECT_TRUE(ChartingState::characterNames().empty());
  EXPECT_EQ(ChartingState::stageNames(), (std::vector<std::string>{"stage"}));

  write("assets/data/characterList.txt", "bf\ngf\nbf\n");
  write("assets/data/stageList.txt", "stage\nstage\nlimo\n");
  write("mods/characters/pico.json", "{}");
  write("mods/characters/bf-dead.json", "{}");
  write("mods/characters/bf.json", "{}");
  write("mods/characters/notes.txt", "");
  std::filesystem::create_directories(scratch() + "mods/characters/folder.json");
  write("mods/fixturemod/characters/zed.json", "{}");
  write("mods/fixturemod/characters/bf.json", "{}");
  write("assets/characters/spooky.json", "{}");
  write("mods/stages/alley.json", "{}");
  write("assets/stages/limo.json", "{}");
  brisko::Paths::setCurrentModDirectory("fixturemod");
  EXPECT_EQ(ChartingState::characterNames(), (std::vector<std::string>{"bf", "gf", "bf", "pico", "zed", "spooky"}));
  EXPECT_EQ(ChartingState::stageNames(), (std::vector<std::string>{"stage", "limo", "alley"}));
  brisko::Paths::setCurrentModDirectory("");
}

TEST_F(ChartTabsTest, SongTabControlsStandWhereTheyBelong) {
  auto chart = fixtureChart();
  chart->bpm = 500;
  chart->speed = 0;
  auto e = editor(chart);
  auto p = page(*e, "Song");
  ASSERT_TRUE(p);
  struct Place {
    const char* label;
    double x, y;
  } buttons[] = {{"Save", 110, 8},          {"Save Events", 110, 38},    {"Reload Audio", 200, 8},
                 {"Reload JSON", 200, 38},  {"Load Autosave", 200, 68},  {"Load Events", 200, 98},
                 {"Clear events", 320, 310}, {"Clear notes", 320, 340},  {"Change Notes", 15, 335}};
  for (const Place& b : buttons) {
    auto w = find<kit::Button>(*e, "Song", b.label);
    ASSERT_TRUE(w) << b.label;
    EXPECT_EQ(w->x - p->x, b.x) << b.label;
    EXPECT_EQ(w->y - p->y, b.y) << b.label;
  }
  auto bpm = find<kit::NumericStepper>(*e, "Song", "song_bpm");
  auto speed = find<kit::NumericStepper>(*e, "Song", "song_speed");
  ASSERT_TRUE(bpm && speed);
  EXPECT_EQ(bpm->x - p->x, 10);
  EXPECT_EQ(bpm->y - p->y, 70);
  EXPECT_EQ(speed->y - p->y, 105);
  EXPECT_EQ(bpm->value(), 400);   // 500 BPM held within the stepper's bounds
  EXPECT_EQ(speed->value(), 0.1);  // no speed shows the least
  EXPECT_FALSE(find<kit::CheckBox>(*e, "Song", "Has voice track")->checked);
  EXPECT_EQ(e->stageDropDown->x - p->x, 150);
  EXPECT_EQ(e->noteSkinInputText->y - p->y, 280);
  EXPECT_EQ(e->noteSplashesInputText->y - p->y, 315);
}

TEST_F(ChartTabsTest, SongTabActions) {
  auto chart = fixtureChart();
  chart->song = "My Song";
  auto e = editor(chart);
  // The typed name, lower-cased with dashes.
  e->UI_songTitle->setText("My Song");
  click(*e, "Song", "Reload Audio");
  EXPECT_EQ(e->currentSongName, "my-song");
  e->UI_songTitle->setText("../up");
  click(*e, "Song", "Reload Audio");
  EXPECT_EQ(e->currentSongName, "my-song");  // refused: nothing loaded
  // The chart's name follows the field; a name that is not a plain folder name finds no events file.
  click(*e, "Song", "Load Events");
  EXPECT_EQ(e->_song->events->size(), 2u);
  e->UI_songTitle->setText("My Song");

  // "Clear notes" asks; CANCEL closes and keeps the notes.
  e->_song->notes[0]->sectionNotes.emplace_back(100.0, 1, 0.0);
  click(*e, "Song", "Clear notes");
  auto prompt = std::dynamic_pointer_cast<brisko::Prompt>(e->subState);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->theText, "This action will clear current progress.\n\nProceed?");
  clickOn(*prompt->buttonNo);
  EXPECT_FALSE(e->subState);
  EXPECT_EQ(e->_song->notes[0]->sectionNotes.size(), 1u);
  // Skipping the warnings: at once; sections and events stay, the selection goes.
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Note, 0, 0};
  e->ignoreWarnings = true;
  const size_t sections = e->_song->notes.size();
  click(*e, "Song", "Clear notes");
  EXPECT_FALSE(e->subState);
  EXPECT_EQ(e->_song->notes.size(), sections);
  EXPECT_TRUE(e->_song->notes[0]->sectionNotes.empty());
  EXPECT_EQ(e->_song->events->size(), 2u);
  EXPECT_FALSE(e->curSelectedNote.isSet());

  // "Load Events": a file that does not parse keeps the events; "My Song" reads data/my-song/.
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 1};
  write("mods/fixturemod/data/my-song/events.json", "{ not json");
  click(*e, "Song", "Load Events");
  EXPECT_EQ(e->_song->events->size(), 2u);
  EXPECT_TRUE(e->curSelectedNote.isEvent());
  write("mods/fixturemod/data/my-song/events.json", R"({"song": {"events": [[42, [["Hey!", "", ""]]]]}})");
  click(*e, "Song", "Load Events");
  ASSERT_EQ(e->_song->events->size(), 1u);
  EXPECT_EQ((*e->_song->events)[0].strumTime(), 42);
  EXPECT_FALSE(e->curSelectedNote.isSet());

  // "Clear events" at once: notes untouched, the selected event row gone from the selection.
  e->_song->notes[1]->sectionNotes.emplace_back(2100.0, 2, 0.0);
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 0};
  click(*e, "Song", "Clear events");
  EXPECT_TRUE(e->_song->events->empty());
  EXPECT_FALSE(e->curSelectedNote.isSet());

  // Asked, then accepted: the events go.
  e->ignoreWarnings = false;
  e->_song->events->emplace_back(10.0, "Hey!", "", "");
  click(*e, "Song", "Clear events");
  auto ask = std::dynamic_pointer_cast<brisko::Prompt>(e->subState);
  ASSERT_TRUE(ask);
  EXPECT_EQ(e->_song->events->size(), 1u);
  clickOn(*ask->buttonAccept);
  EXPECT_TRUE(e->_song->events->empty());

  // "Change Notes" takes the note texture from its field.
  e->noteSkinInputText->setText("NOTE_pixel");
  click(*e, "Song", "Change Notes");
  EXPECT_EQ(e->_song->arrowSkin, "NOTE_pixel");

  // "Has voice track" writes the chart's flag.
  click<kit::CheckBox>(*e, "Song", "Has voice track");
  EXPECT_TRUE(e->_song->needsVoices);
  EXPECT_EQ(e->_song->notes[1]->sectionNotes.size(), 1u);
}

TEST_F(ChartTabsTest, CharacterAndStageDropDownsSetTheChart) {
  auto e = editor(fixtureChart());
  std::vector<std::shared_ptr<FlxUIDropDownMenuCustom>> drops;
  for (const auto& m : page(*e, "Song")->members())
    if (auto d = std::dynamic_pointer_cast<FlxUIDropDownMenuCustom>(m)) drops.push_back(d);
  ASSERT_EQ(drops.size(), 4u);  // opponent, girlfriend, player, stage
  const auto names = ChartingState::characterNames();
  auto indexOf = [&](const std::string& name) {
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  ASSERT_LT(static_cast<size_t>(indexOf("gf")), names.size());
  drops[2]->onClickItem(indexOf("gf"));
  EXPECT_EQ(e->_song->player1, "gf");
  EXPECT_EQ(e->leftIcon->getCharacter(), "gf");  // section 0 is the player's
  drops[0]->onClickItem(indexOf("bf"));
  EXPECT_EQ(e->_song->player2, "bf");
  EXPECT_EQ(e->rightIcon->getCharacter(), "bf");
  drops[1]->onClickItem(indexOf("dad"));
  EXPECT_EQ(e->_song->gfVersion, "dad");
  drops[3]->onClickItem(0);
  EXPECT_EQ(e->_song->stage, ChartingState::stageNames()[0]);
}

TEST_F(ChartTabsTest, LoadAutosaveOnlyRestartsForAChart) {
  auto e = editor(fixtureChart());
  const auto before = PlayState::SONG;
  click(*e, "Song", "Load Autosave");  // none stored
  EXPECT_EQ(PlayState::SONG, before);
  EXPECT_EQ(kit::G::state(), e.get());
  kit::G::save().data.set("autosave", kit::Value("not a chart"));
  click(*e, "Song", "Load Autosave");
  EXPECT_EQ(PlayState::SONG, before);
  EXPECT_EQ(kit::G::state(), e.get());
  e->_song->notes[0]->sectionNotes.emplace_back(123.0, 4, 0.0);
  e->autosaveSong();
  click(*e, "Song", "Load Autosave");
  ASSERT_NE(PlayState::SONG, before);
  EXPECT_EQ(PlayState::SONG->notes[0]->sectionNotes.size(), 1u);
}

TEST_F(ChartTabsTest, ReloadJsonAsksThenReloads) {
  auto chart = fixtureChart();
  chart->song = "test";
  auto e = editor(chart);
  const auto before = PlayState::SONG;
  click(*e, "Song", "Reload JSON");
  auto prompt = std::dynamic_pointer_cast<brisko::Prompt>(e->subState);
  ASSERT_TRUE(prompt);
  clickOn(*prompt->buttonAccept);
  EXPECT_NE(PlayState::SONG, before);  // the built-in chart "test" read again
}

// --- Section tab ----------------------------------------------------------------------------------

TEST_F(ChartTabsTest, SectionTabButtonsAndTheSelection) {
  auto e = editor(fixtureChart());
  auto& rows0 = e->_song->notes[0]->sectionNotes;
  rows0.emplace_back(100.0, 1, 0.0);
  click(*e, "Section", "Copy Section");
  rows0[0].cells[2] = kit::Value(300.0);  // edited after the copy
  e->changeSection(1);
  click(*e, "Section", "Paste Section");
  ASSERT_EQ(e->_song->notes[1]->sectionNotes.size(), 1u);
  EXPECT_EQ(e->_song->notes[1]->sectionNotes[0].strumTime(), 2100);
  EXPECT_EQ(e->_song->notes[1]->sectionNotes[0].sustainLength(), 300);
  EXPECT_EQ(e->_song->events->size(), 3u);  // the 500 ms event, shifted

  // "Clear" takes the selected row with it.
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 1};
  click(*e, "Section", "Clear");
  EXPECT_TRUE(e->_song->notes[1]->sectionNotes.empty());
  EXPECT_FALSE(e->curSelectedNote.isSet());
  EXPECT_EQ(e->_song->events->size(), 1u);

  // "Copy last section" with the count pointing past the chart does nothing.
  auto count = std::dynamic_pointer_cast<kit::NumericStepper>(
      find<kit::NumericStepper>(*e, "Section", ""));
  ASSERT_TRUE(count);
  count->setValue(-1);
  click(*e, "Section", "Copy last section");
  EXPECT_TRUE(e->_song->notes[1]->sectionNotes.empty());
  count->setValue(1);
  click(*e, "Section", "Copy last section");
  EXPECT_EQ(e->_song->notes[1]->sectionNotes.size(), 1u);

  // Unchecking "Notes" keeps paste to events.
  click<kit::CheckBox>(*e, "Section", "Notes");
  EXPECT_FALSE(find<kit::CheckBox>(*e, "Section", "Notes")->checked);
  click(*e, "Section", "Paste Section");
  EXPECT_EQ(e->_song->notes[1]->sectionNotes.size(), 1u);
}

TEST_F(ChartTabsTest, ASectionChangeRefreshesTheSectionTabAndTheIcons) {
  auto chart = fixtureChart();
  chart->notes[1]->gfSection = true;
  chart->notes[1]->mustHitSection = true;
  chart->notes[1]->changeBPM = true;
  chart->notes[1]->bpm = 150;
  chart->notes[1]->sectionBeats = 3;
  auto e = editor(chart);
  EXPECT_TRUE(e->check_mustHitSection->checked);
  EXPECT_FALSE(e->check_gfSection->checked);
  e->changeSection(1);
  EXPECT_TRUE(e->check_gfSection->checked);
  EXPECT_TRUE(e->check_changeBPM->checked);
  EXPECT_EQ(e->stepperSectionBPM->value(), 150);
  EXPECT_EQ(e->stepperBeats->value(), 3);
  EXPECT_EQ(e->leftIcon->getCharacter(), "gf");
  EXPECT_EQ(e->rightIcon->getCharacter(), "dad");
  // A click on a section box reaches the chart.
  click<kit::CheckBox>(*e, "Section", "Alt Animation");
  EXPECT_TRUE(e->_song->notes[1]->altAnim);
}

// --- Note tab -------------------------------------------------------------------------------------

TEST_F(ChartTabsTest, NoteTypesAndTheSelectedNote) {
  write("mods/custom_notetypes/Foo.lua", "");
  write("mods/fixturemod/custom_notetypes/Alt Animation.lua", "");
  write("mods/fixturemod/custom_notetypes/notes.txt", "");
  std::filesystem::create_directories(scratch() + "mods/fixturemod/custom_notetypes/dir.lua");
  auto chart = fixtureChart();
  chart->notes[0]->sectionNotes.emplace_back(1000.0, 1, 250.0, kit::Value("Hurt Note"));
  chart->notes[0]->sectionNotes.emplace_back(1500.0, 2, 0.0, kit::Value("Unknown"));
  auto e = editor(chart);
  const auto shown = labels(*e->noteTypeDropDown);
  EXPECT_EQ(shown, (std::vector<std::string>{"", "1. Alt Animation", "2. Hey!", "3. Hurt Note", "4. GF Sing",
                                             "5. No Animation", "6. Bullet Note", "7. Foo"}));

  // Ctrl+click on the note shows its sustain, type and time.
  clickAt(laneX(1) + 5, e->getYfromStrum(1000) + 5, {Key::CONTROL});
  ASSERT_TRUE(e->selectedNoteRow());
  EXPECT_EQ(e->stepperSusLength->value(), 250);
  EXPECT_EQ(e->noteTypeDropDown->selectedLabel(), "3. Hurt Note");
  EXPECT_EQ(e->currentType, 3);
  EXPECT_EQ(e->strumTimeInputText->text(), "1000");
  // Q past zero stops at zero: 50 ms less a 120 ms step.
  e->selectedNoteRow()->cells[2] = kit::Value(50.0);
  e->changeNoteSustain(-120);
  EXPECT_EQ(e->selectedNoteRow()->sustainLength(), 0);
  EXPECT_EQ(e->stepperSusLength->value(), 0);
  // A type the tables do not know: the empty label, type 0.
  clickAt(laneX(2) + 5, e->getYfromStrum(1500) + 5, {Key::CONTROL});
  EXPECT_EQ(e->currentType, 0);
  EXPECT_EQ(e->noteTypeDropDown->selectedLabel(), "");
  // Choosing a type retypes the selected note.
  e->noteTypeDropDown->onClickItem(7);
  EXPECT_EQ(e->selectedNoteRow()->noteType(), "Foo");
}

// --- Events tab -----------------------------------------------------------------------------------

TEST_F(ChartTabsTest, EventsTabListAndStepping) {
  write("mods/fixturemod/custom_events/Hey!.txt", "a second Hey!");
  auto e = editor(fixtureChart());
  ASSERT_EQ(e->eventStuff.size(), 18u);  // the 16 built-in events, then Flash and Hey! in name order
  EXPECT_EQ(e->eventStuff[16][0], "Flash");
  EXPECT_EQ(e->eventStuff[16][1], "Flashes the screen.\nValue 1: colour");
  EXPECT_EQ(e->eventStuff[17][0], "Hey!");
  EXPECT_EQ(labels(*e->eventDropDown).size(), 18u);

  // Ctrl+click the three-event marker: its third event.
  e->changeSection(1);
  clickAt(20, e->getYfromStrum(500) + 5, {Key::CONTROL});
  ASSERT_TRUE(e->selectedEventRow());
  EXPECT_EQ(e->selectedEventText->text(), "Selected Event: 3 / 3");
  EXPECT_EQ(e->eventDropDown->selectedLabel(), "Change Scroll Speed");
  EXPECT_EQ(e->value1InputText->text(), "1.5");
  EXPECT_EQ(e->value2InputText->text(), "2");
  EXPECT_EQ(e->strumTimeInputText->text(), "2500");
  struct Step {
    const char* button;
    const char* shown;
  } steps[] = {{">", "Selected Event: 1 / 3"}, {"<", "Selected Event: 3 / 3"}, {"<", "Selected Event: 2 / 3"},
               {"-", "Selected Event: 1 / 2"}, {"+", "Selected Event: 2 / 3"}, {"-", "Selected Event: 1 / 2"},
               {"-", "Selected Event: 1 / 1"}, {"-", "Selected Event: None"}};
  for (const Step& s : steps) {
    click(*e, "Events", s.button);
    EXPECT_EQ(e->selectedEventText->text(), s.shown) << s.button;
  }
  EXPECT_EQ(e->_song->events->size(), 1u);
  EXPECT_FALSE(e->curSelectedNote.isSet());

  // A click into the events lane makes a row of the chosen event with the typed values.
  e->eventDropDown->onClickItem(16);
  e->value1InputText->setText("red");
  clickAt(20, e->getYfromStrum(1500) + 5);
  ASSERT_TRUE(e->selectedEventRow());
  EXPECT_EQ(e->selectedEventRow()->eventName(0), "Flash");
  EXPECT_EQ(e->selectedEventRow()->value1(0), "red");
  EXPECT_EQ(e->selectedEventText->text(), "Selected Event: 1 / 1");
  e->_song->events->pop_back();
  e->curSelectedNote.clear();

  // A row with an empty list is never read past its end; "+" still adds.
  e->_song->events->push_back(ChartEventRow(std::vector<kit::Value>{kit::Value(3000.0), kit::Value::array()}));
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 1};
  e->changeEventSelected();
  EXPECT_EQ(e->selectedEventText->text(), "Selected Event: 0 / 0");
  click(*e, "Events", "+");
  EXPECT_EQ(e->selectedEventText->text(), "Selected Event: 1 / 1");

  // The dropdown with a note selected: only the description changes.
  e->_song->notes[1]->sectionNotes.emplace_back(2100.0, 1, 0.0);
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Note, 1, 0};
  const auto rows = e->_song->events->size();
  e->eventDropDown->onClickItem(16);
  EXPECT_EQ(e->descText->text(), "Flashes the screen.\nValue 1: colour");
  EXPECT_EQ(e->_song->events->size(), rows);
  EXPECT_EQ(e->selectedNoteRow()->noteType(), "");
  // With an event row shown, its shown event takes the name.
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 0};
  e->curEventSelected = 0;
  e->eventDropDown->onClickItem(16);
  EXPECT_EQ((*e->_song->events)[0].eventName(0), "Flash");
}

TEST_F(ChartTabsTest, AnOversizedEventDescriptionIsSkipped) {
  write("mods/fixturemod/custom_events/Huge.txt", std::string(70 * 1024, 'x'));
  auto e = editor(fixtureChart());
  for (const auto& entry : e->eventStuff) EXPECT_NE(entry[0], "Huge");
}

// --- Charting tab ---------------------------------------------------------------------------------

TEST_F(ChartTabsTest, ChartingTabOptions) {
  auto e = editor(fixtureChart());
  const kit::Value& data = kit::G::save().data;
  for (const char* key : {"chart_waveformInst", "chart_waveformVoices", "mouseScrollingQuant", "chart_vortex",
                          "ignoreWarnings", "chart_playSoundBf", "chart_playSoundDad", "chart_metronome",
                          "chart_noAutoScroll"}) {
    EXPECT_TRUE(data.get(key).isBool()) << key;
    EXPECT_FALSE(data.get(key).asBool(true)) << key;
  }
  // The waveform boxes exclude each other.
  click<kit::CheckBox>(*e, "Charting", "Waveform for Instrumental");
  click<kit::CheckBox>(*e, "Charting", "Waveform for Voices");
  EXPECT_FALSE(find<kit::CheckBox>(*e, "Charting", "Waveform for Instrumental")->checked);
  EXPECT_FALSE(data.get("chart_waveformInst").asBool(true));
  EXPECT_TRUE(data.get("chart_waveformVoices").asBool(false));
  // Unmuting plays at volume 1 whatever the stepper shows.
  auto inst = find<kit::NumericStepper>(*e, "Charting", "inst_volume");
  ASSERT_TRUE(inst);
  inst->setValue(0.5);
  e->getEvent(kit::NumericStepper::CHANGE_EVENT, inst.get(), kit::Value(0.5), kit::Value());
  EXPECT_DOUBLE_EQ(kit::G::sound().music->volume(), 0.5);
  click<kit::CheckBox>(*e, "Charting", "Mute Instrumental (in editor)");
  EXPECT_DOUBLE_EQ(kit::G::sound().music->volume(), 0);
  click<kit::CheckBox>(*e, "Charting", "Mute Instrumental (in editor)");
  EXPECT_DOUBLE_EQ(kit::G::sound().music->volume(), 1);
  EXPECT_DOUBLE_EQ(inst->value(), 0.5);
  // Stepper bounds.
  auto bpm = find<kit::NumericStepper>(*e, "Charting", "metronome_bpm");
  auto offset = find<kit::NumericStepper>(*e, "Charting", "metronome_offset");
  ASSERT_TRUE(bpm && offset);
  struct Bound {
    kit::NumericStepper* stepper;
    double set, shown;
  } bounds[] = {{bpm.get(), 0, 1}, {bpm.get(), 2000, 1500}, {offset.get(), -5, 0}, {offset.get(), 1200, 1000}};
  for (const Bound& b : bounds) {
    b.stepper->setValue(b.set);
    EXPECT_EQ(b.stepper->value(), b.shown) << b.set;
  }
  // The sound boxes gate the hit sounds; vortex rebuilds the grid with its separators.
  click<kit::CheckBox>(*e, "Charting", "Play Sound (Boyfriend notes)");
  EXPECT_TRUE(e->chartingOptions.playSoundBf);
  EXPECT_TRUE(data.get("chart_playSoundBf").asBool(false));
  click<kit::CheckBox>(*e, "Charting", "Vortex Editor (BETA)");
  EXPECT_TRUE(ChartingState::vortex);
  click<kit::CheckBox>(*e, "Charting", "Ignore Progress Warnings");
  EXPECT_TRUE(e->ignoreWarnings);
}

TEST_F(ChartTabsTest, ANewEditorShowsTheSavedOptions) {
  kit::G::save().data.set("chart_metronome", kit::Value(true));
  kit::G::save().data.set("mouseScrollingQuant", kit::Value(true));
  kit::G::save().data.set("chart_playSoundDad", kit::Value(true));
  auto e = editor(fixtureChart());
  EXPECT_TRUE(find<kit::CheckBox>(*e, "Charting", "Metronome Enabled")->checked);
  EXPECT_TRUE(e->chartingOptions.metronome);
  EXPECT_TRUE(find<kit::CheckBox>(*e, "Charting", "Mouse Scrolling Quantization")->checked);
  EXPECT_TRUE(e->mouseQuant);
  EXPECT_TRUE(e->chartingOptions.playSoundDad);
  EXPECT_FALSE(e->chartingOptions.playSoundBf);
}

// --- Selection ------------------------------------------------------------------------------------

TEST_F(ChartTabsTest, NoSelectionChangesNothingAndTwinsAreSelectedInTurn) {
  auto chart = fixtureChart();
  chart->notes[0]->sectionNotes.emplace_back(1000.0, 1, 100.0, kit::Value(""));
  chart->notes[0]->sectionNotes.emplace_back(1000.0, 1, 200.0, kit::Value(""));
  auto e = editor(chart);
  e->strumTimeInputText->setText("kept");
  e->updateNoteUI();
  EXPECT_EQ(e->strumTimeInputText->text(), "kept");
  // One Ctrl+click handles both stacked markers: the first selects row 0, the second passes over it.
  clickAt(laneX(1) + 5, e->getYfromStrum(1000) + 5, {Key::CONTROL});
  EXPECT_EQ(e->curSelectedNote.index, 1u);
  EXPECT_EQ(e->stepperSusLength->value(), 200);
  ASSERT_FALSE(e->curRenderedNotes->members.empty());
  brisko::NotePtr marker;
  for (const auto& n : e->curRenderedNotes->members)
    if (n->noteData == 1) marker = n;
  ASSERT_TRUE(marker);
  e->selectNote(*marker);
  EXPECT_EQ(e->curSelectedNote.index, 0u);
  EXPECT_EQ(e->stepperSusLength->value(), 100);
  e->selectNote(*marker);
  EXPECT_EQ(e->curSelectedNote.index, 1u);
  // The description stays when the shown event's id reads as 0.
  e->descText->setText("kept");
  e->curSelectedNote = brisko::ChartRowRef{brisko::ChartRowRef::Kind::Event, -1, 0};
  e->curEventSelected = 0;
  (*e->_song->events)[0].cells[1][0][0] = kit::Value("");  // the first entry's name is ""
  e->updateNoteUI();
  EXPECT_EQ(e->descText->text(), "kept");
}

}  // namespace
}  // namespace chart_editor_tests
