// The five demo songs: charts (normal and hard), events, instrumental and voice tracks. The audio
// is rendered from the same note list as the charts, so every sung note starts exactly at its
// chart time.
#include "Gen.h"
#include "Music.h"

namespace content {

namespace {

// Turns each song definition into its charts, an optional events file and one or two Ogg tracks.
// `addSongTasks` queues a task per song, and each task runs `song`, which writes the JSON first
// and then renders the audio. `TempoMap` supplies the times for both the charts and the backing
// bars, so tempo changes reach both. Sections are 16 steps long throughout, and a note finds its
// section by dividing its step by 16.
constexpr float kSongQuality = 0.0f;

Json chartJson(const SongDef& s, bool hard) {
  TempoMap tm(s);
  Json sections = Json::array();
  for (size_t i = 0; i < s.sections.size(); ++i) {
    const SongSection& sec = s.sections[i];
    Json notes = Json::array();
    for (auto& n : s.notes) {
      // Integer division places the note: step 37 belongs to section 2. The normal chart also
      // leaves out notes not marked `inNormal`.
      if (n.step / 16 != static_cast<int>(i) || (!hard && !n.inNormal)) continue;
      double ms = roundMs(tm.stepMs(n.step));
      // The hold is measured with the step length at the note's own start: 4 steps of 125 ms give
      // 500 ms, even if the tempo changes during the hold.
      double hold = n.holdSteps ? roundMs(tm.stepLengthAt(n.step) * n.holdSteps) : 0.0;
      notes.push_back(Json::array({ms, chartLane(s, n), hold, n.type}));
    }
    Json j;
    j["sectionNotes"] = notes;
    j["sectionBeats"] = 4;
    j["typeOfSection"] = 0;
    j["mustHitSection"] = sec.mustHit;
    j["gfSection"] = false;
    j["altAnim"] = false;
    j["changeBPM"] = sec.changeBPM;
    j["bpm"] = sec.bpm;
    sections.push_back(j);
  }
  Json events = Json::array();
  for (auto& e : s.events) {
    Json list = Json::array();
    for (auto& ev : e.list) list.push_back(Json::array({ev[0], ev[1], ev[2]}));
    events.push_back(Json::array({roundMs(tm.stepMs(e.step)), list}));
  }
  Json song;
  song["song"] = s.name;
  song["notes"] = sections;
  song["events"] = events;
  song["bpm"] = s.bpm;
  song["needsVoices"] = s.needsVoices;
  song["speed"] = hard ? s.hardSpeed : s.speed;
  song["player1"] = "bf";
  song["player2"] = "dad";
  song["gfVersion"] = s.gfVersion;
  song["stage"] = s.stage;
  song["arrowSkin"] = "";
  song["splashSkin"] = "noteSplashes";
  Json root;
  root["song"] = song;
  return root;
}

Json eventsFileJson(const SongDef& s) {
  TempoMap tm(s);
  Json events = Json::array();
  for (auto& e : s.eventsFile) {
    Json list = Json::array();
    for (auto& ev : e.list) list.push_back(Json::array({ev[0], ev[1], ev[2]}));
    events.push_back(Json::array({roundMs(tm.stepMs(e.step)), list}));
  }
  Json root;
  root["song"] = {{"events", events}};
  return root;
}

// Pitch of a sung note: the lane picks a tone of the section's chord.
int notePitch(const SongDef& s, const SongNote& n) {
  // Needs `n.step / 16` to be a valid section index. With a triad of 60, 64, 67, direction 3 gives
  // 72, the first tone an octave up, and the opponent sings that as 60.
  Key key{s.root, s.minor};
  auto tri = key.triad(s.sections[n.step / 16].chord);
  int pitch = n.dir == 3 ? tri[0] + 12 : tri[n.dir];
  if (n.who == Singer::Opponent) pitch -= 12;
  return pitch;
}

// The sung line: one tone per note, held for holds.
void renderVoices(const SongDef& s, Pcm& p) {
  for (size_t i = 0; i < s.notes.size(); ++i) {
    const SongNote& n = s.notes[i];
    if (n.type == "Hurt Note") continue;  // notes to avoid are not sung
    auto span = sungSpan(s, i);
    double t0 = span.first, len = span.second - span.first;
    Tone t;
    t.start = t0;
    t.length = len;
    t.hz = midiHz(notePitch(s, n));
    t.attack = 0.004;
    t.decay = 0.06;
    t.sustain = 0.7f;
    t.release = 0.02;
    t.vibrato = n.holdSteps ? 0.25f : 0.0f;
    switch (n.who) {
      case Singer::Opponent:
        t.wave = Wave::Saw;
        t.gain = 0.34f;
        t.bright = 0.35f;
        t.pan = -0.3f;
        break;
      case Singer::Player:
        t.wave = Wave::Square;
        t.gain = 0.26f;
        t.bright = 0.45f;
        t.pan = 0.3f;
        break;
      case Singer::Girlfriend:
        t.wave = Wave::Triangle;
        t.gain = 0.4f;
        t.hz *= 2;
        break;
    }
    // Must follow the switch, because the Girlfriend case doubles `hz`: 440 becomes 880 there and
    // then glides to 1320.
    if (n.type == "Hey!") t.hzEnd = t.hz * 1.5;
    if (n.type == "Bullet Note") addNoise(p, t0, 0.01, 0.5f, 500u + static_cast<uint32_t>(i), 0.6f, 0, 0.001, 0.06);
    addTone(p, t);
  }
}

void song(Output& out, const SongDef& s) {
  const std::string data = "assets/data/" + s.folder + "/";
  out.json(data + s.folder + ".json", chartJson(s, false));
  out.json(data + s.folder + "-hard.json", chartJson(s, true));
  if (!s.eventsFile.empty()) out.json(data + "events.json", eventsFileJson(s));

  TempoMap tm(s);
  double seconds = songSeconds(s);
  size_t frames = static_cast<size_t>(std::ceil(seconds * kRate));
  Key key{s.root, s.minor};
  std::vector<BarPlan> bars;
  for (size_t i = 0; i < s.sections.size(); ++i) {
    // The first section is tested first, so a song of one section gets an intro and no outro.
    BarStyle st = i == 0 ? BarStyle::Intro : i + 1 == s.sections.size() ? BarStyle::Outro : BarStyle::Full;
    // Start and beat length are in seconds. A beat is four steps, so 125 ms steps give 0.5;
    // reading it at each bar's first step lets the backing follow tempo changes.
    bars.push_back({tm.stepMs(i * 16.0) / 1000.0, tm.stepLengthAt(i * 16.0) * 4 / 1000.0, s.sections[i].chord, st});
  }
  BackingSound snd;
  if (s.folder == "sine-walk") {
    snd.bassWave = Wave::Sine;
    snd.padWave = Wave::Sine;
  } else if (s.folder == "warm-table") {
    snd.bassWave = Wave::Triangle;
  } else if (s.folder == "dumpyard") {
    snd.busyKick = true;
  } else if (s.folder == "last-step") {
    snd.busyKick = true;
    snd.padWave = Wave::Saw;
    snd.pad = 0.6f;
  }
  Pcm inst(2, frames);
  renderBacking(inst, key, bars, snd, s.seed, false);
  if (!s.needsVoices) {
    Pcm melody(2, frames);
    renderVoices(s, melody);
    // Both buffers have two channels and the same frame count, so one index fits both. The melody
    // goes in before `normalize`, so the level is set on the finished mix.
    for (size_t i = 0; i < inst.data.size(); ++i) inst.data[i] += melody.data[i] * 0.8f;
  }
  inst.normalize(0.75f);
  const std::string audio = "assets/songs/" + s.folder + "/";
  out.bytes(audio + "Inst.ogg", encodeOgg(inst, kSongQuality, static_cast<int>(fnv1a(audio + "Inst.ogg"))));
  if (s.needsVoices) {
    // Uses the same frame count as the instrumental, so both tracks last equally long.
    Pcm voices(1, frames);
    renderVoices(s, voices);
    voices.normalize(0.7f);
    out.bytes(audio + "Voices.ogg", encodeOgg(voices, kSongQuality, static_cast<int>(fnv1a(audio + "Voices.ogg"))));
  }
}

}  // namespace

void addSongTasks(Tasks& t) {
  // The task keeps a reference to the song, so the list from `demoSongs()` must outlive the tasks.
  for (auto& s : demoSongs()) t.push_back({"songs/" + s.folder, [&s](Output& o) { song(o, s); }});
}

}  // namespace content
