/*
 * Turns scale degrees into MIDI notes and mixes a backing track into a sample buffer, bar by bar.
 * Each bar's start and beat place its hits in time, its chord passes through Key::triad and
 * degreeNote to become pitches, and its style decides which parts sound, the sparser styles
 * leaving the loop early. One seed counter runs through all the bars, so the same seed and bar
 * list give the same hat and snare seeds.
 */
#include "Music.h"

namespace content {

uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned keeps values above 127 from being sign-extended into the hash.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  // Clearing the top bit keeps the result within a positive signed 32-bit integer.
  return h & 0x7fffffff;
}

int Key::degreeNote(int degree) const {
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* sc = minor ? minorScale : major;
  // Division in C++ rounds towards zero, so negative degrees are shifted by 6 to round down and
  // keep d in 0..6. With root 57 in minor, degree -1 gives octave -1 and d 6: 57 - 12 + 10 = 55.
  int oct = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  int d = degree - oct * 7;
  return root + oct * 12 + sc[d];
}

std::vector<int> Key::triad(int degree) const {
  return {degreeNote(degree), degreeNote(degree + 2), degreeNote(degree + 4)};
}

void renderBacking(Pcm& p, const Key& key, const std::vector<BarPlan>& bars, const BackingSound& snd, uint32_t seed,
                   bool wrap) {
  uint32_t n = seed;
  for (size_t b = 0; b < bars.size(); ++b) {
    const BarPlan& bar = bars[b];
    double beat = bar.beat;
    auto at = [&](double beats) { return bar.start + beats * beat; };
    auto chord = key.triad(bar.chord);

    if (bar.style == BarStyle::ClicksOnly) {
      for (int k = 0; k < 4; ++k) addClick(p, at(k), k == 0 ? 0.5f : 0.35f, k == 0 ? 1760 : 1320, wrap);
      Tone bass;
      bass.start = at(0);
      bass.length = beat * 1.5;
      bass.hz = midiHz(chord[0] - 12);
      bass.wave = Wave::Sine;
      bass.gain = 0.3f * snd.bass;
      bass.release = 0.1;
      addTone(p, bass, wrap);
      bass.start = at(2);
      addTone(p, bass, wrap);
      continue;
    }

    // Pad: the triad held over the bar.
    if (snd.pad > 0) {
      for (size_t i = 0; i < chord.size(); ++i) {
        Tone t;
        t.start = at(0);
        t.length = beat * 4 - 0.05;
        t.hz = midiHz(chord[i]);
        t.wave = snd.padWave;
        t.gain = 0.045f * snd.pad;
        t.attack = 0.06;
        t.decay = 0.3;
        t.sustain = 0.75f;
        t.release = 0.12;
        // The cast matters: i is unsigned, and 0 - 1 would wrap. The three notes land at -0.4, 0
        // and 0.4.
        t.pan = (static_cast<int>(i) - 1) * 0.4f;
        t.bright = 0.35f;
        addTone(p, t, wrap);
      }
    }
    if (bar.style == BarStyle::Intro || bar.style == BarStyle::Soft) {
      for (int k = 0; k < 8; ++k) addHat(p, at(k * 0.5), 0.05f * snd.hats, ++n, false, wrap);
      if (bar.style == BarStyle::Soft)
        for (int k = 0; k < 4; ++k) {
          Tone t;
          t.start = at(k);
          t.length = beat * 0.4;
          t.hz = midiHz(chord[k % 3] + 12);
          t.wave = Wave::Sine;
          t.gain = 0.07f;
          t.release = 0.25;
          addTone(p, t, wrap);
        }
      continue;
    }
    if (bar.style == BarStyle::Outro) {
      addKick(p, at(0), 0.5f * snd.drums, wrap);
      continue;
    }
    // Drums.
    if (snd.drums > 0) {
      addKick(p, at(0), 0.55f * snd.drums, wrap);
      addKick(p, at(2), 0.5f * snd.drums, wrap);
      if (snd.busyKick) addKick(p, at(2.5), 0.35f * snd.drums, wrap);
      // The snares advance the counter only when drums are on, so muting drums also changes the
      // seeds of later hats.
      addSnare(p, at(1), 0.22f * snd.drums, ++n, wrap);
      addSnare(p, at(3), 0.22f * snd.drums, ++n, wrap);
    }
    for (int k = 0; k < 8; ++k) addHat(p, at(k * 0.5), (k % 2 ? 0.04f : 0.07f) * snd.hats, ++n, k == 7, wrap);
    // Bass: root on the beats, a fifth on the last off-beat.
    if (snd.bass > 0) {
      const double hits[5] = {0, 1, 1.5, 2, 3.5};
      for (int k = 0; k < 5; ++k) {
        Tone t;
        t.start = at(hits[k]);
        t.length = beat * 0.4;
        t.hz = midiHz((k == 4 ? chord[2] : chord[0]) - 12);
        t.wave = snd.bassWave;
        t.gain = 0.2f * snd.bass;
        t.attack = 0.004;
        t.decay = 0.08;
        t.sustain = 0.6f;
        t.release = 0.05;
        t.bright = 0.18f;
        addTone(p, t, wrap);
      }
    }
  }
}

}  // namespace content
