/*
 * Writes generated text, JSON, images and copied files to disk. The other writers all end in
 * Output::bytes, which creates the folder, writes the data and then records the relative path. The
 * recorded list is shared and guarded by lock_, while the file writing itself happens outside the
 * lock. setupPngWriter changes global library settings, so it has to run before the first
 * encodePng.
 */
#include "Output.h"

#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace content {

namespace fs = std::filesystem;

void setupPngWriter() {
  stbi_write_png_compression_level = 9;
  stbi_write_force_png_filter = -1;  // per-row choice, itself deterministic
  stbi_flip_vertically_on_write(0);
}

std::vector<uint8_t> encodePng(const Canvas& c) {
  std::vector<uint8_t> pixels = c.rgba8();
  std::vector<uint8_t> out;
  // Appends, because the encoder may deliver its output in several pieces; it captures nothing so
  // that it converts to a plain function pointer.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    auto* p = static_cast<uint8_t*>(data);
    v->insert(v->end(), p, p + size);
  };
  if (!stbi_write_png_to_func(sink, &out, c.width(), c.height(), 4, pixels.data(), c.width() * 4))
    throw std::runtime_error("PNG encoding failed");
  return out;
}

std::string dumpJson(const Json& j) { return j.dump(1, '\t'); }

void Output::record(const std::string& rel) {
  std::lock_guard<std::mutex> g(lock_);
  written_.push_back(rel);
}

void Output::bytes(const std::string& rel, const std::vector<uint8_t>& data) {
  fs::path p = path(rel);
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + p.string());
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!f) throw std::runtime_error("write failed: " + p.string());
  // Comes last so that a reported failure throws without listing the file.
  record(rel);
}

void Output::text(const std::string& rel, const std::string& s) {
  bytes(rel, std::vector<uint8_t>(s.begin(), s.end()));
}

void Output::json(const std::string& rel, const Json& j) { text(rel, dumpJson(j)); }

void Output::png(const std::string& rel, const Canvas& c) { bytes(rel, encodePng(c)); }

void Output::copy(const std::string& rel, const std::string& from) {
  std::ifstream f(from, std::ios::binary);
  if (!f) throw std::runtime_error("missing source file " + from + " (run scripts/setup)");
  // The source is read in full before the target is opened, so a missing source leaves an existing
  // target untouched.
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  bytes(rel, data);
}

std::vector<std::string> Output::written() const {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<std::string> v = written_;
  // Sorting a copy hides the order in which threads finished.
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace content
