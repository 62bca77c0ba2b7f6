// Script names of the kit's core classes: points, objects, sprites, animations, groups, cameras and
// the global FlxG.
#include "kit/Bitmap.h"
#include "kit/Camera.h"
#include "kit/Frames.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Gamepad.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "kit/Shader.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/State.h"

namespace kit {
namespace {

// A singleton service as a script object.
template <class T>
Value singleton(T& object) {
  // The owner pointer is empty, so the script value holds no share in the object's lifetime; the
  // service has to outlive any script value that points at it.
  return Value::objectAlias(std::shared_ptr<void>(), &object, Reflect::classFor<T>());
}

// Builds a new script array on each call. The cameras inside are shared, but the array is a copy:
// pushing onto it in a script leaves the C++ list as it was.
Value cameraList(const std::vector<CameraPtr>& list) {
  Value out = Value::array();
  for (auto& c : list) out.push(Value::object(c));
  return out;
}

// A script writes a camera list as an array of camera objects.
bool toCameraList(const Value& v, CameraList& out) {
  // The list is emptied before the type is checked, so null and a non-array value both leave it
  // empty; only the return value tells the two apart.
  out.clear();
  if (v.isNull()) return true;
  const auto* items = v.arrayItems();
  if (!items) return false;
  for (const auto& item : *items) {
    // Items that give no camera are dropped and the rest keep their order: [camA, null, camB] ends
    // up as two entries, so a CameraList filled here holds no null pointers.
    auto cam = item.as<Camera>();
    if (cam) out.push_back(cam);
  }
  return true;
}

// Empty tag types. FlxG and FlxMath have only static members on the script side, but the
// registration macro needs a C++ type to attach them to.
struct FlxG {};
struct FlxMath {};

}  // namespace
}  // namespace kit

using kit::Value;

KIT_REFLECT_CLASS(kit::Point, "flixel.math.FlxPoint") {
  // Bound by member pointer, so script reads and writes go straight to the number in the C++
  // object with no setter in between.
  cls.field("x", &kit::Point::x);
  cls.field("y", &kit::Point::y);
  cls.method("set", [](kit::Point& p, double x, double y) { p.set(x, y); });
  cls.constructorOf<double, double>();
}

KIT_REFLECT_CLASS(kit::Rect, "flixel.math.FlxRect") {
  cls.field("x", &kit::Rect::x);
  cls.field("y", &kit::Rect::y);
  cls.field("width", &kit::Rect::width);
  cls.field("height", &kit::Rect::height);
  cls.constructorOf<double, double, double, double>();
}

// Pixel data and matrices are read by name; scripts see a sheet's size, not its pixels.
KIT_REFLECT_CLASS(kit::Bitmap, "openfl.display.BitmapData") {
  cls.readonly("width", [](kit::Bitmap& b) { return b.width(); });
  cls.readonly("height", [](kit::Bitmap& b) { return b.height(); });
}

KIT_REFLECT_CLASS(kit::Matrix, "openfl.geom.Matrix") {
  // Only these numbers are registered, with neither a constructor nor methods, so a script edits a
  // matrix it was handed one component at a time.
  cls.field("a", &kit::Matrix::a);
  cls.field("b", &kit::Matrix::b);
  cls.field("c", &kit::Matrix::c);
  cls.field("d", &kit::Matrix::d);
  cls.field("tx", &kit::Matrix::tx);
  cls.field("ty", &kit::Matrix::ty);
}

KIT_REFLECT_CLASS(kit::Basic, "flixel.FlxBasic") {
  // Getter only: scripts can compare IDs but not assign them.
  cls.readonly("ID", [](kit::Basic& b) { return b.ID; });
  cls.field("active", &kit::Basic::active);
  cls.field("visible", &kit::Basic::visible);
  cls.field("alive", &kit::Basic::alive);
  cls.field("exists", &kit::Basic::exists);
  // Reading gives a copy from cameraList, so a script has to assign a whole array to change which
  // cameras are used; pushing onto the array it read has no effect here.
  cls.property(
      "cameras", [](kit::Basic& b) { return kit::cameraList(b.cameras); },
      [](kit::Basic& b, const Value& v) { kit::toCameraList(v, b.cameras); });
  cls.property(
      "camera", [](kit::Basic& b) { return Value::object(b.camera()); },
      [](kit::Basic& b, const Value& v) {
        // Assigning one camera replaces the whole list. Because the list is cleared first, null or
        // a value that is no camera leaves it empty.
        b.cameras.clear();
        if (auto c = v.as<kit::Camera>()) b.cameras.push_back(c);
      });
  cls.method("kill", [](kit::Basic& b) { b.kill(); });
  cls.method("revive", [](kit::Basic& b) { b.revive(); });
  cls.method("destroy", [](kit::Basic& b) { b.destroy(); });
  cls.method("update", [](kit::Basic& b, double elapsed) { b.update(elapsed); });
  cls.method("draw", [](kit::Basic& b) { b.draw(); });
}

