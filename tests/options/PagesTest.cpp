// Settings pages over the hub: keys after the first five frames, toggles with their check boxes,
// taps and holds on number rows, string rows, reset, the layout of rows, description and preview,
// the change functions, and what reaches the saves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OptionsFixture.h"
#include "kit/Log.h"
#include "objects/AttachedText.h"
#include "objects/Character.h"
#include "options/CheckboxThingie.h"
#include "options/SettingsPages.h"
#include "support/RecordingWindow.h"

namespace options_tests {
namespace {

using brisko::Option;
using kit::Value;

// A page of rows made by the test.
class TestPage : public BaseOptionsMenu {
 public:
  // The page never opens from a hub entry, so a test can give it rows of its own making, with
  // limits, defaults and change functions chosen for one case.
  explicit TestPage(std::vector<std::shared_ptr<Option>> rows) {
    for (auto& r : rows) addOption(r);
    // Runs after the loop has added every row, so the page is put together from the full list.
    build();
  }
};

// Each test starts with the hub on screen in a game without a window. Tests that look at pixels
// call openHub(true), which throws that game away and starts another.
class Pages : public OptionsTest {
 protected:
  void SetUp() override {
    // The base goes first: it points the saves at the scratch folder and resets the settings, and
    // openHub then binds the main save there.
    OptionsTest::SetUp();
    openHub();
  }
  // A test page opened over the hub, past its first frames.
  std::shared_ptr<TestPage> openTestPage(std::vector<std::shared_ptr<Option>> rows) {
    // The hub has no label for a test page, so openPage cannot reach it and the page is handed to
    // the hub directly.
    auto p = std::make_shared<TestPage>(std::move(rows));
    hub().openSubState(p);
    // Half a second is about 30 frames, well past the first five, in which a page ignores its
    // keys.
    settle();
    return p;
  }
  // Holds a key for `seconds`, checking `each` after every frame, then lets it go.
  void hold(int code, double seconds, const std::function<void()>& each = nullptr) {
    // The key stays down for seconds * 60 frames, so 2 seconds make 120 calls of `each`, the first
    // one after the first frame with the key down. The release gets a frame of its own, which
    // `each` does not see.
    down(code);
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      step();
      if (each) each();
    }
    up(code);
    step();
  }
  // A missing row or a row without a value text gives a readable placeholder, so the comparison in
  // the test fails with a message in place of a null access.
  static std::string valueText(BaseOptionsMenu& p, const std::string& name) {
    for (auto& o : p.optionsArray)
      if (o->name == name) return o->child ? o->child->text : std::string("(no value text)");
    return "(no row)";
  }
};

TEST_F(Pages, GraphicsTogglesAfterItsFirstFramesAndTheFrameRateFollowsAHeldKey) {
  openHub(true);
  auto p = openPage<brisko::GraphicsSettingsSubState>("Graphics");
  ASSERT_TRUE(p);
  ASSERT_EQ(p->curOption->name, "Low Quality");
  press(Key::ENTER);  // within the first five frames
  EXPECT_FALSE(ClientPrefs::lowQuality);
  settle();
  press(Key::ENTER);
  EXPECT_TRUE(ClientPrefs::lowQuality);
  // Low Quality is the first row and has the first check box, so index 0 names the same row in
  // both groups.
  auto& box = *p->checkboxGroup->members[0];
  auto& label = *p->grpOptions->members[0];
  EXPECT_EQ(box.animation.name(), "checking");
  settle();
  EXPECT_EQ(box.animation.name(), "checked");
  EXPECT_DOUBLE_EQ(box.x, label.x - 130);
  EXPECT_DOUBLE_EQ(box.y, label.y + 30);

  // Two steps down from Low Quality: past Anti-Aliasing to Framerate.
  press(Key::DOWN);
  press(Key::DOWN);
  ASSERT_EQ(p->curOption->name, "Framerate");
  settle();
  std::vector<std::string> logged;
  kit::setLogSink([&](const std::string& m) { logged.push_back(m); });
  std::vector<int> seen;
  // Both engine rates are compared with the setting after every frame, so a value passed on the
  // way that was stored but not applied would show up too.
  hold(Key::RIGHT, 2, [&] {
    seen.push_back(ClientPrefs::framerate);
    EXPECT_EQ(kit::G::updateFramerate(), ClientPrefs::framerate);
    EXPECT_EQ(kit::G::drawFramerate(), ClientPrefs::framerate);
  });
  // The sink refers to the local `logged`, so it is taken off before that vector goes out of
  // scope.
  kit::setLogSink({});
  EXPECT_TRUE(logged.empty()) << logged.front();  // the update rate never fell below the draw rate
  EXPECT_EQ(seen.front(), 61) << "one step at once";
  EXPECT_EQ(seen[29], 61) << "then nothing for half a second";
  // From 60 the first frame gives 61, the wait lasts until half a second, and the remaining 1.5
  // seconds at 50 per second add 75: 61 + 75 = 136. The tolerance of 2 covers rounding and the
  // exact frame on which the run starts.
  EXPECT_NEAR(seen.back(), 136, 2) << "then 50 per second";
  EXPECT_EQ(valueText(*p, "Framerate"), std::to_string(ClientPrefs::framerate) + " FPS");
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 1) << "the release is heard once";
  game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-graphics.png");

