#pragma once
// The chart editor over the game's own content: a headless game (with a window when a frame is
// looked at), the chart to edit put into PlayState::SONG, the editor's statics and the statics it
// changes put back afterwards, and the mouse moved and clicked in world coordinates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/Song.h"
#include "editors/ChartingState.h"
#include "editors/FlxUIDropDownMenuCustom.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/InputText.h"
#include "kit/ui/NumericStepper.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "menus/MenuFixture.h"
#include "play/PlayState.h"

namespace chart_editor_tests {

using brisko::ChartingState;
using brisko::PlayState;
using brisko::SongChart;
namespace Key = kit::Key;

class ChartEditorTest : public menu_tests::MenuTest {
 protected:
  void SetUp() override {
    // The mix is rendered as the game steps, so the music's clock follows the steps.
    kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback);
    MenuTest::SetUp();
    savedSong_ = PlayState::SONG;
    savedDifficulty_ = PlayState::storyDifficulty;
    savedDifficulties_ = brisko::CoolUtil::difficulties;
    savedCharting_ = PlayState::chartingMode;
    PlayState::SONG = nullptr;
    ChartingState::curSec = 0;
    ChartingState::lastSong = "";
    ChartingState::vortex = false;
    ChartingState::curQuant = 3;
    ChartingState::quantization = 16;
    kit::G::save().bind("chart-editor-test", "briskoOvrel");
    kit::G::save().data = kit::Value::map();
  }
  void TearDown() override {
    if (kit::G::sound().music) kit::G::sound().music->stop();
    PlayState::SONG = savedSong_;
    PlayState::storyDifficulty = savedDifficulty_;
    brisko::CoolUtil::difficulties = savedDifficulties_;
    PlayState::chartingMode = savedCharting_;
    ChartingState::curSec = 0;
    ChartingState::lastSong = "";
    ChartingState::vortex = false;
    ChartingState::curQuant = 3;
    ChartingState::quantization = 16;
    kit::G::save().erase();
    kit::G::save().close();
    MenuTest::TearDown();
  }

  // The built-in chart "test" with the rows of its events file in its events.
  static std::shared_ptr<SongChart> testChart() {
    auto chart = brisko::Song::loadFromJson("test", "test");
    auto events = brisko::Song::loadFromJson("events", "test");
    if (chart && events && events->events) chart->events = *events->events;
    return chart;
  }

  // A chart of `sections` empty 4-beat sections at `bpm`, named after a built-in song so that it
  // plays that song's audio.
  static std::shared_ptr<SongChart> chartOf(double bpm, int sections, const char* song = "Test") {
    auto chart = std::make_shared<SongChart>();
    chart->song = song;
    chart->bpm = bpm;
    chart->events = std::vector<brisko::ChartEventRow>{};
    chart->player1 = "bf";
    chart->player2 = "dad";
    for (int i = 0; i < sections; ++i) {
      auto s = std::make_shared<brisko::ChartSection>();
      s->sectionBeats = 4;
      s->mustHitSection = true;
      s->bpm = bpm;
      chart->notes.push_back(s);
    }
    return chart;
  }
  // A numeric stepper of that name.
  static std::shared_ptr<kit::NumericStepper> widget(const std::string& name = "") {
    auto w = std::make_shared<kit::NumericStepper>();
    w->name = name;
    return w;
  }
  static std::shared_ptr<kit::CheckBox> checkBox(const std::string& label) {
    return std::make_shared<kit::CheckBox>(0, 0, nullptr, nullptr, label);
  }

  std::shared_ptr<ChartingState> editor(std::shared_ptr<SongChart> chart) {
    PlayState::SONG = std::move(chart);
    return open(std::make_shared<ChartingState>());
  }

  // The mouse at a point of the world (the editor's camera scroll taken off).
  void mouseAt(double wx, double wy) {
    kit::Camera* cam = kit::G::camera();
    const double sx = cam ? cam->scroll.x : 0, sy = cam ? cam->scroll.y : 0;
    mouse(platform::EventType::MouseMove, wx - sx, wy - sy);
    step(1.0 / 60);
  }
  // A left click at a world point, with keys held down through it.
  void clickAt(double wx, double wy, std::initializer_list<int> held = {}) {
    for (int k : held) down(k);
    mouseAt(wx, wy);
    kit::Camera* cam = kit::G::camera();
    const double sx = cam ? cam->scroll.x : 0, sy = cam ? cam->scroll.y : 0;
    mouse(platform::EventType::MouseDown, wx - sx, wy - sy);
    step(1.0 / 60);
    mouse(platform::EventType::MouseUp, wx - sx, wy - sy);
    for (int k : held) up(k);
    step(1.0 / 60);
  }
  // One frame with the keys down (the held ones first), let go afterwards.
  void chord(const std::vector<int>& held, int key) {
    for (int k : held) down(k);
    press(key);
    for (int k : held) up(k);
    step(1.0 / 60);
  }

 private:
  std::shared_ptr<SongChart> savedSong_;
  int savedDifficulty_ = 0;
  std::vector<std::string> savedDifficulties_;
  bool savedCharting_ = false;
};

}  // namespace chart_editor_tests
