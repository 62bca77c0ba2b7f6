// The effect shaders as camera filters and sprite shaders, looked at in captured frames (headless,
// Mesa): a small picture of four flat quadrants inside a transparent border, a few probe pixels per
// effect, each against what the effect's formula gives there (within 2 levels).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "hscript/Interp.h"
#include "hscript/Parser.h"
#include "kit/Bitmap.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Graphic.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "platform/Image.h"
#include "shaders/EffectShaders.h"
#include "shaders/RaymarchEffect.h"
#include "support/TestGame.h"

using testing_support::Capture;
using testing_support::TestGame;

namespace brisko {
namespace {

// Quadrant colours (opaque) and where the probes sit on the screen.
constexpr kit::Color Q_RED = 0xFFC83214, Q_GREEN = 0xFF28A050, Q_BLUE = 0xFF1E3CB4, Q_GREY = 0xFF505050;
constexpr kit::Color CAMERA_BG = 0xFF406080;
// The picture is 2 * (8 + 48) = 112 px square and starts at 200, 200. Its red quadrant covers 208
// to 255 in both directions, and green begins at x = 256.
constexpr int kLeft = 200, kTop = 200, kBorder = 8, kHalf = 48;
struct Probe {
  int x, y;
  kit::Color source;
};
// The centre of each quadrant, 24 px from the nearest edge, so sampling cannot blend in a
// neighbouring colour. Tests pick entries by index: 0 is red, 1 green, 2 blue, 3 grey.
const Probe kProbes[] = {{kLeft + kBorder + kHalf / 2, kTop + kBorder + kHalf / 2, Q_RED},
                         {kLeft + kBorder + kHalf + kHalf / 2, kTop + kBorder + kHalf / 2, Q_GREEN},
                         {kLeft + kBorder + kHalf / 2, kTop + kBorder + kHalf + kHalf / 2, Q_BLUE},
                         {kLeft + kBorder + kHalf + kHalf / 2, kTop + kBorder + kHalf + kHalf / 2, Q_GREY}};

struct Picture : kit::State {
  std::shared_ptr<kit::Sprite> sprite;
  void create() override {
    // Only the four quadrants are filled, so the 8 px frame around them keeps the transparency of
    // the new bitmap.
    auto bmp = kit::Bitmap::create(2 * (kBorder + kHalf), 2 * (kBorder + kHalf));
    bmp->fillRect({kBorder, kBorder, kHalf, kHalf}, Q_RED);
    bmp->fillRect({kBorder + kHalf, kBorder, kHalf, kHalf}, Q_GREEN);
    bmp->fillRect({kBorder, kBorder + kHalf, kHalf, kHalf}, Q_BLUE);
    bmp->fillRect({kBorder + kHalf, kBorder + kHalf, kHalf, kHalf}, Q_GREY);
    sprite = std::make_shared<kit::Sprite>(kLeft, kTop);
    sprite->loadGraphic(std::make_shared<kit::Graphic>("effect-test-picture", bmp));
    add(sprite);
  }
};

// Held as doubles so that a formula may leave the range 0 to 255; values are clamped only when
// they are compared.
struct Rgba {
  double r, g, b, a;  // 0..255
};
// The packed colour has alpha in its top byte, so 0xFFC83214 becomes red 200, green 50, blue 20,
// alpha 255.
Rgba rgba(kit::Color c) {
  return {double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF), double((c >> 24) & 0xFF)};
}
double clamp255(double v) { return std::min(255.0, std::max(0.0, v)); }

// Frames of the effects, kept to look at.
void save(const Capture& c, const std::string& name) {
  platform::savePng(std::string(BRISKO_TEST_BINARY_DIR) + "/effect-" + name + ".png", {c.width, c.height, c.rgba});
}

// Where the ray march of a turned card samples the picture for texture coordinate (u, v); false when
// the ray misses the card (a transparent pixel).
bool marchModel(double u, double v, double yaw, double pitch, double& su, double& sv) {
  // Rotates a pair of coordinates in place. Both results are worked out before either is stored,
  // since each needs both old values.
  auto turn = [](double& a, double& b, double ang) {
    double x = a * std::cos(ang) - b * std::sin(ang), y = a * std::sin(ang) + b * std::cos(ang);
    a = x;
    b = y;
  };
  // The eye starts two units in front of the card and is turned around it, first by yaw, then by
  // pitch. Rotations do not commute, so swapping the two calls would move the landing points.
  double ex = 0, ey = 0, ez = -2;
  turn(ex, ez, yaw);
  turn(ey, ez, pitch);
  auto norm = [](double& x, double& y, double& z) {
    double l = std::sqrt(x * x + y * y + z * z);
    x /= l, y /= l, z /= l;
  };
  // The view direction points from the eye to the card's centre. Unturned it is (0, 0, 1), which
  // makes the right vector (1, 0, 0) and the up vector (0, 1, 0). A view straight along the y axis
  // would leave the right vector without length and norm dividing by zero.
  double fx = -ex, fy = -ey, fz = -ez;
  norm(fx, fy, fz);
  double rx = fz, ry = 0, rz = -fx;  // (0,1,0) x f
  norm(rx, ry, rz);
  double ux = fy * rz - fz * ry, uy = fz * rx - fx * rz, uz = fx * ry - fy * rx;
  // Offsets run from -0.5 to 0.5. At distance 2 an offset of 0.5 lands on x = 1, the card's edge,
  // so the unturned card fills the screen exactly and su equals u.
  double px = u - 0.5, py = v - 0.5;
  double dx = fx + px * rx + py * ux, dy = fy + px * ry + py * uy, dz = fz + px * rz + py * uz;
  norm(dx, dy, dz);
  // The ray advances by the distance to the card, which can never carry it past the surface. It
  // stops once closer than 0.01, or once it has gone further than 100.
  double t = 0;
  for (int i = 0; i < 100; ++i) {
    // Distance to a box with half sizes 1, 1 and 0. Because the depth term is an absolute value,
    // it is never negative, so the inner part of the formula stays 0 here.
    double qx = std::abs(ex + dx * t) - 1, qy = std::abs(ey + dy * t) - 1, qz = std::abs(ez + dz * t);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0), oz = std::max(qz, 0.0);
    double d = std::sqrt(ox * ox + oy * oy + oz * oz) + std::min(std::max(qx, std::max(qy, qz)), 0.0);
    if (d < 0.01) break;
    t += d;
    if (t > 100) break;
  }
  // Distance alone decides: a ray that used up its 100 steps before getting this far still counts
  // as a hit.
  if (t >= 100) return false;
  // Card coordinates from -1 to 1 become texture coordinates from 0 to 1.
  su = (ex + dx * t) * 0.5 + 0.5;
  sv = (ey + dy * t) * 0.5 + 0.5;
  return true;
}

