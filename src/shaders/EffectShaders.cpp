/*
 * Holds the GLSL text of each effect, builds the shader objects from it and registers them for
 * creation by name. A constructor passes its program text and class name to ParamShader, and
 * registration then makes one instance to learn which parameters the program has. Those become
 * read-only fields of the class, so the uniform names in the text are also the names scripts use,
 * and renaming one changes what scripts see. The programs hold no state between frames: the moving
 * ones change only when their time uniform is given a new value.
 */
#include "shaders/EffectShaders.h"

#include "kit/Reflect.h"

namespace brisko {

// The eye starts 2 units in front of a card reaching from -1 to 1, is turned by yaw and then
// pitch, and looks back at the centre. Each pixel's ray advances by its distance to the card until
// it is within 0.01, or gives up past 100 and turns transparent. A hit maps back to the picture by
// p * 0.5 + 0.5, so x = 0.5 reads column 0.75.
const char* RaymarchShader::programText() {
  return R"(#pragma header
uniform float yaw;
uniform float pitch;
vec2 turn(vec2 v, float a) { return vec2(v.x * cos(a) - v.y * sin(a), v.x * sin(a) + v.y * cos(a)); }
float cardDistance(vec3 p) {
  vec3 q = abs(p) - vec3(1.0, 1.0, 0.0);
  return length(max(q, 0.0)) + min(max(q.x, max(q.y, q.z)), 0.0);
}
void main() {
  vec2 uv = openfl_TextureCoordv - vec2(0.5);
  vec3 eye = vec3(0.0, 0.0, -2.0);
  eye.xz = turn(eye.xz, yaw);
  eye.yz = turn(eye.yz, pitch);
  vec3 f = normalize(-eye);
  vec3 r = normalize(cross(vec3(0.0, 1.0, 0.0), f));
  vec3 u = cross(f, r);
  vec3 dir = normalize(f + uv.x * r + uv.y * u);
  float t = 0.0;
  for (int i = 0; i < 100; i++) {
    float d = cardDistance(eye + dir * t);
    if (d < 0.01) break;
    t += d;
    if (t > 100.0) break;
  }
  if (t < 100.0) {
    vec3 p = eye + dir * t;
    gl_FragColor = flixel_texture2D(bitmap, vec2(p.x * 0.5 + 0.5, p.y * 0.5 + 0.5));
  } else {
    gl_FragColor = vec4(0.0);
  }
}
)";
}

RaymarchShader::RaymarchShader() : ParamShader(programText(), "RaymarchShader") {}

// With both angles at 0, a pixel 0.5 from the centre meets the card at 0.5 * 2 = 1, its very edge,
// so the picture maps onto itself. The test is for exact zero: a full turn of about 6.283 still
// counts as a change.
bool RaymarchShader::leavesPictureUnchanged() const { return first("yaw") == 0 && first("pitch") == 0; }

// Numbers the texture's rows from 0 and blacks out the even ones, so it follows texture size, not
// screen size. With lockAlpha the black rows keep the pixel's alpha, so empty areas stay empty;
// without it they are opaque. Odd rows pass through untouched.
const char* Scanline::programText() {
  return R"(#pragma header
uniform bool lockAlpha;
void main() {
  vec4 c = texture2D(bitmap, openfl_TextureCoordv);
  float row = floor(openfl_TextureCoordv.y * openfl_TextureSize.y / 1.0);
  if (mod(row, 2.0) == 0.0)
    gl_FragColor = vec4(0.0, 0.0, 0.0, lockAlpha ? c.a : 1.0);
  else
    gl_FragColor = c;
}
)";
}

const char* GlitchShader::programText() {
  return R"(#pragma header
uniform float uTime;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;
void main() {
  float x = openfl_TextureCoordv.x;
  float y = openfl_TextureCoordv.y;
  float offsetX = sin(y * uFrequency + uTime * uSpeed) * (uWaveAmplitude / x * y);
  float offsetY = sin(x * uFrequency - uTime * uSpeed) * (uWaveAmplitude / y * x);
  gl_FragColor = texture2D(bitmap, vec2(x + offsetX, y + offsetY));
}
)";
}

