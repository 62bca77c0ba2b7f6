// CoolUtil: trimmed lines, number helpers, difficulty suffixes, dominant colours, joined sheets,
// preloading and run-time shaders from files.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "kit/Bitmap.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "play/PlayState.h"
#include "shaders/SugarShader.h"

using brisko::CoolUtil;
using brisko::Paths;
using core_tests::ContentTest;
using core_tests::Messages;
using Lines = std::vector<std::string>;

// Runs CoolUtil's helpers over tables of inputs and wanted results. Tests that read files use
// ContentTest, which points Paths at the fixture tree and empties the caches before and after; the
// others are plain tests without a teardown, so those that change shared state (the difficulty
// list, the story difficulty, the graphic cache) put it back in their last lines. Several cases
// fix behaviour that the helper's name does not suggest, such as wrapFloat stopping at its limits.
TEST_F(ContentTest, CoolTextFileTrimsEveryLine) {
  struct Case {
    std::string path;
    Lines want;
  };
  const Case cases[] = {
      {"assets/data/lines.txt", {"first line", "second line", "", "last"}},  // CRLF line ends
      {"assets/data/blank.txt", {""}},                                       // only blank text
      {"assets/data/builtin.txt", {"built-in text"}},
      {"assets/data/nothing.txt", {}},                                       // missing
      {"assets/data", {}},                                                   // a folder
  };
  for (const auto& c : cases) EXPECT_EQ(CoolUtil::coolTextFile(c.path), c.want) << c.path;
}