// Only the wanted colour is clamped, and alpha is not compared, so the caller's alpha value has no
// influence on the result.
void expectNear(kit::Color got, Rgba want, const std::string& what) {
  Rgba g = rgba(got);
  EXPECT_NEAR(g.r, clamp255(want.r), 2) << what;
  EXPECT_NEAR(g.g, clamp255(want.g), 2) << what;
  EXPECT_NEAR(g.b, clamp255(want.b), 2) << what;
}

struct Row {
  std::string name;
  // A function rather than a shader, so that each test makes a fresh one while its own game is
  // running and no uniform carries over from another test.
  std::function<std::shared_ptr<ParamShader>()> make;
  // What an opaque source colour becomes (the camera composites opaque results unchanged).
  std::function<Rgba(Rgba)> model;
};

// Sets the values on the shader it was given and returns that same pointer, so that a row can be
// written as one expression. Parameters take lists, hence the braces around a single number.
std::shared_ptr<ParamShader> withFloats(std::shared_ptr<ParamShader> s, std::vector<std::pair<const char*, float>> values) {
  for (auto& [n, v] : values) s->setFloat(n, {v});
  return s;
}

std::vector<Row> filterRows() {
  auto same = [](Rgba c) { return c; };
  // Some models leave the range on purpose. Bloom takes red 200 to 592, which shows as 255;
  // BuildingShader at 0.25 subtracts 63.75 from each channel, so a blue of 20 goes below zero and
  // shows as 0.
  return {
      {"GlitchShader at rest", [] { return std::make_shared<GlitchShader>(); }, same},
      {"BloomShader at rest", [] { return std::make_shared<BloomShader>(); }, same},
      {"ChromaticAberrationShader at rest", [] { return std::make_shared<ChromaticAberrationShader>(); }, same},
      {"PulseShader off", [] { return withFloats(std::make_shared<PulseShader>(), {{"uampmul", -1.f}, {"uWaveAmplitude", 1.f}}); }, same},
      {"BuildingShader at rest", [] { return std::make_shared<BuildingShader>(); }, same},
      {"DistortBGShader at rest", [] { return std::make_shared<DistortBGShader>(); }, same},
      {"Tiltshift at rest", [] { return withFloats(std::make_shared<Tiltshift>(), {{"center", 1.f}}); }, same},
      {"GreyscaleShader", [] { return std::make_shared<GreyscaleShader>(); },
       [](Rgba c) {
         // For the red quadrant this is 0.299 * 200 + 0.587 * 50 + 0.114 * 20, about 91.4 in all
         // three channels.
         double g = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
         return Rgba{g, g, g, c.a};
       }},
      {"BloomShader intensity 1", [] { return withFloats(std::make_shared<BloomShader>(), {{"intensity", 1.f}}); },
       [](Rgba c) { return Rgba{c.r * 2.96, c.g * 2.96, c.b * 2.96, 255}; }},
      {"SatanasShader", [] { return std::make_shared<SatanasShader>(); },
       [](Rgba c) {
         // The factor is about 1.154, so the red quadrant's 200, 50, 20 become roughly 231, 58,
         // 23.
         double k = 129.0 / 215.4 + 1 / 1.8;
         return Rgba{c.r * k, c.g * k, c.b * k, 255};
       }},
      {"BuildingShader 1", [] { return withFloats(std::make_shared<BuildingShader>(), {{"alphaShit", 1.f}}); },
       [](Rgba) { return Rgba{0, 0, 0, 0}; }},
      {"BuildingShader 0.25", [] { return withFloats(std::make_shared<BuildingShader>(), {{"alphaShit", 0.25f}}); },
       [](Rgba c) { return Rgba{c.r - 63.75, c.g - 63.75, c.b - 63.75, 191.25}; }},
  };
}