// Draws a textured pyramid without any geometry: every pixel projects all six triangles, two for
// the base and four for the sides, and tests whether it lies inside each. The nearest hit so far
// sets depth, and later triangles behind it are skipped whatever its alpha. A hit is blended over
// the colour found so far, starting from a fixed blue background, and the output is always opaque.
const char* FuckingTriangle::programText() {
  // GLSL matrices are written column by column, so each group of four numbers is a column. Read
  // the product from the right: turn by rotY, then rotX, move away, then project. A triangle seen
  // edge-on has no area, and barycentric returns -1 so that the inside test rejects it.
  // interpolateUV divides the weights by each corner's w; plain weights would bend the texture on
  // slanted faces.
  return R"(#pragma header
uniform float rotX;
uniform float rotY;
mat4 perspective(float fov, float aspect, float near, float far) {
  float f = 1.0 / tan(fov / 2.0);
  return mat4(f / aspect, 0.0, 0.0, 0.0,
              0.0, f, 0.0, 0.0,
              0.0, 0.0, (far + near) / (near - far), -1.0,
              0.0, 0.0, 2.0 * far * near / (near - far), 0.0);
}
mat4 translate(vec3 t) {
  return mat4(1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, t.x, t.y, t.z, 1.0);
}
mat4 rotateX(float a) {
  float c = cos(a), s = sin(a);
  return mat4(1.0, 0.0, 0.0, 0.0, 0.0, c, s, 0.0, 0.0, -s, c, 0.0, 0.0, 0.0, 0.0, 1.0);
}
mat4 rotateY(float a) {
  float c = cos(a), s = sin(a);
  return mat4(c, 0.0, -s, 0.0, 0.0, 1.0, 0.0, 0.0, s, 0.0, c, 0.0, 0.0, 0.0, 0.0, 1.0);
}
vec3 barycentric(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 v0 = b - a, v1 = c - a, v2 = p - a;
  float d = v0.x * v1.y - v1.x * v0.y;
  if (abs(d) < 1e-12) return vec3(-1.0);
  float v = (v2.x * v1.y - v1.x * v2.y) / d;
  float w = (v0.x * v2.y - v2.x * v0.y) / d;
  return vec3(1.0 - v - w, v, w);
}
float interpolate(vec3 bc, float a, float b, float c) { return bc.x * a + bc.y * b + bc.z * c; }
vec2 interpolateUV(vec3 bc, vec3 w, vec2 a, vec2 b, vec2 c) {
  vec3 k = bc / w;
  return (k.x * a + k.y * b + k.z * c) / (k.x + k.y + k.z);
}
const vec3 verts[18] = vec3[18](
  vec3(-0.5, 0.0, -0.5), vec3(0.5, 0.0, -0.5), vec3(-0.5, 0.0, 0.5),
  vec3(-0.5, 0.0, 0.5), vec3(0.5, 0.0, -0.5), vec3(0.5, 0.0, 0.5),
  vec3(-0.5, 0.0, -0.5), vec3(0.5, 0.0, -0.5), vec3(0.0, 1.0, 0.0),
  vec3(0.5, 0.0, -0.5), vec3(0.5, 0.0, 0.5), vec3(0.0, 1.0, 0.0),
  vec3(0.5, 0.0, 0.5), vec3(-0.5, 0.0, 0.5), vec3(0.0, 1.0, 0.0),
  vec3(-0.5, 0.0, 0.5), vec3(-0.5, 0.0, -0.5), vec3(0.0, 1.0, 0.0));
const vec2 uvs[18] = vec2[18](
  vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.0, 0.0),
  vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(1.0, 0.0),
  vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.5, 0.0),
  vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.5, 0.0),
  vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.5, 0.0),
  vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(0.5, 0.0));
