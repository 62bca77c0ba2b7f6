// The chart editor's frame driven by keys and the mouse: rows added, selected, stamped, held and
// deleted with the mouse; sections, zoom, snap, tabs, playback and scrolling by the keys; the hit
// sounds and the metronome; leaving for play and for the editors menu; the keys held back while a
// field takes them.
#include <cmath>
#include <filesystem>

#include "core/Paths.h"
#include "editors/ChartEditorFixture.h"
#include "editors/EditorPlayState.h"
#include "menus/TitleState.h"

namespace chart_editor_tests {
namespace {

using brisko::Conductor;

// Counts by a substring of the asset path, so a name must be specific enough: "GF_1" would also
// match a path containing "GF_10". List slots can be null or hold finished sounds, hence the
// checks before the path is read.
int soundsPlaying(const std::string& name) {
  int n = 0;
  for (const auto& s : kit::G::sound().list.members)
    if (s && s->exists && s->playing() && s->asset() && s->asset()->path().find(name) != std::string::npos) ++n;
  return n;
}

// Helpers for driving whole frames: input goes in as key or mouse events, a frame is stepped, and
// the tests then read the editor's fields. Section, snap and last song are statics of
// ChartingState, so they are not tied to one editor object.
class ChartEditorLoop : public ChartEditorTest {
 protected:
  // The chart "test" at its ninth section, zoomed out once, as the player would have it.
  std::shared_ptr<ChartingState> atSectionEight() {
    // Both statics are set before the editor is made, so that it finds them when it opens. The
    // section is an index from zero, so 8 is the ninth.
    ChartingState::curSec = 8;
    ChartingState::lastSong = "test";
    auto e = editor(testChart());
    press(Key::Z);
    step(1.0 / 60);
    return e;
  }
  // The event only waits in the game until a frame runs, so the step is part of the helper. A
  // positive delta moves the song back.
  void wheel(int delta) {
    platform::Event ev;
    ev.type = platform::EventType::MouseWheel;
    ev.value = static_cast<float>(delta);
    game().game->injectEvent(ev);
    step(1.0 / 60);
  }
  // Dereferences the global music pointer, so an editor must have loaded a song first. The test
  // for Enter checks the pointer itself instead, since the music may be gone by then.
  static kit::Sound& music() { return *kit::G::sound().music; }
};

TEST_F(ChartEditorLoop, TheMouseAddsSelectsHoldsAndDeletesRows) {
  auto e = atSectionEight();
  // A reference to the live rows, so each size below is the chart's current one. An added row can
  // move the others in memory, which is why rows.back() is looked up afresh after each click.
  auto& rows = e->_song->notes[8]->sectionNotes;
  const size_t before = rows.size();

  clickAt(60, 100);  // lane 0, snapped to y 80: 16500 ms
  ASSERT_EQ(rows.size(), before + 1);
  EXPECT_EQ(rows.back().strumTime(), 16500);
  EXPECT_EQ(rows.back().lane(), 0);
  ASSERT_TRUE(e->curSelectedNote.isNote());
  EXPECT_EQ(e->selectedNoteRow(), &rows.back());

  // With Ctrl, a click on an existing note selects it and leaves it in the chart; the same click
  // without Ctrl, further down, deletes it.
  clickAt(60, 100, {Key::CONTROL});
  EXPECT_EQ(rows.size(), before + 1);
  EXPECT_EQ(e->selectedNoteRow(), &rows.back());

  // E lengthens the hold by one step, 125 ms, and Q shortens it by the same. The second Q would
  // give -125 and has to stop at 0.
  press(Key::E);
  EXPECT_EQ(rows.back().sustainLength(), 125);
  press(Key::Q);
  press(Key::Q);
  EXPECT_EQ(rows.back().sustainLength(), 0);

  clickAt(60, 100);
  EXPECT_EQ(rows.size(), before);
  EXPECT_FALSE(e->curSelectedNote.isSet());

  const size_t events = e->_song->events->size();
  // Zoomed out once, a 40-pixel cell spans 250 ms. y 180 snaps down to 160, four cells into a
  // section that starts at 16000 ms, so the row lands at 17000.
  clickAt(20, 180);  // the events lane
  ASSERT_EQ(e->_song->events->size(), events + 1);
  const auto& row = e->_song->events->back();
  EXPECT_EQ(row.strumTime(), 17000);
  EXPECT_EQ(row.eventCount(), 1u);
  EXPECT_EQ(row.eventName(0), "");
  EXPECT_EQ(row.value1(0), "");
  EXPECT_TRUE(e->curSelectedNote.isEvent());
  EXPECT_EQ(e->curEventSelected, 0);

  // Ctrl on an empty cell adds the row and its twin on the other side; only the first is selected.
  clickAt(100, 260, {Key::CONTROL});
  // The twin is four lanes over, 1 + 4 = 5, and is appended after the clicked note. The selected
  // row is therefore the second from the end.
  ASSERT_EQ(rows.size(), before + 2);
  EXPECT_EQ(rows[rows.size() - 2].lane(), 1);
  EXPECT_EQ(rows.back().lane(), 5);
  EXPECT_EQ(e->selectedNoteRow(), &rows[rows.size() - 2]);
}

TEST_F(ChartEditorLoop, AltClickStampsTheChosenTypeAndAFieldDoesNotStopClicks) {
  auto e = editor(chartOf(120, 2));
  e->_song->notes[0]->sectionNotes.emplace_back(250.0, 1, 0.0);
  // The row was put straight into the chart data, so the grid has to be rebuilt before there is a
  // marker to click. At this zoom a step is 40 pixels, which puts 250 ms at y 80 to 120, around
  // the click.
  e->updateGrid();
  e->currentType = 3;
  clickAt(100, 100, {Key::ALT});  // the note at 250 ms, lane 1
  ASSERT_EQ(e->_song->notes[0]->sectionNotes.size(), 1u);
  EXPECT_EQ(e->_song->notes[0]->sectionNotes[0].noteType(), "Hurt Note");
  EXPECT_TRUE(e->curSelectedNote.isNote());

  auto field = std::make_shared<kit::InputText>();
  field->setHasFocus(true);
  // A focused field in this list holds back the keys, as a later test shows, but mouse clicks must
  // still add notes.
  e->blockPressWhileTypingOn.push_back(field);
  clickAt(140, 300);
  EXPECT_EQ(e->_song->notes[0]->sectionNotes.size(), 2u);
}

// A click over a stack of markers handles each against the chart, then draws the section once.
TEST_F(ChartEditorLoop, AClickOverAStackRebuildsTheGridOnce) {
  for (int modifier : {0, Key::CONTROL, Key::ALT}) {
    SCOPED_TRACE(modifier);
    auto e = editor(chartOf(120, 2));
    auto& rows = e->_song->notes[0]->sectionNotes;
    // The five rows share time and lane and differ only in hold length, 0 to 40 ms, so their
    // markers lie on top of each other.
    for (int i = 0; i < 5; ++i) rows.emplace_back(250.0, 1, 10.0 * i);
    rows.emplace_back(250.0, 2, 0.0);  // the next lane: not under the mouse
    e->updateGrid();
    e->currentType = 3;
    const uint64_t before = e->gridRebuilds;
    if (modifier) down(modifier);
    mouseAt(100, 100);
    // The count is taken again after the pointer has moved, so a rebuild caused by the move is not
    // charged to the click. The earlier count only feeds the failure message.
    const uint64_t moved = e->gridRebuilds;
    // Raw mouse events take screen positions, so the camera scroll is subtracted from the grid
    // position. It is read again for the release because the frame in between may move the camera.
    mouse(platform::EventType::MouseDown, 100 - kit::G::camera()->scroll.x, 100 - kit::G::camera()->scroll.y);
    step(1.0 / 60);
    mouse(platform::EventType::MouseUp, 100 - kit::G::camera()->scroll.x, 100 - kit::G::camera()->scroll.y);
    step(1.0 / 60);
    if (modifier) up(modifier);
    EXPECT_EQ(e->gridRebuilds - moved, 1u) << (moved - before) << " rebuilds before the click";
    if (modifier == 0) {
      ASSERT_EQ(rows.size(), 1u) << "every stacked note goes";
      EXPECT_EQ(rows[0].lane(), 2);
    } else {
      EXPECT_EQ(rows.size(), 6u);
      ASSERT_TRUE(e->curSelectedNote.isNote());
      // Each marker takes the selection as a click of its own would: rows 0, 1, 0, 1, 0.
      EXPECT_EQ(e->curSelectedNote.index, 0u);
      // The selection only ever lands on rows 0 and 1 in that sequence, so those are the two that
      // must carry the stamped type.
      if (modifier == Key::ALT) {
        EXPECT_EQ(rows[0].noteType(), "Hurt Note");
        EXPECT_EQ(rows[1].noteType(), "Hurt Note");
      }
    }
  }
}

TEST_F(ChartEditorLoop, SectionsZoomAndSnapByKeys) {
  auto e = editor(chartOf(120, 10));
  // Read from the open editor, not taken from the 10 passed to chartOf, because the number of
  // sections after opening can differ.
  const int last = static_cast<int>(e->_song->notes.size()) - 1;
  struct Step {
    std::vector<int> held;
    int key;
    int sec;
  };
  // Each entry starts where the one before ended. A at section 0 wraps to the last and D at the
  // last wraps to 0, while Shift moves four sections: last - 1 goes to last - 5 and back.
  for (const Step& s : {Step{{}, Key::D, 1}, Step{{}, Key::A, 0}, Step{{}, Key::A, last}, Step{{}, Key::A, last - 1},
                        Step{{Key::SHIFT}, Key::A, last - 5}, Step{{Key::SHIFT}, Key::D, last - 1},
                        Step{{}, Key::D, last}, Step{{}, Key::D, 0}}) {
    chord(s.held, s.key);
    EXPECT_EQ(ChartingState::curSec, s.sec);
    // Changing section must also move the paused music to that section's start, or the chart shown
    // and the song position would disagree.
    EXPECT_DOUBLE_EQ(music().time(), e->sectionStartTime());
    EXPECT_FALSE(music().playing());
  }

  press(Key::X);
  EXPECT_EQ(e->curZoom, 3);
  // One zoom in doubles the grid: 16 steps of 40 pixels are 640, and twice that is 1280.
  EXPECT_EQ(e->gridBG->height, 1280);
  // Ctrl+Z must not be taken as a plain Z, which would zoom out.
  chord({Key::CONTROL}, Key::Z);
  EXPECT_EQ(e->curZoom, 3);
  // Four presses from index 3 would reach -1, so the last one must do nothing. Likewise the twelve
  // presses of X below must stop at 10.
  press(Key::Z);
  press(Key::Z);
  press(Key::Z);
  press(Key::Z);
  EXPECT_EQ(e->curZoom, 0);
  for (int i = 0; i < 12; ++i) press(Key::X);
  EXPECT_EQ(e->curZoom, 10);

  // The snap index runs from 0 to 10 and wraps both ways. Starting at 3, eight presses to the
  // right pass 10 and land on 0, and one to the left goes back round to 10.
  for (int i = 0; i < 8; ++i) press(Key::RIGHT);
  EXPECT_EQ(ChartingState::curQuant, 0);
  EXPECT_EQ(ChartingState::quantization, 4);
  press(Key::LEFT);
  EXPECT_EQ(ChartingState::curQuant, 10);
  EXPECT_EQ(ChartingState::quantization, 192);
  EXPECT_EQ(e->quant->animation.frameIndex(), 10);
}

TEST_F(ChartEditorLoop, TabCyclesTheFirstThreeTabs) {
  auto e = editor(chartOf(120, 2));
  struct Step {
    bool shift;
    int want;
  };
  // Forward from tab 2 goes to 0 and Shift+Tab from 0 goes to 2, so the tabs after the third are
  // not reached by this key.
  for (const Step& s : {Step{false, 1}, Step{false, 2}, Step{false, 0}, Step{true, 2}, Step{true, 1}}) {
    if (s.shift) chord({Key::SHIFT}, Key::TAB);
    else press(Key::TAB);
    EXPECT_EQ(e->UI_box->selected_tab(), s.want);
  }
}

TEST_F(ChartEditorLoop, PlaybackAndRewinding) {
  auto e = editor(chartOf(120, 10));
  e->changeSection(3);
  press(Key::SPACE);
  stepFor(0.5);
  EXPECT_TRUE(music().playing());
  EXPECT_TRUE(e->vocals->playing());
  // Section 3 starts at 6000 ms and half a second is played, so about 6500 is expected; 6400
  // leaves room for timing.
  EXPECT_GT(music().time(), 6400);
  press(Key::SPACE);
  EXPECT_FALSE(music().playing());
  EXPECT_FALSE(e->vocals->playing());

  // With Alt held, R must not rewind. R alone goes to the start of the current section, and
  // Shift+R to the start of the song.
  chord({Key::ALT}, Key::R);
  EXPECT_GT(music().time(), 6400);
  press(Key::R);
  EXPECT_EQ(music().time(), 6000);
  EXPECT_EQ(ChartingState::curSec, 3);
  chord({Key::SHIFT}, Key::R);
  EXPECT_EQ(music().time(), 0);
  EXPECT_EQ(ChartingState::curSec, 0);
}

TEST_F(ChartEditorLoop, ScrollingMovesThePositionWithTheMusicPaused) {
  auto e = editor(chartOf(120, 10));
  e->changeSection(2);
  struct Case {
    std::vector<int> held;
    double ms;
  };
  // The base speed is 700 ms per second, about 11.67 ms for one frame. Ctrl quarters it to about
  // 2.92, Shift makes it four times as fast, about 46.67, and with both held Ctrl wins.
  for (const Case& c : {Case{{}, 700.0 / 60}, Case{{Key::CONTROL}, 700.0 / 240}, Case{{Key::SHIFT}, 700.0 * 4 / 60},
                        Case{{Key::CONTROL, Key::SHIFT}, 700.0 / 240}}) {
    for (int key : {Key::W, Key::S}) {
      const double from = music().time();
      for (int k : c.held) down(k);
      down(key);
      step(1.0 / 60);
      // The key is released before the second frame, so the difference measured covers exactly one
      // frame of scrolling.
      up(key);
      for (int k : c.held) up(k);
      step(1.0 / 60);
      EXPECT_NEAR(music().time() - from, key == Key::W ? -c.ms : c.ms, 1e-6);
      EXPECT_FALSE(music().playing());
    }
  }

  // The wheel: by 0.8 steps, or by the snap from the nearest snapped beat.
  const double from = music().time();
  wheel(1);
  EXPECT_NEAR(music().time(), from - 125 * 0.8, 1e-6);
  e->mouseQuant = true;
  for (int dir : {1, -1}) {
    music().setTime(1050);  // beat 2.1 at 120 BPM
    // A frame has to pass after setTime so that the editor takes up the new position before the
    // wheel moves from it. The nearest snapped beat to 2.1 is 2, and a 16th snap is a quarter beat
    // either way.
    step(1.0 / 60);
    wheel(dir);
    EXPECT_NEAR(music().time(), dir > 0 ? 875 : 1125, 1e-6);  // beat 1.75 / 2.25
  }
  // Up and Down step by the snap.
  music().setTime(1050);
  step(1.0 / 60);
  // Beat 2.1 goes on to 2.25, which is 1125 ms; Up then takes one quarter beat off, to beat 2 at
  // 1000 ms.
  press(Key::DOWN);
  EXPECT_NEAR(music().time(), 1125, 1e-6);
  press(Key::UP);
  step(1.0 / 60);
  EXPECT_NEAR(music().time(), 1000, 1e-6);
  EXPECT_FALSE(music().playing());
}

TEST_F(ChartEditorLoop, OneHitSoundPerLaneAFrameAndOneTickPerBoundary) {
  auto chart = chartOf(120, 4);
  chart->player1 = "gf";
  // Lanes 0 and 4 are the same column on the two sides, so these simultaneous notes share one
  // sound, GF_1. Lane 6 is column 2 and plays GF_3.
  chart->notes[0]->sectionNotes.emplace_back(100.0, 0, 0.0);
  chart->notes[0]->sectionNotes.emplace_back(100.0, 4, 0.0);
  chart->notes[0]->sectionNotes.emplace_back(300.0, 6, 0.0);
  auto e = editor(chart);
  e->chartingOptions.playSoundBf = true;
  e->chartingOptions.playSoundDad = true;
  press(Key::SPACE);
  int most = 0, gf3 = 0;
  bool confirmed = false;
  // Thirty frames cover 500 ms, enough to pass the notes at 100 and 300 ms. The highest count and
  // a latched flag are kept because a sound or a receptor animation may be over by the last frame.
  for (int i = 0; i < 30; ++i) {
    step(1.0 / 60);
    most = std::max(most, soundsPlaying("GF_1"));
    gf3 = std::max(gf3, soundsPlaying("GF_3"));
    confirmed = confirmed || e->strumLineNotes->members[6]->animation.name() == "confirm";
  }
  EXPECT_EQ(most, 1);
  EXPECT_EQ(gf3, 1);
  EXPECT_TRUE(confirmed);
  press(Key::SPACE);

  // The metronome ticks once for a jump over several beats.
  e->chartingOptions.metronome = true;
  e->chartingOptions.metronomeBpm = 120;
  music().setTime(100);
  step(1.0 / 60);
  // Silences what still sounds from playback and from the jump to 100 ms, so that only the next
  // tick is counted.
  for (const auto& s : kit::G::sound().list.members)
    if (s) s->stop();
  // Going from 100 to 2100 ms crosses the beats at 500, 1000, 1500 and 2000, yet a single tick is
  // expected.
  music().setTime(2100);
  step(1.0 / 60);
  EXPECT_EQ(soundsPlaying("Metronome_Tick"), 1);
  step(1.0 / 60);
  EXPECT_EQ(soundsPlaying("Metronome_Tick"), 1);  // no new tick without a move
}

TEST_F(ChartEditorLoop, VortexShowsTheReceptorsAndTheDigitsToggleNotes) {
  auto e = editor(chartOf(120, 4));
  step(1.0 / 60);
  EXPECT_FALSE(e->strumLineNotes->visible);
  EXPECT_FALSE(e->quant->visible);
  ChartingState::vortex = true;
  step(1.0 / 60);
  EXPECT_TRUE(e->strumLineNotes->visible);
  EXPECT_TRUE(e->quant->visible);

  auto& rows = e->_song->notes[0]->sectionNotes;
  // The digit keys count from one and the lanes from zero, so 3 gives lane 2. The note is placed
  // at the song position, and the same key removes a note already there.
  press(Key::THREE);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].lane(), 2);
  EXPECT_EQ(rows[0].strumTime(), 0);
  press(Key::THREE);
  EXPECT_TRUE(rows.empty());
  chord({Key::SHIFT}, Key::THREE);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].noteType(), "Hurt Note");

  // Holding the note's key while stepping down gives it a hold; stepping back up never a negative one.
  ChartingState::curQuant = 1;  // eighths: 250 ms at 120 BPM
  // The index and the snap value are separate statics, so they are set as a pair: index 0 goes
  // with 4, 1 with 8 and 10 with 192.
  ChartingState::quantization = 8;
  // Clears the note left by the Shift press, so that the held key below adds one instead of
  // removing it.
  press(Key::THREE);
  ASSERT_TRUE(rows.empty());
  down(Key::THREE);  // adds the note and selects it; held on
  step(1.0 / 60);
  ASSERT_EQ(rows.size(), 1u);
  press(Key::DOWN);
  stepFor(0.2);
  EXPECT_NEAR(music().time(), 250, 1e-6);
  EXPECT_NEAR(rows[0].sustainLength(), 125, 1e-9);  // one snap down, less one step
  press(Key::UP);
  stepFor(0.2);
  EXPECT_NEAR(music().time(), 0, 1e-6);
  // Back at the note's own time the same sum gives 0 - 125 = -125, which must be held at 0.
  EXPECT_EQ(rows[0].sustainLength(), 0);
  up(Key::THREE);
}