TEST(EffectShaders, EveryProgramCompiles) {
  // The game comes first because compiling a shader needs the graphics context it brings up.
  TestGame tg([] { return std::make_shared<Picture>(); });
  std::vector<std::string> log;
  kit::setLogSink([&](const std::string& m) { log.push_back(m); });
  for (const char* name : {"RaymarchShader", "Scanline", "GlitchShader", "FuckingTriangle", "InvertShader", "BloomShader",
                           "GreyscaleShader", "SatanasShader", "ChromaticAberrationShader", "PulseShader", "Tiltshift",
                           "BuildingShader", "Grain", "DistortBGShader", "VCRDistortionShader"}) {
    // Made by name and without arguments, as a script would do it, so a class missing from the
    // registry fails here too.
    kit::Value v = kit::Reflect::create(name, {});
    auto s = v.as<kit::Shader>();
    ASSERT_TRUE(s) << name;
    EXPECT_NE(s->program(), nullptr) << name << ": " << s->error();
    EXPECT_TRUE(kit::Reflect::classFor<ParamShader>() && v.objectClass()->isA(kit::Reflect::findClass("flixel.graphics.tile.FlxGraphicsShader")))
        << name;
  }
  // The sink refers to a local list and has to be removed before that list goes out of scope.
  kit::setLogSink(nullptr);
  // A shader can compile and still produce messages, so the log must be empty as well.
  EXPECT_TRUE(log.empty()) << (log.empty() ? "" : log[0]);
}

TEST(EffectShaders, CameraFilterProbesFollowTheFormulas) {
  TestGame tg([] { return std::make_shared<Picture>(); });
  kit::G::camera()->bgColor = CAMERA_BG;
  for (const Row& row : filterRows()) {
    auto shader = row.make();
    // Setting the list replaces the previous row's filter, so effects do not pile up from row to
    // row.
    kit::G::camera()->setFilters({shader});
    Capture cap = tg.draw();
    for (const Probe& p : kProbes) expectNear(cap.at(p.x, p.y), row.model(rgba(p.source)), row.name);
  }
}

TEST(EffectShaders, SpriteShaderProbesFollowTheFormulas) {
  TestGame tg([] { return std::make_shared<Picture>(); });
  // The cast relies on the factory above, which makes a Picture and nothing else.
  auto* screen = static_cast<Picture*>(tg.game->state());
  for (const Row& row : filterRows()) {
    screen->sprite->shader = row.make();
    Capture cap = tg.draw();
    for (const Probe& p : kProbes) {
      Rgba want = row.model(rgba(p.source));
      // Drawn over the black camera: the premultiplied result shows as it is.
      expectNear(cap.at(p.x, p.y), want, row.name + " on a sprite");
    }
  }
}