  // Kept aside because restart() puts the static back at its default before it loads the saves.
  const int rate = ClientPrefs::framerate;
  press(Key::ESCAPE);
  step();
  // The file is checked before restart(), so a wrong write and a wrong load fail on different
  // lines.
  auto saved = readSave("brisko");
  EXPECT_EQ(saved.get("lowQuality"), Value(true));
  EXPECT_EQ(saved.get("framerate"), Value(rate));
  restart();
  EXPECT_TRUE(ClientPrefs::lowQuality);
  EXPECT_EQ(ClientPrefs::framerate, rate);
}

// The plain letters of the labels are dark: on the page they read, and the selected row (alpha 1)
// stands out from the others (alpha 0.6).
TEST_F(Pages, TheLabelsReadOnThePageAndTheSelectedOneStandsOut) {
  openHub(true);
  auto p = openPage<brisko::GraphicsSettingsSubState>("Graphics");
  ASSERT_TRUE(p);
  settle();
  press(Key::DOWN);  // "Anti-Aliasing": the row above lies clear of the description strip
  // A full second, so that the rows have stopped sliding before their letters are measured in the
  // picture.
  settle(1);
  const auto c = game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-graphics-second.png");
  // Brightness from 0 to 255, with the usual weights for red, green and blue, which add up to 1.
  // The alpha byte is left out.
  auto luma = [](uint32_t argb) {
    return 0.299 * ((argb >> 16) & 0xFF) + 0.587 * ((argb >> 8) & 0xFF) + 0.114 * (argb & 0xFF);
  };
  // Takes the darkest pixel inside the letters' boxes, cut to the frame so that c.at is not asked
  // for a point outside it. An average would mix in the page showing between the strokes.
  auto darkest = [&](const brisko::Alphabet& a) {  // over the label's letters
    double least = 255;
    for (const auto& l : a.lettersArray)
      for (int y = std::max(0, static_cast<int>(l->y)); y < std::min(c.height, static_cast<int>(l->y + l->height)); ++y)
        for (int x = std::max(0, static_cast<int>(l->x)); x < std::min(c.width, static_cast<int>(l->x + l->width)); ++x)
          least = std::min(least, luma(c.at(x, y)));
    return least;
  };
  const auto& selected = *p->grpOptions->members[1];
  const auto& other = *p->grpOptions->members[0];
  const auto& first = *selected.lettersArray.front();
  // The bare page is sampled far to the right at the height of the selected label, to give its
  // letters a background to be compared with.
  const double page = luma(c.at(1150, static_cast<int>(first.y + first.height / 2)));
  EXPECT_GT(page - darkest(selected), 120) << "the label reads on the page";
  // Alpha 0.6 lets 40 percent of the page through: a black letter on a page of brightness 200
  // shows as 80 when unselected and as 0 when selected.
  EXPECT_GT(darkest(other) - darkest(selected), 40) << "the selected label stands out";
}

TEST_F(Pages, LoweringTheFrameRateSetsTheDrawRateFirst) {
  ClientPrefs::framerate = 120;
  // The setting and the engine's two rates are separate, so both start at 120. Going down, the
  // draw rate has to drop first: an update rate of 119 beside a draw rate still at 120 would be
  // logged.
  ClientPrefs::applyFramerate(120);
  auto p = openPage<brisko::GraphicsSettingsSubState>("Graphics");
  selectRow(*p, "Framerate");
  settle();
  std::vector<std::string> logged;
  kit::setLogSink([&](const std::string& m) { logged.push_back(m); });
  hold(Key::LEFT, 1);
  kit::setLogSink({});
  EXPECT_LT(ClientPrefs::framerate, 120);
  EXPECT_EQ(kit::G::updateFramerate(), ClientPrefs::framerate);
  EXPECT_EQ(kit::G::drawFramerate(), ClientPrefs::framerate);
  EXPECT_TRUE(logged.empty());
}

