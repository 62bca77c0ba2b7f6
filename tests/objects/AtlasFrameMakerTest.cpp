// Baking texture atlases into named frames: the fixture atlases under tests/fixtures/atlas, label
// ranges, frame sizes and origins, the split-atlas refusal and files that are missing or broken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "objects/animateatlas/AtlasFrameMaker.h"
#include "objects/animateatlas/SpriteAnimationLibrary.h"
#include "objects/animateatlas/SpriteMovieClip.h"
#include "platform/Image.h"

namespace fs = std::filesystem;
using brisko::animateatlas::AtlasFrameMaker;
using brisko::animateatlas::SpriteAnimationLibrary;

namespace {

constexpr kit::Color RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

// Without BRISKO_SOURCE_DIR the tests have to run from the source root, because the fixture path
// is appended to the working directory.
fs::path sourceRoot() {
  const char* root = std::getenv("BRISKO_SOURCE_DIR");
  return root ? fs::path(root) : fs::current_path();
}

// Scratch atlases go below the build directory if it is known, otherwise below the system's
// temporary one.
fs::path scratchRoot() {
  const char* bin = std::getenv("BRISKO_BINARY_DIR");
  return (bin ? fs::path(bin) : fs::temp_directory_path()) / "atlas-scratch";
}

// Collects log messages for as long as it lives. The sink is shared by the whole process and
// captures this object's address, so the destructor has to clear it before the vector goes. It
// clears the sink rather than restoring an earlier one, so two captures must not overlap: the end
// of the inner one would silence the outer.
struct LogCapture {
  std::vector<std::string> messages;
  LogCapture() {
    kit::setLogSink([this](const std::string& m) { messages.push_back(m); });
  }
  ~LogCapture() { kit::setLogSink(nullptr); }
  // Looks for a part of a message, so tests need not spell out paths or the rest of the wording.
  bool mentions(const std::string& text) const {
    for (auto& m : messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
};

// Keys resolve to folders under `root`, and the hooks are restored afterwards.
class AtlasFrameMakerTest : public ::testing::Test {
 protected:
  // The hooks are static and shared by all tests. They are saved before useRoot replaces one,
  // otherwise TearDown would put back the test's own lambda.
  void SetUp() override {
    savedResolve_ = AtlasFrameMaker::resolveFolder;
    savedDebug_ = AtlasFrameMaker::debugText;
    useRoot(sourceRoot() / "tests/fixtures/atlas");
  }
  // The resolve hook captures this fixture, so leaving it installed would give later calls a
  // dangling pointer. Removing the folders reports through an error code instead of throwing out
  // of the teardown.
  void TearDown() override {
    AtlasFrameMaker::resolveFolder = savedResolve_;
    AtlasFrameMaker::debugText = savedDebug_;
    std::error_code ec;
    for (auto& dir : made_) fs::remove_all(dir, ec);
  }
  // The root is captured by value, since callers pass temporaries. Counting the calls lets a test
  // prove that a key was turned down before it was resolved.
  void useRoot(const fs::path& root) {
    AtlasFrameMaker::resolveFolder = [root, this](const std::string& key) {
      ++resolved;
      return (root / key).string();
    };
  }
  // A folder of its own for each call (the sheet cache is keyed by path).
  fs::path scratchAtlas(const std::string& animation, const std::string& spritemap, bool withSheet = true) {
    // The counter outlives the single fixture and the process id separates test runs going on side
    // by side. The second folder of process 4321 is a4321-1, and no path comes up twice within a
    // run.
    static int counter = 0;
    fs::path dir = scratchRoot() / ("a" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    // Noted before the files are written, so the folder is removed even if the writing goes wrong.
    made_.push_back(dir);
    // An empty text means that the file is left out, not that it is written empty. The stream is a
    // temporary, closed at the end of the statement, so the text is on disk before the atlas is
    // read.
    if (!animation.empty()) std::ofstream(dir / "Animation.json") << animation;
    if (!spritemap.empty()) std::ofstream(dir / "spritemap.json") << spritemap;
    if (withSheet) {
      platform::ImageData img;
      img.width = img.height = 4;
      // Four bytes for each of the 16 pixels, all 255: an opaque white sheet.
      img.rgba.assign(4 * 4 * 4, 255);
      platform::savePng((dir / "spritemap.png").string(), img);
    }
    // The root becomes the shared parent folder, so the caller passes the name of the returned
    // folder as the key.
    useRoot(dir.parent_path());
    return dir;
  }
  // Calls of the resolve hook so far; a test that loops over keys sets it back to zero itself.
  int resolved = 0;

 private:
  std::function<std::string(const std::string&)> savedResolve_;
  std::function<void(const std::string&)> savedDebug_;
  std::vector<fs::path> made_;
};

std::vector<std::string> names(const kit::FramesPtr& frames) {
  std::vector<std::string> out;
  for (auto& f : frames->frames) out.push_back(f->name);
  return out;
}

// sequence("idle", 3) gives idle0, idle1, idle2. The numbers carry no leading zeros, as in the
// baked names.
std::vector<std::string> sequence(const std::string& label, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(label + std::to_string(i));
  return out;
}

// Reads from the bitmap behind the frame without adding the frame's position. That works because
// baked frames have a bitmap of their own and start at (0, 0).
kit::Color pixel(const kit::FramePtr& f, int x, int y) { return f->parent->bitmap->getPixel32(x, y); }

// An in-memory atlas with one 4 × 3 red rectangle "red" and one 100000 × 1 rectangle "wide".
std::shared_ptr<SpriteAnimationLibrary> memoryAtlas(const std::string& layers) {
  // The sheet is transparent outside the red rectangle, so a pixel taken from elsewhere shows up
  // as 0.
  auto sheet = kit::Bitmap::create(8, 8, 0);
  sheet->fillRect(kit::Rect(0, 0, 4, 3), RED);
  // The argument becomes the content of the LAYERS list: one layer object, or several separated by
  // commas.
  std::string animation = R"({"ANIMATION": {"SYMBOL_name": "Main", "TIMELINE": {"LAYERS": [)" + layers +
                          R"(]}}, "SYMBOL_DICTIONARY": {"Symbols": []}})";
  // The "wide" record reaches far beyond the 8 pixel sheet on purpose; only its declared size
  // matters to the size cap test.
  auto lib = SpriteAnimationLibrary::create(
      kit::parseJson(animation),
      kit::parseJson(R"({"ATLAS": {"SPRITES": [{"SPRITE": {"name": "red", "x": 0, "y": 0, "w": 4, "h": 3}},
                                               {"SPRITE": {"name": "wide", "x": 0, "y": 0, "w": 100000, "h": 1}}]}})"),
      sheet);
  // EXPECT rather than ASSERT, which contains a plain return and does not compile in a function
  // that returns a value.
  EXPECT_TRUE(lib->usable()) << lib->error() << "\n" << animation;
  return lib;
}

std::string redAt(int x, int y, const std::string& label, int index = 0, int duration = 1,
                  const std::string& name = "red") {
  // Builds one layer with a single keyframe that shows the sprite at (x, y) for the given
  // duration. An empty label leaves the name key out, so the keyframe starts no label.
  return R"({"Frames": [{"index": )" + std::to_string(index) + R"(, "duration": )" + std::to_string(duration) +
         (label.empty() ? "" : R"(, "name": ")" + label + "\"") +
         R"(, "elements": [{"ATLAS_SPRITE_instance": {"name": ")" + name + R"(", "Position": {"x": )" +
         std::to_string(x) + R"(, "y": )" + std::to_string(y) + "}}}]}]}";
}

}  // namespace

