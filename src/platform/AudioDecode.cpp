/*
 * Turns Ogg Vorbis data, from a file or from bytes in memory, into 16-bit samples, either all at
 * once or piece by piece. A Decoder wraps one vorbisfile handle and hands out frames in the
 * track's own channel layout; the whole-track functions, the tag probes and VorbisStream all go
 * through it. VorbisStream folds tracks of more than two channels down to stereo and counts frames
 * as it reads, so its position holds only while each read and seek updates that count. On opening,
 * a stream also walks the pages of the data once, and the result decides whether later seeks go
 * through vorbisfile or decode forward. MemoryPcmReader offers the same read and seek over samples
 * that are already decoded.
 */
#include "platform/AudioDecode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Reading from bytes in memory through vorbisfile's callbacks.
struct MemorySource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  // May be null: then the caller must keep the bytes alive for as long as the decoder is open.
  std::shared_ptr<const std::vector<uint8_t>> keep;  // owner of the bytes, when shared
};

// Follows fread: only whole items are copied and the count of items is returned. With size 4,
// nmemb 3 and 10 bytes left, n is 10 / 4 * 4 = 8 and the result is 2. The subtraction of pos from
// size cannot wrap, because memSeek never lets pos go past size.
size_t memRead(void* ptr, size_t size, size_t nmemb, void* source) {
  auto* m = static_cast<MemorySource*>(source);
  if (size == 0) return 0;
  size_t want = size * nmemb;
  size_t left = m->size - m->pos;
  size_t n = std::min(want, left) / size * size;
  if (n > 0) std::memcpy(ptr, m->data + m->pos, n);
  m->pos += n;
  return n / size;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemorySource*>(source);
  ogg_int64_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<ogg_int64_t>(m->pos); break;
    case SEEK_END: base = static_cast<ogg_int64_t>(m->size); break;
    default: return -1;
  }
  ogg_int64_t p = base + offset;
  // A position equal to size is allowed, since vorbisfile seeks to the end to learn the length;
  // the next read there gives 0.
  if (p < 0 || p > static_cast<ogg_int64_t>(m->size)) return -1;
  m->pos = static_cast<size_t>(p);
  return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

// Called by ov_clear, so once an open has succeeded the FILE belongs to the vorbisfile handle and
// must not be closed anywhere else.
int fileClose(void* f) { return std::fclose(static_cast<FILE*>(f)); }
size_t fileRead(void* ptr, size_t size, size_t nmemb, void* f) { return std::fread(ptr, size, nmemb, static_cast<FILE*>(f)); }
int fileSeek(void* f, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<FILE*>(f), static_cast<off_t>(offset), whence);
}
long fileTell(void* f) { return static_cast<long>(ftello(static_cast<FILE*>(f))); }

// No close callback for memory: the bytes are let go by dropping MemorySource::keep instead.
const ov_callbacks kMemoryCallbacks = {memRead, memSeek, nullptr, memTell};
const ov_callbacks kFileCallbacks = {fileRead, fileSeek, fileClose, fileTell};

// ---- checking the page structure before vorbisfile may seek ----
//
// vorbisfile's seek jumps around the file and hands libogg pages found by bisection; a crafted file
// (a page sequence that jumps, bytes between pages) makes libogg copy with a negative size there,
// while playing the same file from the start is safe. So a track may seek through vorbisfile only
// when its pages form one clean chain: each page starts where the previous one ends, carries a valid
// checksum, one stream serial and the next sequence number, with granule positions that never go
// back. Any other track seeks by decoding forward from the start, which reads pages in order only.