TEST_F(Pages, NumberRowsStepClampAndRoundByTheirType) {
  // All cases drive the same setting through one key press. 0.95 + 0.1 passes the top and becomes
  // 1, 0.05 - 0.1 passes the bottom and becomes 0, and 1.0 + 0.25 = 1.25 is rounded to 1.3. An
  // empty limit means that side is open, which the starts at a million either way try out.
  const struct {
    const char* name;
    const char* type;
    double start, step;
    std::optional<double> min, max;
    int decimals;
    int key;
    double expected;
  } cases[] = {
      {"percent up to the top", "percent", 0.95, 0.1, 0, 1, 1, Key::RIGHT, 1},
      {"percent down to the bottom", "percent", 0.05, 0.1, 0, 1, 1, Key::LEFT, 0},
      {"float to one decimal", "float", 1.0, 0.25, std::nullopt, std::nullopt, 1, Key::RIGHT, 1.3},
      {"float with no upper limit", "float", 1e6, 1, 0, std::nullopt, 1, Key::RIGHT, 1e6 + 1},
      {"float with no lower limit", "float", -1e6, 1, std::nullopt, 5, 1, Key::LEFT, -1e6 - 1},
      {"at the minimum it stays", "float", 2, 0.1, 2, 10, 1, Key::LEFT, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientPrefs::noteScale = c.start;
    auto row = std::make_shared<Option>("Scale", "", "noteScale", c.type);
    row->changeValue = c.step;
    row->minValue = c.min;
    row->maxValue = c.max;
    row->decimals = c.decimals;
    auto p = openTestPage({row});
    press(c.key);
    EXPECT_DOUBLE_EQ(ClientPrefs::noteScale, c.expected);
    // The page is closed and a frame run, so that the next case opens its own page over a free
    // hub.
    p->close();
    step();
  }
}

TEST_F(Pages, ATapStepsOnceAndAHoldRunsAtTheRowsSpeedWithoutLosingItsFraction) {
  ClientPrefs::ratingOffset = 0;
  auto row = std::make_shared<Option>("Offset", "", "ratingOffset", "int");
  row->scrollSpeed = 20;
  auto p = openTestPage({row});
  press(Key::RIGHT);
  EXPECT_EQ(ClientPrefs::ratingOffset, 1);
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 1);
  step();
  stepFor(0.5);
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 0) << "a short tap's release is not heard";

  // The running value keeps its fraction while the stored one is whole.
  down(Key::RIGHT);
  // The first 0.5 seconds are the wait, so the row runs for about 0.4 seconds, or some 8 units at
  // 20 per second.
  stepFor(0.5 + 0.4);
  // At 60 frames a second a speed of 20 adds a third per frame. Were the rounded value carried
  // over, 2.33 would fall back to 2 each time and the row would never move, so the page adds to
  // holdValue and stores its rounding.
  EXPECT_EQ(ClientPrefs::ratingOffset, static_cast<int>(std::floor(p->holdValue + 0.5)));
  EXPECT_NE(p->holdValue, std::floor(p->holdValue)) << p->holdValue;
  EXPECT_GT(p->holdTime, 0.5);
  up(Key::RIGHT);
  step();
  // The release clears the time held, so the next press has to wait its half second again.
  EXPECT_DOUBLE_EQ(p->holdTime, 0);
}

