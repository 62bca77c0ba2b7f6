/*
 * Takes the application from its entry point through the event loop to shutdown. main calls
 * create, which runs configure for the save folder and window attributes, opens the window, loads
 * the asset libraries, and hands the window to start, where the game's root is made. create owns
 * the window throughout, and the others borrow it. Configuration values pass through tables of
 * named setters that check the type before an attribute changes. The steps depend on their order,
 * above all at the end, where the game is torn down before the window.
 */
#include "startup/ApplicationMain.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "kit/Assets.h"
#include "kit/Game.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "startup/Main.h"
#include "startup/ManifestResources.h"

namespace brisko {

using kit::Value;

std::string ApplicationMain::entryName;
// An empty map until configure fills it, so code running earlier finds no entries here.
Value ApplicationMain::meta = Value::map();

Value ApplicationMain::metaValues() {
  Value m = Value::map();
  m.set("build", Value("81"));
  // This value and "file" below name the save folder, so changing either one makes the game look
  // for its saves somewhere else.
  m.set("company", Value("briskoOvrel"));
  m.set("file", Value("Brisko' Ovrel"));
  m.set("name", Value("Brisko' Ovrel"));
  m.set("packageName", Value("org.briskoovrel.game"));
  m.set("version", Value("0.5.0"));
  return m;
}

namespace {

using Attrs = ApplicationMain::WindowAttributes;
using Ctx = ApplicationMain::ContextAttributes;

// The read helpers share one contract: true means the value was taken and written to out, false
// means out was left alone.
bool readBool(const Value& v, bool& out) {
  if (!v.isBool()) return false;
  out = v.asBool();
  return true;
}
// Fractions are cut toward zero, so 12.9 gives 12 and -3.7 gives -3. NaN and infinity are refused
// first, and the limit of one billion either way keeps the cast inside the int range.
bool readInt(const Value& v, int& out) {
  if (!v.isNumber() || !std::isfinite(v.asNumber())) return false;
  double d = std::trunc(v.asNumber());
  if (d < -1e9 || d > 1e9) return false;
  out = static_cast<int>(d);
  return true;
}
// Accepts 1 to 32768 after truncation, so 0.5 becomes 0 and is refused. The local n keeps a
// refused number out of the attribute.
bool readSize(const Value& v, int& out) {
  int n;
  if (!readInt(v, n) || n <= 0 || n > 32768) return false;
  out = n;
  return true;
}
// Null is a valid value here and clears the setting, which is different from a value of the wrong
// type, where the old setting stays.
bool readOptionalInt(const Value& v, std::optional<int>& out) {
  if (v.isNull()) {
    out.reset();
    return true;
  }
  int n;
  if (!readInt(v, n)) return false;
  out = n;
  return true;
}

// Each attribute by name: false when the value cannot be taken.
using WindowSetter = std::function<bool(Attrs&, const Value&)>;
using ContextSetter = std::function<bool(Ctx&, const Value&)>;

// A function-local static, built on the first call, so it does not depend on the order in which
// globals are initialised. The names are the keys a configuration may use, matched exactly,
// including case.
const std::vector<std::pair<std::string, WindowSetter>>& windowSetters() {
  static const std::vector<std::pair<std::string, WindowSetter>> table = {
      {"allowHighDPI", [](Attrs& a, const Value& v) { return readBool(v, a.allowHighDPI); }},
      {"alwaysOnTop", [](Attrs& a, const Value& v) { return readBool(v, a.alwaysOnTop); }},
      {"borderless", [](Attrs& a, const Value& v) { return readBool(v, a.borderless); }},
      {"element",
       [](Attrs& a, const Value& v) {
         a.element = v;
         return true;
       }},
      {"frameRate",
       [](Attrs& a, const Value& v) {
         if (v.isNull()) {
           a.frameRate.reset();
           return true;
         }
         // Written as a negated comparison so that NaN is refused together with zero and negative
         // rates, since any comparison with NaN is false.
         if (!v.isNumber() || !(v.asNumber() > 0)) return false;
         a.frameRate = v.asNumber();
         return true;
       }},
      {"fullscreen", [](Attrs& a, const Value& v) { return readBool(v, a.fullscreen); }},
      {"height", [](Attrs& a, const Value& v) { return readSize(v, a.height); }},
      {"hidden", [](Attrs& a, const Value& v) { return readBool(v, a.hidden); }},
      {"maximized", [](Attrs& a, const Value& v) { return readBool(v, a.maximized); }},
      {"minimized", [](Attrs& a, const Value& v) { return readBool(v, a.minimized); }},
      {"parameters",
       [](Attrs& a, const Value& v) {
         if (!v.isMap()) return false;
         a.parameters = v;
         return true;
       }},
      {"resizable", [](Attrs& a, const Value& v) { return readBool(v, a.resizable); }},
      {"title",
       [](Attrs& a, const Value& v) {
         if (!v.isString()) return false;
         a.title = v.asString();
         return true;
       }},
      {"width", [](Attrs& a, const Value& v) { return readSize(v, a.width); }},
      {"x", [](Attrs& a, const Value& v) { return readOptionalInt(v, a.x); }},
      {"y", [](Attrs& a, const Value& v) { return readOptionalInt(v, a.y); }},
  };
  return table;
}

const std::vector<std::pair<std::string, ContextSetter>>& contextSetters() {
  static const std::vector<std::pair<std::string, ContextSetter>> table = {
      {"antialiasing", [](Ctx& c, const Value& v) { return readInt(v, c.antialiasing) && c.antialiasing >= 0; }},
      {"background",
       [](Ctx& c, const Value& v) {
         if (!v.isInt()) return false;
         // Keeps the low 24 bits, so a colour given with alpha, such as 0xFF112233, is stored as
         // 0x112233. toPlatform puts a full alpha back.
         c.background = static_cast<std::uint32_t>(v.asInt()) & 0xFFFFFF;
         return true;
       }},
      {"colorDepth", [](Ctx& c, const Value& v) { return readInt(v, c.colorDepth); }},
      {"depth", [](Ctx& c, const Value& v) { return readBool(v, c.depth); }},
      {"hardware", [](Ctx& c, const Value& v) { return readBool(v, c.hardware); }},
      {"stencil", [](Ctx& c, const Value& v) { return readBool(v, c.stencil); }},
      {"type",
       [](Ctx& c, const Value& v) {
         if (v.isNull()) {
           c.type.reset();
           return true;
         }
         if (!v.isString()) return false;
         c.type = v.asString();
         return true;
       }},
      {"vsync", [](Ctx& c, const Value& v) { return readBool(v, c.vsync); }},
  };
  return table;
}

// A template because the two tables hold different setter types. The returned pointer refers into
// a static table and stays valid; null means the name is not in it.
template <class Table>
const typename Table::value_type::second_type* findSetter(const Table& table, const std::string& name) {
  for (const auto& [n, set] : table)
    if (n == name) return &set;
  return nullptr;
}

}  // namespace

ApplicationMain::WindowAttributes ApplicationMain::windowAttributes(const Value& config) {
  WindowAttributes attrs;
  // Anything but a map, including the null that main passes, gives the plain defaults.
  if (!config.isMap()) return attrs;
  for (const auto& [name, value] : config.entries()) {
    bool ok = true;
    // Window names are looked up before context names, so a name present in both tables would go
    // to the window. For example, "width" is found in the first table and "vsync" in the second.
    if (const auto* set = findSetter(windowSetters(), name)) {
      ok = (*set)(attrs, value);
    } else if (const auto* setCtx = findSetter(contextSetters(), name)) {
      ok = (*setCtx)(attrs.context, value);
    } else {
      continue;  // neither a window nor a context attribute
    }
    // A refused value is logged and the loop goes on, so one bad entry does not cost the rest of
    // the configuration.
    if (!ok)
      kit::logMessage("Window attribute \"" + name + "\" cannot be " + value.toString() + "; it keeps its value");
  }
  return attrs;
}

void ApplicationMain::toPlatform(const WindowAttributes& a, platform::WindowAttributes& out) {
  out.title = a.title;
  out.width = a.width;
  out.height = a.height;
  // The platform record has plain ints here, so a position that was not set is passed as -1.
  out.x = a.x.value_or(-1);
  out.y = a.y.value_or(-1);
  out.resizable = a.resizable;
  out.borderless = a.borderless;
  out.fullscreen = a.fullscreen;
  out.hidden = a.hidden;
  out.maximized = a.maximized;
  out.minimized = a.minimized;
  out.alwaysOnTop = a.alwaysOnTop;
  out.allowHighDPI = a.allowHighDPI;
  out.vsync = a.context.vsync;
  out.depth = a.context.depth;
  out.stencil = a.context.stencil;
  out.antialiasing = a.context.antialiasing;
  // Adds full alpha to the 0xRRGGBB colour: 0x112233 becomes 0xFF112233.
  out.background = 0xFF000000u | (a.context.background & 0xFFFFFFu);
}

ApplicationMain::WindowAttributes ApplicationMain::configure(const Value& config) {
  ManifestResources::init(config);
  // Has to come before the storage root is set, because the folder name is read from meta. create
  // calls configure ahead of start, so the root is in place before the game exists.
  meta = metaValues();
  // The per-user folder of the saves is named after the company and file values.
  kit::Save::setStorageRoot(platform::userDataFolder(meta.get("company").asString(), meta.get("file").asString()));
  return windowAttributes(config);
}

void ApplicationMain::preload() {
  // Libraries the asset system holds already are ready; the others load from their manifests.
  for (const std::string& name : ManifestResources::preloadLibraryNames) {
    std::string error;
    // A library that fails is reported and the loop carries on, so the game still starts without
    // it.
    if (!kit::Assets::loadLibrary(name, &error))
      kit::logMessage("Asset library \"" + name + "\" could not be loaded: " + error);
  }
}

void ApplicationMain::start(platform::Window* stage) {
  // The stage is filled in before Main::main() runs, so whatever starts there finds the window and
  // its size already set. Without a window the size falls back to 1280 by 720.
  Main::stage.window = stage;
  Main::stage.width = stage ? stage->width() : 1280;
  Main::stage.height = stage ? stage->height() : 720;
  Main::main();
  Main* root = Main::root();
  // The root exists only after Main::main(), and it or its game may still be null, in which case
  // the resize below is skipped.
  kit::Game* game = root ? root->gameObject() : nullptr;
  // The stage tells the game its size once; a window opened full screen has its full-screen size
  // by then, so that one resize covers it too.
  if (game && stage) game->onResize(stage->width(), stage->height());
}

int ApplicationMain::create(const Value& config) {
  const WindowAttributes attrs = configure(config);
  platform::WindowAttributes windowAttrs;
  toPlatform(attrs, windowAttrs);
  auto window = std::make_unique<platform::Window>(windowAttrs);
  preload();
  // start gets a borrowed pointer; the unique_ptr here keeps the window alive until the loop has
  // ended.
  start(window.get());

  int exitCode = 0;
  // Blocks for as long as the game runs. If start produced no root or no game, the loop is skipped
  // and the shutdown below follows at once.
  if (Main* root = Main::root(); root && root->gameObject()) root->gameObject()->run();
  // The game goes before its window and GL context.
  Main::shutdown();
  window.reset();
  return exitCode;
}

int ApplicationMain::main() {
  entryName = "Brisko' Ovrel";
  return create(Value());
}

KIT_REFLECT_CLASS(ApplicationMain, "ApplicationMain") {
  // Scripts get a copy, so editing it leaves the application's own values unchanged.
  cls.staticReadonly("meta", [] { return ApplicationMain::meta.clone(); });
}

}  // namespace brisko