KIT_REFLECT_CLASS(kit::Object, "flixel.FlxObject") {
  // Links to the Basic registration, so names such as cameras, kill and exists are not repeated
  // for objects.
  cls.base<kit::Basic>();
  // Position writes go through setX and setY, unlike the plain fields below. Binding the members
  // directly would make a script's move bypass those setters.
  cls.property("x", [](kit::Object& o) { return o.x; }, [](kit::Object& o, double v) { o.setX(v); });
  cls.property("y", [](kit::Object& o) { return o.y; }, [](kit::Object& o, double v) { o.setY(v); });
  cls.field("width", &kit::Object::width);
  cls.field("height", &kit::Object::height);
  cls.field("angle", &kit::Object::angle);
  cls.field("moves", &kit::Object::moves);
  cls.field("immovable", &kit::Object::immovable);
  cls.field("scrollFactor", &kit::Object::scrollFactor);
  cls.field("velocity", &kit::Object::velocity);
  cls.field("acceleration", &kit::Object::acceleration);
  cls.field("drag", &kit::Object::drag);
  cls.field("maxVelocity", &kit::Object::maxVelocity);
  cls.field("angularVelocity", &kit::Object::angularVelocity);
  cls.field("angularAcceleration", &kit::Object::angularAcceleration);
  cls.field("angularDrag", &kit::Object::angularDrag);
  cls.field("maxAngular", &kit::Object::maxAngular);
  cls.field("health", &kit::Object::health);
  cls.field("pixelPerfectPosition", &kit::Object::pixelPerfectPosition);
  cls.method("setPosition", [](kit::Object& o, double x, double y) { o.setPosition(x, y); });
  cls.method("setSize", [](kit::Object& o, double w, double h) { o.setSize(w, h); });
  // The midpoint is computed on the spot and wrapped in a new Point. It is a snapshot: a script
  // that writes to its x or y does not move the object. The same holds for the two position
  // getters that follow.
  cls.method("getMidpoint", [](kit::Object& o) { return Value::object(std::make_shared<kit::Point>(o.getMidpoint())); });
  cls.method("getPosition", [](kit::Object& o) { return Value::object(std::make_shared<kit::Point>(o.getPosition())); });
  cls.method("getScreenPosition", [](kit::Object& o, std::vector<Value>& args) {
    // The camera is read from the second argument; the first is not used. Without a camera the C++
    // call receives a null pointer. The local shared pointer keeps the camera alive while the raw
    // pointer is in use.
    auto cam = args.size() > 1 ? args[1].as<kit::Camera>() : nullptr;
    return Value::object(std::make_shared<kit::Point>(o.getScreenPosition(cam.get())));
  });
  cls.method("screenCenter", [](kit::Object& o, std::vector<Value>& args) {
    // A missing or null argument means 3. The range check on the next line also turns numbers
    // outside 1 to 3 into 3, so 0 and 7 both act as 3 while 2 stays 2, and nothing else reaches
    // the cast to Axes.
    int axes = args.empty() || args[0].isNull() ? 3 : static_cast<int>(args[0].asInt(3));
    if (axes < 1 || axes > 3) axes = 3;
    o.screenCenter(static_cast<kit::Axes>(axes));
    // Returns the object itself so that script calls can be chained. shared_from_this needs an
    // object already owned by a shared_ptr; on one that is not, it throws.
    return Value::object(o.shared_from_this());
  });
  cls.method("reset", [](kit::Object& o, double x, double y) { o.reset(x, y); });
  cls.method("isOnScreen", [](kit::Object& o, std::vector<Value>& args) {
    // With no argument the pointer is null, and isOnScreen receives that null rather than a camera
    // chosen here.
    auto cam = args.empty() ? nullptr : args[0].as<kit::Camera>();
    return o.isOnScreen(cam.get());
  });
  cls.method("overlaps", [](kit::Object& o, std::vector<Value>& args) {
    // An absent argument, or one that is not an Object, answers false without a call. That
    // includes groups, which are registered under Basic and not under Object. The second argument
    // is an optional flag, false when left out.
    auto other = args.empty() ? nullptr : args[0].as<kit::Object>();
    return other ? o.overlaps(*other, args.size() > 1 && args[1].asBool()) : false;
  });
  // make_shared matters here: screenCenter hands out shared_from_this, which works only for
  // objects that a shared_ptr owns.
  cls.constructor([](double x, double y, double w, double h) { return std::make_shared<kit::Object>(x, y, w, h); });
}

