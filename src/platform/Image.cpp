/*
 * Turns image files and memory blocks into 8-bit RGBA pixels, and writes such pixels back out as
 * PNG. PNG input goes through libpng, either whole or in bands of rows handed to callbacks; other
 * formats go through stb_image. The size in the header is checked before pixel memory is reserved.
 * libpng reports errors by a long jump back into the decoding function, which shapes how the PNG
 * code keeps its state.
 */
#include "platform/Image.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/FileRead.h"
#include "platform/Gl.h"

namespace platform {

namespace {

// The largest image taken, whatever the GPU: 8192 × 8192 pixels (256 MiB of RGBA).
constexpr uint64_t kMaxPixels = uint64_t(8192) * 8192;
constexpr int kSideWithoutGpu = 8192;

std::string sizeText(uint64_t w, uint64_t h) { return std::to_string(w) + " x " + std::to_string(h) + " pixels"; }

// The image's size, read from its header, against what the game takes: a side no longer than the
// largest texture the GPU takes (8192 when no GPU is at hand) and at most kMaxPixels in all.
bool sizeAccepted(uint64_t w, uint64_t h, std::string& error) {
  // With a context current the GPU's own limit applies, so the same file may be taken on one
  // machine and refused on another.
  const int side = gl::contextCurrent() ? gl::maxTextureSize() : kSideWithoutGpu;
  if (w == 0 || h == 0) {
    error = "the image has no pixels";
    return false;
  }
  // The product is taken in 64 bits, so large header values do not wrap. With a side limit of
  // 16384, an image of 16384 x 4096 just fits kMaxPixels and one more row is refused.
  if (w > static_cast<uint64_t>(side) || h > static_cast<uint64_t>(side) || w * h > kMaxPixels) {
    error = "the image is " + sizeText(w, h) + ", larger than the game takes (" + std::to_string(side) +
            " pixels on a side, " + sizeText(8192, 8192) + " in all)";
    return false;
  }
  return true;
}

// ---- PNG through libpng, decoded row by row straight into the final pixels ----

struct PngInput {
  const uint8_t* data;
  size_t size;
  // Stays at or below size, which pngRead relies on when it subtracts the two.
  size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  // Compares with what is left, since adding n to pos could wrap. png_error does not return, so
  // the copy below runs just when all n bytes are there.
  if (n > in->size - in->pos) png_error(png, "the file ends early");
  std::memcpy(out, in->data + in->pos, n);
  in->pos += n;
}

// A fixed array, because the message is written just before a long jump, which runs no
// destructors.
struct PngError {
  char text[200];
};

// libpng requires its error handler not to return. This one keeps the message, cut to 199
// characters, and jumps to the setjmp of the running decoder.
void pngFail(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(e->text, sizeof e->text, "%s", message ? message : "unreadable PNG");
  png_longjmp(png, 1);
}
void pngWarn(png_structp, png_const_charp) {}

// Reads the header and sets the transforms that give 8-bit RGBA with straight alpha, without gamma
// changes (leaving by png_error when the size is refused); the number of interlace passes.
int readHeaderAsRgba(png_structp png, png_infop info, png_uint_32& w, png_uint_32& h, std::string& error,
                     volatile bool& sizeRefused) {
  // Damaged checksums are passed over, as the game always did.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_read_info(png, info);
  w = png_get_image_width(png, info);
  h = png_get_image_height(png, info);
  if (!sizeAccepted(w, h, error)) {
    // Tells the decoder to keep the message from sizeAccepted and not put "refused" in its place.
    sizeRefused = true;
    png_error(png, "refused");
  }
  const int colorType = png_get_color_type(png, info);
  // Keeps the high byte of each sample: 0xABCD becomes 0xAB.
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  // Spreads small grey values over the full range, so a 1-bit white pixel becomes 255 and not 1.
  if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Adds an opaque alpha byte to pixels without alpha; those that have it, from the file or from
  // tRNS, keep theirs.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Gives 1 for a plain PNG and 7 for an interlaced one.
  const int passes = png_set_interlace_handling(png);
  // Must follow all the transforms above, as it works out the row size that the next line checks.
  png_read_update_info(png, info);
  // The decoders step through rows of exactly w * 4 bytes, so a longer row would run over the next
  // one or past the buffer.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unsupported pixel layout");
  return passes;
}

// Only plain data lives in this function's frame (libpng leaves it with a long jump on errors).
bool decodePng(const uint8_t* data, size_t size, ImageData& out, std::string& error) {
  PngError failure{};
  PngInput input{data, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, pngFail, pngWarn);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  png_bytep pixels = nullptr;
  size_t stride = 0;
  // Volatile because it changes between setjmp and a long jump; an ordinary local would have an
  // indeterminate value afterwards.
  volatile bool sizeRefused = false;
  // Every libpng error below lands here for the one shared cleanup. Partly decoded pixels are
  // dropped, so on failure `out` is empty.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!sizeRefused) error = failure.text[0] ? failure.text : "unreadable PNG";
    out.rgba.clear();
    out.width = out.height = 0;
    return false;
  }
  png_set_read_fn(png, &input, pngRead);
  png_uint_32 w = 0, h = 0;
  const int passes = readHeaderAsRgba(png, info, w, h, error, sizeRefused);
  stride = static_cast<size_t>(w) * 4;
  out.rgba.resize(stride * h);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  pixels = out.rgba.data();
  // Each pass of an interlaced image fills in more pixels of the same rows, so all passes run over
  // one buffer and must leave it in place between them.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels + stride * y, nullptr);
  // Reads on to the closing chunk, so a file cut off after its last row still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The banded form of decodePng, for a PNG that is not interlaced. Only plain data in this frame.
BandedDecode decodePngInBands(const uint8_t* data, size_t size, const RowBands& bands, std::string& error) {
  PngError failure{};
  PngInput input{data, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, pngFail, pngWarn);
  if (!png) {
    error = "out of memory";
    return BandedDecode::Failed;
  }
  png_infop info = png_create_info_struct(png);
  uint8_t* volatile band = nullptr;
  volatile bool sizeRefused = false;
  volatile bool started = false;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!sizeRefused) error = failure.text[0] ? failure.text : "unreadable PNG";
    std::free(band);
    // Before the first band the caller can still decode in another way; once started, rows may
    // already have been handed over, so it counts as a failure.
    return started ? BandedDecode::Failed : BandedDecode::NotBanded;
  }
  png_set_read_fn(png, &input, pngRead);
  png_uint_32 w = 0, h = 0;
  const int passes = readHeaderAsRgba(png, info, w, h, error, sizeRefused);
  const size_t stride = static_cast<size_t>(w) * 4;
  const png_uint_32 rows = std::max(1, bands.rows);
  // start is asked just for a plain PNG, as an interlaced one has no finished rows until its last
  // pass. If it declines, or memory runs out, band stays null.
  if (passes == 1 && bands.start(bands.context, static_cast<int>(w), static_cast<int>(h)))
    band = static_cast<uint8_t*>(std::malloc(stride * std::min(rows, h)));
  if (!band) {
    png_destroy_read_struct(&png, &info, nullptr);
    return BandedDecode::NotBanded;
  }
  started = true;
  // With 100 rows in bands of 32, take gets 32, 32, 32 and 4 rows. The same memory is refilled
  // each time, so the rows must be used before take returns.
  for (png_uint_32 y = 0; y < h; y += rows) {
    const png_uint_32 n = std::min(rows, h - y);
    for (png_uint_32 i = 0; i < n; ++i) png_read_row(png, band + stride * i, nullptr);
    bands.take(bands.context, static_cast<int>(y), static_cast<int>(n), band);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(band);
  return BandedDecode::Done;
}

bool isPng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

}  // namespace