TEST_F(AtlasFrameMakerTest, BakesEveryLabelOfTheFixture) {
  auto frames = AtlasFrameMaker::construct("basic");
  ASSERT_NE(frames, nullptr);
  // Without a label list all labels are baked in timeline order, 12 + 8 = 20 frames here.
  std::vector<std::string> expected = sequence("idle", 12);
  for (auto& n : sequence("singUP", 8)) expected.push_back(n);
  EXPECT_EQ(names(frames), expected);
  EXPECT_EQ(frames->type, kit::FrameCollection::Type::Image);
  // The collection points at the whole sheet, while the frames further down point at bitmaps of
  // their own.
  ASSERT_NE(frames->parent, nullptr);
  EXPECT_EQ(frames->parent->width(), 32);  // the sheet

  // Frames of one label differ in size, and all carry the first one's size.
  struct Size {
    const char* name;
    // w and h are the frame's own size, sourceW and sourceH those of the label's first frame.
    // idle1 is 14 × 22 but reports the 6 × 6 of idle0; singUP starts afresh with 9 × 9.
    int w, h, sourceW, sourceH;
  } sizes[] = {{"idle0", 6, 6, 6, 6},   {"idle1", 14, 22, 6, 6},  {"idle2", 12, 22, 6, 6},
               {"singUP0", 9, 9, 9, 9}, {"singUP1", 14, 22, 9, 9}};
  for (const auto& s : sizes) {
    auto f = frames->getByName(s.name);
    ASSERT_NE(f, nullptr) << s.name;
    EXPECT_EQ(f->frame, kit::Rect(0, 0, s.w, s.h)) << s.name;
    EXPECT_EQ(f->sourceSize, kit::Point(s.sourceW, s.sourceH)) << s.name;
    EXPECT_EQ(f->offset, kit::Point(0, 0));
    ASSERT_NE(f->parent, nullptr);
    // The bitmap is exactly as wide as the frame, so frames are not packed together into one
    // image.
    EXPECT_EQ(f->parent->width(), s.w);
  }
  EXPECT_NE(frames->getByName("idle0")->parent, frames->getByName("idle1")->parent);
}