TEST_F(ChartEditorLoop, AFocusedFieldHoldsTheKeysAndTheSoundTray) {
  auto e = editor(chartOf(120, 4));
  auto field = std::make_shared<kit::InputText>();
  e->blockPressWhileTypingOn.push_back(field);
  field->setHasFocus(true);
  press(Key::D);
  EXPECT_EQ(ChartingState::curSec, 0);
  // The volume and mute keys are emptied while a field has the focus, so that typing cannot change
  // the sound. They come back once the focus is gone.
  EXPECT_TRUE(kit::G::sound().muteKeys.empty());
  EXPECT_TRUE(kit::G::sound().volumeUpKeys.empty());
  EXPECT_TRUE(kit::G::sound().volumeDownKeys.empty());
  press(Key::ENTER);  // drops the focus, plays nothing
  EXPECT_FALSE(field->hasFocus());
  // Enter would otherwise leave for play, so the editor still being the screen shows that the
  // field used up the key.
  EXPECT_EQ(screen(), e.get());
  press(Key::D);
  EXPECT_EQ(ChartingState::curSec, 1);
  EXPECT_EQ(kit::G::sound().muteKeys, brisko::TitleState::muteKeys);

  auto list = std::make_shared<brisko::FlxUIDropDownMenuCustom>(
      0, 0, brisko::FlxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b"}, true));
  list->showList(true);
  e->blockPressWhileScrolling.push_back(list);
  press(Key::D);
  EXPECT_EQ(ChartingState::curSec, 1);
  // An open list holds back the editor's keys but, unlike a focused field, leaves the mute keys in
  // place.
  EXPECT_EQ(kit::G::sound().muteKeys, brisko::TitleState::muteKeys);
  // A stepper's field likewise.
  list->showList(false);
  auto stepper = widget("section_bpm");
  stepper->text_field->setHasFocus(true);
  // The list is closed by now, so only the stepper's focused field can be what stops D.
  e->blockPressWhileTypingOnStepper.push_back(stepper);
  press(Key::D);
  EXPECT_EQ(ChartingState::curSec, 1);
  EXPECT_TRUE(kit::G::sound().muteKeys.empty());
  stepper->text_field->setHasFocus(false);
  press(Key::D);
  EXPECT_EQ(ChartingState::curSec, 2);
}

TEST_F(ChartEditorLoop, EscAutosavesAndOpensTheTestPlay) {
  auto e = editor(chartOf(120, 2));
  e->_song->notes[0]->sectionNotes.emplace_back(250.0, 1, 0.0);
  e->changeSection(1);
  const double start = e->sectionStartTime();
  press(Key::ESCAPE);
  step(1.0 / 60);
  auto* test = dynamic_cast<brisko::EditorPlayState*>(screen());
  ASSERT_TRUE(test) << "the test play is not the screen";
  // The test play starts from the section being edited, not from the start of the song.
  EXPECT_EQ(test->startPos, start);
  const kit::Value& saved = kit::G::save().data.get("autosave");
  ASSERT_TRUE(saved.isString());
  const std::string text = saved.asString();
  // Searching backwards from position 0 can only match at the very start, so this checks the
  // prefix. The saved text must also be a single line.
  EXPECT_EQ(text.rfind("{\"song\":", 0), 0u);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(kit::G::save().filePath()));
  // Reading the text back shows that the autosave can be loaded and kept the added note.
  auto back = brisko::Song::parseJSONshit(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->notes[0]->sectionNotes.size(), 1u);
}

