// Play characters: bf, dad, gf (justGf shares gf's sheet). One pose per animation; the poses alone
// tell the animations apart.
#include <map>

#include "Gen.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;
// The side of the usual square cell. Poses are laid out against it: frame() puts a figure's origin
// at x = 200, half of it, and CellSheet never makes a cell smaller.
constexpr int kFrame = 400;

// t runs from 0 to 1 over the animation. The squared falloff starts the dip deep and lets it fade
// slowly: at t = 0 the crouch is 14 and the hands are at y = 292, at t = 0.5 the crouch is 3.5,
// and at t = 1 the figure is at rest with its hands at 300.
Pose idlePose(float t) {
  Pose p;
  float k = (1 - t) * (1 - t);
  p.crouch = 14 * k;
  p.headDy = 5 * k;
  p.handL = {-66, 300 - 8 * k};
  p.handR = {66, 300 - 8 * k};
  return p;
}

// dir follows the order of kDirUpper and kDirLower: 0 left, 1 down, 2 up, and anything else is
// drawn as right. amount scales the reach from the rest position, so the left hand goes from (-66,
// 300) at 0 to (-152, 178) at 1. y grows downwards. A hand that a case leaves out keeps the
// default of Pose.
Pose singPose(int dir, float amount) {
  Pose p;
  p.mouth = Mouth::Open;
  p.arrowDir = dir;
  switch (dir) {
    case 0:
      p.handL = {-66 - 86 * amount, 300 - 122 * amount};
      p.lean = -0.13f * amount;
      p.headTilt = -0.15f * amount;
      break;
    case 1:
      p.crouch = 28 * amount;
      p.handL = {-66 - 22 * amount, 300 + 14 * amount};
      p.handR = {66 + 22 * amount, 300 + 14 * amount};
      p.headDy = 10 * amount;
      p.mouth = Mouth::O;
      break;
    case 2:
      p.handL = {-66 + 6 * amount, 300 - 250 * amount};
      p.stretch = 0.05f * amount;
      p.headDy = -6 * amount;
      p.headTilt = 0.1f * amount;
      break;
    default:
      p.handR = {66 + 86 * amount, 300 - 122 * amount};
      p.lean = 0.13f * amount;
      p.headTilt = 0.15f * amount;
      break;
  }
  return p;
}

Pose missPose(int dir, float amount) {
  // A miss is the sung pose at under half its reach, so the direction still reads.
  Pose p = singPose(dir, 0.45f * amount);
  // Added, not assigned, so that what the direction itself sets is kept: a full "down" miss
  // crouches 28 * 0.45 + 12 = 24.6. The eyes and mouth below replace those of the sung pose.
  p.crouch += 12;
  p.headDy += 8;
  p.eyes = Eyes::Sad;
  p.mouth = Mouth::Frown;
  p.arrowMissed = true;
  p.tintAmount = 0.45f;
  p.sweat = true;
  return p;
}

// Room past the usual cell, on the right and below, for poses that reach out of it.
constexpr int kRoom = 240, kMargin = 4;

// A pose drawn with its cell's top-left at (0, 0) and room on the right and below.
Canvas frame(Who who, const Pose& pose) {
  // The figure stays centred on the usual cell, not on this 640 px canvas; centring it here would
  // shift it against the cell cut from the top-left corner.
  Canvas c(kFrame + kRoom, kFrame + kRoom);
  drawFigure(c, who, pose, 1.0f, kFrame / 2.0f, 0);
  return c;
}