TEST_F(AtlasFrameMakerTest, FixturePixels) {
  auto frames = AtlasFrameMaker::construct("basic");
  ASSERT_NE(frames, nullptr);
  // 255 × 0.4 + 10 = 112, 255 × 1 + 0 = 255 and 255 × 0 + 20 = 20.
  const kit::Color tinted = kit::argb(255, 112, 255, 20);  // white × (0.4, 1, 0) + (10, 0, 20)
  // The tinted dot is at (12, 20) in idle1 and at (10, 20) in idle2, and idle3 is blank at (10,
  // 20) again. Checking the empty place along with the filled one catches a nested graphic that
  // stands still or leaves its last picture behind.
  struct Case {
    const char* frame;
    int x, y;
    kit::Color expected;
  } cases[] = {
      {"idle0", 2, 3, RED},      {"idle0", 3, 4, RED},  // the file's first layer is on top of the dot
      {"idle0", 1, 3, 0},        {"idle1", 12, 20, tinted}, {"idle1", 10, 20, 0},  // nested graphic, looped from frame 1
      {"idle2", 10, 20, tinted}, {"idle2", 12, 20, 0},  {"idle3", 10, 20, 0},      // … and round again
      {"singUP0", 4, 8, BLUE},   {"singUP0", 8, 6, RED}, {"singUP0", 5, 7, GREEN},  // the rotated arrow, upright
      {"singUP0", 2, 3, 0},
  };
  for (const auto& c : cases) {
    auto f = frames->getByName(c.frame);
    ASSERT_NE(f, nullptr) << c.frame;
    EXPECT_EQ(pixel(f, c.x, c.y), c.expected) << c.frame << " at " << c.x << ", " << c.y;
  }
}

TEST_F(AtlasFrameMakerTest, LabelListChoosesWhatIsBaked) {
  // An empty list is not the same as no list: it bakes nothing, while leaving the argument out
  // bakes all labels. Unknown labels are skipped. The frames follow the order of the list, so
  // singUP comes first in the last case although idle comes first in the timeline.
  struct Case {
    std::vector<std::string> labels;
    std::vector<std::string> frames;
  } cases[] = {
      {{"singUP"}, sequence("singUP", 8)},
      {{"missing"}, {}},
      {{}, {}},
      {{"singUP", "missing", "idle"}, [] {
         auto v = sequence("singUP", 8);
         for (auto& n : sequence("idle", 12)) v.push_back(n);
         return v;
       }()},
  };
  for (const auto& c : cases) {
    auto frames = AtlasFrameMaker::construct("basic", c.labels);
    // Even with nothing baked the result is an empty collection; null is kept for atlases that
    // cannot be loaded.
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(names(frames), c.frames);
  }
}

