// Atlas symbols and the movie clip: timelines, frame maps, labels, layers, loop modes, graphic
// children, sheet rectangles, colour effects, pooling and the guard against symbols that contain
// themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/display/Draw.h"
#include "objects/animateatlas/SpriteAnimationLibrary.h"
#include "objects/animateatlas/SpriteMovieClip.h"
#include "objects/animateatlas/SpriteSymbol.h"

using brisko::animateatlas::SpriteAnimationLibrary;
using brisko::animateatlas::SpriteMovieClip;
using brisko::animateatlas::SpriteSymbol;

namespace {

// Colours are packed as alpha, red, green, blue. All four are fully opaque, so an exact getPixel32
// comparison can tell them from an untouched pixel, which reads 0.
constexpr kit::Color RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF;

// Small builders for Animation.json text.
std::string join(const std::vector<std::string>& parts) {
  // The separator goes before every part but the first. An empty list gives an empty string, so
  // the surrounding brackets still form a valid empty array.
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out;
}
// Names are pasted in unescaped, here and in the other builders, so they must not contain quotes
// or backslashes.
std::string sprite(const std::string& name, int x, int y) {
  return R"({"ATLAS_SPRITE_instance": {"name": ")" + name + R"(", "Position": {"x": )" + std::to_string(x) +
         R"(, "y": )" + std::to_string(y) + "}}}";
}
// Returns a bare member without enclosing braces, meant to be passed as the extra text of inst.
// The 2 × 2 part is the identity, so the instance is moved but not scaled or turned.
std::string translate(int x, int y) {
  return R"("Matrix3D": {"m00": 1, "m01": 0, "m10": 0, "m11": 1, "m30": )" + std::to_string(x) + R"(, "m31": )" +
         std::to_string(y) + "}";
}
// The extra text is raw JSON members such as "color": {...}. The comma is written only when there
// is some, because a trailing comma would spoil the object.
std::string inst(const std::string& symbol, const std::string& extra = "") {
  return R"({"SYMBOL_Instance": {"SYMBOL_name": ")" + symbol + "\"" + (extra.empty() ? "" : ", " + extra) + "}}";
}
// The keyframe covers index up to index + duration - 1: key(5, 3, ...) shows on frames 5, 6 and 7.
// An empty label leaves the "name" member out altogether, so the keyframe counts as unlabelled.
std::string key(int index, int duration, const std::vector<std::string>& elements, const std::string& label = "") {
  return R"({"index": )" + std::to_string(index) + R"(, "duration": )" + std::to_string(duration) +
         (label.empty() ? "" : R"(, "name": ")" + label + "\"") + R"(, "elements": [)" + join(elements) + "]}";
}
std::string layer(const std::string& name, const std::vector<std::string>& frames) {
  return R"({"Layer_name": ")" + name + R"(", "Frames": [)" + join(frames) + "]}";
}
std::string symbol(const std::string& name, const std::vector<std::string>& layers) {
  return R"({"SYMBOL_name": ")" + name + R"(", "TIMELINE": {"LAYERS": [)" + join(layers) + "]}}";
}
// The main timeline stands apart from the dictionary, which holds the symbols it places by name.
// Its own name still resolves through getSymbol, as the tests rely on with "Main".
std::string animation(const std::string& main, const std::vector<std::string>& dictionary = {}) {
  return R"({"ANIMATION": )" + main + R"(, "SYMBOL_DICTIONARY": {"Symbols": [)" + join(dictionary) + "]}}";
}