TEST_F(Pages, GameplayRowsStopAtTheirLimitsAndResetRestoresEveryRow) {
  auto p = openPage<brisko::GameplaySettingsSubState>("Gameplay");
  settle();
  selectRow(*p, "Rating Offset");
  // Long enough to run from 0 past the limit, so the value has to stop at -30 while the key is
  // still down.
  hold(Key::LEFT, 3);
  EXPECT_EQ(ClientPrefs::ratingOffset, -30);
  EXPECT_EQ(valueText(*p, "Rating Offset"), "-30ms");

  selectRow(*p, "Safe Frames");
  press(Key::LEFT);
  EXPECT_DOUBLE_EQ(ClientPrefs::safeFrames, 9.9);
  EXPECT_EQ(valueText(*p, "Safe Frames"), "9.9");
  hold(Key::LEFT, 3);
  EXPECT_DOUBLE_EQ(ClientPrefs::safeFrames, 2);

  selectRow(*p, "Downscroll");
  press(Key::ENTER);
  EXPECT_TRUE(ClientPrefs::downScroll);
  selectRow(*p, "Noteskin Scale");
  press(Key::LEFT);
  EXPECT_DOUBLE_EQ(ClientPrefs::noteScale, 0.9);

  stepFor(1);
  press(Key::R);
  EXPECT_EQ(playingCount("cancelMenu.ogg"), 1);
  EXPECT_EQ(ClientPrefs::ratingOffset, 0);
  EXPECT_DOUBLE_EQ(ClientPrefs::safeFrames, 10);
  EXPECT_FALSE(ClientPrefs::downScroll);
  EXPECT_DOUBLE_EQ(ClientPrefs::noteScale, 1);
  // The selected row is Noteskin Scale, so this also shows that reset redraws the value texts of
  // rows that are not selected.
  EXPECT_EQ(valueText(*p, "Rating Offset"), "0ms");
  EXPECT_EQ(valueText(*p, "Noteskin Scale"), "x1");
  settle();
  EXPECT_EQ(p->checkboxGroup->members[0]->animation.name(), "unchecked");
}

TEST_F(Pages, ResetRunsEveryChangeFunctionAndAStringDefaultOutsideItsListWrapsFromNowhere) {
  int changes = 0;
  auto a = std::make_shared<Option>("A", "", "hideHud", "bool", Value(false));
  // The default is left out of the list on purpose, so a reset stores a value that has no position
  // among the choices.
  auto b = std::make_shared<Option>("B", "", "timeBarType", "string", Value("Nowhere"),
                                    std::vector<std::string>{"Time Left", "Time Elapsed", "Song Name"});
  a->onChange = [&] { ++changes; };
  b->onChange = [&] { ++changes; };
  auto p = openTestPage({a, b});
  press(Key::R);
  EXPECT_EQ(changes, 2);
  // Position -1 stands for a value not in the list. A step right gives 0, the first entry; a step
  // left falls below 0 and wraps to the last, index 2.
  EXPECT_EQ(b->curOption, -1);
  EXPECT_EQ(ClientPrefs::timeBarType, "Nowhere");
  p->changeSelection(1);
  press(Key::LEFT);
  EXPECT_EQ(ClientPrefs::timeBarType, "Song Name") << "from nowhere, left goes to the last entry";
  press(Key::R);
  press(Key::RIGHT);
  EXPECT_EQ(ClientPrefs::timeBarType, "Time Left") << "and right to the first";

  // A string row moves once per press, however long the key is held, and wraps.
  hold(Key::RIGHT, 1.5);
  EXPECT_EQ(ClientPrefs::timeBarType, "Time Elapsed");
  press(Key::RIGHT);
  press(Key::RIGHT);
  EXPECT_EQ(ClientPrefs::timeBarType, "Time Left");
  EXPECT_EQ(b->child->text, "Time Left");
}

TEST_F(Pages, VisualsShowPercentsAndTheCounterFollowsItsRowAtOnce) {
  // The counter is a global shared with the game, so the test puts in its own, and TearDown puts
  // the former one back.
  brisko::Main::fpsVar = std::make_shared<kit::FpsCounter>();
  auto p = openPage<brisko::VisualsUISubState>("Visuals and UI");
  settle();
  selectRow(*p, "Health Bar Transparency");
  EXPECT_EQ(valueText(*p, "Health Bar Transparency"), "100%");
  press(Key::LEFT);
  EXPECT_DOUBLE_EQ(ClientPrefs::healthBarAlpha, 0.9);
  EXPECT_EQ(valueText(*p, "Health Bar Transparency"), "90%");

  selectRow(*p, "FPS Counter");
  press(Key::ENTER);
  EXPECT_FALSE(ClientPrefs::showFPS);
  EXPECT_FALSE(brisko::Main::fpsVar->visible);
  press(Key::ENTER);
  EXPECT_TRUE(brisko::Main::fpsVar->visible);
}