bool decodeImage(const uint8_t* data, size_t size, ImageData& out, std::string& error) {
  out = ImageData{};
  if (!data || size == 0) {
    error = "empty image data";
    return false;
  }
  // stb_image takes the length as an int.
  if (size > static_cast<size_t>(INT32_MAX)) {
    error = "the file is too large";
    return false;
  }
  if (isPng(data, size)) return decodePng(data, size, out, error);
  // Other formats (JPEG, BMP, ...): the size from the header first, then the decoder.
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n)) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unreadable image";
    return false;
  }
  if (!sizeAccepted(static_cast<uint64_t>(w), static_cast<uint64_t>(h), error)) return false;
  // The final 4 asks for RGBA whatever the file holds; n still receives the file's own channel
  // count.
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unreadable image";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

BandedDecode decodeImageFileInBands(const std::string& path, const RowBands& bands, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  // Any reading problem, or a file that is not a PNG, gives NotBanded with `error` untouched; the
  // reason is dropped.
  if (readWholeFile(path, kMaxImageFileBytes, bytes, why) != FileRead::Ok || !isPng(bytes.data(), bytes.size()) ||
      bytes.size() > static_cast<size_t>(INT32_MAX))
    return BandedDecode::NotBanded;
  return decodePngInBands(bytes.data(), bytes.size(), bands, error);
}

bool loadImageFile(const std::string& path, ImageData& out, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  switch (readWholeFile(path, kMaxImageFileBytes, bytes, why)) {
    case FileRead::Ok: break;
    case FileRead::Missing: error = "file not found"; return false;
    default: error = "the file " + why; return false;
  }
  return decodeImage(bytes.data(), bytes.size(), out, error);
}

namespace {
// stb_image_write hands over the encoded data through this callback; `context` is the output
// vector given to it.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* p = static_cast<uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

// The rows must be packed, width * 4 bytes each, with height of them in rgba. `out` is emptied
// first, even when the image has no size.
bool encodePng(const ImageData& image, std::vector<uint8_t>& out) {
  out.clear();
  if (image.width <= 0 || image.height <= 0) return false;
  return stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4) != 0;
}

bool savePng(const std::string& path, const ImageData& image) {
  std::vector<uint8_t> bytes;
  // Encoding comes before the file is opened, so an image that cannot be encoded leaves an
  // existing file as it was.
  if (!encodePng(image, bytes)) return false;
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace platform
