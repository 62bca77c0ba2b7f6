// The editors menu: cycling the mod folder (wrapping, none at all, the current one picked on open),
// the selection wrap, what accept opens for each editor (the main menu while an editor is missing),
// the silenced music and the ended freeplay preview; and a frame of it saved as PNG in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/LoadingState.h"
#include "editors/MasterEditorMenu.h"
#include "kit/Sound.h"
#include "menus/FreeplayState.h"
#include "menus/MenuFixture.h"
#include "objects/Alphabet.h"

namespace menu_tests {
namespace {

using brisko::MasterEditorMenu;
namespace fs = std::filesystem;

// Runs each test in a content root of its own, with mods() and menu() to set the scene and bar()
// to read the folder line. A test that needs mod folders makes them before it opens the menu.
class EditorsMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // A content root of its own, with only the pictures, font and sound the menu shows.
    for (const char* file : {"assets/images/menuDesat.png", "assets/images/alphabet.png", "assets/images/alphabet.xml",
                             "assets/fonts/vcr.ttf", "assets/sounds/scrollMenu.ogg"}) {
      // copy_file does not create missing parent folders, so the folder comes first. Meeting the
      // same folder again for the next picture is no error.
      fs::create_directories(fs::path(scratch() + file).parent_path());
      fs::copy_file(gameRoot() + file, scratch() + file);
    }
    // The current mod folder is static state that outlives a test. It is cleared here and again in
    // TearDown, so a test that ends on "beta" cannot change what the next menu picks on opening.
    brisko::Paths::setCurrentModDirectory("");
  }
  void TearDown() override {
    brisko::Paths::setCurrentModDirectory("");
    MenuTest::TearDown();
  }
  void mods(std::initializer_list<const char*> folders) {
    // The folder comes into being through the file written in it.
    for (const char* f : folders) write(std::string("mods/") + f + "/readme.txt", f);
  }
  std::shared_ptr<MasterEditorMenu> menu() { return open(std::make_shared<MasterEditorMenu>()); }
  static std::string bar(const MasterEditorMenu& m) { return m.directoryTxt->text(); }
};

TEST_F(EditorsMenu, LeftAndRightCycleTheModFoldersAndWrap) {
  mods({"alpha", "beta"});
  auto m = menu();
  EXPECT_EQ(bar(*m), "< NO MOD DIRECTORY LOADED >");
  EXPECT_EQ(brisko::Paths::currentModDirectory(), "");

  struct Step {
    int key;
    const char* shown;
    const char* current;
  };
  // Two folders and the "no folder" entry make a ring of three: 0 none, 1 alpha, 2 beta. Three
  // RIGHT presses end at 0 again, and the first LEFT from there wraps to 2. The bar shows the name
  // in capitals while Paths keeps the folder's own spelling.
  for (const Step& s : {Step{Key::RIGHT, "< LOADED MOD DIRECTORY: ALPHA >", "alpha"},
                        Step{Key::RIGHT, "< LOADED MOD DIRECTORY: BETA >", "beta"},
                        Step{Key::RIGHT, "< NO MOD DIRECTORY LOADED >", ""},
                        Step{Key::LEFT, "< LOADED MOD DIRECTORY: BETA >", "beta"},
                        Step{Key::LEFT, "< LOADED MOD DIRECTORY: ALPHA >", "alpha"},
                        Step{Key::LEFT, "< NO MOD DIRECTORY LOADED >", ""},
                        Step{Key::LEFT, "< LOADED MOD DIRECTORY: BETA >", "beta"}}) {
    press(s.key);
    EXPECT_EQ(bar(*m), s.shown);
    EXPECT_EQ(brisko::Paths::currentModDirectory(), s.current);
  }
}

TEST_F(EditorsMenu, WithoutModFoldersTheBarKeepsTheNoFolderText) {
  auto m = menu();
  // The "no folder" entry is then the whole ring, so a step either way lands on it again.
  for (int key : {Key::RIGHT, Key::LEFT, Key::LEFT}) {
    press(key);
    EXPECT_EQ(bar(*m), "< NO MOD DIRECTORY LOADED >");
    EXPECT_EQ(brisko::Paths::currentModDirectory(), "");
  }
}

TEST_F(EditorsMenu, OpeningWithACurrentFolderSelectsIt) {
  mods({"alpha", "beta"});
  // Set before the menu opens, because opening is when the folder is picked up. The assert stops
  // the test if the folder is refused, as the index below would mean nothing then.
  ASSERT_TRUE(brisko::Paths::setCurrentModDirectory("beta"));
  auto m = menu();
  // Entry 0 is "no folder", which puts alpha at 1 and beta at 2.
  EXPECT_EQ(m->curDirectory, 2);
  EXPECT_EQ(bar(*m), "< LOADED MOD DIRECTORY: BETA >");
  EXPECT_EQ(brisko::Paths::currentModDirectory(), "beta");
  press(Key::LEFT);
  EXPECT_EQ(brisko::Paths::currentModDirectory(), "alpha");
}