TEST_F(AtlasFrameMakerTest, ASpriteAnimatesTheFramesByPrefix) {
  auto sprite = std::make_shared<kit::Sprite>();
  sprite->setFrames(AtlasFrameMaker::construct("basic", std::nullopt, true));
  sprite->animation.addByPrefix("idle", "idle", 24);
  sprite->animation.addByPrefix("singUP", "singUP", 24, false);
  ASSERT_NE(sprite->animation.getByName("idle"), nullptr);
  // Animations hold positions in the collection: idle takes 0 to 11, and singUP follows with 12 to
  // 19. A plain text sort of the names would put idle10 ahead of idle2.
  std::vector<int> idle(12), sing(8);
  for (int i = 0; i < 12; ++i) idle[i] = i;
  for (int i = 0; i < 8; ++i) sing[i] = 12 + i;
  EXPECT_EQ(sprite->animation.getByName("idle")->frames, idle);  // idle10 and idle11 after idle9
  EXPECT_EQ(sprite->animation.getByName("singUP")->frames, sing);
  sprite->animation.play("singUP");
  // singUP0 is 9 wide and idle0 is 6, so the width has to follow the animation being played.
  EXPECT_EQ(sprite->frameWidth, 9);
  EXPECT_EQ(sprite->animation.frameName(), "singUP0");
}

TEST_F(AtlasFrameMakerTest, SplitAtlasIsRefusedWithTheMessage) {
  std::vector<std::string> shown;
  // The hook refers to the local vector, so it must be replaced before the test returns; the null
  // assignment below does that.
  AtlasFrameMaker::debugText = [&](const std::string& text) { shown.push_back(text); };
  EXPECT_EQ(AtlasFrameMaker::construct("split"), nullptr);
  // Comparing the whole vector also proves that the message is sent once and nothing else with it.
  EXPECT_EQ(shown, std::vector<std::string>{"Only Spritemaps made with Adobe Animate 2018 are supported"});

  AtlasFrameMaker::debugText = nullptr;  // no play screen: nothing is sent, nothing breaks
  LogCapture log;
  EXPECT_EQ(AtlasFrameMaker::construct("split"), nullptr);
  EXPECT_TRUE(log.mentions("Only Spritemaps made with Adobe Animate 2018 are supported"));
}

TEST_F(AtlasFrameMakerTest, TimelineWithoutLabelsBakesAnEmptyCollection) {
  // The timeline lasts three frames, but no keyframe has a name, so there is no label to bake. The
  // spritemap starts with a UTF-8 byte order mark, which the reader has to skip before parsing.
  auto dir = scratchAtlas(
      R"({"ANIMATION": {"SYMBOL_name": "M", "TIMELINE": {"LAYERS": [{"Frames": [{"index": 0, "duration": 3, "elements": []}]}]}},
          "SYMBOL_DICTIONARY": {"Symbols": []}})",
      "\xEF\xBB\xBF{}");
  auto frames = AtlasFrameMaker::construct(dir.filename().string());
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->numFrames(), 0u);
}

TEST_F(AtlasFrameMakerTest, MissingOrBrokenFilesGiveNoFrames) {
  // A well formed animation for the cases that damage another file, so that the logged message can
  // come only from the input under test.
  const std::string good =
      R"({"ANIMATION": {"SYMBOL_name": "M", "TIMELINE": {"LAYERS": []}}, "SYMBOL_DICTIONARY": {"Symbols": []}})";
  struct Case {
    const char* what;
    std::string animation, spritemap;
    bool sheet;
    const char* mentions;
  } cases[] = {
      {"no Animation.json", "", "{}", true, "Animation.json"},
      {"no spritemap.json", good, "", true, "spritemap.json"},
      {"broken Animation.json", "{\"ANIMATION\": [", "{}", true, "Animation.json is not valid JSON"},
      {"broken spritemap.json", good, "{,}", true, "spritemap.json is not valid JSON"},
      {"no sheet", good, "{}", false, "spritemap.png"},
      {"no timeline", R"({"ANIMATION": {"SYMBOL_name": "M"}, "SYMBOL_DICTIONARY": {"Symbols": []}})", "{}", true,
       "not usable"},
  };
  for (const auto& c : cases) {
    auto dir = scratchAtlas(c.animation, c.spritemap, c.sheet);
    // A new capture for each case, so a message logged by an earlier one cannot satisfy the check.
    LogCapture log;
    EXPECT_EQ(AtlasFrameMaker::construct(dir.filename().string()), nullptr) << c.what;
    // The text after the check is built only on failure, and the log may well be empty then, hence
    // the test before taking its first entry.
    EXPECT_TRUE(log.mentions(c.mentions)) << c.what << ": " << (log.messages.empty() ? "" : log.messages[0]);
  }
}