uint32_t oggCrc(const uint8_t* p, size_t n, uint32_t crc) {
  // The table is built on the first call and reused. This is the checksum form Ogg uses: highest
  // bit first, starting from 0, with no final inversion, so the common reflected CRC-32 would not
  // match.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// `read(buffer, n)` fills up to n bytes and returns how many it gave (0 at the end).
template <class Read>
bool pagesFormOneChain(Read&& read) {
  // Room for the largest page possible: a 27-byte header, 255 segment lengths and 255 segments of
  // 255 bytes. No page can therefore overrun the buffer, whatever its header claims.
  std::vector<uint8_t> page(27 + 255 + 255 * 255);
  uint32_t serial = 0, sequence = 0;
  int64_t granule = -1;
  bool first = true;
  auto readExactly = [&](uint8_t* into, size_t n) { return read(into, n) == n; };
  for (;;) {
    size_t got = read(page.data(), 27);
    // Ending exactly between pages is the only way to succeed. Empty input fails because first is
    // still set, and a tail of 1 to 26 bytes fails the next check.
    if (got == 0) return !first;  // the end, right after a whole page
    if (got != 27 || std::memcmp(page.data(), "OggS", 4) != 0 || page[4] != 0) return false;
    const size_t segments = page[26];
    if (!readExactly(page.data() + 27, segments)) return false;
    // The body length is the sum of the segment lengths: segments of 255, 255 and 10 bytes give a
    // body of 520 and a page of 27 + 3 + 520 = 550 bytes.
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += page[27 + i];
    if (!readExactly(page.data() + 27 + segments, body)) return false;
    const size_t size = 27 + segments + body;
    const uint32_t stored = le32(page.data() + 22);
    // The checksum was computed with its own field set to zero, so the stored value is taken out
    // first and the field cleared before summing.
    std::memset(page.data() + 22, 0, 4);
    if (oggCrc(page.data(), size, 0) != stored) return false;
    const uint32_t pageSerial = le32(page.data() + 14), pageSequence = le32(page.data() + 18);
    const int64_t pageGranule = static_cast<int64_t>(uint64_t(le32(page.data() + 6)) | uint64_t(le32(page.data() + 10)) << 32);
    if (first) {
      if (!(page[5] & 0x02) || pageSequence != 0) return false;  // begins the stream
      serial = pageSerial;
    } else if (pageSerial != serial || pageSequence != sequence + 1 || (page[5] & 0x02)) {
      return false;
    }
    // A granule position of -1 means that no packet ends on this page, so it says nothing about
    // time and is left out of the comparison.
    if (pageGranule != -1) {
      if (pageGranule < granule) return false;
      granule = pageGranule;
    }
    sequence = pageSequence;
    first = false;
  }
}

// Each text is the end of a sentence; the open methods put it after "cannot be played: ".
std::string openErrorText(int code) {
  switch (code) {
    case OV_EREAD: return "it could not be read";
    case OV_ENOTVORBIS: return "it is not Ogg Vorbis audio";
    case OV_EVERSION: return "its Vorbis version is not supported";
    case OV_EBADHEADER: return "its Vorbis header is damaged";
    case OV_EFAULT: return "the decoder failed";
    default: return "it is not a readable Ogg Vorbis file";
  }
}

// An open vorbisfile handle over a file or memory.
class Decoder {
 public:
  Decoder() = default;
  ~Decoder() { close(); }
  // Copying is ruled out because vf_ owns decoder state and, for memory input, holds a pointer to
  // this object's own mem_.
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  bool openFile(const std::string& path, std::string& error) {
    close();
    path_ = path;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      error = "Could not open the sound file \"" + path + "\"";
      return false;
    }
    int r = ov_open_callbacks(f, &vf_, nullptr, 0, kFileCallbacks);
    if (r < 0) {
      std::fclose(f);  // on failure vorbisfile leaves the file to the caller
      error = "The sound file \"" + path + "\" cannot be played: " + openErrorText(r);
      return false;
    }
    // Set before checkFormat, which closes the decoder on a bad format; close() frees the handle
    // only when open_ is true.
    open_ = true;
    return checkFormat(path, error);
  }

  bool openMemory(const uint8_t* data, size_t size, std::shared_ptr<const std::vector<uint8_t>> keep,
                  const std::string& label, std::string& error) {
    // Drops the previous owner in mem_. The new one arrives by value in keep, so it survives even
    // when it is the same data.
    close();
    path_.clear();
    mem_.data = data;
    mem_.size = data ? size : 0;
    mem_.pos = 0;
    // Must be in place before the open call, which already reads the headers through mem_.
    mem_.keep = std::move(keep);
    int r = ov_open_callbacks(&mem_, &vf_, nullptr, 0, kMemoryCallbacks);
    if (r < 0) {
      error = "The sound " + label + " cannot be played: " + openErrorText(r);
      mem_.keep.reset();
      return false;
    }
    open_ = true;
    return checkFormat(label, error);
  }

  void close() {
    if (open_) ov_clear(&vf_);
    open_ = false;
    mem_.keep.reset();
  }

  // Opens the same file or bytes again, at the start.
  bool reopen(std::string& error) {
    if (!path_.empty()) return openFile(std::string(path_), error);
    // The copy holds a share of the bytes while openMemory closes the decoder and resets
    // mem_.keep; without it the last owner could vanish before the data is read again.
    MemorySource m = mem_;
    return openMemory(m.data, m.size, std::move(m.keep), "data", error);
  }

  bool isOpen() const { return open_; }
  int channels() const { return channels_; }
  int sampleRate() const { return rate_; }
  int64_t totalFrames() const { return total_; }
  OggVorbis_File* vf() { return &vf_; }

  void readTags(VorbisInfo& info) {
    info.channels = channels_;
    info.sampleRate = rate_;
    info.frames = total_;
    vorbis_comment* vc = ov_comment(&vf_, -1);
    if (!vc) return;
    for (int i = 0; i < vc->comments; ++i) {
      // Built from the stored length, so a zero byte inside a comment does not cut it short.
      std::string c(vc->user_comments[i], static_cast<size_t>(vc->comment_lengths[i]));
      auto eq = c.find('=');
      if (eq == std::string::npos) continue;
      std::string key = c.substr(0, eq);
      for (auto& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      // Keys are compared in upper case because Vorbis tag names ignore case. The first non-empty
      // value wins; later duplicates are ignored.
      if (key == "TITLE" && info.title.empty()) info.title = c.substr(eq + 1);
      if (key == "ARTIST" && info.artist.empty()) info.artist = c.substr(eq + 1);
    }
  }

  // Decodes up to `frames` frames of the file's own channels into `out`; 0 at the end, -1 on a
  // decoding error or a change of format between chained parts.
  long readFrames(int16_t* out, size_t frames) {
    size_t done = 0;
    const size_t frameBytes = static_cast<size_t>(channels_) * 2;
    // ov_read usually gives less than asked, so the loop goes on until the request is filled or
    // the data ends. Its count is in bytes: for stereo, frameBytes is 4 and 4096 bytes add 1024
    // frames.
    while (done < frames) {
      int link = 0;
      size_t wantBytes = (frames - done) * frameBytes;
      long got = ov_read(&vf_, reinterpret_cast<char*>(out + done * static_cast<size_t>(channels_)),
                         static_cast<int>(std::min<size_t>(wantBytes, 1 << 20)), 0, 2, 1, &link);
      if (got == OV_HOLE) continue;  // a gap in the data: go on with what follows
      // Frames already decoded are handed over first; -1 is returned only when this call has none
      // to give.
      if (got < 0) return done > 0 ? static_cast<long>(done) : -1;
      if (got == 0) break;
      vorbis_info* vi = ov_info(&vf_, link);
      if (!vi || vi->channels != channels_) return done > 0 ? static_cast<long>(done) : -1;
      done += static_cast<size_t>(got) / frameBytes;
    }
    return static_cast<long>(done);
  }

 private:
  bool checkFormat(const std::string& label, std::string& error) {
    vorbis_info* vi = ov_info(&vf_, -1);
    if (!vi || vi->channels < 1 || vi->channels > 255 || vi->rate < 1000 || vi->rate > 768000) {
      error = "The sound " + label + " has an unsupported format";
      close();
      return false;
    }
    channels_ = vi->channels;
    rate_ = static_cast<int>(vi->rate);
    // The length is known only for seekable input. Otherwise total_ is 0, which decodeAll takes as
    // "unknown" and not as empty.
    ogg_int64_t t = ov_seekable(&vf_) ? ov_pcm_total(&vf_, -1) : -1;
    total_ = t < 0 ? 0 : static_cast<int64_t>(t);
    return true;
  }

  OggVorbis_File vf_{};
  std::string path_;
  MemorySource mem_;
  bool open_ = false;
  int channels_ = 0;
  int rate_ = 0;
  int64_t total_ = 0;
};

// On failure out is left empty, never half filled. The announced length is checked against the
// limit before memory is reserved for it, and then serves only as a first guess at the size.
bool decodeAll(Decoder& d, const std::string& label, PcmData& out, std::string& error) {
  out = PcmData{};
  const size_t ch = static_cast<size_t>(d.channels());
  if (static_cast<uint64_t>(d.totalFrames()) * ch > kMaxDecodedSamples) {
    error = "The sound " + label + " is too long to load";
    return false;
  }
  out.channels = d.channels();
  out.sampleRate = d.sampleRate();
  size_t capacity = static_cast<size_t>(d.totalFrames()) * ch;
  // With no known length the buffer starts at 4096 frames, which is 8192 samples for stereo, and
  // doubles as needed.
  out.samples.resize(capacity > 0 ? capacity : 4096 * ch);
  size_t frames = 0;
  for (;;) {
    // Growing has to come before the read: with no room left readFrames would return 0, which
    // looks like the end. A mono track of exactly 1000 frames grows to 2000 samples here, reads 0
    // and is trimmed back to 1000 below.
    if (frames * ch == out.samples.size()) {
      if (out.samples.size() >= kMaxDecodedSamples) {
        error = "The sound " + label + " is too long to load";
        out = PcmData{};
        return false;
      }
      out.samples.resize(std::min(kMaxDecodedSamples, out.samples.size() * 2));
    }
    size_t room = out.samples.size() / ch - frames;
    long got = d.readFrames(out.samples.data() + frames * ch, room);
    if (got < 0) {
      error = "The sound " + label + " is damaged and could not be decoded";
      out = PcmData{};
      return false;
    }
    if (got == 0) break;
    frames += static_cast<size_t>(got);
  }
  out.samples.resize(frames * ch);
  out.samples.shrink_to_fit();
  return true;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

bool decodeVorbisFile(const std::string& path, PcmData& out, std::string& error) {
  Decoder d;
  if (!d.openFile(path, error)) return false;
  return decodeAll(d, quoted(path), out, error);
}

// No owner is passed on, so the bytes need to live only until this call returns.
bool decodeVorbisMemory(const uint8_t* data, size_t size, PcmData& out, std::string& error) {
  Decoder d;
  if (!d.openMemory(data, size, nullptr, "data", error)) return false;
  return decodeAll(d, "data", out, error);
}

// Opening reads the headers and finds the length, so the tags come without decoding the whole
// track.
bool probeVorbisFile(const std::string& path, VorbisInfo& out, std::string& error) {
  Decoder d;
  if (!d.openFile(path, error)) return false;
  out = VorbisInfo{};
  d.readTags(out);
  return true;
}

bool probeVorbisMemory(const uint8_t* data, size_t size, VorbisInfo& out, std::string& error) {
  Decoder d;
  if (!d.openMemory(data, size, nullptr, "data", error)) return false;
  out = VorbisInfo{};
  d.readTags(out);
  return true;
}

// Each output side is a weighted average of the channels, so a full-scale input on all of them
// stays within 16 bits. Both callers use it only for more than two channels; in holds channels
// samples per frame and out takes two.
void foldToStereo(const int16_t* in, int channels, size_t frames, int16_t* out) {
  // Weights (left, right) of each channel in Vorbis order; the low-frequency channel is left out.
  static constexpr float kC = 0.7071f;
  // Channels given no weight stay at 0. A row in the switch needs one pair per channel, and at
  // most eight.
  float wl[8] = {}, wr[8] = {};
  auto set = [&](std::initializer_list<std::pair<float, float>> w) {
    int i = 0;
    for (auto& p : w) {
      wl[i] = p.first;
      wr[i] = p.second;
      ++i;
    }
  };
  bool table = true;
  switch (channels) {
    case 3: set({{1, 0}, {kC, kC}, {0, 1}}); break;
    case 4: set({{1, 0}, {0, 1}, {kC, 0}, {0, kC}}); break;
    case 5: set({{1, 0}, {kC, kC}, {0, 1}, {kC, 0}, {0, kC}}); break;
    case 6: set({{1, 0}, {kC, kC}, {0, 1}, {kC, 0}, {0, kC}, {0, 0}}); break;
    case 7: set({{1, 0}, {kC, kC}, {0, 1}, {kC, 0}, {0, kC}, {0.5f, 0.5f}, {0, 0}}); break;
    case 8: set({{1, 0}, {kC, kC}, {0, 1}, {kC, 0}, {0, kC}, {kC, 0}, {0, kC}, {0, 0}}); break;
    default: table = false; break;
  }
  // The divisors that turn the sums into averages. For six channels sumL is 1 + 0.7071 + 0.7071 =
  // 2.4142, so a front left sample of 10000 with the rest silent comes out as 4142.
  float sumL = 0, sumR = 0;
  if (table) {
    for (int c = 0; c < channels; ++c) {
      sumL += wl[c];
      sumR += wr[c];
    }
  } else {
    // Unknown layouts: even channels to the left, odd ones to the right.
    sumL = static_cast<float>((channels + 1) / 2);
    sumR = static_cast<float>(channels / 2);
  }
  for (size_t f = 0; f < frames; ++f) {
    const int16_t* s = in + f * static_cast<size_t>(channels);
    float l = 0, r = 0;
    for (int c = 0; c < channels; ++c) {
      if (table) {
        l += wl[c] * s[c];
        r += wr[c] * s[c];
      } else if (c % 2 == 0) {
        l += s[c];
      } else {
        r += s[c];
      }
    }
    // The fallback to 1 avoids dividing by zero when no channel feeds a side.
    l /= sumL > 0 ? sumL : 1;
    r /= sumR > 0 ? sumR : 1;
    out[f * 2] = static_cast<int16_t>(std::clamp(l, -32768.0f, 32767.0f));
    out[f * 2 + 1] = static_cast<int16_t>(std::clamp(r, -32768.0f, 32767.0f));
  }
}

// ---- streaming decoder ----

struct VorbisStream::Impl {
  Decoder decoder;
  std::vector<int16_t> scratch;  // file frames before folding, for tracks of more than two channels
  // The next frame read() will deliver, counted from the start of the track; it has to move in
  // step with the decoder.
  int64_t pos = 0;
  bool failed = false;
  bool cleanChain = false;  // the pages form one clean chain: vorbisfile may seek (see above)

  // Moves to `frame` by decoding: forward from here, or from the start for a frame behind.
  bool seekByDecoding(int64_t frame) {
    // The decoder can only go forward here, so a target behind means starting over. From 10000 to
    // 4000 it reopens and decodes 4000 frames; from 0 to 10000 it takes steps of 4096, 4096 and
    // 1808.
    if (frame < pos) {
      std::string error;
      if (!decoder.reopen(error)) return false;
      pos = 0;
    }
    const size_t ch = static_cast<size_t>(decoder.channels());
    // Sized in the file's own channels, since readFrames does not fold. The samples are thrown
    // away.
    std::vector<int16_t> skipped(4096 * ch);
    while (pos < frame) {
      size_t want = static_cast<size_t>(std::min<int64_t>(frame - pos, 4096));
      long got = decoder.readFrames(skipped.data(), want);
      // The data stopped before the target. Only a decoding error marks the stream as failed; a
      // plain end leaves it at the last frame reached.
      if (got <= 0) {
        failed = got < 0;
        return got == 0 && pos == frame;
      }
      pos += got;
    }
    return true;
  }
};

VorbisStream::VorbisStream() : impl_(std::make_unique<Impl>()) {}
VorbisStream::~VorbisStream() = default;

bool VorbisStream::openFile(const std::string& path, std::string& error) {
  impl_->pos = 0;
  impl_->failed = false;
  impl_->cleanChain = false;
  if (!impl_->decoder.openFile(path, error)) return false;
  // The check uses a second handle, so the decoder's place in the file is not disturbed. If that
  // handle cannot be opened, cleanChain stays false and seeks decode forward.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    impl_->cleanChain = pagesFormOneChain([f](uint8_t* into, size_t n) { return std::fread(into, 1, n, f); });
    std::fclose(f);
  }
  return true;
}

bool VorbisStream::openMemory(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error) {
  impl_->pos = 0;
  impl_->failed = false;
  if (!bytes) {
    error = "No sound data";
    return false;
  }
  // Pointer and size are taken before bytes is moved into the decoder, which then keeps the vector
  // alive.
  const uint8_t* data = bytes->data();
  size_t size = bytes->size();
  size_t at = 0;
  impl_->cleanChain = pagesFormOneChain([&](uint8_t* into, size_t n) {
    // Gives fewer bytes than asked only at the end of the data, as pagesFormOneChain expects.
    n = std::min(n, size - at);
    if (n > 0) std::memcpy(into, data + at, n);
    at += n;
    return n;
  });
  return impl_->decoder.openMemory(data, size, std::move(bytes), "data", error);
}

bool VorbisStream::isOpen() const { return impl_->decoder.isOpen(); }
int VorbisStream::channels() const { return playableChannels(impl_->decoder.channels()); }
int VorbisStream::sourceChannels() const { return impl_->decoder.channels(); }
int VorbisStream::sampleRate() const { return impl_->decoder.sampleRate(); }
int64_t VorbisStream::totalFrames() const { return impl_->decoder.totalFrames(); }
int64_t VorbisStream::position() const { return impl_->pos; }

// The caller sees 0 alike for the end, a damaged track and a stream that is not open. The buffer
// needs frames times the channel count for mono and stereo tracks, and two samples per frame for
// the others.
size_t VorbisStream::read(int16_t* out, size_t frames) {
  if (!impl_->decoder.isOpen() || impl_->failed || frames == 0) return 0;
  int ch = impl_->decoder.channels();
  long got;
  if (ch <= 2) {
    got = impl_->decoder.readFrames(out, frames);
  } else {
    size_t need = frames * static_cast<size_t>(ch);
    // Grows to the largest request so far and is then reused, so steady streaming does not
    // allocate on each read.
    if (impl_->scratch.size() < need) impl_->scratch.resize(need);
    got = impl_->decoder.readFrames(impl_->scratch.data(), frames);
    if (got > 0) foldToStereo(impl_->scratch.data(), ch, static_cast<size_t>(got), out);
  }
  if (got < 0) {
    // Stays set until a seek or a new open, so reads after the damage keep giving 0 without
    // touching the decoder.
    impl_->failed = true;  // a damaged track ends here
    return 0;
  }
  impl_->pos += got;
  return static_cast<size_t>(got);
}

bool VorbisStream::seek(int64_t frame) {
  if (!impl_->decoder.isOpen()) return false;
  int64_t total = impl_->decoder.totalFrames();
  // Targets outside the track move to its nearest end: a negative frame becomes 0, one past the
  // end becomes the total.
  frame = std::clamp<int64_t>(frame, 0, total);
  // Cleared so that a track that stopped at damage can play again from another place.
  impl_->failed = false;
  if (!impl_->cleanChain) return impl_->seekByDecoding(frame);
  if (ov_pcm_seek(impl_->decoder.vf(), static_cast<ogg_int64_t>(frame)) != 0) return false;
  // Updated only after vorbisfile reports success, so a failed seek does not claim the new
  // position.
  impl_->pos = frame;
  return true;
}

// ---- reader over memory ----

MemoryPcmReader::MemoryPcmReader(std::shared_ptr<const PcmData> pcm)
    : pcm_(pcm ? std::move(pcm) : std::make_shared<const PcmData>()), outChannels_(playableChannels(pcm_->channels)) {}

// The constructor replaces a null pointer with an empty PcmData, so pcm_ can be used here without
// a check. The channel test covers that empty case.
size_t MemoryPcmReader::read(int16_t* out, size_t frames) {
  int64_t total = totalFrames();
  if (pos_ >= total || pcm_->channels <= 0) return 0;
  size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(frames), total - pos_));
  // Samples are interleaved, so the frame position is multiplied by the channel count: frame 100
  // of a stereo track starts at sample 200.
  const int16_t* src = pcm_->samples.data() + static_cast<size_t>(pos_) * static_cast<size_t>(pcm_->channels);
  if (pcm_->channels <= 2) {
    std::memcpy(out, src, n * static_cast<size_t>(pcm_->channels) * sizeof(int16_t));
  } else {
    foldToStereo(src, pcm_->channels, n, out);
  }
  pos_ += static_cast<int64_t>(n);
  return n;
}

bool MemoryPcmReader::seek(int64_t frame) {
  // Always succeeds, as out-of-range targets are clamped. A seek to the total is valid and makes
  // the next read return 0.
  pos_ = std::clamp<int64_t>(frame, 0, totalFrames());
  return true;
}

}  // namespace platform