TEST(EffectShaders, ScanlinesAndChromaticShifts) {
  TestGame tg([] { return std::make_shared<Picture>(); });
  auto cam = kit::G::camera();
  cam->bgColor = CAMERA_BG;
  auto scan = std::make_shared<Scanline>();
  cam->setFilters({scan});
  Capture cap = tg.draw();
  const Probe& red = kProbes[0];
  // Of two neighbouring rows, one is black and the other keeps the picture.
  uint32_t a = cap.at(red.x, red.y), b = cap.at(red.x, red.y + 1);
  // Which of the two rows is dark depends on where the lines fall, so the pair is put in order
  // first. The mask leaves alpha out of the test for black.
  if ((a & 0xFFFFFF) != 0) std::swap(a, b);
  expectNear(a, {0, 0, 0, 255}, "scanline black row");
  expectNear(b, rgba(Q_RED), "scanline kept row");

  // Chromatic aberration: red taken 24 px to the left, across the red/green edge.
  auto chroma = std::make_shared<ChromaticAberrationShader>();
  // The offset is a fraction of the texture width, so 24 px on a 1280 px wide screen are 24 /
  // 1280.
  chroma->setFloat("rOffset", {24.f / 1280.f});
  cam->setFilters({chroma});
  cap = tg.draw();
  // This is x = 264. Its red is read at 240, inside the red quadrant, while green and blue stay in
  // place, giving 200, 160, 80. The second probe, at 288, reads its red at 264, which is still
  // green.
  const int x = kLeft + kBorder + kHalf + 8, y = kProbes[1].y;  // 8 px into green
  expectNear(cap.at(x, y), {rgba(Q_RED).r, rgba(Q_GREEN).g, rgba(Q_GREEN).b, 255}, "red shifted");
  expectNear(cap.at(x + 24, y), rgba(Q_GREEN), "inside green");
}

TEST(EffectShaders, TheRaymarchFilterAtRestIsSkippedAndTurnedItMarches) {
  TestGame tg([] { return std::make_shared<Picture>(); });
  auto cam = kit::G::camera();
  cam->bgColor = CAMERA_BG;
  cam->setFilters({});
  Capture plain = tg.draw();
  RaymarchEffect effect;
  EXPECT_TRUE(effect.shader->leavesPictureUnchanged());
  cam->setFilters({effect.shader});
  Capture rest = tg.draw();
  // Compared exactly rather than within 2 levels: a filter that is skipped must not even cause
  // rounding.
  EXPECT_EQ(rest.rgba, plain.rgba);
  effect.setYaw(90);
  // setYaw takes degrees while the uniform holds radians, so 90 arrives as about 1.5708.
  EXPECT_NEAR(effect.shader->uniform("yaw")->floats[0], M_PI / 2, 1e-6);
  EXPECT_FALSE(effect.shader->leavesPictureUnchanged());
  Capture edge = tg.draw();
  // Edge-on, the card covers only the centre column: the quadrants are gone.
  for (const Probe& p : kProbes) EXPECT_EQ(edge.at(p.x, p.y), 0xFF000000u);
  // Half a degree is small but must not be taken for rest, so the frame has to differ.
  effect.setYaw(0.5);
  Capture small = tg.draw();
  EXPECT_NE(small.rgba, plain.rgba);

  // Yaw 20 degrees, pitch 10: each probe shows the unfiltered frame where the model's ray lands
  // (probes whose landing point sits in a flat area, so rounding cannot matter).
  effect.setYaw(20);
  // The pitch is written straight into the uniform and therefore converted to radians by hand; the
  // yaw set just before stays in force.
  effect.shader->setFloat("pitch", {static_cast<float>(10 * M_PI / 180)});
  Capture turned = tg.draw();
  save(turned, "raymarch-yaw20-pitch10");
  int compared = 0, onCard = 0;
  // Steps of 23 and 29 px give 32 rows of 44 probes, 1408 in all, spread over the whole frame.
  for (int y = 4; y < 720; y += 23) {
    for (int x = 4; x < 1280; x += 29) {
      double su = 0, sv = 0;
      // The half pixel addresses the pixel's centre, which is where the shader's texture
      // coordinate is evaluated.
      double u = (x + 0.5) / 1280, v = (y + 0.5) / 720;
      uint32_t got = turned.at(x, y);
      if (!marchModel(u, v, 20 * M_PI / 180, 10 * M_PI / 180, su, sv)) {
        EXPECT_EQ(got, 0xFF000000u) << x << "," << y;
        ++compared;
        continue;
      }
      int sx = static_cast<int>(su * 1280), sy = static_cast<int>(sv * 720);
      // The flatness check reads 3 px to each side, so landing points closer than 4 px to the
      // frame's border are left out to keep those reads inside the picture.
      if (sx < 4 || sy < 4 || sx >= 1276 || sy >= 716) continue;
      bool flat = true;
      for (int dy = -3; dy <= 3 && flat; ++dy)
        for (int dx = -3; dx <= 3 && flat; ++dx) flat = plain.at(sx + dx, sy + dy) == plain.at(sx, sy);
      if (!flat) continue;
      expectNear(got, rgba(plain.at(sx, sy)), "march at " + std::to_string(x) + "," + std::to_string(y));
      ++compared;
      if (plain.at(sx, sy) != CAMERA_BG) ++onCard;
    }
  }
  // Skipped probes make no noise, so these counts guard against a loop that checks nearly nothing,
  // or that only ever meets the background and never a quadrant.
  EXPECT_GT(compared, 500);
  EXPECT_GT(onCard, 0);
}

