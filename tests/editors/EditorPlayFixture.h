#pragma once
// The chart editor's test play over the game's own content, in a content root of its own (the
// game's assets linked in, an empty mods folder for note-type scripts), with the play settings it
// reads put back afterwards and alerts recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ChartEditorFixture.h"
#include "EditorContentRoot.h"
#include "core/Conductor.h"
#include "editors/EditorLua.h"
#include "editors/EditorPlayState.h"
#include "kit/System.h"
#include "startup/ClientPrefs.h"

namespace editor_play_tests {

namespace fs = std::filesystem;
using brisko::ChartingState;
using brisko::ClientPrefs;
using brisko::PlayState;
namespace Key = kit::Key;
using brisko::Conductor;
using brisko::EditorPlayState;
using brisko::Note;

class EditorPlayTest : public editor_tests::EditorContentRoot<chart_editor_tests::ChartEditorTest> {
 protected:
  bool withWindow() const override { return true; }

  void SetUp() override {
    ChartEditorTest::SetUp();
    makeContentRoot("editor-play");
    saved_ = {ClientPrefs::middleScroll, ClientPrefs::downScroll, ClientPrefs::ghostTapping,
              ClientPrefs::controllerMode, ClientPrefs::noteSplashes};
    ClientPrefs::middleScroll = ClientPrefs::downScroll = ClientPrefs::controllerMode = false;
    ClientPrefs::ghostTapping = true;
    kit::setAlertHook([this](const std::string& title, const std::string& message) {
      alerts.emplace_back(title, message);
    });
  }
  void TearDown() override {
    ChartEditorTest::TearDown();
    kit::setAlertHook(nullptr);
    EditorPlayState::instance = nullptr;
    ClientPrefs::middleScroll = saved_[0];
    ClientPrefs::downScroll = saved_[1];
    ClientPrefs::ghostTapping = saved_[2];
    ClientPrefs::controllerMode = saved_[3];
    ClientPrefs::noteSplashes = saved_[4];
    removeContentRoot();
  }

  // A file under the test's mods folder.
  void writeMod(const std::string& relative, const std::string& text) { put("mods/" + relative, text); }

  // The test play of `chart` from `start`, entered.
  std::shared_ptr<EditorPlayState> play(std::shared_ptr<brisko::SongChart> chart, double start = 0) {
    PlayState::SONG = std::move(chart);
    Conductor::changeBPM(PlayState::SONG ? PlayState::SONG->bpm : 100);
    return open(std::make_shared<EditorPlayState>(start));
  }

  // Every note the screen holds, spawned or pending.
  static std::vector<std::shared_ptr<Note>> allNotes(const EditorPlayState& p) {
    std::vector<std::shared_ptr<Note>> out;
    if (p.notes)
      for (const auto& n : p.notes->members)
        if (n && n->alive) out.push_back(n);
    out.insert(out.end(), p.unspawnNotes.begin(), p.unspawnNotes.end());
    return out;
  }

  // A note row added to section `s` of the chart.
  static void row(brisko::SongChart& chart, size_t s, double time, int lane, double sustain = 0,
                  kit::Value type = kit::Value()) {
    chart.notes.at(s)->sectionNotes.emplace_back(
        std::vector<kit::Value>{kit::Value(time), kit::Value(lane), kit::Value(sustain), std::move(type)});
  }

  // A key event at a moment of the game clock (now when 0), handled on the next step.
  void keyEvent(bool isDown, int code, double timeMs = 0) {
    platform::Event e;
    e.type = isDown ? platform::EventType::KeyDown : platform::EventType::KeyUp;
    e.keyCode = code;
    e.timeMs = timeMs > 0 ? timeMs : game().game->ticks();
    game().game->injectEvent(e);
  }
  static int laneKey(const EditorPlayState& p, int lane) { return p.keysArray.at(static_cast<size_t>(lane)).at(0); }

  std::vector<std::pair<std::string, std::string>> alerts;

 private:
  std::vector<bool> saved_;
};

}  // namespace editor_play_tests
