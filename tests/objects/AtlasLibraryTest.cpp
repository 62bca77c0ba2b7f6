// The atlas library: reading Animation.json and spritemap.json, the reserved symbol, preprocessing,
// pools, movie clips and the rejection of files that are not a usable atlas.
#include <gtest/gtest.h>

#include <string>

#include <cmath>

#include "kit/Json.h"
#include "kit/Reflect.h"
#include "kit/display/Draw.h"
#include "objects/animateatlas/SpriteAnimationLibrary.h"
#include "objects/animateatlas/SpriteMovieClip.h"
#include "objects/animateatlas/SpriteSymbol.h"

using brisko::animateatlas::SpriteAnimationLibrary;

namespace {

// Text that does not parse fails the test but still returns a value, so the test goes on. Cases
// about rejected atlases therefore have to be valid JSON.
kit::Value json(const std::string& text) {
  kit::JsonError error;
  kit::Value v = kit::parseJson(text, &error);
  EXPECT_TRUE(error.message.empty()) << error.message << "\n" << text;
  return v;
}

// Symbol "A" with a single empty frame, for tests that need a known name but no picture.
const char* kOneSymbol = R"({"SYMBOL_name": "A", "TIMELINE": {"LAYERS": [
  {"Layer_name": "top", "Frames": [{"index": 0, "duration": 1, "elements": []}]}]}})";

// The main timeline has two empty frames. Symbols are comma separated records for the dictionary.
// Extra lands behind the dictionary, inside the outer object, so it has to start with its own
// comma.
std::string animationWith(const std::string& mainName, const std::string& symbols, const std::string& extra = "") {
  return R"({"ANIMATION": {"SYMBOL_name": ")" + mainName +
         R"(", "TIMELINE": {"LAYERS": [{"Layer_name": "L", "Frames": [{"index": 0, "duration": 2, "elements": []}]}]}},
            "SYMBOL_DICTIONARY": {"Symbols": [)" +
         symbols + "]}" + extra + "}";
}

// The default spritemap has no sprites, which is enough for tests that do not draw; the sheet is 4
// × 4.
std::shared_ptr<SpriteAnimationLibrary> make(const std::string& animation, const std::string& spritemap = "{}") {
  return SpriteAnimationLibrary::create(json(animation), json(spritemap), kit::Bitmap::create(4, 4));
}

}  // namespace

TEST(AtlasLibrary, FrameRateFromMetadata) {
  // A rate that is absent, zero, negative or not a number falls back to 24. A fraction such as
  // 23.976 is kept and not rounded.
  struct Case {
    const char* extra;
    double rate;
  } cases[] = {{"", 24},
               {R"(, "metadata": {})", 24},
               {R"(, "metadata": {"framerate": 0})", 24},
               {R"(, "metadata": {"framerate": -5})", 24},
               {R"(, "metadata": {"framerate": "fast"})", 24},
               {R"(, "metadata": {"framerate": 30})", 30},
               {R"(, "metadata": {"framerate": 23.976})", 23.976}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(make(animationWith("Main", "", c.extra))->frameRate, c.rate) << c.extra;
}

TEST(AtlasLibrary, SymbolsMainTimelineAndTheReservedSymbol) {
  // The "tag" key has no meaning to the library; it only shows which of two records with the same
  // name was kept.
  std::string later = R"({"SYMBOL_name": "A", "TIMELINE": {"LAYERS": []}, "tag": "second"})";
  // A dictionary record that takes the reserved name and claims three frames. The checks below
  // expect the built-in one to win, with no layers and a length of 1.
  std::string imposter = R"({"SYMBOL_name": "___atlas_sprite___", "TIMELINE": {"LAYERS": [
    {"Layer_name": "x", "Frames": [{"index": 0, "duration": 3, "elements": []}]}]}})";
  std::string shadowed = R"({"SYMBOL_name": "Main", "TIMELINE": {"LAYERS": []}, "tag": "dictionary"})";
  auto lib = make(animationWith("Main", std::string(kOneSymbol) + ", " + later + ", " + imposter + ", " + shadowed));
  EXPECT_TRUE(lib->usable()) << lib->error();
  EXPECT_EQ(lib->_defaultSymbolName, "Main");
  EXPECT_EQ(lib->_symbolData.size(), 3u);  // A, Main, the reserved symbol
  EXPECT_EQ(lib->getSymbolData("A").get("tag").asString(), "second");  // a later record replaces an earlier one
  EXPECT_TRUE(lib->getSymbolData("Main").get("tag").isNull());        // the main timeline replaces the dictionary's
  EXPECT_TRUE(lib->hasSymbol(SpriteAnimationLibrary::ATLAS_SPRITE_SYMBOL));
  EXPECT_EQ(lib->getSymbolData(SpriteAnimationLibrary::ATLAS_SPRITE_SYMBOL).get("TIMELINE").get("LAYERS").size(), 0u);
  EXPECT_EQ(lib->getSymbol(SpriteAnimationLibrary::ATLAS_SPRITE_SYMBOL)->numFrames(), 1);
  // Asking for the data of an unknown name gives null, while asking for an instance falls back to
  // the reserved symbol, as the last check shows.
  EXPECT_TRUE(lib->getSymbolData("nope").isNull());
  EXPECT_FALSE(lib->hasSymbol("nope"));
  // An unknown name hands out an instance that draws nothing.
  EXPECT_EQ(lib->getSymbol("nope")->symbolName(), SpriteAnimationLibrary::ATLAS_SPRITE_SYMBOL);
}

