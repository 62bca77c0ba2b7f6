/*
 * Keeps running byte and item totals per kind, which add() changes and counts() gathers into a
 * snapshot. Textures and drawing surfaces are the exception: their figures come from the GL layer.
 * describe() joins a snapshot with the resident memory read from /proc/self/status. The remaining
 * functions steer glibc's allocator and the switch for logging.
 */
#include "kit/Memory.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/Gl.h"

namespace kit::memory {

namespace {
constexpr int kKinds = static_cast<int>(Kind::Count);
// Relaxed order is enough because each counter stands alone; a snapshot taken while another thread
// adds may mix older and newer values.
std::atomic<int64_t> gBytes[kKinds];
std::atomic<int64_t> gItems[kKinds];

bool initialLog() {
  const char* v = std::getenv("BRISKO_MEMORY_LOG");
  // Unset, empty and exactly "0" mean off; any other text turns the log on, even "false".
  return v && *v && std::strcmp(v, "0") != 0;
}
std::atomic<bool> gLog{initialLog()};

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
int64_t statusLine(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(name);
  while (std::getline(in, line))
    if (line.compare(0, n, name) == 0 && line.size() > n && line[n] == ':')
      return std::atoll(line.c_str() + n + 1) * 1024;
  return 0;
}

std::string megabytes(int64_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return buf;
}
}  // namespace

int64_t Counts::total() const {
  int64_t t = 0;
  for (int64_t b : bytes) t += b;
  return t;
}

void add(Kind kind, int64_t bytes, int64_t items) {
  const int i = static_cast<int>(kind);
  if (i < 0 || i >= kKinds) return;
  gBytes[i].fetch_add(bytes, std::memory_order_relaxed);
  if (items) gItems[i].fetch_add(items, std::memory_order_relaxed);
}

Counts counts() {
  Counts c;
  for (int i = 0; i < kKinds; ++i) {
    c.bytes[i] = gBytes[i].load(std::memory_order_relaxed);
    c.items[i] = gItems[i].load(std::memory_order_relaxed);
  }
  // The GL side keeps its own tally (every texture and drawing surface it made).
  const auto gpu = platform::gl::memoryUse();
  // Assigned, not added: whatever add() recorded under these two kinds is replaced.
  c.bytes[static_cast<int>(Kind::Texture)] = gpu.textureBytes;
  c.items[static_cast<int>(Kind::Texture)] = gpu.textures;
  c.bytes[static_cast<int>(Kind::RenderTarget)] = gpu.targetBytes;
  c.items[static_cast<int>(Kind::RenderTarget)] = gpu.targets;
  return c;
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Picture: return "pictures";
    case Kind::TextPicture: return "text pictures";
    case Kind::Texture: return "textures";
    case Kind::RenderTarget: return "drawing surfaces";
    case Kind::DecodedSound: return "decoded sounds";
    case Kind::StreamedSound: return "streamed sounds";
    case Kind::Count: break;
  }
  return "?";
}

std::string describe() {
  const Counts c = counts();
  std::string out;
  for (int i = 0; i < kKinds; ++i) {
    if (!out.empty()) out += " · ";
    out += kindName(static_cast<Kind>(i));
    out += " " + megabytes(c.bytes[i]) + " (" + std::to_string(c.items[i]) + ")";
  }
  out += " · resident " + megabytes(residentBytes()) + " (peak " + megabytes(peakResidentBytes()) + ")";
  return out;
}

int64_t residentBytes() { return statusLine("VmRSS"); }
int64_t peakResidentBytes() { return statusLine("VmHWM"); }

bool resetPeakResident() {
  // "5" to clear_refs starts the peak resident count over (Linux).
  std::ofstream out("/proc/self/clear_refs");
  if (!out) return false;
  out << "5";
  // Pushes the write out now, so that a refusal by the system shows in the stream state returned
  // below.
  out.flush();
  return static_cast<bool>(out);
}

void tuneAllocator() {
#if defined(__GLIBC__)
  static bool done = false;
  if (done) return;
  done = true;
  // Blocks from 256 KiB up get their own mapping; free space at the top of the heap goes back once
  // it passes 1 MiB.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

bool logAtSwitch() { return gLog.load(std::memory_order_relaxed); }
void setLogAtSwitch(bool on) { gLog.store(on, std::memory_order_relaxed); }

}  // namespace kit::memory