KIT_REFLECT_CLASS(kit::Animation, "flixel.animation.FlxAnimation") {
  cls.field("name", &kit::Animation::name);
  // The current frame and the frame count have no setter, so assigning curFrame from a script does
  // not move the animation.
  cls.readonly("curFrame", [](kit::Animation& a) { return a.curFrame(); });
  cls.readonly("numFrames", [](kit::Animation& a) { return a.numFrames(); });
  // Writes go through setFrameRate instead of a bare member, so the C++ side sees the change. The
  // delay further down can only be read; scripts that want another speed write frameRate.
  cls.property("frameRate", [](kit::Animation& a) { return a.frameRate(); },
               [](kit::Animation& a, double v) { a.setFrameRate(v); });
  cls.field("finished", &kit::Animation::finished);
  cls.field("paused", &kit::Animation::paused);
  cls.field("looped", &kit::Animation::looped);
  cls.field("reversed", &kit::Animation::reversed);
  cls.field("flipX", &kit::Animation::flipX);
  cls.field("flipY", &kit::Animation::flipY);
  cls.readonly("delay", [](kit::Animation& a) { return a.delay; });
  cls.field("frames", &kit::Animation::frames);
}

KIT_REFLECT_CLASS(kit::AnimationController, "flixel.animation.FlxAnimationController") {
  // Uses the shared form of the current animation, so a script that stores it also keeps it alive.
  // With no current animation the result is an empty Value.
  cls.readonly("curAnim", [](kit::AnimationController& c) -> Value {
    auto a = c.curAnimShared();
    return a ? Value::object(a) : Value();
  });
  // The name is asked for only while there is a current animation. Otherwise scripts get an empty
  // Value, which they can tell apart from a string.
  cls.readonly("name", [](kit::AnimationController& c) -> Value {
    return c.curAnim() ? Value(c.name()) : Value();
  });
  cls.property("frameIndex", [](kit::AnimationController& c) { return c.frameIndex(); },
               [](kit::AnimationController& c, int i) { c.setFrameIndex(i); });
  cls.property("frameName", [](kit::AnimationController& c) { return c.frameName(); },
               [](kit::AnimationController& c, const std::string& n) { c.setFrameName(n); });
  cls.readonly("finished", [](kit::AnimationController& c) { return c.finished(); });
  cls.readonly("paused", [](kit::AnimationController& c) { return c.paused(); });
  cls.readonly("frames", [](kit::AnimationController& c) { return c.frames(); });
  cls.method("play", [](kit::AnimationController& c, const std::string& name, bool force, bool reversed, int frame) {
    c.play(name, force, reversed, frame);
  });
  // Takes the raw argument list so that trailing arguments may be left out: name, prefix, rate,
  // looped. A rate that is missing or not a number becomes 30 and looped defaults to true, so
  // addByPrefix("idle", "idle0") is registered at 30 and looping.
  cls.method("addByPrefix", [](kit::AnimationController& c, std::vector<Value>& a) {
    c.addByPrefix(a.size() > 0 ? a[0].asString() : "", a.size() > 1 ? a[1].asString() : "",
                  a.size() > 2 && a[2].isNumber() ? a[2].asNumber() : 30, a.size() > 3 ? a[3].asBool(true) : true);
    return Value();
  });
  // The order is name, prefix, indices, postfix, rate, looped, so the rate sits at position 4 here
  // and not at 2. Indices that are not an array give an empty list, and that empty list is still
  // passed on.
  cls.method("addByIndices", [](kit::AnimationController& c, std::vector<Value>& a) {
    std::vector<int> idx;
    if (a.size() > 2 && a[2].arrayItems())
      for (auto& v : *a[2].arrayItems()) idx.push_back(static_cast<int>(v.asInt()));
    c.addByIndices(a.size() > 0 ? a[0].asString() : "", a.size() > 1 ? a[1].asString() : "", idx,
                   a.size() > 3 ? a[3].asString() : "", a.size() > 4 && a[4].isNumber() ? a[4].asNumber() : 30,
                   a.size() > 5 ? a[5].asBool(true) : true);
    return Value();
  });
  // Adds by frame numbers. The array comes second, which puts rate and looped at positions 2 and
  // 3, with the same defaults of 30 and true as the two methods above.
  cls.method("add", [](kit::AnimationController& c, std::vector<Value>& a) {
    std::vector<int> frames;
    if (a.size() > 1 && a[1].arrayItems())
      for (auto& v : *a[1].arrayItems()) frames.push_back(static_cast<int>(v.asInt()));
    c.add(a.size() > 0 ? a[0].asString() : "", frames, a.size() > 2 && a[2].isNumber() ? a[2].asNumber() : 30,
          a.size() > 3 ? a[3].asBool(true) : true);
    return Value();
  });
  cls.method("exists", [](kit::AnimationController& c, const std::string& n) { return c.exists(n); });
  // Returns a shared animation, so edits to its fields reach the one the controller plays from. An
  // unknown name gives an empty Value.
  cls.method("getByName", [](kit::AnimationController& c, const std::string& n) -> Value {
    auto a = c.getShared(n);
    return a ? Value::object(a) : Value();
  });
  // The names are copied into a new script array, so a script may call remove for each of them
  // while walking the list.
  cls.method("getNameList", [](kit::AnimationController& c) {
    Value out = Value::array();
    for (auto& n : c.getNameList()) out.push(Value(n));
    return out;
  });
  cls.method("remove", [](kit::AnimationController& c, const std::string& n) { c.remove(n); });
  cls.method("stop", [](kit::AnimationController& c) { c.stop(); });
  cls.method("pause", [](kit::AnimationController& c) { c.pause(); });
  cls.method("resume", [](kit::AnimationController& c) { c.resume(); });
  cls.method("reset", [](kit::AnimationController& c) { c.reset(); });
  cls.method("finish", [](kit::AnimationController& c) { c.finish(); });
  cls.method("reverse", [](kit::AnimationController& c) { c.reverse(); });
  cls.method("restart", [](kit::AnimationController& c) { c.restart(); });
}

