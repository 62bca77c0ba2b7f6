#pragma once
// One scrolling arrow of a chart: the head of a note, or one piece of a hold trail. The note owns
// its look (skin, animations, colour swap, pixel-art variant, hold-piece stretching), its note
// type and what the type changes, and its own judgement state against the song clock. Where it
// stands while it scrolls, and what a hit does, is the play screen's business.
#include <memory>
#include <optional>
#include <string>

#include "kit/Sprite.h"
#include "objects/ColorSwap.h"

namespace brisko {

class Note;

// The note created just before a note, in chart order. A note without one links to itself; that
// link is kept without a reference count, so a note never keeps itself alive.
class NoteLink {
 public:
  explicit NoteLink(Note* self) : self_(self) {}
  NoteLink(const NoteLink&) = delete;
  NoteLink& operator=(const NoteLink&) = delete;

  Note* get() const { return other_ ? other_.get() : self_; }
  Note* operator->() const { return get(); }
  Note& operator*() const { return *get(); }
  bool isSelf() const { return !other_; }
  bool operator==(const Note* n) const { return get() == n; }
  // The linked note as a shared pointer (the note itself only when it is held by one).
  std::shared_ptr<Note> shared() const;
  // Null, or the note itself, links the note to itself.
  NoteLink& operator=(std::shared_ptr<Note> note);
  // Takes the linked note out, leaving the link on the note itself.
  std::shared_ptr<Note> release() { return std::move(other_); }

 private:
  Note* self_;
  std::shared_ptr<Note> other_;
};

class Note : public kit::Sprite {
 public:
  // Lane numbers by colour (writable, read when the pixel animations are built).
  static int PURP_NOTE;
  static int GREEN_NOTE;
  static int BLUE_NOTE;
  static int RED_NOTE;
  // The lane width: Main::noteWidth × Main::noteDefScale × ClientPrefs::noteScale (112 by default).
  static double swagWidth();
  // "purple", "blue", "green", "red" for lanes 0-3 (by lane mod 4; "" for a negative lane).
  static const char* colorName(int lane);

  // strumTime in ms, lane 0-3 (-1 for the chart editor's event markers), the note created before
  // this one (none: the note itself), sustain piece, built by the chart editor, skin name.
  Note(double strumTime, int noteData, std::shared_ptr<Note> prevNote = nullptr, bool sustainNote = false,
       bool inEditor = false, std::string noteSkin = "");
  // A chart is one long chain of notes: the notes before this one that nothing else holds are
  // freed one after another, not by a recursion as deep as the chain.
  ~Note() override;

  // --- Fields, in the order scripts list them ---------------------------------------------------
  double strumTime = 0;
  bool mustPress = false;
  int noteData = 0;
  bool canBeHit = false;
  bool tooLate = false;
  bool wasGoodHit = false;
  bool ignoreNote = false;
  bool hitByOpponent = false;
  NoteLink prevNote{this};
  double sustainLength = 0;
  bool isSustainNote = false;
  // A property: write it through set_noteType (a plain assignment only stores the name).
  std::optional<std::string> noteType;
  std::string eventName;
  int eventLength = 0;
  std::string eventVal1;
  std::string eventVal2;
  ColorSwapPtr colorSwap;  // null for a negative lane
  bool inEditor = false;
  bool gfNote = false;
  double earlyHitMult = 0.5;
  bool noteSplashDisabled = false;
  std::optional<std::string> noteSplashTexture;
  double noteSplashHue = 0;
  double noteSplashSat = 0;
  double noteSplashBrt = 0;
  double offsetX = 0;
  double offsetY = 0;
  double offsetAngle = 0;
  double multAlpha = 1;
  bool copyX = true;
  bool copyY = true;
  bool copyAngle = true;
  bool copyAlpha = true;
  double hitHealth = 0.023;
  double missHealth = 0.0475;
  // A property: write it through set_texture (a plain assignment only stores the name).
  std::optional<std::string> texture;
  std::string noteSkin = "normal";
  bool noAnimation = false;
  bool hitCausesMiss = false;
  double distance = 2000;
  std::string rating = "unknown";
  double ratingMod = 0;
  bool ratingDisabled = false;
  double lastNoteOffsetXForPixelAutoAdjusting = 0;
  double originalHeightForCalcs = 6;

  // --- Operations -------------------------------------------------------------------------------
  // Loads the skin (`texture`, else the chart's arrow skin, else "NOTE_assets", with `prefix` and
  // `suffix` around its file name) and its animations, keeping the animation that was playing and
  // a sustain piece's vertical stretch.
  void reloadNote(const std::string& prefix = "", const std::string& texture = "", const std::string& suffix = "");
  void loadNoteAnims();
  void loadPixelNoteAnims();
  // The note type: lane colour from the settings, the chart's splash skin, then the type's effect
  // when the type changes. Returns `value`.
  std::optional<std::string> set_noteType(std::optional<std::string> value);
  // A new skin reloads the note. Returns `value`.
  std::optional<std::string> set_texture(std::optional<std::string> value);

  // The sprite update, then the hit-window bookkeeping against the song clock.
  void update(double elapsed) override;
};

using NotePtr = std::shared_ptr<Note>;

}  // namespace brisko
