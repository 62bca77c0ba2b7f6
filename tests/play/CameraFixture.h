#pragma once
// The play screen with a chart of a few sections, for the camera, beat, section and event tests;
// the settings, the song clock and the stage name they change are put back afterwards. The tweens
// and cameras are advanced by hand, so that only the operation under test moves them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "core/Conductor.h"
#include "core/Song.h"
#include "kit/Tween.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

namespace play_tests {

struct SectionShape {
  SectionShape(bool mustHitArg = false, bool gfSectionArg = false, bool changeBPMArg = false,
               std::optional<double> bpmArg = std::nullopt)
      : mustHit(mustHitArg), gfSection(gfSectionArg), changeBPM(changeBPMArg), bpm(bpmArg) {}
  bool mustHit;
  bool gfSection;
  bool changeBPM;
  std::optional<double> bpm;
};

class CameraEventsTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    saved_ = {brisko::ClientPrefs::camZooms, brisko::ClientPrefs::flashing, brisko::ClientPrefs::lowQuality,
              brisko::Conductor::bpm,        brisko::Conductor::crochet,   brisko::Conductor::stepCrochet,
              brisko::PlayState::curStage};
    brisko::ClientPrefs::camZooms = true;
    brisko::ClientPrefs::flashing = true;
    brisko::ClientPrefs::lowQuality = false;
    brisko::Conductor::changeBPM(120);
  }
  void TearDown() override {
    PlayTest::TearDown();
    brisko::ClientPrefs::camZooms = saved_.camZooms;
    brisko::ClientPrefs::flashing = saved_.flashing;
    brisko::ClientPrefs::lowQuality = saved_.lowQuality;
    brisko::Conductor::bpm = saved_.bpm;
    brisko::Conductor::crochet = saved_.crochet;
    brisko::Conductor::stepCrochet = saved_.stepCrochet;
    brisko::PlayState::curStage = saved_.stage;
  }

  // A chart named `song` on `stage` with the given sections (no notes).
  static std::shared_ptr<brisko::SongChart> sections(const std::vector<SectionShape>& shapes,
                                                     const std::string& stage = "stage",
                                                     const std::string& song = "Camera Test",
                                                     const std::string& opponent = "dad") {
    auto c = chart(song, stage, opponent);
    for (const auto& s : shapes) {
      auto sec = std::make_shared<brisko::ChartSection>();
      sec->mustHitSection = s.mustHit;
      sec->gfSection = s.gfSection;
      sec->changeBPM = s.changeBPM;
      sec->bpm = s.bpm;
      c->notes.push_back(sec);
    }
    return c;
  }

  // The screen, with the song clock at 120 BPM (one beat is 0.5 s).
  brisko::PlayState& open(std::shared_ptr<brisko::SongChart> song, bool withWindow = false) {
    brisko::PlayState& play = start(std::move(song), withWindow);
    brisko::Conductor::changeBPM(120);
    return play;
  }

  static void tweens(double seconds) { kit::TweenManager::global().update(seconds); }

 private:
  struct Saved {
    bool camZooms = true, flashing = true, lowQuality = false;
    double bpm = 0, crochet = 0, stepCrochet = 0;
    std::string stage;
  } saved_;
};

}  // namespace play_tests