// A sprite's frames as scripts read them: how many, and each one's name and size (read only: a
// script cannot leave a sprite without frames).
KIT_REFLECT_CLASS(kit::Frame, "flixel.graphics.frames.FlxFrame") {
  cls.readonly("name", [](kit::Frame& f) { return Value(f.name); });
  // Width and height come from sourceSize.
  cls.readonly("width", [](kit::Frame& f) { return f.sourceSize.x; });
  cls.readonly("height", [](kit::Frame& f) { return f.sourceSize.y; });
  cls.readonly("angle", [](kit::Frame& f) { return f.angle; });
}

KIT_REFLECT_CLASS(kit::FrameCollection, "flixel.graphics.frames.FlxFramesCollection") {
  cls.readonly("numFrames", [](kit::FrameCollection& c) { return static_cast<int>(c.numFrames()); });
  // The array is new but the frames in it are shared: reordering it in a script does not reorder
  // the collection.
  cls.readonly("frames", [](kit::FrameCollection& c) {
    Value out = Value::array();
    for (const auto& f : c.frames) out.push(Value::object(f));
    return out;
  });
  cls.method("getByName", [](kit::FrameCollection& c, const std::string& name) {
    // Uses find so that an unknown name gives an empty Value and adds nothing; indexing a map with
    // operator[] would insert an empty entry for it.
    auto it = c.framesHash.find(name);
    return it == c.framesHash.end() ? Value() : Value::object(it->second);
  });
}