TEST(AtlasLibrary, PreprocessingReversesLayersOnceAndTurnsSpritesIntoInstances) {
  auto lib = make(animationWith("Main", ""));
  // Two layers in file order, and one element of either kind: a sprite, which is to be rewritten,
  // and a symbol instance, which is to stay.
  kit::Value record = json(R"({"SYMBOL_name": "S", "TIMELINE": {"LAYERS": [
    {"Layer_name": "first", "Frames": [{"index": 0, "duration": 1, "elements": [
      {"ATLAS_SPRITE_instance": {"name": "r", "Position": {"x": 1, "y": 2}}},
      {"SYMBOL_Instance": {"SYMBOL_name": "Other"}}]}]},
    {"Layer_name": "second", "Frames": []}]}})");
  kit::Value once = lib->preprocessSymbolData(record);
  kit::Value twice = lib->preprocessSymbolData(once);
  EXPECT_EQ(twice, record);  // the same record, changed in place
  const kit::Value& timeline = record.get("TIMELINE");
  // This flag marks the record as done. Without it the second call above would reverse the layers
  // back into file order.
  EXPECT_TRUE(timeline.get("sortedForRender").asBool());
  ASSERT_EQ(timeline.get("LAYERS").size(), 2u);
  // The file lists the topmost layer first. Drawing goes from back to front, so the order is
  // turned round.
  EXPECT_EQ(timeline.get("LAYERS").at(0).get("Layer_name").asString(), "second");
  EXPECT_EQ(timeline.get("LAYERS").at(1).get("Layer_name").asString(), "first");

  // The layer called "first" now sits at index 1, and its elements keep their order.
  const kit::Value& elements = timeline.get("LAYERS").at(1).get("Frames").at(0).get("elements");
  const kit::Value& made = elements.at(0).get("SYMBOL_Instance");
  // The sprite key is replaced, not added to, so an element is of one kind only afterwards.
  EXPECT_FALSE(elements.at(0).has("ATLAS_SPRITE_instance"));
  EXPECT_EQ(made.get("SYMBOL_name").asString(), SpriteAnimationLibrary::ATLAS_SPRITE_SYMBOL);
  // The old sprite record moves under "bitmap" whole. Its position stays there and is not written
  // into the matrix, which is the plain identity.
  EXPECT_EQ(made.get("bitmap").get("name").asString(), "r");
  EXPECT_EQ(made.get("bitmap").get("Position").get("y").asInt(), 2);
  EXPECT_EQ(made.get("symbolType").asString(), "graphic");
  EXPECT_EQ(made.get("firstFrame").asInt(), 0);
  EXPECT_EQ(made.get("loop").asString(), "loop");
  EXPECT_EQ(made.get("Matrix3D"), SpriteAnimationLibrary::STD_MATRIX3D_DATA());
  const kit::Value& m = made.get("Matrix3D");
  // Sixteen keys, m00 to m33: ones on the diagonal, zeros elsewhere.
  EXPECT_EQ(m.size(), 16u);
  EXPECT_EQ(m.get("m00").asNumber(), 1);
  EXPECT_EQ(m.get("m33").asNumber(), 1);
  EXPECT_EQ(m.get("m01").asNumber(), 0);
  EXPECT_EQ(m.get("m30").asNumber(), 0);
  EXPECT_EQ(elements.at(1).get("SYMBOL_Instance").get("SYMBOL_name").asString(), "Other");
}