// The sheet: "red" 4 × 3, "green", "blue" and "white" 2 × 2, and "tall", stored rotated as
// 30 wide × 50 high with a blue pixel at its stored top-left.
kit::BitmapPtr sheet() {
  // Built on the first call and then shared by all the tests, so no test may draw into it.
  static kit::BitmapPtr s = [] {
    auto b = kit::Bitmap::create(64, 64, 0);
    b->fillRect(kit::Rect(0, 0, 4, 3), RED);
    b->fillRect(kit::Rect(8, 0, 2, 2), GREEN);
    b->fillRect(kit::Rect(16, 0, 2, 2), BLUE);
    b->fillRect(kit::Rect(24, 0, 2, 2), WHITE);
    b->fillRect(kit::Rect(0, 10, 30, 50), GREEN);
    // Has to follow the fill of the same area, which would otherwise paint over the marker pixel.
    b->setPixel32(0, 10, BLUE);
    return b;
  }();
  return s;
}
// These rectangles must match the ones painted in sheet(). For "tall" the width and height are
// those of the stored, turned rectangle, 30 × 50, and not of the upright picture.
const char* kSpritemap = R"({"ATLAS": {"SPRITES": [
  {"SPRITE": {"name": "red", "x": 0, "y": 0, "w": 4, "h": 3, "rotated": false}},
  {"SPRITE": {"name": "green", "x": 8, "y": 0, "w": 2, "h": 2, "rotated": false}},
  {"SPRITE": {"name": "blue", "x": 16, "y": 0, "w": 2, "h": 2, "rotated": false}},
  {"SPRITE": {"name": "white", "x": 24, "y": 0, "w": 2, "h": 2, "rotated": false}},
  {"SPRITE": {"name": "tall", "x": 0, "y": 10, "w": 30, "h": 50, "rotated": true}}]}})";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On a parse error
// the whole JSON is printed, since a slip in the builders is otherwise hard to find. Callers keep
// the result alive as long as they compose instances taken from it.
std::shared_ptr<SpriteAnimationLibrary> library(const std::string& animationJson) {
  kit::JsonError error;
  kit::Value anim = kit::parseJson(animationJson, &error);
  EXPECT_TRUE(error.message.empty()) << error.message << "\n" << animationJson;
  auto lib = SpriteAnimationLibrary::create(anim, kit::parseJson(kSpritemap), sheet());
  EXPECT_TRUE(lib->usable()) << lib->error();
  return lib;
}

// A ten-frame main timeline (a filler layer) plus the layers given.
std::string tenFrames(std::vector<std::string> layers) {
  // Appended last, so the filler is the bottom layer and has index 0, and a single given layer has
  // index 1. With no given layers the timeline has one layer, whose elements would be the
  // instance's own children.
  layers.push_back(layer("filler", {key(0, 10, {})}));
  return symbol("Main", layers);
}

// Draws into a fresh bitmap on every call, so nothing from an earlier frame can show through.
// Tests with larger content pass a larger size.
kit::Bitmap render(const kit::display::DisplayObject& o, int w = 16, int h = 16) {
  kit::Bitmap target(w, h);
  kit::display::draw(target, o);
  return target;
}

// The sink keeps a pointer to this object, so a capture must stay where it was built. The
// destructor clears the sink instead of restoring an earlier one, so two captures must not be
// nested.
struct LogCapture {
  std::vector<std::string> messages;
  LogCapture() {
    kit::setLogSink([this](const std::string& m) { messages.push_back(m); });
  }
  ~LogCapture() { kit::setLogSink(nullptr); }
};

}  // namespace