KIT_REFLECT_CLASS(kit::Sprite, "flixel.FlxSprite") {
  // Brings in the Object names, and through them those of Basic.
  cls.base<kit::Object>();
  cls.field("offset", &kit::Sprite::offset);
  cls.field("origin", &kit::Sprite::origin);
  cls.field("scale", &kit::Sprite::scale);
  cls.field("frameWidth", &kit::Sprite::frameWidth);
  cls.field("frameHeight", &kit::Sprite::frameHeight);
  cls.field("flipX", &kit::Sprite::flipX);
  cls.field("flipY", &kit::Sprite::flipY);
  cls.field("antialiasing", &kit::Sprite::antialiasing);
  cls.field("animation", &kit::Sprite::animation);
  // Marked nullable because a sprite may have no shader; null is an ordinary value for this field.
  cls.field("shader", &kit::Sprite::shader).nullable();
  cls.property("alpha", [](kit::Sprite& s) { return s.alpha(); }, [](kit::Sprite& s, double v) { s.setAlpha(v); });
  // The getter forces the top byte to FF, so a stored 0x00FF8000 reads as 0xFFFF8000; transparency
  // is read from the alpha property instead. int64_t is needed because such values do not fit a
  // signed 32-bit integer.
  cls.property("color", [](kit::Sprite& s) { return static_cast<int64_t>(s.color() | 0xFF000000u); },
               [](kit::Sprite& s, int64_t c) { s.setColor(static_cast<kit::Color>(c)); });
  // Reads always give the mode's name, while writes take either a name or a number. Numbers are
  // clamped to 0 to 14 before the cast, so 20 becomes 14 and -3 becomes 0.
  cls.property(
      "blend", [](kit::Sprite& s) { return kit::blendModeName(s.blend); },
      [](kit::Sprite& s, const Value& v) {
        s.blend = v.isString() ? kit::blendModeFromString(v.asString())
                               : static_cast<kit::BlendMode>(std::clamp<int64_t>(v.asInt(), 0, 14));
      });
  cls.readonly("numFrames", [](kit::Sprite& s) { return s.numFrames(); });
  cls.readonly("frames", [](kit::Sprite& s) { return Value::object(s.frames()); });
  cls.property(
      "clipRect",
      [](kit::Sprite& s) -> Value {
        // Hands out a copy of the rectangle, or an empty Value when there is no clipping. Changing
        // the copy's width does not touch the sprite; a script has to assign the rectangle back.
        return s.clipRect() ? Value::object(std::make_shared<kit::Rect>(*s.clipRect())) : Value();
      },
      [](kit::Sprite& s, const Value& v) {
        // Null, or anything else that is not a rectangle, removes the clipping. A real rectangle
        // is copied in, so later edits to the script's own object are not followed.
        auto r = v.as<kit::Rect>();
        s.setClipRect(r ? std::optional<kit::Rect>(*r) : std::nullopt);
      });
  cls.method("loadGraphic", [](kit::Sprite& s, std::vector<Value>& a) {
    // Only a string starts a load. With any other first argument the sprite keeps its present
    // graphic, and the sprite is still returned so the chain goes on. The flag defaults to false
    // and both sizes to 0.
    if (!a.empty() && a[0].isString())
      s.loadGraphic(a[0].asString(), a.size() > 1 && a[1].asBool(), a.size() > 2 ? static_cast<int>(a[2].asInt()) : 0,
                    a.size() > 3 ? static_cast<int>(a[3].asInt()) : 0);
    return Value::object(s.shared_from_this());
  });
  cls.method("makeGraphic", [](kit::Sprite& s, std::vector<Value>& a) {
    // Left-out sizes become 1, and a colour that is missing or not a number becomes white, so
    // makeGraphic() without arguments asks for a single white pixel.
    s.makeGraphic(a.size() > 0 ? static_cast<int>(a[0].asInt()) : 1, a.size() > 1 ? static_cast<int>(a[1].asInt()) : 1,
                  a.size() > 2 && a[2].isNumber() ? static_cast<kit::Color>(a[2].asInt()) : kit::colors::WHITE);
    return Value::object(s.shared_from_this());
  });
  // Scripts often compute these sizes and pass fractions, so they are read as numbers and
  // converted by toIntChecked. A side that is left out is passed as 0.
  cls.method("setGraphicSize", [](kit::Sprite& s, std::vector<Value>& a) {
    s.setGraphicSize(a.size() > 0 ? kit::math::toIntChecked(a[0].asNumber()) : 0,
                     a.size() > 1 ? kit::math::toIntChecked(a[1].asNumber()) : 0);
    return Value();
  });
  cls.method("updateHitbox", [](kit::Sprite& s) { s.updateHitbox(); });
  cls.method("centerOffsets", [](kit::Sprite& s, bool adjust) { s.centerOffsets(adjust); });
  cls.method("centerOrigin", [](kit::Sprite& s) { s.centerOrigin(); });
  cls.method("getGraphicMidpoint",
             [](kit::Sprite& s) { return Value::object(std::make_shared<kit::Point>(s.getGraphicMidpoint())); });
  cls.method("setColorTransform", [](kit::Sprite& s, std::vector<Value>& a) {
    // Reads argument i if it is a number, else gives d. The first four arguments default to 1 and
    // the last four to 0, so setColorTransform(0.5) passes 0.5, 1, 1, 1, 0, 0, 0, 0, and a call
    // without arguments passes the neutral transform.
    auto n = [&](size_t i, double d) { return a.size() > i && a[i].isNumber() ? a[i].asNumber() : d; };
    s.setColorTransform(n(0, 1), n(1, 1), n(2, 1), n(3, 1), n(4, 0), n(5, 0), n(6, 0), n(7, 0));
    return Value();
  });
  // All arguments are optional. The sprite is created through make_shared because loadGraphic,
  // makeGraphic and screenCenter return shared_from_this to scripts. A third argument that is not
  // a string is ignored.
  cls.constructor([](std::vector<Value>& a) {
    auto s = std::make_shared<kit::Sprite>(a.size() > 0 ? a[0].asNumber() : 0, a.size() > 1 ? a[1].asNumber() : 0);
    if (a.size() > 2 && a[2].isString()) s->loadGraphic(a[2].asString());
    return Value::object(s);
  });
}

KIT_REFLECT_CLASS(kit::GroupBase, "flixel.group.FlxGroup") {
  // Adds no names of its own. It is the link between Basic and the group class below, so both the
  // FlxGroup and the FlxTypedGroup script names exist in the chain.
  cls.base<kit::Basic>();
}

KIT_REFLECT_CLASS(kit::Group, "flixel.group.FlxTypedGroup") {
  cls.base<kit::GroupBase>();
  // A copy of the member list. Empty slots are kept as empty Values so that positions match those
  // of the indexer: [A, null, B] gives three entries, and code walking it has to skip the gap.
  cls.readonly("members", [](kit::Group& g) {
    Value out = Value::array();
    for (auto& m : g.members) out.push(m ? Value::object(m) : Value());
    return out;
  });
  cls.readonly("length", [](kit::Group& g) { return g.length(); });
  cls.method("add", [](kit::Group& g, std::vector<Value>& a) {
    // Accepts any Basic, so groups can be nested. A value of another type arrives as null and is
    // passed on to add, whose result is what the script gets back.
    auto b = a.empty() ? nullptr : a[0].as<kit::Basic>();
    return Value::object(g.add(b));
  });
  cls.method("insert", [](kit::Group& g, std::vector<Value>& a) {
    // The position comes first and the object second; a call without arguments uses position 0.
    auto b = a.size() > 1 ? a[1].as<kit::Basic>() : nullptr;
    return Value::object(g.insert(a.empty() ? 0 : static_cast<int>(a[0].asInt()), b));
  });
  cls.method("remove", [](kit::Group& g, std::vector<Value>& a) {
    auto b = a.empty() ? nullptr : a[0].as<kit::Basic>();
    // The second argument is an optional flag, false when left out.
    return Value::object(g.remove(b, a.size() > 1 && a[1].asBool()));
  });
  cls.method("clear", [](kit::Group& g) { g.clear(); });
  cls.method("countLiving", [](kit::Group& g) { return g.countLiving(); });
  cls.method("countDead", [](kit::Group& g) { return g.countDead(); });
  // Lets scripts write group[i] for reading only; the nullptr stands where a setter would go. With
  // length 3, positions 0 to 2 are looked up, while -1, 3 and an empty slot give an empty Value.
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index. The check
  // relies on length() not exceeding the size of members.
  cls.indexer([](kit::Group& g, std::int64_t i) {
    return i >= 0 && i < g.length() && g.members[static_cast<size_t>(i)] ? Value::object(g.members[static_cast<size_t>(i)]) : Value();
  }, nullptr);
  cls.constructor([](int maxSize) { return std::make_shared<kit::Group>(maxSize); });
}