// The frames of a character sheet, cut to their cells when written: every frame of an animation
// gets one cell, the usual square grown on the right and below until it holds the drawing of each
// of its frames with a margin. The cells keep their top-left corner, so no offset changes; on the
// sheet each frame keeps only its drawing (the sheet is trimmed), the cell being its full size.
class CellSheet {
 public:
  // The order of calls is the order of the frames on the sheet, which the index lists of the "GF
  // dance" rows depend on.
  void add(const std::string& prefix, Canvas drawn) { frames_.push_back({prefix, std::move(drawn)}); }
  // Two passes, because the size of a cell is known only after the last frame of its prefix has
  // been measured.
  void writeSparrow(Output& out, const std::string& key) {
    std::map<std::string, std::pair<int, int>> size;
    for (auto& [prefix, c] : frames_) {
      // The first frame of a prefix enters 400 x 400; later ones get the same entry, and w and h
      // are references into the map, so the size only grows. A visible pixel at x = 420 asks for a
      // width of 420 + 1 + 4 = 425, capped at the 640 px of the canvas.
      auto& [w, h] = size.try_emplace(prefix, kFrame, kFrame).first->second;
      for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
          if (c.at(x, y)[3] > 0) w = std::max(w, std::min(c.width(), x + 1 + kMargin)), h = std::max(h, std::min(c.height(), y + 1 + kMargin));
    }
    Sheet s;
    s.trimFrames = true;
    for (auto& [prefix, c] : frames_) s.add(prefix, c.crop(0, 0, size[prefix].first, size[prefix].second));
    s.writeSparrow(out, key);
  }

 private:
  std::vector<std::pair<std::string, Canvas>> frames_;
};

// One animation entry of a character file. prefix has to be the exact string its frames were added
// under, since nothing here checks one against the other.
struct AnimRow {
  std::string anim, prefix;
  bool loop;
  std::vector<int> indices;
  AnimRow(std::string a, std::string p, bool l = false, std::vector<int> i = {})
      : anim(std::move(a)), prefix(std::move(p)), loop(l), indices(std::move(i)) {}
};

Json animJson(const AnimRow& a) {
  Json j;
  j["anim"] = a.anim;
  j["name"] = a.prefix;
  j["fps"] = 24;
  j["loop"] = a.loop;
  // Made an array up front so that a row without indices still writes an empty list.
  Json ind = Json::array();
  for (int i : a.indices) ind.push_back(i);
  j["indices"] = ind;
  j["offsets"] = iarr({0, 0});
  return j;
}

// image is the sheet's key without its leading "images/": the sheet written to
// "images/characters/DAD" is named "characters/DAD" here, so the two change together.
Json characterJson(const std::vector<AnimRow>& anims, const std::string& image, double singDuration,
                   const std::string& icon, std::initializer_list<int> position, bool flip,
                   std::initializer_list<int> colours) {
  Json j;
  Json a = Json::array();
  for (auto& r : anims) a.push_back(animJson(r));
  j["animations"] = a;
  j["image"] = image;
  j["scale"] = 1;
  j["sing_duration"] = singDuration;
  j["healthicon"] = icon;
  j["position"] = iarr(position);
  j["camera_position"] = iarr({0, 0});
  j["flip_x"] = flip;
  j["no_antialiasing"] = false;
  j["healthbar_colors"] = iarr(colours);
  return j;
}

// Indexed by the same direction number as singPose(); reordering either table would pair names
// with the wrong poses.
const char* kDirUpper[4] = {"LEFT", "DOWN", "UP", "RIGHT"};
const char* kDirLower[4] = {"left", "down", "up", "right"};