// The written number and the shown frame are separate results. A negative number is wrapped first
// in the modes tried here, and the wrapped value is returned: -11 + 20 = 9. A number past the end
// is returned as written, while the shown frame depends on the mode: 23 shows 23 mod 10 = 3 in
// "loop" but the last frame, 9, in "playonce".
TEST(AtlasSymbol, CurrentFrameWrapsOrClampsByLoopMode) {
  auto lib = library(animation(tenFrames({})));
  struct Case {
    const char* mode;
    int written, shown, result;
  } cases[] = {
      {"loop", -1, 9, 9},     {"loop", 23, 3, 23},       {"playonce", 23, 9, 23}, {"loop", -11, 9, 9},
      {"playonce", -1, 9, 9}, {"singleframe", 14, 4, 14}, {"loop", 10, 0, 10},     {"playonce", 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto s = lib->getSymbol("Main");
    // The mode is set before the frame is written, as it decides how the number is brought into
    // range.
    s->setLoop(std::string(c.mode));
    EXPECT_EQ(s->setCurrentFrame(c.written), c.result) << c.mode << " " << c.written;
    EXPECT_EQ(s->currentFrame(), c.shown) << c.mode << " " << c.written;
  }
  auto s = lib->getSymbol("Main");
  // An absent value selects the default, "loop" here and "graphic" for the type below.
  s->setLoop(std::nullopt);
  EXPECT_EQ(s->loopMode(), "loop");
  s->setType(std::nullopt);
  EXPECT_EQ(s->type(), "graphic");
  s->setType(std::string("movieclip"));
  EXPECT_EQ(s->type(), "movieclip");
}

TEST(AtlasSymbol, KeyframeShowsForItsDuration) {
  auto lib = library(animation(tenFrames({layer("L", {key(5, 3, {sprite("red", 0, 0)})})})));
  auto s = lib->getSymbol("Main");
  EXPECT_EQ(s->numFrames(), 10);
  // Two layers: "filler" is drawn first, so the file's first layer "L" is the top container, index 1.
  auto* top = s->getLayer(1);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name, "L");
  for (int f = 0; f < 10; ++f) {
    s->setCurrentFrame(f);
    bool shown = f >= 5 && f <= 7;
    EXPECT_EQ(top->numChildren(), shown ? 1 : 0) << "frame " << f;
    // The frame data must agree with the composed children: null exactly where the layer shows
    // nothing.
    EXPECT_EQ(s->getFrameData(1, f).isNull(), !shown) << "frame " << f;
  }
  // The layer comes first in the arguments, so this asks for layer 5, which does not exist. An
  // index out of range gives null and does not throw.
  EXPECT_TRUE(s->getFrameData(5, 0).isNull());
  EXPECT_EQ(s->getLayer(2), nullptr);
  EXPECT_TRUE(s->getLayerData(2).isNull());
  // The layers were already there when getSymbol returned, and building them a second time is
  // refused.
  EXPECT_THROW(s->createLayers(), std::logic_error);
}

// The third case gives 2 + 3 + 4 = 9 for layer "a", which beats the 4 of "b". The last has a gap
// between its keyframes that is not counted: 3 + 2 + 2 = 7, although the second one starts at 9. A
// timeline without keyframes still has one frame, so wrapping never divides by zero.
TEST(AtlasSymbol, TimelineLengthIsTheLongestLayer) {
  struct Case {
    std::string main;
    int frames;
  } cases[] = {
      {symbol("Main", {}), 1},
      {symbol("Main", {layer("a", {})}), 1},
      {symbol("Main", {layer("a", {key(2, 3, {}), key(5, 4, {})}), layer("b", {key(0, 4, {})})}), 9},
      {symbol("Main", {layer("a", {key(3, 2, {}), key(9, 2, {})})}), 7},  // first index plus the durations
  };
  for (const auto& c : cases) EXPECT_EQ(library(animation(c.main))->getSymbol("Main")->numFrames(), c.frames) << c.main;
}

// The child's frame is firstFrame plus the distance from the start of the parent's keyframe,
// brought into range by the child's loop mode. At parent frame 12 that is 2 + (12 - 10) = 4: with
// four frames "loop" wraps it to 0 and "playonce" holds 3. "singleframe" ignores the distance and
// stays on 2.
TEST(AtlasSymbol, GraphicChildFollowsTheParentTimeline) {
  // "C": four frames, each with its own label so that the child's frame can be read back.
  std::string child = symbol("C", {layer("c", {key(0, 1, {}, "c0"), key(1, 1, {}, "c1"), key(2, 1, {}, "c2"),
                                                 key(3, 1, {}, "c3")})});
  struct Case {
    const char* loop;
    int expected[4];
  } cases[] = {{"loop", {2, 3, 0, 1}}, {"singleframe", {2, 2, 2, 2}}, {"playonce", {2, 3, 3, 3}}};
  for (const auto& c : cases) {
    std::string placed =
        inst("C", R"("symbolType": "graphic", "firstFrame": 2, "loop": ")" + std::string(c.loop) + "\"");
    auto lib = library(animation(symbol("Main", {layer("L", {key(0, 10, {}), key(10, 4, {placed})})}), {child}));
    auto s = lib->getSymbol("Main");
    for (int f = 10; f < 14; ++f) {
      s->setCurrentFrame(f);
      // Main has a single layer, so the placed symbol is a direct child of the instance, with no
      // layer container between them.
      ASSERT_EQ(s->numChildren(), 1);
      auto kid = std::dynamic_pointer_cast<SpriteSymbol>(s->getChildAt(0));
      ASSERT_NE(kid, nullptr);
      EXPECT_EQ(kid->currentFrame(), c.expected[f - 10]) << c.loop << " parent frame " << f;
      EXPECT_EQ(kid->loopMode(), c.loop);
    }
  }
}