TEST(AtlasLibrary, SpritemapRecords) {
  struct Case {
    const char* spritemap;
    // A spritemap without ATLAS or SPRITES counts as one without sprites and is accepted. The last
    // case has four entries but two sprites: the second "a" replaces the first, the entry without
    // SPRITE is skipped, and "b" counts although it has no rectangle.
    size_t sprites;
  } cases[] = {{"{}", 0},
               {R"({"ATLAS": {}})", 0},
               {R"({"ATLAS": {"SPRITES": []}})", 0},
               {R"({"ATLAS": {"SPRITES": [{"SPRITE": {"name": "a", "x": 1, "y": 2, "w": 3, "h": 4, "rotated": true}},
                                          {"SPRITE": {"name": "a", "x": 9}}, {"nothing": 1},
                                          {"SPRITE": {"name": "b"}}]}})",
                2}};
  for (const auto& c : cases) {
    auto lib = make(animationWith("Main", ""), c.spritemap);
    EXPECT_TRUE(lib->usable()) << c.spritemap;
    EXPECT_EQ(lib->_atlas.size(), c.sprites) << c.spritemap;
  }
  // Uses the last case of the table again, so rows added later belong in front of it with the
  // index adjusted.
  auto lib = make(animationWith("Main", ""), cases[3].spritemap);
  EXPECT_EQ(lib->getSpriteData("a").get("x").asInt(), 9);  // a later duplicate replaces the first
  ASSERT_NE(lib->spriteRecord("a"), nullptr);
  // The typed record has to agree with the raw data about which duplicate won.
  EXPECT_EQ(lib->spriteRecord("a")->x, 9);
  EXPECT_TRUE(lib->getSpriteData("zzz").isNull());
}

TEST(AtlasLibrary, FilesMissingRequiredKeysAreRejected) {
  // All texts here are valid JSON whose structure is unusable, because make() would already fail
  // the test on text that does not parse. The third column is a part of the expected message, in
  // most rows the key that is absent or of the wrong kind.
  struct Case {
    const char* what;
    std::string animation;
    const char* mentions;
  } cases[] = {
      {"no ANIMATION", R"({"SYMBOL_DICTIONARY": {"Symbols": []}})", "ANIMATION"},
      {"no dictionary", R"({"ANIMATION": {"SYMBOL_name": "M", "TIMELINE": {"LAYERS": []}}})", "SYMBOL_DICTIONARY"},
      {"no Symbols", R"({"ANIMATION": {"SYMBOL_name": "M", "TIMELINE": {"LAYERS": []}}, "SYMBOL_DICTIONARY": {}})",
       "Symbols"},
      {"no TIMELINE", animationWith("M", R"({"SYMBOL_name": "A"})"), "TIMELINE"},
      {"LAYERS not a list", animationWith("M", R"({"SYMBOL_name": "A", "TIMELINE": {"LAYERS": {}}})"), "LAYERS"},
      {"no Frames", animationWith("M", R"({"SYMBOL_name": "A", "TIMELINE": {"LAYERS": [{"Layer_name": "x"}]}})"),
       "Frames"},
      {"no elements",
       animationWith("M", R"({"SYMBOL_name": "A", "TIMELINE": {"LAYERS": [{"Frames": [{"index": 0, "duration": 1}]}]}})"),
       "elements"},
      {"no Position", animationWith("M", R"({"SYMBOL_name": "A", "TIMELINE": {"LAYERS": [{"Frames": [
          {"index": 0, "duration": 1, "elements": [{"ATLAS_SPRITE_instance": {"name": "r"}}]}]}]}})"),
       "Position"},
      {"endless timeline", animationWith("M", R"({"SYMBOL_name": "A", "TIMELINE": {"LAYERS": [{"Frames": [
          {"index": 0, "duration": 2000000000, "elements": []}]}]}})"),
       "longer than"},
      {"not a record", "[1, 2]", "SYMBOL_DICTIONARY"},
  };
  for (const auto& c : cases) {
    auto lib = make(c.animation);
    EXPECT_FALSE(lib->usable()) << c.what;
    // The error has to point to the spot, not merely report that the file was turned down.
    EXPECT_NE(lib->error().find(c.mentions), std::string::npos) << c.what << ": " << lib->error();
    // Still safe to use: composing a broken file draws what it can and never crashes.
    if (lib->hasSymbol(lib->_defaultSymbolName)) lib->createAnimation()->setCurrentFrame(1);
  }
}

