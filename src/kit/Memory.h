#pragma once
// What the game's pictures, textures and sounds hold, by kind, in bytes: for the memory line a
// screen switch can print (BRISKO_MEMORY_LOG=1) and for the benchmarks. The counts are kept as the
// things are made and freed; reading them costs nothing per frame.
#include <cstdint>
#include <string>

namespace kit::memory {

enum class Kind {
  Picture,        // decoded pixels of pictures (bitmaps) in the game's memory
  TextPicture,    // the pixels of text pictures
  Texture,        // pictures uploaded to the GPU (on a software driver: the game's memory too)
  RenderTarget,   // the cameras' and the screen's drawing surfaces (colour and depth)
  DecodedSound,   // sounds decoded whole (samples)
  StreamedSound,  // sounds read while they play (the encoded bytes kept in memory)
  Count
};

struct Counts {
  int64_t bytes[static_cast<int>(Kind::Count)] = {};
  int64_t items[static_cast<int>(Kind::Count)] = {};
  int64_t operator[](Kind k) const { return bytes[static_cast<int>(k)]; }
  int64_t total() const;
};

// Adds (or with a negative count takes away) bytes and items of a kind; safe from any thread.
void add(Kind kind, int64_t bytes, int64_t items = 0);
Counts counts();
const char* kindName(Kind kind);
// "pictures 12.3 MB (40) · text pictures … · resident 210.4 MB (peak 250.1 MB)".
std::string describe();

// The process's resident memory now and its peak so far (bytes; 0 where the system does not say).
int64_t residentBytes();
int64_t peakResidentBytes();
// Starts the peak over from the resident memory now (false where the system does not allow it).
bool resetPeakResident();

// The allocator's settings for a game whose pictures come and go by the megabyte: big blocks are
// mapped on their own and go back to the system when freed (glibc otherwise raises that limit
// after the first big free, and freed pictures then stay in the heap). Called once by the game.
void tuneAllocator();
// Hands memory freed since to the system (after a screen's pictures went).
void returnFreedMemory();

// Whether a screen switch logs describe() (set from BRISKO_MEMORY_LOG at start-up, or by a test).
bool logAtSwitch();
void setLogAtSwitch(bool on);

}  // namespace kit::memory
