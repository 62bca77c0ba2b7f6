// Sound effects and the menu music loops, all synthesised.
#include "Gen.h"
#include "Music.h"

namespace content {

namespace {

// Synthesises the mono sound effects and the stereo menu music, and writes each as an Ogg file.
// For an effect, `sfx` creates a buffer of fixed length, lets a small function mix tones, noise
// and clicks into it, and passes it to `writeOgg`. For music, `loop` renders the backing,
// `addMelody` may add a tune on top, and `writeOgg` again comes last, since it sets the level of
// the finished mix.
constexpr float kSoundQuality = 0.3f;
constexpr float kMusicQuality = 0.1f;

Pcm mono(double seconds) { return Pcm(1, static_cast<size_t>(seconds * kRate)); }

// Changes the level of `p` in place before encoding. The hash of the output path goes to the
// encoder, so that number stays the same from run to run and changes if the file is renamed.
void writeOgg(Output& out, const std::string& rel, Pcm& p, float quality, float peak = 0.8f) {
  p.normalize(peak);
  out.bytes(rel, encodeOgg(p, quality, static_cast<int>(fnv1a(rel))));
}

// A starting point for short tones; callers overwrite fields afterwards. The decay follows the
// length, so a 0.2 s tone decays over 0.1 s, but it is not recomputed if `length` is changed
// later.
Tone blip(double start, double len, double hz, Wave w, float gain) {
  Tone t;
  t.start = start;
  t.length = len;
  t.hz = hz;
  t.wave = w;
  t.gain = gain;
  t.attack = 0.002;
  t.decay = len * 0.5;
  t.sustain = 0.5f;
  t.release = 0.03;
  return t;
}

// `folder` is joined directly to the name, so it must end with a slash.
void sfx(Output& out, const std::string& name, double seconds, const std::function<void(Pcm&)>& make,
         const std::string& folder = "assets/sounds/") {
  Pcm p = mono(seconds);
  make(p);
  writeOgg(out, folder + name + ".ogg", p, kSoundQuality);
}

void sounds(Output& out) {
  sfx(out, "scrollMenu", 0.08, [](Pcm& p) {
    addTone(p, blip(0, 0.02, 1400, Wave::Sine, 0.5f));
    addClick(p, 0, 0.3f, 2600);
  });
  sfx(out, "confirmMenu", 0.9, [](Pcm& p) {
    const int notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
      // The notes start 0.07 s apart. The last begins at 0.21 s, and even with its length and the
      // longer release added it ends by 0.81 s, inside the 0.9 s buffer.
      Tone t = blip(i * 0.07, 0.25, midiHz(notes[i]), Wave::Triangle, 0.35f);
      t.release = 0.35;
      addTone(p, t);
    }
  });
  sfx(out, "cancelMenu", 0.3, [](Pcm& p) {
    Tone t = blip(0, 0.2, 820, Wave::Square, 0.25f);
    t.hzEnd = 260;
    t.bright = 0.3f;
    addTone(p, t);
  });
  for (int i = 1; i <= 3; ++i)
    sfx(out, "missnote" + std::to_string(i), 0.4, [i](Pcm& p) {
      // The three variants start at 118, 106 and 94 Hz, and all fall to 60 Hz.
      Tone t = blip(0, 0.12, 130 - i * 12, Wave::Sine, 0.6f);
      t.hzEnd = 60;
      t.release = 0.2;
      addTone(p, t);
      addNoise(p, 0, 0.03, 0.25f, 17u * i, 0.08f, 0, 0.001, 0.12);
    });
  const std::pair<const char*, double> beeps[4] = {{"intro3", 660}, {"intro2", 660}, {"intro1", 660}, {"introGo", 990}};
  for (auto& [name, hz] : beeps) {
    // The pitch decides the length: only the 990 Hz beep is above 900, so it alone gets the longer
    // form.
    bool go = hz > 900;
    // The capture is written `hz = hz` because C++17 does not let a lambda capture a structured
    // binding by its plain name.
    sfx(out, name, go ? 0.5 : 0.3, [hz = hz, go](Pcm& p) {
      Tone t = blip(0, go ? 0.25 : 0.12, hz, Wave::Triangle, 0.5f);
      t.release = 0.12;
      addTone(p, t);
      addTone(p, blip(0, go ? 0.25 : 0.12, hz * 2, Wave::Sine, 0.15f));
    });
    sfx(out, std::string(name) + "-pixel", go ? 0.5 : 0.3, [hz = hz, go](Pcm& p) {
      Tone t = blip(0, go ? 0.25 : 0.12, hz, Wave::Square, 0.3f);
      t.sustain = 1;
      addTone(p, t);
    });
  }
  sfx(out, "dialogue", 0.06, [](Pcm& p) { addTone(p, blip(0, 0.025, 880, Wave::Pulse25, 0.3f)); });
  sfx(out, "dialogueClose", 0.45, [](Pcm& p) { addNoise(p, 0, 0.15, 0.5f, 5, 0.25f, 0.6f, 0.08, 0.2); });
  sfx(out, "brk_loss_sfx", 1.6, [](Pcm& p) {
    addKick(p, 0, 0.9f);
    addNoise(p, 0, 0.05, 0.6f, 9, 0.3f, 0, 0.001, 0.5);
    Tone t = blip(0.05, 1.1, 440, Wave::Saw, 0.3f);
    t.hzEnd = 55;
    t.bright = 0.2f;
    t.release = 0.3;
    addTone(p, t);
  });
  sfx(out, "hitsound", 0.06, [](Pcm& p) { addClick(p, 0, 0.8f, 2200); });
  sfx(out, "Metronome_Tick", 0.08, [](Pcm& p) {
    addClick(p, 0, 0.7f, 1500);
    addNoise(p, 0, 0.003, 0.2f, 3, 0.9f, 0.8f, 0.0005, 0.02);
  });
  const int gfNotes[4] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    sfx(out, "GF_" + std::to_string(i + 1), 0.25,
        [n = gfNotes[i]](Pcm& p) { addTone(p, blip(0, 0.1, midiHz(n), Wave::Triangle, 0.5f)); });
  sfx(
      out, "gunshot", 0.5,
      [](Pcm& p) {
        addNoise(p, 0, 0.02, 0.9f, 77, 0.7f, 0, 0.0005, 0.3);
        addKick(p, 0, 0.7f);
      },
      "assets/week4/sounds/");
  sfx(out, "creditsChime", 1.0, [](Pcm& p) {
    for (int k = 1; k <= 3; ++k) {
      // Three partials, each quieter than the one before: gains of 0.4, 0.2 and about 0.13. The
      // third is tuned 1% sharp, at about 3171 Hz instead of 3139.5, so it is not an exact
      // multiple of the first.
      Tone t = blip(0, 0.05, 1046.5 * k * (k == 3 ? 1.01 : 1), Wave::Sine, 0.4f / k);
      t.release = 0.8;
      addTone(p, t);
    }
  });
  // The kit's volume tray: one short, soft beep.
  sfx(
      out, "beep", 0.12,
      [](Pcm& p) {
        Tone t = blip(0, 0.07, 988, Wave::Sine, 0.45f);
        t.release = 0.04;
        addTone(p, t);
      },
      "flixel/sounds/");
  // Sounds that scripts and scripted stages ask for.
  sfx(out, "pixelText", 0.06, [](Pcm& p) { addTone(p, blip(0, 0.02, 1320, Wave::Square, 0.25f)); });
  sfx(out, "clickText", 0.08, [](Pcm& p) { addClick(p, 0, 0.7f, 1800); });
  sfx(out, "ANGRY_TEXT_BOX", 0.3, [](Pcm& p) {
    Tone t = blip(0, 0.2, 110, Wave::Saw, 0.4f);
    t.sustain = 1;
    addTone(p, t);
    // The second tone lies 7 Hz above the first, so the two beat against each other about seven
    // times a second.
    addTone(p, blip(0, 0.2, 117, Wave::Saw, 0.3f));
  });
  sfx(out, "ANGRY", 0.6, [](Pcm& p) {
    Tone t = blip(0, 0.45, 80, Wave::Square, 0.3f);
    t.sustain = 1;
    t.vibrato = 1;
    addTone(p, t);
  });
  for (int i = 1; i <= 2; ++i)
    sfx(out, "thunder_" + std::to_string(i), 2.5, [i](Pcm& p) {
      addNoise(p, 0, 0.3, 0.9f, 100u + i, 0.04f, 0, 0.01, 1.8);
      // The second burst starts 0.05 s in for the first variant and 0.1 s in for the second.
      addNoise(p, 0.05 * i, 0.05, 0.5f, 200u + i, 0.3f, 0, 0.001, 0.4);
    });
  sfx(out, "Lights_Turn_On", 0.3, [](Pcm& p) {
    addClick(p, 0, 0.8f, 900);
    addTone(p, blip(0.05, 0.15, 120, Wave::Square, 0.1f));
  });
  sfx(out, "Lights_Shut_off", 0.3, [](Pcm& p) {
    addClick(p, 0, 0.8f, 700);
    addNoise(p, 0, 0.02, 0.3f, 8, 0.5f, 0, 0.001, 0.1);
  });
  for (int i = 0; i < 2; ++i)
    sfx(out, "carPass" + std::to_string(i), 2.0, [i](Pcm& p) {
      addNoise(p, 0, 1.2, 0.7f, 300u + i, 0.1f + 0.05f * i, 0, 0.7, 0.6);
      Tone t = blip(0, 1.4, 180 + 40 * i, Wave::Saw, 0.1f);
      t.hzEnd = 90;
      t.attack = 0.6;
      t.bright = 0.1f;
      addTone(p, t);
    });
  sfx(out, "dancerdeath", 0.5, [](Pcm& p) {
    addNoise(p, 0, 0.05, 0.8f, 400, 0.2f, 0, 0.001, 0.3);
    Tone t = blip(0, 0.2, 300, Wave::Sine, 0.4f);
    t.hzEnd = 80;
    addTone(p, t);
  });
}

// A music loop of whole bars at a tempo; every tail folds round to the start.
Pcm loop(double bpm, int bars, const Key& key, const std::vector<int>& prog, const std::vector<BarStyle>& styles,
         const BackingSound& snd, uint32_t seed) {
  double barSec = 4 * 60.0 / bpm;
  // Rounded to the nearest frame, so the loop stays within half a frame of whole bars.
  Pcm p(2, static_cast<size_t>(std::llround(bars * barSec * kRate)));
  std::vector<BarPlan> plan;
  // Chords and styles repeat when they are shorter than the loop: with four chords, bar 5 takes
  // `prog[1]`. Neither list may be empty, as its size is the divisor.
  for (int b = 0; b < bars; ++b) plan.push_back({b * barSec, 60.0 / bpm, prog[b % prog.size()], styles[b % styles.size()]});
  renderBacking(p, key, plan, snd, seed, true);
  return p;
}

void addMelody(Pcm& p, double bpm, int bars, const Key& key, const std::vector<int>& prog, uint32_t seed, Wave w,
               float gain, int octave) {
  double beat = 60.0 / bpm;
  // The tune is pseudo-random but depends only on the seed, so the same arguments give the same
  // notes on each run.
  uint32_t s = seed;
  for (int b = 0; b < bars; ++b) {
    auto tri = key.triad(prog[b % prog.size()]);
    for (int k = 0; k < 8; ++k) {
      // Unsigned arithmetic wraps at 32 bits, which this generator relies on. It advances before
      // the rest test, so a rest uses up a draw too.
      s = s * 1664525u + 1013904223u;
      // The top four bits give 0 to 15, and 0 to 4 are skipped, so about 5 of 16 eighth notes are
      // silent.
      if ((s >> 28) < 5) continue;  // rests
      Tone t;
      // Eighth-note slots counted in beats: bar 2, slot 3 is beat 9.5, which is about 4.13 s at
      // 138 bpm.
      t.start = (b * 4 + k * 0.5) * beat;
      t.length = beat * 0.4;
      t.hz = midiHz(tri[(s >> 20) % 3] + 12 * octave);
      t.wave = w;
      t.gain = gain;
      t.release = 0.08;
      t.bright = 0.5f;
      // The flag asks for tails to wrap, as in `loop`. At 138 bpm over 16 bars, a note in the last
      // slot starts at 27.61 s and its release runs to about 27.86 s, past the loop's end at 27.83
      // s.
      addTone(p, t, true);
    }
  }
}

void music(Output& out) {
  {
    Key key{60, false};
    std::vector<int> prog = {0, 4, 5, 3};
    std::vector<BarStyle> styles(16, BarStyle::Full);
    styles[0] = styles[1] = BarStyle::Soft;
    Pcm p = loop(138, 16, key, prog, styles, {}, 1380);
    // Tempo, bar count, key and chords must match the `loop` call above, or the tune leaves the
    // backing's chords and bars.
    addMelody(p, 138, 16, key, prog, 99, Wave::Pulse25, 0.08f, 1);
    writeOgg(out, "assets/music/freakyMenu.ogg", p, kMusicQuality);
  }
  {
    Key key{57, true};
    BackingSound snd;
    snd.drums = 0.5f;
    snd.hats = 0.4f;
    snd.bassWave = Wave::Sine;
    Pcm p = loop(100, 4, key, {0, 5, 3, 4}, {BarStyle::Full}, snd, 1000);
    writeOgg(out, "assets/music/gameOver.ogg", p, kMusicQuality);
  }
  {
    // A cadence of about three seconds, not a loop.
    Key key{57, true};
    Pcm p(2, static_cast<size_t>(3.0 * kRate));
    const int degrees[3] = {3, 4, 0};
    for (int c = 0; c < 3; ++c)
      for (int n : key.triad(degrees[c])) {
        Tone t;
        t.start = c * 0.7;
        // The first two chords take 0.55 s plus a 0.1 s release, which ends before the next one
        // starts 0.7 s later. The last chord is held.
        t.length = c == 2 ? 1.2 : 0.55;
        t.hz = midiHz(n + 12);
        t.wave = Wave::Triangle;
        t.gain = 0.15f;
        t.release = c == 2 ? 0.6 : 0.1;
        addTone(p, t);
      }
    // Falls together with the last chord, which starts at 2 * 0.7 s; change the two together.
    addKick(p, 1.4, 0.6f);
    writeOgg(out, "assets/music/gameOverEnd.ogg", p, kMusicQuality);
  }
  {
    Key key{48, false};
    // Eight bars at 128 bpm last exactly 15 s. One chord and one style are enough, since `loop`
    // repeats them for every bar.
    Pcm p = loop(128, 8, key, {0}, {BarStyle::ClicksOnly}, {}, 1280);
    writeOgg(out, "assets/music/offsetSong.ogg", p, kMusicQuality);
  }
  {
    Key key{65, false};
    BackingSound snd;
    snd.drums = 0;
    snd.bass = 0.5f;
    snd.padWave = Wave::Sine;
    // The four chords go round twice in the eight bars.
    Pcm p = loop(90, 8, key, {0, 3, 5, 4}, {BarStyle::Soft}, snd, 900);
    writeOgg(out, "assets/music/pauseLoop.ogg", p, kMusicQuality);
  }
}

}  // namespace

// Unlike the songs, which get a task each, the effects all run in one task and the music in
// another.
void addSoundTasks(Tasks& t) { t.push_back({"sounds", sounds}); }
void addMusicTasks(Tasks& t) { t.push_back({"music", music}); }

}  // namespace content