TEST(AtlasLibrary, PoolsHandBackTheLastReturnedFirst) {
  auto lib = make(animationWith("Main", kOneSymbol));
  // Both are taken while the pool is empty, so they have to be two separate instances.
  auto first = lib->getSymbol("A"), second = lib->getSymbol("A");
  ASSERT_NE(first, second);
  first->setCurrentFrame(0);
  // A visible change made before pooling, so that the reset can be seen.
  first->alpha = 0.25;
  lib->putSymbol(first);
  lib->putSymbol(second);
  EXPECT_EQ(lib->getSymbolPool("A").size(), 2u);
  EXPECT_EQ(first->alpha, 1);  // reset when pooled
  EXPECT_EQ(first->composedFrame(), 0);  // and composed at its first frame
  // second was returned last and comes out first. These two calls empty the pool again, which is
  // why the third instance is a new one.
  EXPECT_EQ(lib->getSymbol("A"), second);
  EXPECT_EQ(lib->getSymbol("A"), first);
  auto fresh = lib->getSymbol("A");
  EXPECT_NE(fresh, first);
  EXPECT_NE(fresh, second);
  // Asking for the pool of an unknown name is no error; it is simply empty.
  EXPECT_TRUE(lib->getSymbolPool("never used").empty());
}

TEST(AtlasLibrary, AntialiasingOffAppliesToSymbolsCreatedAfterwards) {
  auto lib = make(animationWith("Main", kOneSymbol));
  lib->putSymbol(lib->getSymbol("A"));  // pooled while smoothing is on
  // The argument turns smoothing off for the library before the clip's symbol is created. "Main"
  // has no pooled instance, so the new one is created without smoothing.
  auto clip = lib->createAnimation(true);
  EXPECT_FALSE(lib->smoothing);
  EXPECT_FALSE(clip->symbol->smoothing);
  EXPECT_EQ(clip->symbol->symbolName(), "Main");
  EXPECT_EQ(clip->library(), lib);
  // The order of this line and the next matters: the first call takes the one pooled instance, the
  // second finds the pool empty. The instance dropped here is not put back, or the next line would
  // get it again.
  EXPECT_TRUE(lib->getSymbol("A")->smoothing);    // the pooled one keeps its setting
  EXPECT_FALSE(lib->getSymbol("A")->smoothing);   // a new one does not smooth
  // Passing false turns smoothing back on for instances created from now on.
  EXPECT_TRUE(lib->createAnimation(false, std::string("A"))->symbol->smoothing);
}

TEST(AtlasLibrary, UnknownSymbolForAMovieClipIsAnError) {
  auto lib = make(animationWith("Main", ""));
  try {
    lib->createAnimation(false, std::string("Nope"));
    // FAIL is reached only if nothing was thrown; without it a call that returns normally would
    // pass.
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    // Other exception types are not caught here and fail the test. Scripts receive this same text
    // through the error string of the reflected call.
    EXPECT_STREQ(e.what(), "Symbol not found: Nope");
  }
}

TEST(AtlasLibrary, ClipKeepsItsLibraryAlive) {
  std::shared_ptr<brisko::animateatlas::SpriteMovieClip> clip;
  // Watches the library without owning it, so the test can tell when it is destroyed.
  std::weak_ptr<SpriteAnimationLibrary> weak;
  {
    // Leaving the block drops the only named reference to the library, and from then on just the
    // clip holds it.
    auto lib = make(animationWith("Main", kOneSymbol));
    weak = lib;
    clip = lib->createAnimation();
  }
  EXPECT_FALSE(weak.expired());
  // Changing the frame puts the clip to work after the caller's reference is gone.
  clip->setCurrentFrame(1);
  EXPECT_EQ(clip->currentFrame(), 1);
  clip.reset();
  // The library goes together with the clip, so neither the symbols nor the pools may hold a
  // strong reference back to it.
  EXPECT_TRUE(weak.expired());
}