TEST(CoolUtilText, ListFromStringTrimsTheWholeThenEachLine) {
  struct Case {
    std::string text;
    Lines want;
  };
  // Trimming the whole text first removes the last line break, so no empty line follows "second".
  // Trimming each line then takes the \r that splitting at \n leaves behind "a". Empty lines in
  // the middle stay, and text with nothing in it still gives one empty line, not an empty list.
  const Case cases[] = {
      {" first\n  second  \n", {"first", "second"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\n b", {"a", "", "b"}},
      {"", {""}},
      {" \t\v\f\r\n ", {""}},
      {"one", {"one"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CoolUtil::listFromString(c.text), c.want) << c.text;
  // Vertical tab and form feed count as white space. The space after \x0B also ends the escape,
  // which would otherwise take in any hex digit that followed.
  EXPECT_EQ(CoolUtil::trim("\x0B x \x0C"), "x");
}

TEST(CoolUtilNumbers, NumberArrayAndWrapFloat) {
  // The upper bound comes first and is left out; the lower one defaults to 0. A lower bound above
  // the upper gives an empty list.
  EXPECT_EQ(CoolUtil::numberArray(5), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(CoolUtil::numberArray(5, 3), (std::vector<int>{3, 4}));
  EXPECT_TRUE(CoolUtil::numberArray(3, 5).empty());
  EXPECT_TRUE(CoolUtil::numberArray(0).empty());
  struct Case {
    double v, min, max, want;
  };
  // Values outside the range stop at the nearer limit and do not wrap round: 1.5 in 0 to 1 gives
  // 1, not 0.5.
  for (const Case c : {Case{1.5, 0, 1, 1}, Case{-2, 0, 1, 0}, Case{0.25, 0, 1, 0.25}, Case{1, 0, 1, 1}})
    EXPECT_EQ(CoolUtil::wrapFloat(c.v, c.min, c.max), c.want) << c.v;
}

TEST(CoolUtilDifficulty, SuffixOfTheDifficultyName) {
  // The checks below are all EXPECTs, which do not leave the test on failure, so the lines that
  // put these back are still reached.
  auto saved = CoolUtil::difficulties;
  int savedStory = brisko::PlayState::storyDifficulty;
  CoolUtil::difficulties = {"Easy", "Normal", "Hard Mode"};
  struct Case {
    int index;
    std::string want;
  };
  // "Hard Mode" is lowercased, its space becomes a hyphen and another hyphen goes in front. The
  // default difficulty has no suffix, and an index off either end of the list gives the same empty
  // text.
  for (const Case& c : {Case{0, "-easy"}, Case{1, ""}, Case{2, "-hard-mode"}, Case{3, ""}, Case{-1, ""}})
    EXPECT_EQ(CoolUtil::getDifficultyFilePath(c.index), c.want) << c.index;
  brisko::PlayState::storyDifficulty = 2;
  EXPECT_EQ(CoolUtil::getDifficultyFilePath(), "-hard-mode") << "defaults to the story difficulty";
  CoolUtil::difficulties = {"normal"};
  EXPECT_EQ(CoolUtil::getDifficultyFilePath(0), "-normal") << "the comparison is case-sensitive";
  EXPECT_EQ(kit::Reflect::callStatic("CoolUtil", "getDifficultyFilePath", {kit::Value(0)}).asString(), "-normal");
  EXPECT_EQ(CoolUtil::defaultDifficulties, (Lines{"Normal", "Hard"}));
  EXPECT_EQ(CoolUtil::defaultDifficulty, "Normal");
  CoolUtil::difficulties = saved;
  brisko::PlayState::storyDifficulty = savedStory;
}

namespace {

// A sprite over a bitmap of the given pixels (row by row), showing its first w × h pixels.
std::shared_ptr<kit::Sprite> spriteOf(int bw, int bh, const std::vector<kit::Color>& px, int w, int h) {
  auto bmp = kit::Bitmap::create(bw, bh);
  // `px` must hold bw * bh colours; the index is not checked.
  for (int i = 0; i < bw * bh; ++i) bmp->setPixel32(i % bw, i / bw, px[static_cast<size_t>(i)]);
  auto g = kit::G::bitmap().addBitmap(bmp, true, "dominant");
  auto s = std::make_shared<kit::Sprite>();
  // Loaded as a sheet of w × h frames, so a bitmap larger than one frame shows only its first.
  s->loadGraphic(g, true, w, h);
  return s;
}

}  // namespace

TEST(CoolUtilColor, DominantColor) {
  // Colours are 0xAARRGGBB: T is zero in all four parts, while Q is red with no alpha.
  constexpr kit::Color R = 0xFFFF0000, B = 0xFF0000FF, K = 0xFF000000, T = 0, Q = 0x00FF0000;
  struct Case {
    const char* what;
    int bw, bh;
    std::vector<kit::Color> px;
    int w, h;
    kit::Color want;
  };
  // In the tie, red and blue have two pixels each and 0xFFFF0000 is the larger number. Three black
  // pixels lose to one blue, and when no pixel counts the answer is opaque black. The last bitmap
  // is mostly red, but its 1 × 1 frame holds only the blue pixel.
  const Case cases[] = {
      {"most frequent", 2, 2, {R, R, R, B}, 2, 2, R},
      {"a tie goes to the higher colour value", 2, 2, {R, B, B, R}, 2, 2, R},
      {"opaque black never counts", 2, 2, {K, K, K, B}, 2, 2, B},
      {"transparent black is skipped", 2, 2, {T, T, T, T}, 2, 2, K},
      {"other pixels without alpha count", 2, 2, {Q, Q, R, T}, 2, 2, Q},
      {"only the frame's size", 4, 1, {B, R, R, R}, 1, 1, B},
  };
  // The pointer spriteOf returns lives until the end of the full expression, so the sprite
  // outlasts the call that reads it.
  for (const auto& c : cases) EXPECT_EQ(CoolUtil::dominantColor(*spriteOf(c.bw, c.bh, c.px, c.w, c.h)), c.want) << c.what;
  EXPECT_EQ(CoolUtil::dominantColor(kit::Sprite()), K) << "no graphic";
  kit::G::bitmap().reset();
}

TEST(CoolUtilBrowser, AddressRule) {
  struct Case {
    std::string site, want;
  };
  const Case cases[] = {
      {"https://example.org/a", "https://example.org/a"},
      {"http://example.org", "http://example.org"},
      {"example.org", "http://example.org"},
      {"HTTPS://example.org", "http://HTTPS://example.org"},  // the scheme test is case-sensitive
  };
  for (const auto& c : cases) EXPECT_EQ(CoolUtil::browserAddress(c.site), c.want);
}

TEST(CoolUtilSave, SavePath) {
  // This default must match the path HighscoreTest's onDisk binds by hand, or that would look for
  // the save elsewhere.
  EXPECT_EQ(CoolUtil::getSavePath(), "briskoOvrel");
  EXPECT_EQ(CoolUtil::getSavePath("other"), "other");
}

TEST_F(ContentTest, JoinFramesAppendsNewNamesAndLeavesItsArgument) {
  const Lines list = {"sheet", "sheet2"};
  Lines copy = list;
  auto joined = CoolUtil::joinFrames(copy);
  EXPECT_EQ(copy, list);
  ASSERT_TRUE(joined);
  // Two frames come from "sheet" and one from "sheet2". For a name in both, the first sheet's
  // frame wins. Stopping here on a wrong count protects the indexing below.
  ASSERT_EQ(joined->numFrames(), 3u);
  EXPECT_EQ(joined->frames[0]->name, "a0000");
  EXPECT_EQ(joined->frames[1]->name, "a0001");
  EXPECT_EQ(joined->frames[2]->name, "b0000");
  EXPECT_EQ(joined->parent, Paths::currentTrackedAssets["sheet"]);
  EXPECT_EQ(joined->frames[1]->parent, Paths::currentTrackedAssets["sheet"]) << "the first sheet's frame kept";
  EXPECT_EQ(joined->frames[2]->parent, Paths::currentTrackedAssets["sheet2"]);
  // Joining must build a collection of its own: appending to the frames of "sheet" would show up
  // here as 3.
  EXPECT_EQ(Paths::sparrowFrames("sheet")->numFrames(), 2u) << "the sheet's own frames are untouched";

  EXPECT_EQ(CoolUtil::joinFrames({}), nullptr);
  Messages quiet;
  // A missing first sheet fails the whole join, although the second one exists.
  EXPECT_EQ(CoolUtil::joinFrames({"nothing", "sheet"}), nullptr);
}

TEST_F(ContentTest, PrecachingLoadsIntoTheSoundCache) {
  CoolUtil::precacheSound("confirmMenu");
  EXPECT_EQ(Paths::currentTrackedSounds.count("assets/sounds/confirmMenu.ogg"), 1u);
  // The cache key is the path without the "week1:" in front.
  CoolUtil::precacheSoundFile(kit::Value("week1:assets/week1/sounds/levelSound.ogg"));
  EXPECT_EQ(Paths::currentTrackedSounds.count("assets/week1/sounds/levelSound.ogg"), 1u);
  CoolUtil::precacheSoundFile(kit::Value("assets/images/sheet.xml"));  // no sound
  CoolUtil::precacheSoundFile(kit::Value(12));
  EXPECT_EQ(Paths::currentTrackedSounds.size(), 2u);
  CoolUtil::precacheMusic("nothing");
  EXPECT_EQ(Paths::currentTrackedSounds.size(), 2u);
}

TEST_F(ContentTest, ShaderFromAFragmentFile) {
  auto shader = CoolUtil::shader("red");
  ASSERT_TRUE(shader);
  EXPECT_NE(shader->fragmentSource().find("void mainImage"), std::string::npos);
  EXPECT_TRUE(shader->daUpdate);
  bool listed = false;
  // The list holds weak pointers, so it keeps no shader alive; an entry whose shader is gone locks
  // to null and cannot match.
  for (auto& w : brisko::SugarShader::shaders) listed = listed || w.lock() == shader;
  EXPECT_TRUE(listed);

  Messages messages;
  EXPECT_EQ(CoolUtil::shader("nothing"), nullptr);
  EXPECT_EQ(CoolUtil::shader("../secret"), nullptr);
  // One message for each refused name.
  EXPECT_EQ(messages.list.size(), 2u);
}

TEST(CoolUtilText, WeekDifficultyTextGivesTrimmedNamesOrTheDefaults) {
  struct Case {
    std::string text;
    Lines want;
  };
  const Lines defaults = CoolUtil::defaultDifficulties;
  // Names are split at commas and trimmed, and empty ones are dropped, unlike the lines of
  // listFromString. Only when no name is left do the defaults step in.
  const Case cases[] = {
      {"Easy , Normal, , Hard", {"Easy", "Normal", "Hard"}},
      {"Easy,Normal,Hard", {"Easy", "Normal", "Hard"}},
      {" Hard ", {"Hard"}},
      {",Erect,", {"Erect"}},
      {"", defaults},
      {" ", defaults},
      {",,", defaults},
      {" , \t,", defaults},
  };
  for (const auto& c : cases) EXPECT_EQ(CoolUtil::difficultiesFromText(c.text), c.want) << '"' << c.text << '"';
}