void boyfriend(Output& out) {
  CellSheet s;
  const Who w = Who::Bf;
  // Divided by 13, not 14, so that the last of the 14 frames lands on t = 1, the rest pose.
  for (int i = 0; i < 14; ++i) s.add("BF idle dance", frame(w, idlePose(i / 13.0f)));
  for (int d = 0; d < 4; ++d) {
    s.add(std::string("BF sing ") + kDirLower[d], frame(w, singPose(d, 1.0f)));
    // After the full reach the pose settles back a little, to 0.85 and then 0.8, and the last
    // frame is the one a held note ends on.
    s.add(std::string("BF sing ") + kDirLower[d], frame(w, singPose(d, 0.85f)));
    s.add(std::string("BF sing ") + kDirLower[d], frame(w, singPose(d, 0.8f)));
  }
  for (int d = 0; d < 4; ++d) {
    s.add(std::string("BF miss ") + kDirLower[d], frame(w, missPose(d, 1.0f)));
    s.add(std::string("BF miss ") + kDirLower[d], frame(w, missPose(d, 0.8f)));
    s.add(std::string("BF miss ") + kDirLower[d], frame(w, missPose(d, 0.7f)));
  }
  for (int i = 0; i < 4; ++i) {
    Pose p;
    p.handL = {-112, 60.0f + i * 6};
    p.handR = {112, 60.0f + i * 6};
    p.eyes = Eyes::Star;
    p.mouth = Mouth::Grin;
    p.stretch = 0.04f - i * 0.01f;
    s.add("BF hey", frame(w, p));
  }
  for (int i = 0; i < 4; ++i) {
    Pose p;
    p.lean = -0.22f + i * 0.04f;
    p.dx = -12.0f + i * 3;
    p.handL = {-96, 200};
    p.handR = {40, 160};
    p.eyes = Eyes::Squint;
    p.mouth = Mouth::Wobble;
    p.tint = hex(0xe63946);
    p.tintAmount = 0.3f - i * 0.06f;
    s.add("BF hurt", frame(w, p));
  }
  for (int i = 0; i < 4; ++i) {
    Pose p;
    // Two frames at the full dodge, then part of the way back: k is 1, 1, 0.7, 0.4, so dx goes 36,
    // 36, 25.2, 14.4. Without the test the first frame would overshoot to 1.3.
    float k = i < 2 ? 1.0f : 1.0f - (i - 1) * 0.3f;
    p.lean = 0.34f * k;
    p.crouch = 24 * k;
    p.dx = 36 * k;
    p.handL = {-24, 130};
    p.handR = {34, 120};
    p.eyes = Eyes::Wide;
    p.mouth = Mouth::O;
    s.add("BF dodge", frame(w, p));
  }
  for (int i = 0; i < 4; ++i) {
    Pose p;
    // Shakes from side to side. The number of frames is even, so the loop goes from +5 back to -5
    // without holding a side for two frames.
    p.dx = (i % 2 ? 5.0f : -5.0f);
    p.crouch = 10;
    p.handL = {-40, 150};
    p.handR = {40, 150};
    p.eyes = Eyes::Wide;
    p.mouth = Mouth::Wobble;
    p.sweat = true;
    s.add("BF scared", frame(w, p));
  }
  // Death: a fall over ten frames, then a few bounces on the ground.
  auto lying = [](float e) {
    Pose p;
    // e is how far the fall has gone, from 0 upright to 1 lying after a quarter turn. The shifts
    // grow with the turn, so all three must be scaled by the same e.
    p.rotation = -kPi / 2 * e;
    p.dx = 190 * e;
    p.dy = -66 * e;
    p.eyes = Eyes::Cross;
    p.mouth = e < 1 ? Mouth::Open : Mouth::Flat;
    p.handL = {-96, 240};
    p.handR = {96, 240};
    return p;
  };
  for (int i = 0; i < 16; ++i) {
    // Fast at first and slowing towards the ground: frame 3 gives sin(30°) = 0.5, half of the
    // turn, and frame 9 gives 1. Later frames stay at 1.
    float e = i < 10 ? std::sin(kPi / 2 * i / 9.0f) : 1.0f;
    Pose p = lying(e);
    // Odd frames lift the body by a shrinking amount, 5 px at frame 11, 3 at 13 and 1 at 15; even
    // frames lie on the ground.
    if (i >= 10) p.dy -= (i % 2 ? 6.0f : 0.0f) * (16 - i) / 6.0f;
    p.stars = i >= 10;
    p.starPhase = i * 0.5f;
    s.add("BF dies", frame(w, p));
  }
  for (int i = 0; i < 4; ++i) {
    // The body lies still where the fall ended; just the soul changes, from 0.2 to 0.74, before
    // the loop starts over.
    Pose p = lying(1);
    p.soul = 0.2f + i * 0.18f;
    s.add("BF dead loop", frame(w, p));
  }
  for (int i = 0; i < 6; ++i) {
    Pose p = lying(1);
    // Reaches 1 on the sixth frame, 0.3 + 5 * 0.14, while the white tint fades from 0.6 to 0.1.
    p.soul = std::min(1.0f, 0.3f + i * 0.14f);
    p.tint = hex(0xffffff);
    p.tintAmount = 0.6f * (1 - i / 6.0f);
    p.eyes = Eyes::Closed;
    p.mouth = Mouth::Smile;
    s.add("BF dead confirm", frame(w, p));
  }
  s.writeSparrow(out, "images/characters/BOYFRIEND");

  std::vector<AnimRow> anims = {{"idle", "BF idle dance"}};
  for (int d = 0; d < 4; ++d) anims.push_back({std::string("sing") + kDirUpper[d], std::string("BF sing ") + kDirLower[d]});
  for (int d = 0; d < 4; ++d)
    anims.push_back({std::string("sing") + kDirUpper[d] + "miss", std::string("BF miss ") + kDirLower[d]});
  anims.push_back({"hey", "BF hey"});
  anims.push_back({"hurt", "BF hurt"});
  anims.push_back({"dodge", "BF dodge"});
  anims.push_back({"scared", "BF scared", true});
  anims.push_back({"firstDeath", "BF dies"});
  anims.push_back({"deathLoop", "BF dead loop", true});
  anims.push_back({"deathConfirm", "BF dead confirm"});
  out.json("assets/characters/bf.json",
           characterJson(anims, "characters/BOYFRIEND", 4, "bf", {0, 350}, true, {49, 176, 209}));
}