TEST(AtlasSymbol, LayersAndDirectChildren) {
  // No layers: one frame, nothing composed.
  // (The instances reach their library weakly: keep it while they compose.)
  auto emptyLib = library(animation(symbol("Main", {})));
  auto empty = emptyLib->getSymbol("Main");
  empty->setCurrentFrame(0);
  EXPECT_EQ(empty->numFrames(), 1);
  EXPECT_EQ(empty->numChildren(), 0);

  // One layer: the elements are the instance's own children.
  auto oneLib = library(animation(symbol("Main", {layer("only", {key(0, 1, {sprite("red", 0, 0), sprite("green", 1, 1)})})})));
  auto one = oneLib->getSymbol("Main");
  one->setCurrentFrame(0);
  ASSERT_EQ(one->numChildren(), 2);
  // With one layer no container is made: the instance itself serves as layer 0.
  EXPECT_EQ(one->getLayer(0), one.get());
  // A sheet sprite is wrapped in a SpriteSymbol too, so code walking the children meets one type
  // for both kinds of element.
  EXPECT_NE(std::dynamic_pointer_cast<SpriteSymbol>(one->getChildAt(1)), nullptr);

  // Two layers overlapping: the file's first layer is on top.
  auto twoLib = library(animation(symbol("Main", {layer("front", {key(0, 1, {sprite("blue", 0, 0)})}),
                                                  layer("back", {key(0, 1, {sprite("green", 1, 0)})})})));
  auto two = twoLib->getSymbol("Main");
  two->setCurrentFrame(0);
  ASSERT_EQ(two->numChildren(), 2);
  EXPECT_EQ(two->getChildAt(0)->name, "back");
  EXPECT_EQ(two->getChildAt(1)->name, "front");
  // Blue covers columns 0 and 1, green columns 1 and 2. Column 1 is the overlap and decides the
  // order; column 2 proves that the back layer is drawn at all.
  auto img = render(*two);
  EXPECT_EQ(img.getPixel32(0, 0), BLUE);
  EXPECT_EQ(img.getPixel32(1, 0), BLUE);
  EXPECT_EQ(img.getPixel32(2, 0), GREEN);
}

TEST(AtlasSymbol, RotatedRectangleIsShownUpright) {
  auto lib = library(animation(symbol("Main", {layer("L", {key(0, 1, {sprite("tall", 4, 6)})})})));
  auto s = lib->getSymbol("Main");
  s->setCurrentFrame(0);
  // Turning swaps the stored 30 × 50 to 50 × 30. Placed at (4, 6), the picture covers columns 4 to
  // 53 and rows 6 to 35, so the last two pixels read below lie just outside its right and bottom
  // edges.
  EXPECT_EQ(s->getBounds(), kit::Rect(4, 6, 50, 30));
  auto img = render(*s, 64, 64);
  EXPECT_EQ(img.getPixel32(4, 35), BLUE);  // stored top-left: bottom-left once upright
  EXPECT_EQ(img.getPixel32(53, 6), GREEN);
  EXPECT_EQ(img.getPixel32(54, 6), 0u);
  EXPECT_EQ(img.getPixel32(4, 36), 0u);
}