void main() {
  vec2 size = openfl_TextureSize;
  vec2 ndc = (openfl_TextureCoordv * size) * 2.0 / size - 1.0;
  float aspect = size.x / size.y;
  mat4 m = perspective(radians(70.0), aspect, 0.1, 10.0) * translate(-vec3(0.0, 0.3, 2.0)) * rotateX(rotX) * rotateY(rotY);
  vec3 color = vec3(0.4, 0.6, 0.9);
  float depth = 1.0;
  for (int t = 0; t < 6; t++) {
    vec4 c0 = m * vec4(verts[t * 3], 1.0);
    vec4 c1 = m * vec4(verts[t * 3 + 1], 1.0);
    vec4 c2 = m * vec4(verts[t * 3 + 2], 1.0);
    vec3 p0 = c0.xyz / c0.w, p1 = c1.xyz / c1.w, p2 = c2.xyz / c2.w;
    vec3 bc = barycentric(ndc, p0.xy, p1.xy, p2.xy);
    if (any(lessThan(bc, vec3(0.0))) || any(greaterThan(bc, vec3(1.0)))) continue;
    float z = interpolate(bc, p0.z, p1.z, p2.z);
    if (z > depth || z < -1.0 || z > 1.0) continue;
    depth = z;
    vec2 uv = interpolateUV(bc, vec3(c0.w, c1.w, c2.w), uvs[t * 3], uvs[t * 3 + 1], uvs[t * 3 + 2]);
    vec4 s = flixel_texture2D(bitmap, uv);
    color = mix(color, s.rgb, s.a);
  }
  gl_FragColor = vec4(color, 1.0);
}
)";
}

// Alpha is mirrored along with the colours: (1, 0, 0, 1) comes out as (0, 1, 1, 0).
const char* InvertShader::programText() {
  return R"(#pragma header
void main() {
  vec4 c = texture2D(bitmap, openfl_TextureCoordv);
  gl_FragColor = vec4(1.0 - c.r, 1.0 - c.g, 1.0 - c.b, 1.0 - c.a);
}
)";
}

// Blurs once across and once down with nine samples each, then adds the result to the original.
// Each set of weights adds up to 0.98, so a flat colour c becomes c * (1 + 1.96 * intensity), or
// 1.49c at intensity 0.25. blurSize is a fraction of the picture between samples, so the glow
// reaches 4 * blurSize each way. Intensity 0 changes nothing.
const char* BloomShader::programText() {
  return R"(#pragma header
uniform float intensity;
uniform float blurSize;
const float weights[9] = float[9](0.05, 0.09, 0.12, 0.15, 0.16, 0.15, 0.12, 0.09, 0.05);
void main() {
  vec2 uv = openfl_TextureCoordv;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 9; i++) sum += flixel_texture2D(bitmap, vec2(uv.x + float(i - 4) * blurSize, uv.y)) * weights[i];
  for (int i = 0; i < 9; i++) sum += flixel_texture2D(bitmap, vec2(uv.x, uv.y + float(i - 4) * blurSize)) * weights[i];
  gl_FragColor = sum * intensity + flixel_texture2D(bitmap, uv);
}
)";
}

// The weights add up to 1, so white stays white, while pure green becomes 0.587 grey. Alpha is
// kept.
const char* GreyscaleShader::programText() {
  return R"(#pragma header
void main() {
  vec4 c = texture2D(bitmap, openfl_TextureCoordv);
  float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";
}

// Sums the pixel and 128 neighbours, 8 steps in each of 16 directions, out to 18 texels; dividing
// by the texture size turns texels into coordinates. The divisor is 1.8 * 8 * 16 - 15 = 215.4, so
// a flat colour gives 129 / 215.4 = 0.60 from the blur plus 0.56 from the original, about 1.15 in
// all. The divisor repeats both loop counts, so change them together.
const char* SatanasShader::programText() {
  return R"(#pragma header
void main() {
  vec2 uv = openfl_TextureCoordv;
  vec4 color = texture2D(bitmap, uv);
  for (int k = 0; k < 16; k++) {
    float d = float(k) * 6.28318530718 / 16.0;
    for (int j = 1; j <= 8; j++) {
      float i = float(j) / 8.0;
      color += flixel_texture2D(bitmap, uv + vec2(cos(d) * 18.0 * i / openfl_TextureSize.x, sin(d) * 18.0 * i / openfl_TextureSize.y));
    }
  }
  color /= 1.8 * 8.0 * 16.0 - 15.0;
  gl_FragColor = flixel_texture2D(bitmap, uv) / 1.8 + color;
}
)";
}

// Each channel is read from its own offset to the left, so a positive rOffset moves the red image
// right. Offsets are fractions of the width: 0.01 on a 1280-pixel picture is 12.8 pixels. Alpha
// comes from the unshifted pixel, so the outline does not move, and three zeros leave the picture
// unchanged.
const char* ChromaticAberrationShader::programText() {
  return R"(#pragma header
uniform float rOffset;
uniform float gOffset;
uniform float bOffset;
void main() {
  vec2 uv = openfl_TextureCoordv;
  float r = texture2D(bitmap, vec2(uv.x - rOffset, uv.y)).r;
  float g = texture2D(bitmap, vec2(uv.x - gOffset, uv.y)).g;
  float b = texture2D(bitmap, vec2(uv.x - bOffset, uv.y)).b;
  gl_FragColor = vec4(r, g, b, texture2D(bitmap, uv).a);
}
)";
}