TEST_F(EditorsMenu, UpAndDownWrapAndOnlyTheSelectedRowIsOpaque) {
  auto m = menu();
  // UP from the first row wraps to the last, DOWN wraps back, and the second DOWN leaves row 1
  // selected for the loop.
  press(Key::UP);
  EXPECT_EQ(m->options[static_cast<size_t>(m->curSelected)], "Chart Editor");
  press(Key::DOWN);
  EXPECT_EQ(m->options[static_cast<size_t>(m->curSelected)], "Week Editor");
  press(Key::DOWN);
  for (size_t k = 0; k < m->grpTexts->members.size(); ++k) {
    // targetY is the row's distance from the selection: with row 1 selected, row 0 has -1, row 1
    // has 0 and row 2 has 1.
    EXPECT_EQ(m->grpTexts->members[k]->targetY, static_cast<double>(k) - 1);
    EXPECT_EQ(m->grpTexts->members[k]->alpha(), k == 1 ? 1.0 : 0.6);
  }
}

TEST_F(EditorsMenu, AcceptOpensTheEditorSilencesTheMusicAndEndsThePreview) {
  struct Case {
    const char* entry;
    const char* screen;
  };
  for (const Case& c : {Case{"Week Editor", "editors.WeekEditorState"},
                        Case{"Menu Character Editor", "editors.MenuCharacterEditorState"},
                        Case{"Dialogue Editor", "editors.DialogueEditorState"},
                        Case{"Dialogue Portrait Editor", "editors.DialogueCharacterEditorState"},
                        Case{"Character Editor", "editors.CharacterEditorState"},
                        Case{"Chart Editor", "editors.ChartingState"}}) {
    SCOPED_TRACE(c.entry);
    // One second of a constant mono level: 44100 samples at 44100 per second.
    auto tone = kit::SoundAsset::fromSamples(1, 44100, std::vector<int16_t>(44100, 1000), "tone");
    // Started anew for each case, since the accept before it left the volume at 0.
    kit::G::sound().playMusic(tone, 0.8);
    auto preview = kit::G::sound().load(tone, 0.7, true);
    preview->play();
    kit::G::sound().list.add(preview);
    // The local pointer stays, so the test can still ask the preview whether it plays after the
    // menu has cleared this static one.
    brisko::FreeplayState::vocals = preview;

    // The walk below ends only when the entry is found. The selection wraps, so a name that is not
    // in options would keep it going forever.
    auto m = menu();
    while (m->options[static_cast<size_t>(m->curSelected)] != c.entry) press(Key::DOWN);
    actors_tests::Messages log;
    press(Key::ENTER);
    // Checked before time moves on: accept turns the music down to 0 but does not stop it.
    EXPECT_EQ(kit::G::sound().music->volume(), 0);
    EXPECT_TRUE(kit::G::sound().music->playing());
    EXPECT_EQ(brisko::FreeplayState::vocals, nullptr);
    EXPECT_FALSE(preview->playing());
    stepFor(3);
    EXPECT_TRUE(shows(c.screen));
    // The test still owns the old menu, so a new screen cannot have been given the same address.
    EXPECT_NE(screen(), m.get());
    // The message is expected just for a name that Screens does not know, so the test holds both
    // with and without the editor.
    if (!brisko::Screens::has(c.screen)) {
      EXPECT_EQ(log.count(std::string("No screen \"") + c.screen + "\" yet: back to the main menu"), 1);
    }
  }
}

TEST_F(EditorsMenu, BackReturnsToTheMainMenu) {
  auto m = menu();
  press(Key::ESCAPE);
  stepFor(1);
  // The cast gives null for any other kind of screen, and for no screen at all.
  EXPECT_NE(dynamic_cast<brisko::MainMenuState*>(screen()), nullptr);
}

// The same fixture with a window, for the test that draws and captures frames.
class EditorsMenuRun : public EditorsMenu {
 protected:
  bool withWindow() const override { return true; }
};

TEST_F(EditorsMenuRun, AFrameShowsTheRowsOverTheTintedBackdrop) {
  mods({"alpha", "beta"});
  auto m = menu();
  stepFor(1);
  game().draw();
  // Without the variable no picture is written, but the frame is still drawn and the checks below
  // still run.
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
    game().game->captureToPng(std::string(dir) + "/editors-menu.png");
  // Changes both the folder and the selected row, so the second picture differs from the first in
  // the bar and in the rows.
  press(Key::RIGHT);
  press(Key::DOWN);
  stepFor(1);
  game().draw();
  if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
    game().game->captureToPng(std::string(dir) + "/editors-menu-alpha.png");
  EXPECT_EQ(bar(*m), "< LOADED MOD DIRECTORY: ALPHA >");
  // The pictures are not compared with anything; the bar's text and the bold rows are what can
  // fail here.
  for (const auto& row : m->grpTexts->members) EXPECT_TRUE(row->isBold);
}

}  // namespace
}  // namespace menu_tests