void dad(Output& out) {
  CellSheet s;
  const Who w = Who::Dad;
  for (int i = 0; i < 12; ++i) s.add("Dad idle dance", frame(w, idlePose(i / 11.0f)));
  for (int d = 0; d < 4; ++d) {
    // These prefixes spell the direction in capitals, unlike those of the other two characters;
    // the rows below build the same string.
    std::string pre = std::string("Dad Sing Note ") + kDirUpper[d];
    s.add(pre, frame(w, singPose(d, 1.0f)));
    s.add(pre, frame(w, singPose(d, 0.85f)));
    s.add(pre, frame(w, singPose(d, 0.8f)));
  }
  for (int i = 0; i < 4; ++i) {
    Pose p;
    p.handL = {-100, 70.0f + i * 6};
    p.handR = {100, 70.0f + i * 6};
    p.eyes = Eyes::Star;
    p.mouth = Mouth::Grin;
    s.add("Dad hey", frame(w, p));
  }
  s.writeSparrow(out, "images/characters/DAD");
  std::vector<AnimRow> anims = {{"idle", "Dad idle dance"}};
  for (int d = 0; d < 4; ++d)
    anims.push_back({std::string("sing") + kDirUpper[d], std::string("Dad Sing Note ") + kDirUpper[d]});
  anims.push_back({"hey", "Dad hey"});
  out.json("assets/characters/dad.json", characterJson(anims, "characters/DAD", 6.1, "dad", {0, 380}, false, {123, 79, 201}));
}

// Frames 0 to 14 sway left and 15 to 29 mirror them to the right, t starting again at 0 for each
// half.
Pose gfDance(int i) {
  bool left = i < 15;
  float t = (i % 15) / 14.0f;
  // The factor 1.4 ends the sway early. It peaks at frame 5, where t * 1.4 = 0.5, and is back at
  // the centre from frame 10, held there by the min. Each half thus starts and ends centred, so
  // the two join in either order.
  float sway = (left ? -1.0f : 1.0f) * std::sin(kPi * std::min(1.0f, t * 1.4f));
  Pose p;
  p.lean = sway * 0.1f;
  p.hair = -sway;
  p.headTilt = sway * 0.14f;
  p.crouch = 10 * (1 - t) * (1 - t);
  p.handL = {-70 + sway * 20, 270 - 30 * std::fabs(sway)};
  p.handR = {70 + sway * 20, 270 - 30 * std::fabs(sway)};
  // Closed around the peak of the sway, frames 3 to 7 of each half.
  p.eyes = std::fabs(sway) > 0.8f ? Eyes::Closed : Eyes::Open;
  return p;
}