TEST(EffectShaders, TrianglesSkyAndVcrBorder) {
  TestGame tg([] { return std::make_shared<Picture>(); });
  auto cam = kit::G::camera();
  cam->bgColor = CAMERA_BG;
  cam->setFilters({std::make_shared<FuckingTriangle>()});
  Capture cap = tg.draw();
  save(cap, "triangle");
  // 0.4, 0.6 and 0.9 of 255 are 102, 153 and 229.5; the tolerance absorbs the rounding of the
  // last.
  expectNear(cap.at(3, 3), {0.4 * 255, 0.6 * 255, 0.9 * 255, 255}, "sky in the corner");
  expectNear(cap.at(1276, 716), {0.4 * 255, 0.6 * 255, 0.9 * 255, 255}, "sky in the other corner");

  auto vcr = std::make_shared<VCRDistortionShader>();
  cam->setFilters({vcr});
  Capture flat = tg.draw();
  EXPECT_NE(flat.at(640, 360), 0xFF000000u);  // every flag off still draws the picture
  vcr->setInt("perspectiveOn", {1});
  Capture curved = tg.draw();
  save(curved, "vcr-perspective");
  EXPECT_EQ(curved.at(2, 2), 0xFF000000u);  // outside the curved screen: transparent
  EXPECT_NE(curved.at(640, 360), 0xFF000000u);
}

TEST(EffectShaders, AnUnsetSamplerReadsBlackNotWhateverWasBound) {
  TestGame tg([] { return std::make_shared<Picture>(); });
  auto* screen = static_cast<Picture*>(tg.game->state());
  // The output alpha is fixed at 1, so an empty sampler shows as opaque black and cannot be
  // mistaken for a pixel that was not drawn.
  const char* program = R"(#pragma header
uniform sampler2D extra;
void main() { gl_FragColor = vec4(texture2D(extra, openfl_TextureCoordv).rgb, 1.0); }
)";
  // The order matters: the white picture is drawn first, so a binding left over from it would turn
  // the second shader's result white.
  auto filled = std::make_shared<kit::Shader>(program, "", "filled");
  filled->setSampler("extra", kit::Bitmap::create(2, 2, 0xFFFFFFFF));
  screen->sprite->shader = filled;
  expectNear(tg.draw().at(kProbes[0].x, kProbes[0].y), {255, 255, 255, 255}, "a given picture");
  screen->sprite->shader = std::make_shared<kit::Shader>(program, "", "unset");
  expectNear(tg.draw().at(kProbes[0].x, kProbes[0].y), {0, 0, 0, 255}, "no picture given");
}