KIT_REFLECT_CLASS(kit::SpriteGroup, "flixel.group.FlxSpriteGroup") {
  // Descends from Sprite and not from Group, so members, length, add, remove and the indexer are
  // registered again here, while insert, clear and the counting methods are not available on it.
  cls.base<kit::Sprite>();
  cls.readonly("members", [](kit::SpriteGroup& g) {
    Value out = Value::array();
    for (auto& m : g.members()) out.push(m ? Value::object(m) : Value());
    return out;
  });
  cls.readonly("length", [](kit::SpriteGroup& g) { return g.length(); });
  cls.method("add", [](kit::SpriteGroup& g, std::vector<Value>& a) {
    // Only sprites are taken: a plain Object or Basic turns into null here, unlike in Group.
    auto s = a.empty() ? nullptr : a[0].as<kit::Sprite>();
    return Value::object(g.add(s));
  });
  cls.method("remove", [](kit::SpriteGroup& g, std::vector<Value>& a) {
    auto s = a.empty() ? nullptr : a[0].as<kit::Sprite>();
    return Value::object(g.remove(s, a.size() > 1 && a[1].asBool()));
  });
  // Same bounds and empty-slot handling as the Group indexer, again without a setter, but members
  // is reached through a function.
  cls.indexer([](kit::SpriteGroup& g, std::int64_t i) {
    return i >= 0 && i < g.length() && g.members()[static_cast<size_t>(i)] ? Value::object(g.members()[static_cast<size_t>(i)]) : Value();
  }, nullptr);
  cls.constructor([](double x, double y, int maxSize) { return std::make_shared<kit::SpriteGroup>(x, y, maxSize); });
}

KIT_REFLECT_CLASS(kit::State, "flixel.FlxState") {
  cls.base<kit::Group>();
  cls.field("persistentUpdate", &kit::State::persistentUpdate);
  cls.field("persistentDraw", &kit::State::persistentDraw);
  // Nullable, since a state usually has no substate open.
  cls.field("subState", &kit::State::subState).nullable();
  cls.method("closeSubState", [](kit::State& s) { s.closeSubState(); });
}

KIT_REFLECT_CLASS(kit::SubState, "flixel.FlxSubState") {
  // A substate is a full state, so closeSubState also exists on it and concerns its own child;
  // close is the one that acts on the substate itself.
  cls.base<kit::State>();
  cls.method("close", [](kit::SubState& s) { s.close(); });
}