TEST_F(AtlasFrameMakerTest, KeysThatLeaveTheImagesAreRefused) {
  // These cover the empty key, steps to a parent folder, an absolute path, a backslash and a drive
  // letter. "a/../../b" enters a folder first but ends up at "../b", and "chars/.." leads back to
  // the image folder itself.
  for (const char* key : {"", "../secret", "a/../../b", "/etc/x", "a\\b", "c:/x", "chars/.."}) {
    LogCapture log;
    resolved = 0;
    EXPECT_EQ(AtlasFrameMaker::construct(key), nullptr) << key;
    // The key is turned down before the hook is called, so no path is built from it at all.
    EXPECT_EQ(resolved, 0) << key;
    EXPECT_TRUE(log.mentions("refused")) << key;
  }
}

TEST_F(AtlasFrameMakerTest, ScriptsReachTheAtlasClassesByName) {
  std::string error;
  // The script passes a plain string and an array; the arguments after them may be left out.
  kit::Value frames = kit::Reflect::callStatic("animateatlas.AtlasFrameMaker", "construct",
                                               {kit::Value("basic"), kit::Value::array({kit::Value("singUP")})}, &error);
  EXPECT_TRUE(error.empty()) << error;
  auto collection = frames.as<kit::FrameCollection>();
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->numFrames(), 8u);

  // One keyframe lasting three frames, which is where the frame count of 3 comes from.
  auto lib = memoryAtlas(redAt(0, 0, "idle", 0, 3));
  kit::Value clip = kit::Reflect::callMethod(kit::Value::object(lib), "createAnimation", {kit::Value(true)}, &error);
  ASSERT_TRUE(clip.isObject()) << error;
  EXPECT_EQ(kit::Reflect::getField(clip, "numFrames").asInt(), 3);
  // The clip hands the frame on to its symbol, as the next line reads back. Index 2 is the last of
  // the three frames.
  EXPECT_TRUE(kit::Reflect::setField(clip, "currentFrame", kit::Value(2), &error)) << error;
  EXPECT_EQ(kit::Reflect::getPath(clip, "symbol.currentFrame").asInt(), 2);
  EXPECT_EQ(kit::Reflect::getPath(clip, "symbol.currentLabel").asString(), "idle");
  // The fallback is true, so a field that cannot be read fails the check instead of passing as
  // false.
  EXPECT_FALSE(kit::Reflect::getPath(clip, "symbol.smoothing").asBool(true));
  kit::Value missing = kit::Reflect::callMethod(kit::Value::object(lib), "createAnimation",
                                                {kit::Value(false), kit::Value("Nope")}, &error);
  // The exception that createAnimation throws in C++ reaches a script as a null result with the
  // text in error.
  EXPECT_TRUE(missing.isNull());
  EXPECT_NE(error.find("Symbol not found: Nope"), std::string::npos) << error;
}

TEST(AtlasFrameMakerBake, ContentLeftOfOrAboveTheOriginIsCutOff) {
  // The library is a temporary that ends with this statement; the clip keeps it alive for the
  // baking.
  auto clip = memoryAtlas(redAt(-2, -1, "cut"))->createAnimation();
  auto frames = AtlasFrameMaker::getFramesArray(*clip, "cut");
  ASSERT_EQ(frames.size(), 1u);
  // Placed at (-2, -1), the 4 × 3 rectangle reaches to (2, 2), and the frame starts at the origin,
  // so 2 × 2 pixels remain.
  EXPECT_EQ(frames[0]->frame, kit::Rect(0, 0, 2, 2));  // the part right of and below the origin
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(pixel(frames[0], x, y), RED);
}