TEST(EffectShaders, ParametersReadAndWriteAsListsOfTheirKind) {
  // No game is started here: parameters are only stored and read back, and nothing is drawn.
  auto in = std::make_shared<hscript::Interp>();
  in->variables.set("Tiltshift", kit::Reflect::classValue("Tiltshift"));
  in->variables.set("Grain", kit::Reflect::classValue("Grain"));
  // Returns either the value of the last expression or the error's message as text, so that
  // accepted and refused writes can be checked the same way.
  auto run = [&](const std::string& text) {
    try {
      return in->execute(hscript::parse(text)).toString();
    } catch (const hscript::Error& e) {
      return std::string(e.what());
    }
  };
  // Written through the shader's own field and read through its data object: both must lead to the
  // same parameter.
  EXPECT_EQ(run("var s = new Tiltshift(); s.bluramount.value = [0.5]; s.data.bluramount.value"), "[0.5]");
  EXPECT_EQ(run("var s = new Tiltshift(); s.center.value"), "null");  // unset: uploads 0
  EXPECT_EQ(run("var g = new Grain(); g.lockAlpha.value = [true]; g.lockAlpha.value"), "[true]");
  // A 1 is not taken for true; the kind of each element has to match the parameter.
  EXPECT_EQ(run("var g = new Grain(); g.lockAlpha.value = [1]"),
            "hscript:1: Invalid value for lockAlpha: expected bools, got int");
  EXPECT_EQ(run("var g = new Grain(); g.grainsize.value = [2]; g.grainsize.value = [\"x\"]"),
            "hscript:1: Invalid value for grainsize: expected numbers, got string");
  // The refused write is caught inside the script, and the list stored before it must still be
  // there.
  EXPECT_EQ(run("var g = new Grain(); g.grainsize.value = [2]; try g.grainsize.value = [\"x\"] catch (e : Dynamic) 0; g.grainsize.value"),
            "[2]");
}

