#pragma once
// Ogg Vorbis decoding through vorbisfile: whole files into 16-bit samples, and a streaming decoder
// that reads a track piece by piece (music and song tracks are never held whole while they play).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct PcmData {
  int channels = 0;
  int sampleRate = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// A decoded track may hold at most this many samples (all channels together): about 20 minutes of
// 48 kHz stereo. A larger (or lying) file is refused instead of exhausting memory.
constexpr size_t kMaxDecodedSamples = size_t(128) << 20;

// Decodes a whole file. On failure returns false and says why in `error` (with the file name).
bool decodeVorbisFile(const std::string& path, PcmData& out, std::string& error);
bool decodeVorbisMemory(const uint8_t* data, size_t size, PcmData& out, std::string& error);

// Tags and format of a file, read without decoding it.
struct VorbisInfo {
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;  // sample frames of the whole track
  std::string title, artist;
};
bool probeVorbisFile(const std::string& path, VorbisInfo& out, std::string& error);
bool probeVorbisMemory(const uint8_t* data, size_t size, VorbisInfo& out, std::string& error);

// Reads 16-bit sample frames from a position that can be moved. Implementations: the streaming
// Vorbis decoder and a reader over samples already in memory.
class PcmReader {
 public:
  virtual ~PcmReader() = default;
  // Channels of the frames read(): 1 or 2 (tracks with more channels are folded down to stereo).
  virtual int channels() const = 0;
  virtual int sampleRate() const = 0;
  virtual int64_t totalFrames() const = 0;
  // Fills up to `frames` frames from the current position; returns how many were read (0 at the end).
  virtual size_t read(int16_t* out, size_t frames) = 0;
  // Moves to a frame (clamped to the track); false when the track cannot seek.
  virtual bool seek(int64_t frame) = 0;
  virtual int64_t position() const = 0;
};

// The streaming decoder: opens a file (or a shared copy of its bytes) and decodes on demand.
class VorbisStream : public PcmReader {
 public:
  VorbisStream();
  ~VorbisStream() override;
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  bool openFile(const std::string& path, std::string& error);
  bool openMemory(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error);
  bool isOpen() const;

  int channels() const override;
  int sampleRate() const override;
  int64_t totalFrames() const override;
  size_t read(int16_t* out, size_t frames) override;
  bool seek(int64_t frame) override;
  int64_t position() const override;

  // Channels of the file itself (before folding down).
  int sourceChannels() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads from decoded samples held elsewhere (kept alive by `owner`), folding more than two channels
// down to stereo.
class MemoryPcmReader : public PcmReader {
 public:
  MemoryPcmReader(std::shared_ptr<const PcmData> pcm);
  int channels() const override { return outChannels_; }
  int sampleRate() const override { return pcm_->sampleRate; }
  int64_t totalFrames() const override { return static_cast<int64_t>(pcm_->frames()); }
  size_t read(int16_t* out, size_t frames) override;
  bool seek(int64_t frame) override;
  int64_t position() const override { return pos_; }

 private:
  std::shared_ptr<const PcmData> pcm_;
  int outChannels_;
  int64_t pos_ = 0;
};

// Folds interleaved frames of `channels` channels (3 or more) into stereo (Vorbis channel order).
void foldToStereo(const int16_t* in, int channels, size_t frames, int16_t* out);
// Channels a track is played with: 1 or 2.
inline int playableChannels(int channels) { return channels <= 1 ? 1 : 2; }

}  // namespace platform