// Removing a child by hand serves as a probe: a recomposition would put it back, so an empty layer
// shows that the write was skipped. The comparison is made on the frame after wrapping, which is
// why 13 counts as 3.
TEST(AtlasSymbol, WritingTheComposedFrameDoesNotRecompose) {
  auto lib = library(animation(tenFrames({layer("L", {key(0, 10, {sprite("red", 0, 0)})})})));
  auto s = lib->getSymbol("Main");
  s->setCurrentFrame(3);
  auto* top = s->getLayer(1);
  ASSERT_EQ(top->numChildren(), 1);
  top->removeChildAt(0);  // disturb the composed frame
  s->setCurrentFrame(3);
  EXPECT_EQ(top->numChildren(), 0);
  s->setCurrentFrame(13);  // 3 again after the wrap
  EXPECT_EQ(top->numChildren(), 0);
  // Frame 4 belongs to the same keyframe as 3 but is another frame number, and that is enough to
  // compose again.
  s->setCurrentFrame(4);
  EXPECT_EQ(top->numChildren(), 1);
  EXPECT_EQ(s->composedFrame(), 4);
}

// Labels are collected from all layers. The current one is the nearest label at or before the
// shown frame, whichever layer holds it: at frame 8 "end" from layer "b" replaces "idle", though
// the "idle" keyframe lasts to frame 9. Frames before the first label report that first label, so
// frame 0 gives "walk".
TEST(AtlasSymbol, LabelsByFrame) {
  auto lib = library(animation(symbol(
      "Main", {layer("a", {key(0, 2, {}), key(2, 3, {}, "walk"), key(5, 5, {}, "idle")}), layer("b", {key(8, 2, {}, "end")})})));
  auto s = lib->getSymbol("Main");
  EXPECT_EQ(s->getFrameLabels(), (std::vector<std::string>{"walk", "idle", "end"}));
  struct Case {
    int frame;
    const char* label;
  } cases[] = {{0, "walk"}, {2, "walk"}, {4, "walk"}, {5, "idle"}, {7, "idle"}, {8, "end"}, {9, "end"}};
  for (const auto& c : cases) {
    s->setCurrentFrame(c.frame);
    // A timeline without labels gives a null pointer, as the end of this test shows, so it is
    // checked before being dereferenced.
    ASSERT_NE(s->currentLabel(), nullptr);
    EXPECT_EQ(*s->currentLabel(), c.label) << "frame " << c.frame;
  }
  EXPECT_EQ(s->getFrame("idle"), 5);
  EXPECT_EQ(s->getFrame("nope"), -1);

  auto plain = library(animation(tenFrames({})))->createAnimation();
  EXPECT_TRUE(plain->getFrameLabels().empty());
  EXPECT_EQ(plain->currentLabel(), nullptr);
}

TEST(AtlasSymbol, ColourEffectsReachEveryRectangleBelow) {
  std::string tinted = symbol("T", {layer("t", {key(0, 1, {inst("W", R"("color": {"RedMultiplier": 0.5, "greenMultiplier": 0, "blueMultiplier": 0, "alphaMultiplier": 1, "redOffset": 0, "greenOffset": 40, "blueOffset": 0, "AlphaOffset": 0})")})})});
  std::string whites = symbol("W", {layer("w", {key(0, 1, {sprite("white", 0, 0), sprite("white", 2, 0)})})});
  // A missing key takes its default: only the blue offset is given here.
  auto lib = library(animation(symbol("Main", {layer("L", {key(0, 1, {inst("T", R"("color": {"blueOffset": 100})")})})}),
                               {tinted, whites}));
  auto clip = lib->createAnimation();
  clip->setCurrentFrame(0);
  auto img = render(*clip);
  // Columns 0 and 1 belong to one white sprite and 2 and 3 to the other, so the effect is seen to
  // reach both siblings.
  for (int x : {0, 1, 2, 3}) EXPECT_EQ(img.getPixel32(x, 0), kit::argb(255, 128, 40, 100)) << x;
}

