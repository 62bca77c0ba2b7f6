/*
 * Gives stage tests a set of generated pictures and helpers that read the resulting play screen.
 * Set-up runs the base fixture, writes the pictures if the marker picture is absent, then
 * remembers five preferences; tear-down puts those back and deletes the stage files the test made.
 * The pictures stay on disk for later tests. Their colours are worked out from the key alone, so a
 * test can name the expected colour without reading a file.
 */
#pragma once
// The play-screen fixture plus small pictures for the stages that ship without any: each one a
// flat colour of its own (its mods/images/ copy is found before any library), with a few Sparrow
// sheets for the dancers. The secondStage woods are left without pictures on purpose. Helpers name
// the screen's layers, from its first member to the letter-box bars, so a test can compare orders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "kit/Emitter.h"
#include "platform/Image.h"

namespace play_tests {

class StageTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    const fs::path mods = fs::path(brisko::Paths::contentRoot()) / "mods";
    // The marker is the last picture writeArt saves, so a run broken off halfway leaves it absent
    // and the next test writes the whole set again. A picture added to the list does not appear in
    // a folder that already holds the marker.
    if (!fs::exists(mods / "images" / "stageFixture.png")) writeArt(mods);
    // Read after the base set-up, so what comes back later is the state the base fixture left. The
    // values go in by position, so their order must match the fields of Prefs; two swapped bools
    // would still compile.
    saved_ = {brisko::ClientPrefs::lowQuality, brisko::ClientPrefs::violence, brisko::ClientPrefs::camZooms,
              brisko::ClientPrefs::flashing, brisko::ClientPrefs::healthBarAlpha};
  }
  void TearDown() override {
    brisko::ClientPrefs::lowQuality = saved_.lowQuality;
    brisko::ClientPrefs::violence = saved_.violence;
    brisko::ClientPrefs::camZooms = saved_.camZooms;
    brisko::ClientPrefs::flashing = saved_.flashing;
    brisko::ClientPrefs::healthBarAlpha = saved_.healthBarAlpha;
    PlayTest::TearDown();
    std::error_code ec;
    for (const auto& f : written_) fs::remove(f, ec);
    written_.clear();
  }

  // The colour a fixture picture is filled with.
  static kit::Color colourOf(const std::string& image) {
    // FNV-1a over the key's bytes. The cast keeps bytes above 127 from being sign-extended, which
    // would give another hash where char is signed.
    unsigned h = 2166136261u;
    for (char c : image) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Keeps the low 24 bits, makes the colour opaque and sets bit 0x40 in every channel, so none
    // is darker than 64 and no picture is black. A hash ending in 0x003480 becomes 0xFF4074C0.
    return 0xFF000000u | (h & 0x00FFFFFFu) | 0x00404040u;
  }

  // Writes mods/stages/<name>.json for this test only.
  void stageFile(const std::string& name, const std::string& json) {
    const fs::path dir = fs::path(brisko::Paths::contentRoot()) / "mods" / "stages";
    fs::create_directories(dir);
    // Noted before writing, so that tear-down also removes a half-written file. A file of that
    // name already in the folder would be overwritten and then deleted.
    written_.push_back(dir / (name + ".json"));
    std::ofstream(written_.back()) << json;
  }

  // One name per member of the screen up to the letter-box bars: a picture's key, or "gf", "dad",
  // "bf", "black", "lights", "eventLights", "emitters", "fill" (a made picture).
  static std::vector<std::string> layers(const brisko::PlayState& p) {
    std::vector<std::string> out;
    for (const auto& m : p.members) {
      // Null slots must go first: a screen field that is null would otherwise compare equal to
      // them and be named, or end the list early.
      if (!m) continue;
      if (m == p.movieGrid || m == p.songTitleTween) break;
      // Known members are matched by identity before the casts, since a sprite among them would
      // otherwise be listed by its picture's key or as a fill.
      if (m == p.gfGroup)
        out.push_back("gf");
      else if (m == p.dadGroup)
        out.push_back("dad");
      else if (m == p.boyfriendGroup)
        out.push_back("bf");
      else if (m == p.quorredLightsBlack)
        out.push_back("black");
      else if (m == p.phillyCityLights)
        out.push_back("lights");
      else if (m == p.phillyCityLightsEvent)
        out.push_back("eventLights");
      else if (std::dynamic_pointer_cast<kit::TypedGroup<kit::Emitter>>(m))
        out.push_back("emitters");
      else if (auto s = std::dynamic_pointer_cast<kit::Sprite>(m)) {
        const auto& g = s->graphic();
        out.push_back(g && !g->assetPath.empty() ? g->key : "fill");
      } else {
        out.push_back("?");
      }
    }
    return out;
  }

  // The stage sprite drawn with that picture (the first one).
  static std::shared_ptr<kit::Sprite> spriteOf(const brisko::PlayState& p, const std::string& image) {
    for (const auto& m : p.members)
      if (auto s = std::dynamic_pointer_cast<kit::Sprite>(m))
        if (s->graphic() && s->graphic()->key == image) return s;
    return nullptr;
  }

 private:
  struct Prefs {
    bool lowQuality = false, violence = true, camZooms = true, flashing = true;
    double healthBarAlpha = 1;
  };
  Prefs saved_;
  std::vector<fs::path> written_;

  // Paints columns x0 to x0 + w - 1, four bytes a pixel in red, green, blue, alpha order. Nothing
  // is checked here: the caller sizes rgba first and keeps x0 + w within img.width.
  static void fill(platform::ImageData& img, int x0, int w, int h, kit::Color c) {
    for (int y = 0; y < h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        uint8_t* px = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        px[0] = static_cast<uint8_t>(kit::redOf(c));
        px[1] = static_cast<uint8_t>(kit::greenOf(c));
        px[2] = static_cast<uint8_t>(kit::blueOf(c));
        px[3] = static_cast<uint8_t>(kit::alphaOf(c));
      }
  }
  static void still(const fs::path& images, const std::string& key, int w, int h) {
    platform::ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    fill(img, 0, w, h, colourOf(key));
    fs::create_directories((images / key).parent_path());
    ASSERT_TRUE(platform::savePng((images / (key + ".png")).string(), img));
  }
  // Two frames of one prefix side by side.
  static void sheet(const fs::path& images, const std::string& key, const std::string& prefix, int w, int h) {
    platform::ImageData img;
    img.width = w * 2;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(img.width) * h * 4, 0);
    fill(img, 0, w, h, colourOf(key));
    fill(img, w, w, h, colourOf(key + "2"));
    ASSERT_TRUE(platform::savePng((images / (key + ".png")).string(), img));
    std::ofstream(images / (key + ".xml"))
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" << key << ".png\">\n"
        << "  <SubTexture name=\"" << prefix << "0000\" x=\"0\" y=\"0\" width=\"" << w << "\" height=\"" << h
        << "\"/>\n  <SubTexture name=\"" << prefix << "0001\" x=\"" << w << "\" y=\"0\" width=\"" << w << "\" height=\""
        << h << "\"/>\n</TextureAtlas>\n";
  }
  static void writeArt(const fs::path& mods) {
    const fs::path images = mods / "images";
    fs::create_directories(images);
    for (const char* key : {"street",
                            "streetBackstreet",
                            "grid",
                            "heatParticle",
                            "epicBg",
                            "robotSky",
                            "ground",
                            "trees-n-stuff",
                            "squares1",
                            "squares2",
                            "floor",
                            "trees1",
                            "wall",
                            "daTables",
                            "enchantedForest",
                            "enchantedForestDark",
                            "sky",
                            "City",
                            "win0",
                            "win1",
                            "win2",
                            "win3",
                            "win4",
                            "behindDaTrain",
                            "outsidethearcade",
                            "firstStage/Woods2",
                            "firstStage/Woods",
                            "firstStage/Ground",
                            "firstStage/Trees",
                            "thirdStage/Woods2",
                            "thirdStage/Woods",
                            "thirdStage/Ground",
                            "thirdStage/Trees"})
      still(images, key, 64, 32);
    sheet(images, "sus", "sussy baka", 40, 60);
    sheet(images, "carrito", "Carrito instance ", 40, 60);
    sheet(images, "arcadeDancer", "arcade dancer idle", 40, 60);
    still(images, "stageFixture", 1, 1);
  }
};

}  // namespace play_tests