TEST_F(Pages, RowsSettleInTheirSlotsWithTheDescriptionBoxAroundItsText) {
  auto p = openPage<brisko::VisualsUISubState>("Visuals and UI");
  selectRow(*p, "Time Bar:");
  // Labels glide to their slots, so positions are read after two seconds and compared with a small
  // tolerance.
  stepFor(2);
  const auto& labels = p->grpOptions->members;
  const int sel = p->curSelected;
  EXPECT_NEAR(labels[static_cast<size_t>(sel)]->x, 210, 0.5) << "a row with a value text";
  EXPECT_NEAR(labels[static_cast<size_t>(sel) + 1]->y - labels[static_cast<size_t>(sel)]->y, 156, 0.5);
  EXPECT_NEAR(labels[static_cast<size_t>(sel) + 1]->x - labels[static_cast<size_t>(sel)]->x, 80 + 20, 0.5)
      << "the next row is a yes/no row: 80 further right for its type, 20 for its slot";
  EXPECT_DOUBLE_EQ(labels[static_cast<size_t>(sel)]->alpha(), 1);
  EXPECT_DOUBLE_EQ(labels[0]->alpha(), 0.6);
  auto& value = *p->optionsArray[static_cast<size_t>(sel)]->child;
  EXPECT_NEAR(value.x, labels[static_cast<size_t>(sel)]->x + labels[static_cast<size_t>(sel)]->width + 80, 1);
  EXPECT_DOUBLE_EQ(value.alpha(), 1);

  selectRow(*p, "Hide HUD");
  stepFor(2);
  // The 210 of a row with a value text plus the 80 that a yes/no row is moved to the right.
  EXPECT_NEAR(labels[static_cast<size_t>(p->curSelected)]->x, 290, 0.5) << "a yes/no row";
  // The value text of the row just left dims along with its label.
  EXPECT_DOUBLE_EQ(value.alpha(), 0.6);

  EXPECT_EQ(p->descText->text(), "If checked, hides most HUD elements.");
  EXPECT_DOUBLE_EQ(p->descBox->x, p->descText->x - 10);
  EXPECT_DOUBLE_EQ(p->descBox->y, p->descText->y - 10);
  // The box keeps whole pixels: a text 312.4 wide gives 332. It reaches 10 beyond the text on the
  // left, right and top, and about 15 below it.
  EXPECT_DOUBLE_EQ(p->descBox->width, std::floor(p->descText->width + 20));
  EXPECT_DOUBLE_EQ(p->descBox->height, std::floor(p->descText->height + 25));
  EXPECT_EQ(p->titleText->text, "Visuals and UI");
  EXPECT_FALSE(p->boyfriend) << "no row of this page wants the preview";
}

TEST_F(Pages, ThePreviewShowsOnlyOnItsRowAndAntiAliasingReachesOnlyThePagesOwnSprites) {
  auto p = openPage<brisko::GraphicsSettingsSubState>("Graphics");
  ASSERT_TRUE(p->boyfriend);
  EXPECT_EQ(p->members[1], p->boyfriend) << "above the backdrop, below everything else";
  EXPECT_FALSE(p->boyfriend->visible);
  selectRow(*p, "Anti-Aliasing");
  EXPECT_TRUE(p->boyfriend->visible);
  settle();
  press(Key::ENTER);
  EXPECT_FALSE(ClientPrefs::globalAntialiasing);
  EXPECT_FALSE(p->boyfriend->antialiasing);
  EXPECT_FALSE(p->descBox->antialiasing);
  EXPECT_FALSE(p->titleText->members()[0]->antialiasing) << "the title's letters";
  EXPECT_FALSE(dynamic_cast<kit::Sprite&>(*p->members[0]).antialiasing) << "the backdrop";
  EXPECT_TRUE(p->grpOptions->members[0]->members()[0]->antialiasing) << "labels keep theirs";
  EXPECT_TRUE(p->checkboxGroup->members[0]->antialiasing) << "and so do the boxes";
  selectRow(*p, "Low Quality");
  EXPECT_FALSE(p->boyfriend->visible);

  // A new preview goes where the old one was; the old one is released once the frame is over.
  auto old = p->boyfriend;
  p->reloadBoyfriend();
  EXPECT_NE(p->boyfriend, old);
  EXPECT_EQ(p->members[1], p->boyfriend);
  EXPECT_FALSE(p->boyfriend->visible) << "it keeps the old one's visibility";
  EXPECT_TRUE(old->graphic()) << "not destroyed while the frame still runs";
  step();
  EXPECT_FALSE(old->graphic()) << "released with the frame";
}