TEST(AtlasLibrary, ScriptsReadALibraryAndItsSymbolsByNameButCannotBreakThem) {
  auto lib = make(animationWith("Main", kOneSymbol, R"(, "metadata": {"framerate": 30})"));
  ASSERT_TRUE(lib->usable()) << lib->error();
  const kit::Value library = kit::Value::object(lib);
  EXPECT_EQ(kit::Reflect::getField(library, "frameRate"), kit::Value(30.0));
  EXPECT_EQ(kit::Reflect::getField(library, "_defaultSymbolName"), kit::Value("Main"));
  // The dictionary's symbol can be looked up by name in the raw data as well.
  EXPECT_TRUE(kit::Reflect::getField(library, "_symbolData").has("A"));
  EXPECT_EQ(kit::Reflect::getField(library, "ATLAS_SPRITE_SYMBOL"), kit::Value());  // a static: not on instances
  EXPECT_EQ(kit::Reflect::getStatic("animateatlas.displayobject.SpriteAnimationLibrary", "ATLAS_SPRITE_SYMBOL"),
            kit::Value("___atlas_sprite___"));
  EXPECT_TRUE(kit::Reflect::getField(library, "_texture").isObject() ||
              kit::Reflect::getField(library, "_texture").isNull());

  const kit::Value symbol = kit::Reflect::callMethod(library, "getSymbol", {kit::Value("Main")});
  ASSERT_TRUE(symbol.isObject());
  EXPECT_EQ(kit::Reflect::getField(symbol, "_symbolName"), kit::Value("Main"));
  // The main timeline of animationWith has one keyframe lasting two frames.
  EXPECT_EQ(kit::Reflect::getField(symbol, "_numFrames"), kit::Value(2));
  EXPECT_EQ(kit::Reflect::getField(symbol, "_loopMode"), kit::Value("loop"));
  EXPECT_EQ(kit::Reflect::getField(symbol, "alpha"), kit::Value(1.0));
  // Alpha is open to scripts, so the write has to arrive; the refused ones further down show the
  // contrast.
  EXPECT_TRUE(kit::Reflect::setField(symbol, "alpha", kit::Value(0.5)));
  EXPECT_EQ(kit::Reflect::getField(symbol, "alpha"), kit::Value(0.5));
  EXPECT_TRUE(kit::Reflect::getField(symbol, "children").isArray());
  // Writes that would leave it without frames are refused; it keeps what it had.
  EXPECT_FALSE(kit::Reflect::setField(symbol, "_numFrames", kit::Value(0)));
  // NaN is a number to the script but no usable position, so the setter turns it down like the
  // zero frame count before it.
  EXPECT_FALSE(kit::Reflect::setField(symbol, "x", kit::Value(std::nan(""))));
  EXPECT_EQ(kit::Reflect::getField(symbol, "_numFrames"), kit::Value(2));
  // The field with the underscore and the public property must agree after the refused write.
  EXPECT_EQ(kit::Reflect::getField(symbol, "numFrames"), kit::Value(2));
}