TEST(AtlasSymbol, SheetRectanglesAndMissingSprites) {
  auto lib = library(animation(symbol("Main", {layer("L", {key(0, 1, {sprite("ghost", 0, 0), sprite("green", 5, 5)}),
                                                           key(1, 1, {sprite("ghost", 0, 0), sprite("red", 5, 5)})})})));
  auto s = lib->getSymbol("Main");
  s->setCurrentFrame(0);
  // The unknown sprite still takes its place in the child list, so the elements after it keep
  // their positions.
  ASSERT_EQ(s->numChildren(), 2);
  auto ghost = std::dynamic_pointer_cast<SpriteSymbol>(s->getChildAt(0));
  auto rect = std::dynamic_pointer_cast<SpriteSymbol>(s->getChildAt(1));
  EXPECT_EQ(ghost->getBounds(), kit::Rect());  // a name the spritemap lacks draws nothing
  EXPECT_EQ(s->getBounds(), kit::Rect(5, 5, 2, 2));
  auto cut = rect->bitmapNode()->bitmapData;
  s->setCurrentFrame(1);  // same instance, a new rectangle cut from the sheet
  EXPECT_EQ(std::dynamic_pointer_cast<SpriteSymbol>(s->getChildAt(1)), rect);
  EXPECT_NE(rect->bitmapNode()->bitmapData, cut);
  // Red is 4 × 3 and placed at (5, 5), so (8, 7) is its bottom-right pixel. The 2 × 2 green
  // rectangle ended at (6, 6), so a stale cut or size would fail here.
  EXPECT_EQ(render(*s).getPixel32(8, 7), RED);
  EXPECT_EQ(rect->getChildIndex(rect->bitmapNode().get()), 0);
}

// A child is kept when the next frame wants the same symbol at its position. Otherwise it goes
// into the pool of its own symbol, and a new child is taken from the pool of the wanted one.
// Frames 2 and 3 trade A for B and back, which must leave A's pool empty and B's holding one.
TEST(AtlasSymbol, ChildrenAreReusedAndTradedThroughThePools) {
  std::string a = symbol("A", {layer("a", {key(0, 1, {sprite("red", 0, 0)})})});
  std::string b = symbol("B", {layer("b", {key(0, 1, {sprite("blue", 0, 0)})})});
  auto lib = library(animation(symbol("Main", {layer("L", {key(0, 1, {inst("A")}), key(1, 1, {inst("A")}),
                                                           key(2, 1, {inst("B")}), key(3, 1, {inst("A")})})}),
                               {a, b}));
  auto s = lib->getSymbol("Main");
  s->setCurrentFrame(0);
  auto first = s->getChildAt(0);
  s->setCurrentFrame(1);
  EXPECT_EQ(s->getChildAt(0), first);  // same symbol at the same position: kept
  s->setCurrentFrame(2);
  EXPECT_EQ(std::dynamic_pointer_cast<SpriteSymbol>(s->getChildAt(0))->symbolName(), "B");
  EXPECT_EQ(lib->getSymbolPool("A").size(), 1u);
  s->setCurrentFrame(3);
  EXPECT_EQ(s->getChildAt(0), first);  // back from the pool
  EXPECT_TRUE(lib->getSymbolPool("A").empty());
  EXPECT_EQ(lib->getSymbolPool("B").size(), 1u);
}

// Frame 1 of the child is red, so a child that followed its parent's timeline, as a graphic does,
// would turn red at parent frame 1.
TEST(AtlasSymbol, MovieClipChildShowsItsOwnFrameFromTheStart) {
  std::string mc = symbol("M", {layer("m", {key(0, 1, {sprite("green", 0, 0)}), key(1, 1, {sprite("red", 0, 0)})})});
  auto lib = library(animation(symbol("Main", {layer("L", {key(0, 3, {inst("M", R"("symbolType": "movieclip")")})})}),
                               {mc}));
  auto clip = lib->createAnimation();
  for (int f = 0; f < 3; ++f) {
    clip->setCurrentFrame(f);
    EXPECT_EQ(render(*clip).getPixel32(0, 0), GREEN) << "frame " << f;  // it keeps its own frame 0
  }
}