TEST_F(ChartEditorLoop, EnterPlaysTheEditedChart) {
  auto e = editor(chartOf(120, 2));
  // Cleared first, so that the comparison below can only hold if Enter set it. It compares
  // pointers: play gets the edited chart object itself, not a copy.
  PlayState::SONG = nullptr;
  press(Key::ENTER);
  EXPECT_EQ(PlayState::SONG, e->_song);
  EXPECT_FALSE(kit::G::sound().music && kit::G::sound().music->playing());
  EXPECT_TRUE(kit::G::save().data.get("autosave").isString());
  stepFor(0.5);
  EXPECT_NE(screen(), e.get());
  // A new chart editor would also differ from the old pointer, so the type of the screen is
  // checked as well.
  EXPECT_EQ(dynamic_cast<ChartingState*>(screen()), nullptr);
}

TEST_F(ChartEditorLoop, BackspaceReturnsToTheEditorsMenu) {
  // Set beforehand, so that finding it false afterwards shows that leaving the editor cleared it.
  PlayState::chartingMode = true;
  editor(chartOf(120, 2));
  press(Key::BACKSPACE);
  // Gives the change of screen time to finish before the menu and its music are checked.
  stepFor(1.5);
  EXPECT_TRUE(shows("editors.MasterEditorMenu"));
  EXPECT_FALSE(PlayState::chartingMode);
  ASSERT_TRUE(kit::G::sound().music);
  EXPECT_NE(kit::G::sound().music->asset()->path().find("freakyMenu"), std::string::npos);
}

TEST_F(ChartEditorLoop, ThePlayHeadCarriesIntoTheNextSection) {
  auto e = editor(chartOf(120, 2));
  const size_t sections = e->_song->notes.size();
  // Sections last 2000 ms, so 5990 is 10 ms before the end of section 2. Playing on for 0.2 s
  // crosses 6000 into section 3, which did not exist yet.
  music().setTime(5990);  // the end of the last section
  press(Key::SPACE);
  stepFor(0.2);
  EXPECT_EQ(ChartingState::curSec, 3);
  EXPECT_EQ(e->_song->notes.size(), sections + 1);  // the section after the last one was made
  EXPECT_TRUE(music().playing());
  // The line breaks on both sides make the whole line match, so "Section: 30" would not pass for
  // 3.
  EXPECT_TRUE(e->bpmTxt->text().find("\nSection: 3\n") != std::string::npos);
  EXPECT_TRUE(e->bpmTxt->text().find("Beat Snap: 16th") != std::string::npos);
}

}  // namespace
}  // namespace chart_editor_tests