// Effects whose results hold transparency, looked at through the camera composite: the picture is
// drawn by a camera of its own with a transparent background, over a camera of a flat colour, so
// what the composite does with each result shows. The composite lays the premultiplied result over
// what lies below; a result of alpha 0 adds nothing (so an inverted opaque picture vanishes), and
// others are first clamped to proper premultiplied colours.
TEST(EffectShaders, TransparentResultsThroughTheCameraComposite) {
  constexpr kit::Color BACK = 0xFF8040C0;
  TestGame tg([] { return std::make_shared<Picture>(); });
  auto* screen = static_cast<Picture*>(tg.game->state());
  kit::G::camera()->bgColor = BACK;
  auto top = std::make_shared<kit::Camera>(0, 0, 1280, 720, 1);
  top->bgColor = kit::colors::TRANSPARENT;
  kit::G::cameras().add(top, false);
  // The sprite is drawn by the upper camera alone, so the lower one contributes nothing but its
  // flat colour.
  screen->sprite->cameras = {top};

  // The camera's picture, premultiplied, 0..1, at pixel (x, y).
  auto picture = [](double x, double y) {
    // In picture coordinates the quadrants run from 8 up to, but not including, 104. Everything
    // else counts as fully transparent, inside the sprite's border and beyond it alike.
    const double inner = kBorder, outer = kBorder + 2 * kHalf;
    double px = x - kLeft, py = y - kTop;
    if (px < inner || py < inner || px >= outer || py >= outer) return Rgba{0, 0, 0, 0};
    bool right = px >= inner + kHalf, low = py >= inner + kHalf;
    Rgba c = rgba(low ? (right ? Q_GREY : Q_BLUE) : (right ? Q_GREEN : Q_RED));
    return Rgba{c.r / 255, c.g / 255, c.b / 255, 1};
  };
  // Whether the picture is flat within 2 px of (x, y) (no edge for sampling to blend).
  auto flatAround = [&](double x, double y) {
    // Looks at a 5 by 5 block around the point. Callers skip a point that fails, because near an
    // edge the sampled value depends on blending the model does not follow.
    Rgba c = picture(x, y);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        Rgba n = picture(x + dx, y + dy);
        if (n.r != c.r || n.g != c.g || n.b != c.b || n.a != c.a) return false;
      }
    return true;
  };
  // What the composite gives over BACK for a premultiplied result (0..1).
  auto composite = [&](Rgba c) {
    // Clamping comes first, then colour is limited to alpha. With an alpha of 1/9 and no colour,
    // the background 128, 64, 192 shows as about 114, 57, 171; with alpha 1 and no colour it is
    // covered by black.
    for (double* ch : {&c.r, &c.g, &c.b, &c.a}) *ch = std::min(1.0, std::max(0.0, *ch));
    Rgba back = rgba(BACK);
    if (c.a <= 0) return back;
    return Rgba{std::min(c.r, c.a) * 255 + back.r * (1 - c.a), std::min(c.g, c.a) * 255 + back.g * (1 - c.a),
                std::min(c.b, c.a) * 255 + back.b * (1 - c.a), 255};
  };
  auto pulse = [](Rgba c, double F, double T, double S, double k) {
    // The three waves are taken from the untouched colour. After that the channels change in turn,
    // green using the new red and blue using the new red and green, so the order of the statements
    // is part of the formula.
    double oX = std::sin(c.g * F + T * S), oY = std::sin(c.r * 2 * F - (T / 2) * S), oZ = std::sin(c.b * F / 2 + (T / 3) * S);
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    c.r = mix(c.r, std::sin(c.r / 2 * c.g + 5 * oX * c.b), k);
    c.g = mix(c.g, std::sin(c.g / 3 * c.b + 2 * oZ - c.r), k);
    c.b = mix(c.b, std::sin(c.b / 6 * (c.r * oY) - 50 * oZ * (c.b * oX)), k);
    return c;
  };
  // DistortBG's displaced read: F 10, amplitude 0.01, time 0.
  auto displaced = [](double u, double v, double& du, double& dv) {
    // The horizontal shift divides by u, which is never 0 here because the probes start at x =
    // 150. It also grows with v, unlike the vertical shift.
    du = u + std::sin(u * 10) * (0.01 / u) * v;
    dv = v + std::sin(v * 10) * 0.01;
  };

  struct TRow {
    std::string name;
    std::function<kit::ShaderPtr()> make;
    bool onSprite;  // the sprite's shader, else the camera's filter
    // The result at pixel (x, y) for texture coordinate (u, v), premultiplied 0..1; false to skip.
    std::function<bool(double x, double y, double u, double v, Rgba& out)> model;
  };
  // Wraps effects whose result depends only on the colour at the same place. The passed function
  // is captured by value since the parameter ends with this call, while the rows go on using it.
  auto perTexel = [&](std::function<Rgba(Rgba)> f) {
    return [&picture, &flatAround, f](double x, double y, double, double, Rgba& out) {
      if (!flatAround(x, y)) return false;
      out = f(picture(x, y));
      return true;
    };
  };
  const std::vector<TRow> rows = {
      // Without luminance (lumamount 0) the grain fades out entirely; grainsize 0 would divide by 0.
      {"Grain, transparent made opaque", [] { return withFloats(std::make_shared<Grain>(), {{"grainsize", 1.6f}}); }, false,
       perTexel([](Rgba c) { return Rgba{c.r, c.g, c.b, 1}; })},
      {"Grain with lockAlpha",
       [] {
         auto g = withFloats(std::make_shared<Grain>(), {{"grainsize", 1.6f}});
         g->setBool("lockAlpha", true);
         return g;
       },
       false, perTexel([](Rgba c) { return c; })},
      {"PulseShader uampmul 1",
       [] {
         return withFloats(std::make_shared<PulseShader>(),
                           {{"uampmul", 1.f}, {"uWaveAmplitude", 0.5f}, {"uFrequency", 2.f}, {"uTime", 1.f}, {"uSpeed", 1.f}});
       },
       false, perTexel([&](Rgba c) { return pulse(c, 2, 1, 1, 0.5); })},
      {"Tiltshift bluramount 0, a ninth of alpha added",
       [] { return withFloats(std::make_shared<Tiltshift>(), {{"center", 1.f}}); }, false,
       perTexel([](Rgba c) { return Rgba{c.r, c.g, c.b, c.a + 1.0 / 9}; })},
      {"InvertShader as a filter", [] { return std::make_shared<InvertShader>(); }, false,
       perTexel([](Rgba c) { return Rgba{1 - c.r, 1 - c.g, 1 - c.b, 1 - c.a}; })},
      {"InvertShader on the sprite", [] { return std::make_shared<InvertShader>(); }, true,
       [&](double x, double y, double, double, Rgba& out) {
         if (!flatAround(x, y)) return false;
         // On a sprite the shader covers only the sprite's own 112 px square. The transparent
         // border inside it turns opaque white, while beyond it the background shows unchanged; as
         // a filter, the same effect turns the whole transparent area white.
         bool inSprite = x >= kLeft && y >= kTop && x < kLeft + 2 * (kBorder + kHalf) && y < kTop + 2 * (kBorder + kHalf);
         Rgba c = picture(x, y);
         out = inSprite ? Rgba{1 - c.r, 1 - c.g, 1 - c.b, 1 - c.a} : Rgba{0, 0, 0, 0};
         return true;
       }},
      {"DistortBGShader fringe",
       [] { return withFloats(std::make_shared<DistortBGShader>(), {{"uWaveAmplitude", 0.01f}, {"uFrequency", 10.f}}); },
       false,
       [&](double x, double y, double u, double v, Rgba& out) {
         double du = 0, dv = 0;
         displaced(u, v, du, dv);
         // Undoes the (x + 0.5) / 1280 of the caller, turning a texture coordinate back into a
         // pixel position for picture().
         double sx = du * 1280 - 0.5, sy = dv * 720 - 0.5;
         if (!flatAround(x, y) || !flatAround(sx, sy)) return false;
         Rgba c = picture(x, y);
         // The colour comes from the pixel itself, but the alpha of the displaced read is added.
         // Just outside the picture that gives black with alpha 1, the dark fringe counted below;
         // inside, the sum of 2 is clamped to 1.
         out = Rgba{c.r, c.g, c.b, c.a + picture(sx, sy).a};
         return true;
       }},
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    const TRow& row = rows[r];
    SCOPED_TRACE(row.name);
    auto shader = row.make();
    // Each row sets both places, the sprite's shader and the camera's filters, and leaves one
    // empty, so nothing of the row before stays active.
    screen->sprite->shader = row.onSprite ? shader : nullptr;
    top->setFilters(row.onSprite ? std::vector<kit::ShaderPtr>{} : std::vector<kit::ShaderPtr>{shader});
    Capture cap = tg.draw();
    // The name is cut at the first space or comma. Two rows shorten to "Grain" and two to
    // "InvertShader", so the row number keeps their pictures from overwriting each other.
    std::string file = row.name.substr(0, row.name.find_first_of(" ,"));
    save(cap, "transparent-" + std::to_string(r) + "-" + file + (row.onSprite ? "-sprite" : ""));
    int inside = 0, outside = 0, fringe = 0;
    bool failed = false;
    // The probed area reaches about 50 px beyond the picture on each side, so transparent
    // surroundings are tested too. The first mismatch ends both loops and is reported once, not
    // for thousands of pixels.
    for (int y = 150; y < 370 && !failed; y += 3) {
      for (int x = 150; x < 370 && !failed; x += 3) {
        Rgba out{};
        if (!row.model(x, y, (x + 0.5) / 1280, (y + 0.5) / 720, out)) continue;
        Rgba want = composite(out);
        Rgba got = rgba(cap.at(x, y));
        (picture(x, y).a > 0 ? inside : outside)++;
        if (picture(x, y).a == 0 && out.a > 0) ++fringe;
        if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2) {
          ADD_FAILURE() << "at " << x << "," << y << ": got " << got.r << "," << got.g << "," << got.b << " want " << want.r
                        << "," << want.g << "," << want.b;
          failed = true;
        }
      }
    }
    // Skipped pixels are not counted, so a model that refuses nearly everything fails here instead
    // of passing unnoticed.
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
    if (row.name.rfind("DistortBG", 0) == 0) EXPECT_GT(fringe, 20) << "the black fringe shows";
  }

  // Grain with luminance on: the flat grey quadrant (dark, so the grain hardly fades) carries grey
  // grain, the same in the three channels, around the picture's grey.
  auto grain = withFloats(std::make_shared<Grain>(), {{"lumamount", 1.f}, {"grainsize", 1.6f}, {"uTime", 0.3f}});
  screen->sprite->shader = nullptr;
  top->setFilters({grain});
  Capture cap = tg.draw();
  save(cap, "transparent-Grain-lum");
  // The grey quadrant is 0x50, or 80, in each channel, the value used in the checks below.
  const Probe& grey = kProbes[3];
  int grained = 0, n = 0;
  double sum = 0;
  // 41 by 41 pixels around the centre reach 20 px out, which stays 4 px inside the quadrant.
  for (int dy = -20; dy <= 20; ++dy)
    for (int dx = -20; dx <= 20; ++dx) {
      Rgba got = rgba(cap.at(grey.x + dx, grey.y + dy));
      EXPECT_NEAR(got.g, got.r, 1);
      EXPECT_NEAR(got.b, got.r, 1);
      // A difference of 3 levels or more is beyond the rounding allowed elsewhere, so it counts as
      // grain. More than a quarter of the 1681 pixels must show it.
      if (std::abs(got.r - 80) >= 3) ++grained;
      sum += got.r;
      ++n;
    }
  EXPECT_GT(grained, n / 4);
  // The mean has to stay within 12 levels of 80, so the grain scatters around the picture's grey
  // and does not simply brighten or darken it.
  EXPECT_NEAR(sum / n, 80, 12);
}

}  // namespace
}  // namespace brisko