TEST(AtlasLibrary, EveryFieldOfASymbolReadsByNameAndRefusedWritesLeaveItDrawing) {
  // Two layers; the top one shows a 2 × 2 red sheet rectangle at (1, 1).
  const std::string animation = R"({"ANIMATION": {"SYMBOL_name": "Main", "TIMELINE": {"LAYERS": [
      {"Layer_name": "top", "Frames": [{"index": 0, "duration": 1, "elements": [
        {"ATLAS_SPRITE_instance": {"name": "px", "Position": {"x": 1, "y": 1}}}]}]},
      {"Layer_name": "bottom", "Frames": [{"index": 0, "duration": 1, "elements": []}]}]}},
      "SYMBOL_DICTIONARY": {"Symbols": []}})";
  const std::string spritemap = R"({"ATLAS": {"SPRITES": [{"SPRITE": {"name": "px", "x": 0, "y": 0, "w": 2, "h": 2,
      "rotated": false}}]}})";
  // The sheet is red all over, so the picture's shape comes from the sprite's rectangle and
  // position alone.
  auto lib = SpriteAnimationLibrary::create(json(animation), json(spritemap), kit::Bitmap::create(4, 4, 0xFFFF0000));
  ASSERT_TRUE(lib->usable()) << lib->error();
  auto clip = lib->createAnimation();
  clip->setCurrentFrame(0);
  // The 2 × 2 rectangle at (1, 1) covers pixels (1, 1) to (2, 2), so both its corners are checked,
  // and (0, 0) has to stay clear. Smoothing is off, so the colours compare exactly.
  auto drawsRed = [&] {
    kit::Bitmap target(4, 4);
    kit::display::draw(target, *clip, false);
    return target.getPixel32(1, 1) == 0xFFFF0000u && target.getPixel32(2, 2) == 0xFFFF0000u &&
           target.getPixel32(0, 0) == 0u;
  };
  // Checked once before the writes; otherwise a failure at the end would say nothing about them.
  ASSERT_TRUE(drawsRed());

  using kit::Reflect;
  const kit::Value clipValue = kit::Value::object(clip);
  const kit::Value symbol = Reflect::getField(clipValue, "symbol");
  ASSERT_TRUE(symbol.isObject());
  const kit::Value layers = Reflect::getField(symbol, "_layers");
  ASSERT_EQ(layers.size(), 2u);
  // Index 1 is the top layer, because the layers were put into drawing order when the file was
  // read.
  const kit::Value top = layers.at(1);
  // The sprite element has become an instance of the reserved symbol, and that instance is the
  // layer's only child.
  const kit::Value sheetPiece = Reflect::callMethod(top, "getChildAt", {kit::Value(0)});
  ASSERT_TRUE(sheetPiece.isObject());
  // One read through a dotted path, with the value expected at its end.
  struct Row {
    kit::Value object;
    const char* path;
    kit::Value value;
  };
  // Main and the sheet piece differ on purpose. Main draws no bitmap itself, so its _bitmap is
  // null and its _tempRect is empty, while the piece has both at 2 pixels. _texture is the whole
  // sheet, 4 wide, and the piece's bitmapData only the part cut from it.
  for (const Row& r : {Row{symbol, "_data.SYMBOL_name", kit::Value("Main")},
                       Row{symbol, "_library._defaultSymbolName", kit::Value("Main")},
                       Row{symbol, "_numLayers", kit::Value(2)},
                       Row{symbol, "_bitmap", kit::Value()},
                       Row{symbol, "_texture.width", kit::Value(4)},
                       Row{symbol, "_tempRect.width", kit::Value(0.0)},
                       Row{symbol, "_zeroPoint.x", kit::Value(0.0)},
                       Row{layers.at(0), "name", kit::Value("bottom")},
                       Row{top, "name", kit::Value("top")},
                       Row{sheetPiece, "_symbolName", kit::Value("___atlas_sprite___")},
                       Row{sheetPiece, "_bitmap.bitmapData.width", kit::Value(2)},
                       Row{sheetPiece, "_tempRect.height", kit::Value(2.0)},
                       Row{sheetPiece, "_layers.length", kit::Value(1)},
                       Row{clipValue, "numChildren", kit::Value(1)},
                       Row{clipValue, "visible", kit::Value(true)}}) {
    EXPECT_EQ(Reflect::getPath(r.object, r.path), r.value) << r.path;
  }
  // The bitmap is the piece's child 0 and its _bitmap field at once; the two are compared through
  // their text form.
  EXPECT_EQ(Reflect::callMethod(sheetPiece, "getChildAt", {kit::Value(0)}).toString(),
            Reflect::getField(sheetPiece, "_bitmap").toString());
  // A one-layer instance is its own layer.
  EXPECT_EQ(Reflect::getField(sheetPiece, "_layers").at(0).as<brisko::animateatlas::SpriteSymbol>(),
            sheetPiece.as<brisko::animateatlas::SpriteSymbol>());
  // A static that reads as an identity matrix here; the write to it further down is refused.
  const kit::Value matrix = Reflect::getStatic("animateatlas.displayobject.SpriteSymbol", "sMatrix");
  EXPECT_EQ(Reflect::getField(matrix, "a"), kit::Value(1.0));

  // The fields the drawing relies on refuse every write; copies handed out change nothing.
  for (const char* field : {"_data", "_library", "_bitmap", "_numLayers", "_layers", "_texture", "_tempRect",
                            "_zeroPoint"})
    EXPECT_FALSE(Reflect::setField(symbol, field, kit::Value())) << field;
  EXPECT_FALSE(Reflect::setField(sheetPiece, "_bitmap", kit::Value()));
  EXPECT_FALSE(Reflect::setField(Reflect::getField(sheetPiece, "_bitmap"), "bitmapData", kit::Value()));
  // This write succeeds, but only on the copy that getField handed out, so the piece keeps its own
  // rectangle.
  EXPECT_TRUE(Reflect::setField(Reflect::getField(sheetPiece, "_tempRect"), "width", kit::Value(0)));
  EXPECT_FALSE(Reflect::setStatic("animateatlas.displayobject.SpriteSymbol", "sMatrix", kit::Value()));
  // The same frame is set and drawn once more after all the writes, and the picture has to match
  // the one from the start.
  clip->setCurrentFrame(0);
  EXPECT_TRUE(drawsRed());
}