// Does nothing unless uampmul is above 0. The strength k is uWaveAmplitude * uampmul, so 0.2 and
// 0.5 give a mix of 90% original and 10% wave. The three waves are taken from the untouched
// colour, but the channels are then changed in turn: green and blue both read the new red, so
// reordering those lines changes the look.
const char* PulseShader::programText() {
  return R"(#pragma header
uniform float uampmul;
uniform float uTime;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;
uniform bool uEnabled;
void main() {
  vec4 c = texture2D(bitmap, openfl_TextureCoordv);
  if (uampmul > 0.0) {
    float F = uFrequency, T = uTime, S = uSpeed;
    float k = uWaveAmplitude * uampmul;
    float oX = sin(c.g * F + T * S);
    float oY = sin(c.r * 2.0 * F - (T / 2.0) * S);
    float oZ = sin(c.b * F / 2.0 + (T / 3.0) * S);
    c.r = mix(c.r, sin(c.r / 2.0 * c.g + 5.0 * oX * c.b), k);
    c.g = mix(c.g, sin(c.g / 3.0 * c.b + 2.0 * oZ - c.r), k);
    c.b = mix(c.b, sin(c.b / 6.0 * (c.r * oY) - 50.0 * oZ * (c.b * oX)), k);
  }
  gl_FragColor = c;
}
)";
}

// Blurs more the further a row is from the sharp one, where 2 * y * center equals 1: y = 0.5 for
// center 1, y = 0.25 for center 2. The distance is squared, so the blur starts gently. With center
// 1 and bluramount 1, the nine samples at the top and bottom edges are 0.004 apart, about 5 pixels
// of 1280. Center 0 blurs all rows equally.
const char* Tiltshift::programText() {
  return R"(#pragma header
uniform float bluramount;
uniform float center;
void main() {
  vec2 uv = openfl_TextureCoordv;
  float e = 2.0 * uv.y * center - 1.0;
  float amount = e * e * bluramount;
  vec4 acc = vec4(0.0, 0.0, 0.0, 1.0);
  for (int x = -1; x <= 1; x++)
    for (int y = -1; y <= 1; y++)
      acc += texture2D(bitmap, uv + vec2(float(x), float(y)) * amount * 0.004);
  gl_FragColor = acc / 9.0;
}
)";
}

// Subtracts the same amount from colour and alpha, so the picture darkens as it fades: (0.8, 0.6,
// 0.4, 1.0) less 0.5 gives (0.3, 0.1, -0.1, 0.5). Fully transparent pixels are skipped so that
// they do not go negative.
const char* BuildingShader::programText() {
  return R"(#pragma header
uniform float alphaShit;
void main() {
  vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
  if (c.a > 0.0) c -= alphaShit;
  gl_FragColor = c;
}
)";
}