KIT_REFLECT_CLASS(kit::Camera, "flixel.FlxCamera") {
  cls.base<kit::Basic>();
  // For cameras the position is a pair of plain fields, whereas zoom, alpha, width and height
  // below go through setters.
  cls.field("x", &kit::Camera::x);
  cls.field("y", &kit::Camera::y);
  cls.field("scroll", &kit::Camera::scroll);
  cls.field("angle", &kit::Camera::angle);
  cls.field("followLerp", &kit::Camera::followLerp);
  cls.field("followLead", &kit::Camera::followLead);
  cls.field("targetOffset", &kit::Camera::targetOffset);
  cls.field("antialiasing", &kit::Camera::antialiasing);
  cls.field("filtersEnabled", &kit::Camera::filtersEnabled);
  cls.field("initialZoom", &kit::Camera::initialZoom);
  // Nullable: a camera need not have a target, and a script assigns null to drop it.
  cls.field("target", &kit::Camera::target).nullable();
  cls.property("zoom", [](kit::Camera& c) { return c.zoom(); }, [](kit::Camera& c, double z) { c.setZoom(z); });
  cls.property("alpha", [](kit::Camera& c) { return c.alpha(); }, [](kit::Camera& c, double a) { c.setAlpha(a); });
  cls.property("width", [](kit::Camera& c) { return c.width(); }, [](kit::Camera& c, int w) { c.setWidth(w); });
  cls.property("height", [](kit::Camera& c) { return c.height(); }, [](kit::Camera& c, int h) { c.setHeight(h); });
  // The colour goes out as stored, top byte included, where the sprite's getter forces that byte
  // to FF. int64_t keeps values such as 0xFF000000, which is 4278190080, positive.
  cls.property("color", [](kit::Camera& c) { return static_cast<int64_t>(c.color); },
               [](kit::Camera& c, int64_t v) { c.color = static_cast<kit::Color>(v); });
  cls.property("bgColor", [](kit::Camera& c) { return static_cast<int64_t>(c.bgColor); },
               [](kit::Camera& c, int64_t v) { c.bgColor = static_cast<kit::Color>(v); });
  cls.method("flash", [](kit::Camera& c, std::vector<Value>& a) {
    // Positions 0, 1 and 3 are read: colour (white), duration (1) and a flag (false). Position 2
    // is the slot where the C++ call gets nullptr, so the flag must stay fourth.
    c.flash(a.size() > 0 && a[0].isNumber() ? static_cast<kit::Color>(a[0].asInt()) : kit::colors::WHITE,
            a.size() > 1 && a[1].isNumber() ? a[1].asNumber() : 1, nullptr, a.size() > 3 && a[3].asBool());
    return Value();
  });
  cls.method("fade", [](kit::Camera& c, std::vector<Value>& a) {
    // Fade has one more flag than flash, at position 2, which moves the nullptr slot to 3 and the
    // last flag to 4. The defaults are black, 1, false and false.
    c.fade(a.size() > 0 && a[0].isNumber() ? static_cast<kit::Color>(a[0].asInt()) : kit::colors::BLACK,
           a.size() > 1 && a[1].isNumber() ? a[1].asNumber() : 1, a.size() > 2 && a[2].asBool(), nullptr,
           a.size() > 4 && a[4].asBool());
    return Value();
  });
  cls.method("shake", [](kit::Camera& c, std::vector<Value>& a) {
    // Without arguments this passes 0.05, 0.5, true and 3. The flag defaults to true here, while
    // in flash and fade it defaults to false.
    c.shake(a.size() > 0 && a[0].isNumber() ? a[0].asNumber() : 0.05, a.size() > 1 && a[1].isNumber() ? a[1].asNumber() : 0.5,
            nullptr, a.size() > 3 ? a[3].asBool(true) : true, a.size() > 4 && a[4].isNumber() ? static_cast<int>(a[4].asInt()) : 3);
    return Value();
  });
  cls.method("stopFX", [](kit::Camera& c) { c.stopFX(); });
  // Scripts pass two numbers; the Point that focusOn takes is built here.
  cls.method("focusOn", [](kit::Camera& c, double x, double y) { c.focusOn(kit::Point(x, y)); });
  cls.method("setPosition", [](kit::Camera& c, double x, double y) { c.setPosition(x, y); });
  cls.method("setSize", [](kit::Camera& c, int w, int h) { c.setSize(w, h); });
  cls.method("snapToTarget", [](kit::Camera& c) { c.snapToTarget(); });
  cls.constructor([](double x, double y, int w, int h, double z) { return std::make_shared<kit::Camera>(x, y, w, h, z); });
}

KIT_REFLECT_CLASS(kit::CameraFrontEnd, "flixel.system.frontEnds.CameraFrontEnd") {
  // Both lists are copies, so scripts add or drop cameras with the methods below and not by
  // editing the array.
  cls.readonly("list", [](kit::CameraFrontEnd& f) { return kit::cameraList(f.list); });
  cls.readonly("defaults", [](kit::CameraFrontEnd& f) { return kit::cameraList(f.defaults); });
  cls.method("add", [](kit::CameraFrontEnd& f, std::vector<Value>& a) {
    auto cam = a.empty() ? nullptr : a[0].as<kit::Camera>();
    // The second argument counts as true when left out.
    return Value::object(f.add(cam, a.size() > 1 ? a[1].asBool(true) : true));
  });
  cls.method("remove", [](kit::CameraFrontEnd& f, std::vector<Value>& a) {
    auto cam = a.empty() ? nullptr : a[0].as<kit::Camera>();
    // A null or non-camera argument makes the call do nothing. The flag defaults to true, as in
    // add.
    if (cam) f.remove(cam, a.size() > 1 ? a[1].asBool(true) : true);
    return Value();
  });
  cls.method("setDefaultDrawTarget", [](kit::CameraFrontEnd& f, std::vector<Value>& a) {
    auto cam = a.empty() ? nullptr : a[0].as<kit::Camera>();
    // Here the flag defaults to false, the opposite of add and remove.
    if (cam) f.setDefaultDrawTarget(cam, a.size() > 1 && a[1].asBool());
    return Value();
  });
  cls.property("bgColor", [](kit::CameraFrontEnd& f) { return static_cast<int64_t>(f.bgColor()); },
               [](kit::CameraFrontEnd& f, int64_t c) { f.setBgColor(static_cast<kit::Color>(c)); });
}