void girlfriend(Output& out) {
  CellSheet s;
  const Who w = Who::Gf;
  for (int i = 0; i < 30; ++i) s.add("GF dance", frame(w, gfDance(i)));
  for (int i = 0; i < 4; ++i) {
    Pose p;
    p.handL = {-110, 60.0f + i * 8};
    p.handR = {110, 60.0f + i * 8};
    p.eyes = Eyes::Star;
    p.mouth = Mouth::Grin;
    p.hair = (i % 2) ? 0.5f : -0.5f;
    s.add("GF cheer", frame(w, p));
  }
  for (int i = 0; i < 4; ++i) {
    Pose p;
    p.crouch = 8;
    p.headDy = 10;
    p.eyes = Eyes::Sad;
    p.mouth = Mouth::Frown;
    p.tintAmount = 0.4f;
    p.handL = {-40, 300};
    p.handR = {40, 300};
    p.headTilt = -0.1f + i * 0.02f;
    s.add("GF sad", frame(w, p));
  }
  for (int i = 0; i < 4; ++i) {
    Pose p;
    p.dx = (i % 2 ? 4.0f : -4.0f);
    p.eyes = Eyes::Wide;
    p.mouth = Mouth::Wobble;
    p.handL = {-40, 160};
    p.handR = {40, 160};
    p.sweat = true;
    s.add("GF scared", frame(w, p));
  }
  for (int i = 0; i < 4; ++i) {
    Pose p;
    p.hairDown = true;
    p.eyes = i < 2 ? Eyes::Wide : Eyes::Closed;
    p.mouth = Mouth::O;
    p.headDy = i * 2.0f;
    s.add("GF hair fall", frame(w, p));
  }
  for (int d = 0; d < 4; ++d) {
    std::string pre = std::string("GF sing ") + kDirLower[d];
    s.add(pre, frame(w, singPose(d, 1.0f)));
    s.add(pre, frame(w, singPose(d, 0.85f)));
  }
  s.writeSparrow(out, "images/characters/GF");

  // Both dance rows share one prefix and are told apart by these indices. The split at 15 has to
  // agree with gfDance() and with the 30 frames added above.
  std::vector<int> leftIdx, rightIdx;
  for (int i = 0; i < 15; ++i) leftIdx.push_back(i);
  for (int i = 15; i < 30; ++i) rightIdx.push_back(i);
  std::vector<AnimRow> dance = {{"danceLeft", "GF dance", false, leftIdx}, {"danceRight", "GF dance", false, rightIdx}};
  // A copy, so that dance keeps just its two rows for justGf.json below while the full list grows.
  std::vector<AnimRow> anims = dance;
  anims.push_back({"cheer", "GF cheer"});
  anims.push_back({"sad", "GF sad"});
  anims.push_back({"scared", "GF scared", true});
  anims.push_back({"hairFall", "GF hair fall"});
  for (int d = 0; d < 4; ++d) anims.push_back({std::string("sing") + kDirUpper[d], std::string("GF sing ") + kDirLower[d]});
  out.json("assets/characters/gf.json", characterJson(anims, "characters/GF", 4, "gf", {0, 250}, false, {230, 57, 70}));
  // Names the same image, so no second sheet is written for it.
  out.json("assets/characters/justGf.json", characterJson(dance, "characters/GF", 4, "gf", {0, 250}, false, {230, 57, 70}));
}

}  // namespace

// Registers the functions without running them. The gf task also writes justGf.json, which has no
// task of its own.
void addCharacterTasks(Tasks& t) {
  t.push_back({"characters/bf", boyfriend});
  t.push_back({"characters/dad", dad});
  t.push_back({"characters/gf", girlfriend});
}

}  // namespace content