// Adds gradient noise: noise3 hashes a gradient for the eight corners of a cell and blends them
// with a smooth curve, so no cell edges show. The noise field is turned by an angle that follows
// uTime, with the aspect ratio undone first so that it does not shear. grainsize is the cell size
// in texels and is a divisor, so it must not be 0; 1.6 on a 1280-wide picture gives 800 cells
// across.
const char* Grain::programText() {
  // Brightness decides how much grain survives, by the factor 1 - lum^4. At luminance 0 the smooth
  // step gives lum = 1 and no grain; at 0.2 lum is 0.2 and about 99.8% remains; towards 1 it fades
  // out again. Since lumamount scales the luminance, 0 makes every pixel count as black and
  // removes the grain. What is left is added at 0.05 strength.
  return R"(#pragma header
uniform float uTime;
uniform float coloramount;
uniform float grainsize;
uniform float lumamount;
uniform bool lockAlpha;
vec4 rnm(vec2 tc) {
  float n = sin(dot(tc + vec2(uTime, uTime), vec2(12.9898, 78.233))) * 43758.5453;
  return vec4(fract(n), fract(n * 1.2154), fract(n * 1.3453), fract(n * 1.3647)) * 2.0 - 1.0;
}
float fade(float t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
float corner(vec3 cell, vec3 frac, vec3 o) {
  float perm = rnm(cell.xy + o.xy / 256.0).a;
  vec3 grad = rnm(vec2(perm, cell.z + o.z / 256.0)).xyz * 4.0 - 1.0;
  return dot(grad, frac - o);
}
float noise3(vec3 p) {
  vec3 cell = floor(p) / 256.0 + 0.5 / 256.0;
  vec3 frac = fract(p);
  float n000 = corner(cell, frac, vec3(0.0, 0.0, 0.0));
  float n100 = corner(cell, frac, vec3(1.0, 0.0, 0.0));
  float n010 = corner(cell, frac, vec3(0.0, 1.0, 0.0));
  float n110 = corner(cell, frac, vec3(1.0, 1.0, 0.0));
  float n001 = corner(cell, frac, vec3(0.0, 0.0, 1.0));
  float n101 = corner(cell, frac, vec3(1.0, 0.0, 1.0));
  float n011 = corner(cell, frac, vec3(0.0, 1.0, 1.0));
  float n111 = corner(cell, frac, vec3(1.0, 1.0, 1.0));
  vec4 x = mix(vec4(n000, n010, n001, n011), vec4(n100, n110, n101, n111), fade(frac.x));
  vec2 y = mix(x.xz, x.yw, fade(frac.y));
  return mix(y.x, y.y, fade(frac.z));
}
vec2 turned(vec2 tc, float angle, float aspect) {
  float x = (tc.x * 2.0 - 1.0) * aspect * cos(angle) - (tc.y * 2.0 - 1.0) * sin(angle);
  float y = (tc.y * 2.0 - 1.0) * cos(angle) + (tc.x * 2.0 - 1.0) * aspect * sin(angle);
  return vec2((x / aspect) * 0.5 + 0.5, y * 0.5 + 0.5);
}
void main() {
  vec2 uv = openfl_TextureCoordv;
  float width = openfl_TextureSize.x, height = openfl_TextureSize.y;
  float aspect = width / height;
  vec2 rc = turned(uv, uTime + 1.425, aspect);
  float g = noise3(vec3(rc * vec2(width / grainsize, height / grainsize), 0.0));
  vec4 s = texture2D(bitmap, uv);
  vec3 col = s.rgb;
  float luminance = lumamount * dot(col, vec3(0.299, 0.587, 0.114));
  float t = clamp((0.2 - luminance) / 0.2, 0.0, 1.0);
  float lum = t * t * (3.0 - 2.0 * t) + luminance;
  g = g * (1.0 - lum * lum * lum * lum);
  col += g * 0.05;
  gl_FragColor = vec4(col, lockAlpha ? s.a : 1.0);
}
)";
}

// The colour is read from the pixel's own place; only the alpha of the displaced point is added.
// Opaque areas therefore look the same and the wave shows where the picture is transparent: alpha
// 0.3 with 0.5 at the displaced point gives 0.8.
const char* DistortBGShader::programText() {
  return R"(#pragma header
uniform float uTime;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;
void main() {
  float x = openfl_TextureCoordv.x;
  float y = openfl_TextureCoordv.y;
  float offsetX = sin(x * uFrequency + uTime * uSpeed) * (uWaveAmplitude / x) * y;
  float offsetY = sin(y * uFrequency - uTime * uSpeed) * uWaveAmplitude;
  vec4 c = texture2D(bitmap, openfl_TextureCoordv);
  float a = texture2D(bitmap, vec2(x + offsetX, y + offsetY)).a;
  gl_FragColor = c + vec4(0.0, 0.0, 0.0, a);
}
)";
}