KIT_REFLECT_CLASS(kit::Random, "flixel.math.FlxRandom") {
  cls.method("int", [](kit::Random& r, std::vector<Value>& a) {
    // Without arguments the range runs from 0 to 2147483647, the largest 32-bit signed integer.
    // int(5) sets only the lower end.
    return r.intRange(a.size() > 0 && a[0].isNumber() ? static_cast<int>(a[0].asInt()) : 0,
                      a.size() > 1 && a[1].isNumber() ? static_cast<int>(a[1].asInt()) : 2147483647);
  });
  cls.method("float", [](kit::Random& r, std::vector<Value>& a) {
    // The bounds default to 0 and 1 separately, so float(0.5) asks for the range 0.5 to 1.
    return r.floatRange(a.size() > 0 && a[0].isNumber() ? a[0].asNumber() : 0,
                        a.size() > 1 && a[1].isNumber() ? a[1].asNumber() : 1);
  });
  cls.method("bool", [](kit::Random& r, std::vector<Value>& a) {
    return r.boolean(a.size() > 0 && a[0].isNumber() ? a[0].asNumber() : 50);
  });
  cls.property("initialSeed", [](kit::Random& r) { return r.initialSeed(); },
               [](kit::Random& r, int64_t s) { r.setInitialSeed(s); });
}

KIT_REFLECT_CLASS(kit::FlxG, "flixel.FlxG") {
  // staticVar binds the address of the C++ variable, so a script write changes it directly.
  // Entries made with staticReadonly run their lambda on each read and so follow the current
  // value.
  cls.staticVar("width", &kit::G::width);
  cls.staticVar("height", &kit::G::height);
  cls.staticReadonly("elapsed", [] { return kit::G::elapsed; });
  cls.staticVar("timeScale", &kit::G::timeScale);
  cls.staticVar("fixedTimestep", &kit::G::fixedTimestep);
  cls.staticVar("maxElapsed", &kit::G::maxElapsed);
  cls.staticVar("autoPause", &kit::G::autoPause);
  cls.staticReadonly("initialZoom", [] { return kit::G::initialZoom; });
  cls.staticReadonly("camera", []() -> Value {
    // The first camera of the list counts as the current one. With an empty list, calling front()
    // would be undefined, so an empty Value is returned.
    auto& list = kit::G::cameras().list;
    return list.empty() ? Value() : Value::object(list.front());
  });
  // The services are wrapped by singleton, which takes no ownership: scripts get the live C++
  // object, not a copy.
  cls.staticReadonly("cameras", [] { return kit::singleton(kit::G::cameras()); });
  cls.staticReadonly("sound", [] { return kit::singleton(kit::G::sound()); });
  cls.staticReadonly("keys", [] { return kit::singleton(kit::G::keys()); });
  cls.staticReadonly("mouse", [] { return kit::singleton(kit::G::mouse()); });
  cls.staticReadonly("gamepads", [] { return kit::singleton(kit::G::gamepads()); });
  cls.staticReadonly("random", [] { return kit::singleton(kit::G::random()); });
  cls.staticReadonly("state", []() -> Value {
    // The game pointer is tested before it is used, so reading FlxG.state before a game or a state
    // exists gives an empty Value.
    return kit::G::game && kit::G::game->stateShared() ? Value::object(kit::G::game->stateShared()) : Value();
  });
  // The frame rates are reached through functions and not variables, hence a getter and setter
  // pair in place of staticVar.
  cls.staticField("updateFramerate", [] { return kit::G::updateFramerate(); },
                  [](int fps) { kit::G::setUpdateFramerate(fps); });
  cls.staticField("drawFramerate", [] { return kit::G::drawFramerate(); },
                  [](int fps) { kit::G::setDrawFramerate(fps); });
  cls.staticMethod("resetState", [] { kit::G::resetState(); });
  cls.staticField("fullscreen", [] { return kit::G::fullscreen(); }, [](bool on) { kit::G::setFullscreen(on); });
  cls.staticMethod("resizeWindow", [](int w, int h) { kit::G::resizeWindow(w, h); });
}

KIT_REFLECT_CLASS(kit::FlxMath, "flixel.math.FlxMath") {
  // These wrappers add no checks or conversions of their own beyond the argument types, so scripts
  // get the same results as C++ callers of kit::math.
  cls.staticMethod("lerp", [](double a, double b, double r) { return kit::math::lerp(a, b, r); });
  cls.staticMethod("bound", [](double v, double lo, double hi) { return kit::math::bound(v, lo, hi); });
  cls.staticMethod("roundDecimal", [](double v, int p) { return kit::math::roundDecimal(v, p); });
  cls.staticMethod("remapToRange", [](double v, double a1, double b1, double a2, double b2) {
    return kit::math::remapToRange(v, a1, b1, a2, b2);
  });
  cls.staticReadonly("MAX_VALUE_INT", [] { return kit::math::MAX_VALUE_INT; });
  cls.staticReadonly("EPSILON", [] { return kit::math::EPSILON; });
}