TEST_F(Pages, BackAndAToggleInOneFrameBothHappenAndTheToggleIsSaved) {
  auto p = openPage<brisko::GameplaySettingsSubState>("Gameplay");
  settle();
  // Both keys go down before a single step, so one frame sees them together; two calls of press
  // would spread them over separate frames. Downscroll is the first row, so Enter toggles it
  // without selecting it first.
  down(Key::ESCAPE);
  down(Key::ENTER);
  step();
  up(Key::ESCAPE);
  up(Key::ENTER);
  EXPECT_TRUE(ClientPrefs::downScroll) << "the rest of the frame ran on the closing page";
  EXPECT_EQ(p->checkboxGroup->members[0]->animation.name(), "checking");
  step();
  EXPECT_FALSE(hub().subState);
  EXPECT_EQ(readSave("brisko").get("downScroll"), Value(true));
}

}  // namespace
}  // namespace options_tests

namespace options_tests {
namespace {

class MiscPage : public Pages {
 protected:
  void SetUp() override {
    Pages::SetUp();
    // The game takes ownership of the recorder and the test keeps a plain pointer to read its
    // calls. That pointer is good only while this game lives, so a test of this class must not
    // call openHub again.
    auto w = std::make_unique<testing_support::RecordingWindow>();
    window = w.get();
    game->game->setWindowControls(std::move(w));
  }
  testing_support::RecordingWindow* window = nullptr;
};

TEST_F(MiscPage, TheResolutionIsAppliedOnAcceptAndResetPutsTheWindowBack) {
  auto p = openPage<brisko::VsyncSubState>("Misc");
  settle();
  selectRow(*p, "Borderless Window");
  press(Key::ENTER);
  selectRow(*p, "Fullscreen");
  press(Key::ENTER);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"borderless true", "fullscreen true"}));
  window->calls.clear();

  selectRow(*p, "Change Resolution");
  press(Key::RIGHT);
  EXPECT_EQ(ClientPrefs::resolution, "1920x1080");
  EXPECT_EQ(p->curOption->child->text, "1920x1080");
  EXPECT_TRUE(window->calls.empty()) << "only the shown value changes";
  step();  // the frame of the release
  press(Key::ENTER);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"resize 1920x1080"}));
  EXPECT_EQ(kit::G::width, 1280) << "the game keeps its logical size";
  EXPECT_EQ(kit::G::height, 720);

  window->calls.clear();
  press(Key::R);
  // Reset runs the change function of each of these rows, so the resolution is applied here
  // without the Enter it needed above.
  EXPECT_EQ(window->calls, (std::vector<std::string>{"borderless false", "fullscreen false", "resize 1280x720"}));
  EXPECT_FALSE(ClientPrefs::borderlessWindow);
  EXPECT_FALSE(ClientPrefs::fullscreen);
  EXPECT_EQ(ClientPrefs::resolution, "1280x720");
  EXPECT_EQ(p->curOption->child->text, "1280x720");
}

TEST_F(MiscPage, ANewBorderKeepsAMaximizedOrMinimizedWindowSoAndOnlyListedSizesApply) {
  auto p = openPage<brisko::VsyncSubState>("Misc");
  // A plain window gets the border call alone. Otherwise the flag that was off is written first
  // and the one to keep last, so the window ends in the state it had before.
  const struct {
    bool maximized, minimized;
    std::vector<std::string> calls;
  } cases[] = {
      {false, false, {"borderless true"}},
      {true, false, {"borderless true", "minimized false", "maximized true"}},
      {false, true, {"borderless true", "maximized false", "minimized true"}},
  };
  for (const auto& c : cases) {
    window->isMaximized = c.maximized;
    window->isMinimized = c.minimized;
    window->calls.clear();
    ClientPrefs::borderlessWindow = true;
    // Called directly, without a key, so the setting has to be written first: the function reads
    // it to know which border to apply.
    p->borderlessWindow();
    EXPECT_EQ(window->calls, c.calls);
    EXPECT_EQ(window->isMaximized, c.maximized);
    EXPECT_EQ(window->isMinimized, c.minimized);
  }
  window->calls.clear();
  // A size has to match a listed one exactly: a well-formed size that is not offered, a trailing
  // space, an empty text, a lone x and a capital X all leave the window alone.
  for (const char* size : {"1000x1000", "1920x1080 ", "", "x", "1920X1080"}) {
    ClientPrefs::resolution = size;
    p->changeResolution();
  }
  EXPECT_TRUE(window->calls.empty());
  // A listed size goes through the same call and does resize, so the silence above comes from the
  // sizes and not from a function that does nothing.
  ClientPrefs::resolution = "640x360";
  p->changeResolution();
  EXPECT_EQ(window->calls, (std::vector<std::string>{"resize 640x360"}));
}

}  // namespace
}  // namespace options_tests
