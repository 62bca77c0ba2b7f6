#pragma once
// The JSON dialogue under test: a scratch content root per test (the game's own assets/ linked in,
// or nothing but what the test writes), small portrait sheets drawn in code, dialogue and portrait
// files written as text, the first player's keys bound, and accept pressed through the game's
// events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/actors/ActorsFixture.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Keyboard.h"
#include "kit/Sound.h"
#include "overlays/DialogueBoxVexto.h"
#include "platform/Event.h"
#include "platform/Image.h"
#include "startup/PlayerSettings.h"

namespace dialogue_tests {

namespace fs = std::filesystem;
using brisko::DialogueBoxVexto;
using brisko::DialogueCharacter;
using brisko::DialogueFile;

class DialogueTest : public actors_tests::ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    hadPlayer_ = static_cast<bool>(brisko::PlayerSettings::player1);
    brisko::PlayerSettings::init();
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = fs::temp_directory_path() / ("brisko-dialogue-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++) + "-" + info->name());
    fs::create_directories(scratch_ / "mods");
  }

  void TearDown() override {
    kit::G::sound().destroy(true);
    if (!hadPlayer_) brisko::PlayerSettings::reset();
    brisko::Paths::setCurrentModDirectory("");
    brisko::Paths::globalMods.clear();
    ActorsTest::TearDown();
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  // The game's own assets/ and an empty mods/ of this test.
  void gameContent() {
    fs::create_directory_symlink(fs::path(gameRoot()) / "assets", scratch_ / "assets");
    useRoot(root());
  }
  // Nothing but what the test writes (re-read after writing assets/ files).
  void ownContent() {
    fs::create_directories(scratch_ / "assets" / "images" / "dialogue");
    useRoot(root());
  }

  std::string root() const { return scratch_.string() + "/"; }

  void write(const std::string& path, const std::string& text) {
    const fs::path p = scratch_ / path;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // images/dialogue/<key>.png and .xml under `folder`: two w × h frames for each prefix, side by side.
  void sheet(const std::string& folder, const std::string& key, const std::vector<std::string>& prefixes, int w = 40,
             int h = 30) {
    const fs::path dir = scratch_ / folder / "images" / "dialogue";
    fs::create_directories(dir);
    platform::ImageData img;
    img.width = w * 2 * static_cast<int>(prefixes.size());
    img.height = h;
    img.rgba.assign(static_cast<size_t>(img.width) * h * 4, 255);
    ASSERT_TRUE(platform::savePng((dir / (key + ".png")).string(), img));
    std::ofstream xml(dir / (key + ".xml"));
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" << key << ".png\">\n";
    int x = 0;
    for (const auto& p : prefixes)
      for (int f = 0; f < 2; ++f, x += w)
        xml << "  <SubTexture name=\"" << p << "000" << f << "\" x=\"" << x << "\" y=\"0\" width=\"" << w
            << "\" height=\"" << h << "\"/>\n";
    xml << "</TextureAtlas>\n";
  }

  // A portrait file with one expression "talk" ("<name> talking" / "<name> idle") and its sheet.
  void portrait(const std::string& folder, const std::string& name, const std::string& pos,
                const std::string& extra = "\"position\": [0, 0]") {
    sheet(folder, name + "_sheet", {name + " talking", name + " idle"});
    write(folder + "/images/dialogue/" + name + ".json",
          "{\"image\": \"" + name + "_sheet\", \"dialogue_pos\": \"" + pos + "\", \"scale\": 1, " + extra +
              ", \"animations\": [{\"anim\": \"talk\", \"loop_name\": \"" + name +
              " talking\", \"loop_offsets\": [0, 0], \"idle_name\": \"" + name +
              " idle\", \"idle_offsets\": [0, 0]}]}");
  }

  // A dialogue file from the text of its "dialogue" array.
  static std::shared_ptr<DialogueFile> lines(const std::string& array) {
    auto f = std::make_shared<DialogueFile>();
    kit::JsonError error;
    f->record = kit::parseJson("{\"dialogue\": " + array + "}", &error);
    EXPECT_TRUE(f->record.isMap()) << error.message;
    return f;
  }

  // A box opened on the test screen the way the play screen opens one: the three callbacks
  // (counted here), scroll factor 0, a camera of its own over the main one, added to the screen.
  std::shared_ptr<DialogueBoxVexto> open(std::shared_ptr<DialogueFile> file,
                                         const std::optional<std::string>& song = std::nullopt) {
    auto box = std::make_shared<DialogueBoxVexto>(std::move(file), song);
    box->finishThing = [this] { ++finished; };
    box->nextDialogueThing = [this] { ++nexts; };
    box->skipDialogueThing = [this] { ++skips; };
    box->scrollFactor.set(0, 0);
    if (!camera) {
      camera = std::make_shared<kit::Camera>();
      camera->bgColor = kit::colors::TRANSPARENT;
      kit::G::cameras().add(camera, false);
    }
    box->cameras = {camera};
    game().game->state()->add(box);
    return box;
  }

  // Frames of the game at 60 per second.
  void frames(int count = 1) { game().step(1.0 / 60, count); }

  // One frame with accept going down in it; it is let go at the start of the next frame.
  void accept() {
    key(platform::EventType::KeyDown);
    frames(1);
    key(platform::EventType::KeyUp);
  }

  // Sounds started on a file that ends in `tail`.
  static int soundsOf(const std::string& tail) {
    int n = 0;
    for (const auto& s : kit::G::sound().list.members) {
      if (!s || !s->exists || !s->asset()) continue;
      const std::string& path = s->asset()->path();
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) ++n;
    }
    return n;
  }

  int finished = 0, nexts = 0, skips = 0;
  std::shared_ptr<kit::Camera> camera;

 private:
  void key(platform::EventType type) {
    platform::Event e;
    e.type = type;
    e.keyCode = kit::Key::ENTER;
    game().game->injectEvent(e);
  }
  fs::path scratch_;
  bool hadPlayer_ = false;
};

}  // namespace dialogue_tests