// curve bends the coordinates, a slow wave shifts them sideways by up to 0.05, and video adds
// tearing and vertical roll. The tear is strongest in a band that crosses the picture once per 4
// units of iTime and falls to a sixth of its strength half a picture away. A glitchModifier of 0
// stops tear and roll but not the rest.
const char* VCRDistortionShader::programText() {
  // Red, green and blue are sampled at slightly different points for fringes and ghosts, while
  // alpha is saved from the first sample and put back. The still vignette leaves 0.75 * 0.75 =
  // 0.5625 at a corner. The border test comes last and uses the bent coordinates from before the
  // wave; done earlier, the 5% noise mix would show outside the curved picture.
  return R"(#pragma header
uniform float iTime;
uniform bool vignetteOn;
uniform bool perspectiveOn;
uniform bool distortionOn;
uniform bool scanlinesOn;
uniform bool vignetteMoving;
uniform sampler2D noiseTex;
uniform float glitchModifier;
uniform vec3 iResolution;
float onOff(float a, float b, float c) { return step(c, sin(iTime + a * cos(iTime * b))); }
vec4 video(vec2 p) {
  if (distortionOn) {
    float dy = p.y - mod(iTime / 4.0, 1.0);
    float window = 1.0 / (1.0 + 20.0 * dy * dy);
    p.x += sin(p.y * 10.0 + iTime) / 50.0 * onOff(4.0, 4.0, 0.3) * (1.0 + cos(iTime * 80.0)) * window * (glitchModifier * 2.0);
    float vShift = 0.4 * onOff(2.0, 3.0, 0.9) * (sin(iTime) * sin(iTime * 20.0) + (0.5 + 0.1 * sin(iTime * 200.0) * cos(iTime)));
    p.y = mod(p.y + vShift * glitchModifier, 1.0);
  }
  return flixel_texture2D(bitmap, p);
}
vec2 curve(vec2 uv) {
  uv = (uv - 0.5) * 2.0 * 1.1;
  uv.x *= 1.0 + pow(abs(uv.y) / 5.0, 2.0);
  uv.y *= 1.0 + pow(abs(uv.x) / 4.0, 2.0);
  return (uv / 2.0 + 0.5) * 0.92 + 0.04;
}
float hash(vec2 q) { return fract(sin(dot(q, vec2(15.5151, 42.2561))) * 12341.14122 * sin(iTime * 0.03)); }
float valueNoise(vec2 q) {
  vec2 i = floor(q), f = fract(q);
  float a = hash(i), b = hash(i + vec2(1.0, 0.0)), c = hash(i + vec2(0.0, 1.0)), d = hash(i + vec2(1.0, 1.0));
  vec2 w = smoothstep(0.0, 1.0, f);
  return mix(a, b, w.x) + (c - a) * w.y * (1.0 - w.x) + (d - b) * w.x * w.y;
}
void main() {
  vec2 curUV = perspectiveOn ? curve(openfl_TextureCoordv) : openfl_TextureCoordv;
  float s1 = clamp(cos(curUV.y * 2.0 + iTime), 0.0, 1.0);
  float s2 = clamp(cos(curUV.y * 2.0 + iTime + 4.0) * 10.0, 0.0, 1.0);
  float amount = s1 * s2 * curUV.x;
  float n = texture2D(noiseTex, vec2(curUV.x, amount)).r;
  vec2 uv = curUV;
  uv.x -= 0.05 * mix(n * amount, amount, 0.9);
  vec4 v = video(uv);
  float alpha = v.a;
  v.r = video(uv + vec2(0.001, 0.001)).r + 0.05;
  v.g = video(uv + vec2(0.0, -0.002)).g + 0.05;
  v.b = video(uv + vec2(-0.002, 0.0)).b + 0.05;
  v.r += 0.08 * video(0.75 * vec2(0.025, -0.027) + uv + vec2(0.001, 0.001)).r;
  v.g += 0.05 * video(0.75 * vec2(-0.022, -0.02) + uv + vec2(0.0, -0.002)).g;
  v.b += 0.08 * video(0.75 * vec2(-0.02, -0.018) + uv + vec2(-0.002, 0.0)).b;
  v.a = alpha;
  v = clamp(v * 0.6 + 0.4 * v * v, 0.0, 1.0);
  float k = vignetteMoving ? 3.0 + 0.3 * sin(iTime + 5.0 * cos(iTime * 5.0)) : 1.0;
  float vignette = (1.0 - k * (uv.y - 0.5) * (uv.y - 0.5)) * (1.0 - k * (uv.x - 0.5) * (uv.x - 0.5));
  if (vignetteOn) v *= vignette;
  float nz = valueNoise(uv * 75.0);
  gl_FragColor = mix(v, vec4(nz), 0.05);
  if (curUV.x < 0.0 || curUV.x > 1.0 || curUV.y < 0.0 || curUV.y > 1.0) gl_FragColor = vec4(0.0);
}
)";
}