// The cycles cover a symbol placing itself, two placing each other, three self-references in one
// keyframe, and the main timeline. The branching case matters for cost and for the log: without a
// stop the copies would triple at every level, and the message must still appear once.
TEST(AtlasSymbol, SymbolContainingItselfStopsWithOneMessage) {
  struct Case {
    const char* what;
    std::string main;
    std::vector<std::string> dictionary;
  } cases[] = {
      {"direct", symbol("Main", {layer("L", {key(0, 2, {inst("A")})})}),
       {symbol("A", {layer("a", {key(0, 2, {sprite("red", 0, 0), inst("A", translate(1, 1))})})})}},
      {"through another", symbol("Main", {layer("L", {key(0, 2, {inst("A")})})}),
       {symbol("A", {layer("a", {key(0, 2, {sprite("red", 0, 0), inst("B")})})}),
        symbol("B", {layer("b", {key(0, 2, {inst("A", translate(1, 1))})})})}},
      {"branching", symbol("Main", {layer("L", {key(0, 2, {inst("A")})})}),
       {symbol("A", {layer("a", {key(0, 2, {sprite("red", 0, 0), inst("A"), inst("A"), inst("A")})})})}},
      {"main timeline", symbol("Main", {layer("L", {key(0, 2, {sprite("red", 0, 0), inst("Main")})})}), {}},
  };
  for (const auto& c : cases) {
    // Installed before the library is made, so messages from loading count as well, and renewed
    // for each case so that the counts do not add up.
    LogCapture log;
    auto lib = library(animation(c.main, c.dictionary));
    auto clip = lib->createAnimation();
    clip->setCurrentFrame(0);
    // A second frame composes the cycle again and must not repeat the message.
    clip->setCurrentFrame(1);
    EXPECT_EQ(log.messages.size(), 1u) << c.what;
    if (!log.messages.empty()) {
      EXPECT_NE(log.messages[0].find("contains itself"), std::string::npos) << log.messages[0];
    }
    EXPECT_EQ(render(*clip).getPixel32(0, 0), RED) << c.what;  // the outer copy still draws
  }
}

TEST(AtlasSymbol, DeepButFiniteNestingIsComposed) {
  // S0 → S1 → … → S9 → a red rectangle: ten levels, well inside the limit.
  std::vector<std::string> dictionary;
  for (int i = 0; i < 10; ++i) {
    // Nine of the ten symbols shift the next by one pixel, while Main places S0 unshifted. The red
    // 4 × 3 rectangle thus ends up at x = 9, which proves that every level was composed and its
    // matrix applied.
    std::string inner = i == 9 ? sprite("red", 0, 0) : inst("S" + std::to_string(i + 1), translate(1, 0));
    dictionary.push_back(symbol("S" + std::to_string(i), {layer("l", {key(0, 1, {inner})})}));
  }
  LogCapture log;
  auto clip = library(animation(symbol("Main", {layer("L", {key(0, 1, {inst("S0")})})}), dictionary))->createAnimation();
  clip->setCurrentFrame(0);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(clip->getBounds(), kit::Rect(9, 0, 4, 3));
}

TEST(AtlasMovieClip, FramesByNumberAndLabel) {
  auto lib = library(animation(symbol("Main", {layer("L", {key(0, 4, {}, "idle"), key(4, 6, {}, "sing")})})));
  auto clip = lib->createAnimation();
  EXPECT_EQ(clip->numFrames(), 10);
  EXPECT_EQ(clip->setCurrentLabel("sing"), "sing");
  EXPECT_EQ(clip->currentFrame(), 4);
  EXPECT_EQ(*clip->currentLabel(), "sing");
  // The setter returns the name it was given even when no such label exists. The lookup then
  // yields -1, which is written like any frame number.
  EXPECT_EQ(clip->setCurrentLabel("missing"), "missing");
  EXPECT_EQ(clip->currentFrame(), 9);  // frame -1 shows the last frame
  // Here the clip returns the negative number unchanged, whereas SpriteSymbol returns the wrapped
  // one. The shown frame is wrapped in both: -3 + 10 = 7.
  EXPECT_EQ(clip->setCurrentFrame(-3), -3);
  EXPECT_EQ(clip->currentFrame(), 7);
  EXPECT_EQ(clip->getFrame("idle"), 0);
  EXPECT_EQ(clip->getFrameLabels(), (std::vector<std::string>{"idle", "sing"}));
  // The clip's sole child is its symbol; the layers and elements hang below that.
  EXPECT_EQ(clip->numChildren(), 1);
  EXPECT_EQ(clip->getChildAt(0), clip->symbol);
}