TEST(AtlasFrameMakerBake, BoundsStartingAwayFromTheOriginLeaveAMargin) {
  auto clip = memoryAtlas(redAt(10, 20, "m"))->createAnimation();
  auto frames = AtlasFrameMaker::getFramesArray(*clip, "m");
  ASSERT_EQ(frames.size(), 1u);
  // The frame runs from the origin to the far edge of the content: 10 + 4 = 14 wide, 20 + 3 = 23
  // high.
  EXPECT_EQ(frames[0]->frame, kit::Rect(0, 0, 14, 23));
  EXPECT_EQ(pixel(frames[0], 10, 20), RED);
  EXPECT_EQ(pixel(frames[0], 13, 22), RED);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 14; ++x)
      if (x < 10 || y < 20) {
        // ASSERT stops at the first wrong pixel instead of reporting hundreds of them.
        ASSERT_EQ(pixel(frames[0], x, y), 0u) << x << ", " << y;
      }
}

TEST(AtlasFrameMakerBake, EmptyFramesStillCount) {
  struct Case {
    const char* what;
    std::string layers;
    // The count follows the label's duration, whether or not there is something to draw. A
    // rectangle at -10 ends at -6, so nothing of it lies right of the origin, and no record is
    // called "ghost".
    size_t frames;
  } cases[] = {
      {"no content", R"({"Frames": [{"index": 0, "duration": 3, "name": "e", "elements": []}]})", 3},
      {"all above and left", redAt(-10, -10, "e", 0, 2), 2},
      {"missing sprite", redAt(0, 0, "e", 0, 2, "ghost"), 2},
  };
  for (const auto& c : cases) {
    auto clip = memoryAtlas(c.layers)->createAnimation();
    auto frames = AtlasFrameMaker::getFramesArray(*clip, "e");
    ASSERT_EQ(frames.size(), c.frames) << c.what;
    for (auto& f : frames) {
      // Empty frames get one transparent pixel, so they still have a bitmap and the numbering has
      // no gaps.
      EXPECT_EQ(f->frame, kit::Rect(0, 0, 1, 1)) << c.what;
      EXPECT_EQ(pixel(f, 0, 0), 0u) << c.what;
    }
  }
}

TEST(AtlasFrameMakerBake, BitmapSizesAreCapped) {
  const int cap = 4096;  // no renderer in this test
  // Width and height are capped one by one: 100000 × 1 becomes 4096 × 1, and content that ends at
  // 1000004 becomes 4096 wide but keeps its height of 3.
  struct Case {
    const char* what;
    std::string layers;
    int w, h;
  } cases[] = {
      {"huge rectangle", redAt(0, 0, "c", 0, 1, "wide"), cap, 1},
      {"far away content", redAt(1000000, 0, "c"), cap, 3},
  };
  for (const auto& c : cases) {
    auto clip = memoryAtlas(c.layers)->createAnimation();
    auto frames = AtlasFrameMaker::getFramesArray(*clip, "c");
    ASSERT_EQ(frames.size(), 1u) << c.what;
    EXPECT_EQ(frames[0]->frame, kit::Rect(0, 0, c.w, c.h)) << c.what;
  }
}

TEST(AtlasFrameMakerBake, LabelRunsToTheNextLabel) {
  // singUP starts at index 12 and so ends the run of idle, which covers 0 to 11. The last label
  // runs to the end of the timeline, 12 + 8 = 20.
  std::string layers = R"({"Frames": [{"index": 0, "duration": 12, "name": "idle", "elements": []},
                                        {"index": 12, "duration": 8, "name": "singUP", "elements": []}]})";
  auto clip = memoryAtlas(layers)->createAnimation();
  EXPECT_EQ(AtlasFrameMaker::getFramesArray(*clip, "idle").size(), 12u);
  EXPECT_EQ(AtlasFrameMaker::getFramesArray(*clip, "singUP").size(), 8u);
  EXPECT_TRUE(AtlasFrameMaker::getFramesArray(*clip, "absent").empty());
  // Names count from the start of the label: timeline frame 19 is singUP7.
  EXPECT_EQ(AtlasFrameMaker::getFramesArray(*clip, "singUP")[7]->name, "singUP7");
}