// Text and class name both come from the one macro argument, so they cannot drift apart.
// RaymarchShader has its constructor written out above and must not be listed here.
#define BRISKO_EFFECT_CONSTRUCTOR(Name) \
  Name::Name() : ParamShader(programText(), #Name) {}
// A new effect needs a line here, one in the header's list and one in the registration list below;
// without the last it links but is not registered under its name.
BRISKO_EFFECT_CONSTRUCTOR(Scanline)
BRISKO_EFFECT_CONSTRUCTOR(GlitchShader)
BRISKO_EFFECT_CONSTRUCTOR(FuckingTriangle)
BRISKO_EFFECT_CONSTRUCTOR(InvertShader)
BRISKO_EFFECT_CONSTRUCTOR(BloomShader)
BRISKO_EFFECT_CONSTRUCTOR(GreyscaleShader)
BRISKO_EFFECT_CONSTRUCTOR(SatanasShader)
BRISKO_EFFECT_CONSTRUCTOR(ChromaticAberrationShader)
BRISKO_EFFECT_CONSTRUCTOR(PulseShader)
BRISKO_EFFECT_CONSTRUCTOR(Tiltshift)
BRISKO_EFFECT_CONSTRUCTOR(BuildingShader)
BRISKO_EFFECT_CONSTRUCTOR(Grain)
BRISKO_EFFECT_CONSTRUCTOR(DistortBGShader)
BRISKO_EFFECT_CONSTRUCTOR(VCRDistortionShader)
#undef BRISKO_EFFECT_CONSTRUCTOR

namespace {
// Every uniform of the class's program as a field of its name; created with no arguments.
template <class C>
void shaderClass(kit::ClassBuilder<C>& cls) {
  cls.template base<ParamShader>();
  // A throwaway instance, made only to read the parameter names, so the field list follows the
  // program text without a second list to maintain.
  C probe;
  for (const auto& [name, p] : probe.parameters()) {
    std::string n = name;
    // The lambda outlives the probe and so captures its own copy of the name. It looks the
    // parameter up in the instance being read, which keeps the values of two shaders of one class
    // separate.
    cls.readonly(n, [n](C& s) { return s.parameter(n); });
  }
  // Any arguments are ignored; uniforms are set through the fields afterwards.
  cls.constructor([](std::vector<kit::Value>&) { return std::make_shared<C>(); });
}
}  // namespace

}  // namespace brisko

// Used outside the namespace, hence the brisko:: prefix on the type, while #Name registers the
// bare class name.
#define BRISKO_REGISTER_SHADER(Name) \
  KIT_REFLECT_CLASS(brisko::Name, #Name) { brisko::shaderClass(cls); }
BRISKO_REGISTER_SHADER(RaymarchShader)
BRISKO_REGISTER_SHADER(Scanline)
BRISKO_REGISTER_SHADER(GlitchShader)
BRISKO_REGISTER_SHADER(FuckingTriangle)
BRISKO_REGISTER_SHADER(InvertShader)
BRISKO_REGISTER_SHADER(BloomShader)
BRISKO_REGISTER_SHADER(GreyscaleShader)
BRISKO_REGISTER_SHADER(SatanasShader)
BRISKO_REGISTER_SHADER(ChromaticAberrationShader)
BRISKO_REGISTER_SHADER(PulseShader)
BRISKO_REGISTER_SHADER(Tiltshift)
BRISKO_REGISTER_SHADER(BuildingShader)
BRISKO_REGISTER_SHADER(Grain)
BRISKO_REGISTER_SHADER(DistortBGShader)
BRISKO_REGISTER_SHADER(VCRDistortionShader)
#undef BRISKO_REGISTER_SHADER

KIT_REFLECT_CLASS(brisko::Effect, "Effect") {
  // Registered so that scripts can create these objects by name, although they carry no shader.
  cls.constructor([](std::vector<kit::Value>&) { return std::make_shared<brisko::Effect>(); });
}
KIT_REFLECT_CLASS(brisko::ChromaticAberrationEffect, "ChromaticAberrationEffect") {
  // Declares the base to the reflection layer too, which the C++ inheritance alone does not do
  // here.
  cls.base<brisko::Effect>();
  cls.constructor([](std::vector<kit::Value>&) { return std::make_shared<brisko::ChromaticAberrationEffect>(); });
}
