#pragma once
// Backing tracks shared by the menu loops and the demo songs: drums, bass and chord pads over a
// list of bars, each bar with its chord and its start time.
#include <functional>
#include <string>
#include <vector>

#include "Audio.h"

namespace content {

struct Key {
  int root = 57;  // MIDI note of the tonic (the bass plays an octave lower)
  bool minor = true;
  int degreeNote(int degree) const;  // scale degree (may exceed 6) → MIDI note above root
  // The chord of a degree: root, third, fifth (MIDI notes from the key's root octave).
  std::vector<int> triad(int degree) const;
};

enum class BarStyle { Intro, Full, Outro, Soft, ClicksOnly };

struct BarPlan {
  double start = 0;  // seconds
  double beat = 0.5; // seconds per beat
  int chord = 0;     // scale degree
  BarStyle style = BarStyle::Full;
};

struct BackingSound {
  float drums = 1.0f, bass = 1.0f, pad = 1.0f, hats = 1.0f;
  Wave bassWave = Wave::Saw;
  Wave padWave = Wave::Triangle;
  bool busyKick = false;
};

void renderBacking(Pcm& p, const Key& key, const std::vector<BarPlan>& bars, const BackingSound& snd, uint32_t seed,
                   bool wrap);

// 32-bit FNV-1a of a text: stream serial numbers derived from file names.
uint32_t fnv1a(const std::string& s);

}  // namespace content
