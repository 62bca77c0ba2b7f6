/*
 * Builds one note or one piece of a held note, dresses it in the song's skin and decides from the
 * song clock when it can be hit. The constructor loads the frames through set_texture and
 * reloadNote, then, for a hold piece, turns the piece before it from an end cap into a stretched
 * body. set_noteType applies the lane colour first and lets special types replace skin, colour and
 * health values. Pieces are chained backwards through NoteLink, which update follows to carry an
 * opponent's hit along the hold. Preferences, stage and song are read from shared statics at the
 * moment of each load.
 */
#include "objects/Note.h"

#include <cmath>
#include <vector>

#include "core/ChartingStatics.h"
#include "core/Conductor.h"
#include "core/Paths.h"
#include "core/PlayStatics.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"
#include "startup/Main.h"

namespace brisko {

// The ids follow the lane order of colorName (purple, blue, green, red) and also serve as column
// numbers in the pixel sheets.
int Note::PURP_NOTE = 0;
int Note::GREEN_NOTE = 2;
int Note::BLUE_NOTE = 1;
int Note::RED_NOTE = 3;

// ---------------------------------------------------------------------------------------------------
// NoteLink

std::shared_ptr<Note> NoteLink::shared() const {
  if (other_) return other_;
  // Without another note the link means the note itself. This gives null until a shared_ptr owns
  // the note, so also while its constructor runs.
  return std::static_pointer_cast<Note>(self_->weak_from_this().lock());
}

NoteLink& NoteLink::operator=(std::shared_ptr<Note> note) {
  // A note that owned itself would never be freed, so a link to itself is stored as none.
  if (note.get() == self_) note.reset();
  other_ = std::move(note);
  return *this;
}

// ---------------------------------------------------------------------------------------------------
// Note

double Note::swagWidth() { return Main::noteWidth * Main::noteDefScale * ClientPrefs::noteScale; }

// Lane 5 gives "blue". A negative lane is caught first, because its remainder could be a negative
// index.
const char* Note::colorName(int lane) {
  static const char* const names[] = {"purple", "blue", "green", "red"};
  if (lane < 0) return "";
  return names[lane % 4];
}

Note::Note(double strumTime_, int noteData_, std::shared_ptr<Note> prev, bool sustainNote, bool inEditor_,
           std::string noteSkin_)
    : kit::Sprite(0, 0) {
  // These fields are set before set_texture below, since reloadNote reads isSustainNote and
  // inEditor to choose sheet and size.
  prevNote = std::move(prev);
  isSustainNote = sustainNote;
  inEditor = inEditor_;
  noteSkin = std::move(noteSkin_);

  x += (ClientPrefs::middleScroll ? PlayStatics::STRUM_X_MIDDLESCROLL : PlayStatics::STRUM_X) + 50;
  // Far above the screen until the play screen places it.
  y -= 2000;
  strumTime = strumTime_;
  // The editor keeps the time as passed in; elsewhere the player's offset shifts it.
  if (!inEditor) strumTime += ClientPrefs::noteOffset;

  noteData = noteData_;

  if (noteData > -1) {
    // The empty name makes reloadNote fall back to the song's arrow skin or "NOTE_assets".
    set_texture(std::string());
    colorSwap = std::make_shared<ColorSwap>();
    shader = colorSwap->shader;
    x += swagWidth() * (noteData % 4);
    if (!isSustainNote) animation.play(std::string(colorName(noteData)) + "Scroll");
  }

  if (!isSustainNote) {
    earlyHitMult = 1;
  } else {
    setAlpha(0.6);
    multAlpha = 0.6;
    if (ClientPrefs::downScroll) flipY = true;

    // Centres the narrower end cap: half the old width is added here and half the new one taken
    // off after updateHitbox. From 100 to 40 wide that is +50 - 20, so the cap moves 30 to the
    // right.
    offsetX += width / 2;
    copyAngle = false;

    // A new piece starts as the end of the hold; the next piece built after it turns it into a
    // body.
    if (noteData >= 0 && noteData <= 3) animation.play(std::string(colorName(noteData)) + "holdend");
    updateHitbox();
    offsetX -= width / 2;
    if (PlayStatics::isPixelStage) offsetX += 30;

    // The piece before this one (the note itself when there is none) becomes a body piece that
    // covers one step of scrolling.
    Note& before = *prevNote;
    if (before.isSustainNote) {
      if (before.noteData >= 0 && before.noteData <= 3)
        before.animation.play(std::string(colorName(before.noteData)) + "hold");
      // With a stepCrochet of 150 and a note scale of 1 the factor is 1.575; a song speed of 2
      // doubles it to 3.15.
      before.scale.y *= Conductor::stepCrochet / 100 * 1.05 * ClientPrefs::noteScale;
      if (auto speed = playScreenPort().songSpeed()) before.scale.y *= *speed;
      if (PlayStatics::isPixelStage) {
        before.scale.y *= 1.19;
        // `height` belongs to the new piece, not to `before`, and is read before the pixel zoom
        // below changes it.
        if (height > 0) before.scale.y *= 6 / height;  // no frame: nothing to fit
      }
      before.updateHitbox();
    }

    if (PlayStatics::isPixelStage) {
      scale.y *= PlayStatics::daPixelZoom;
      updateHitbox();
    }
  }

  x += offsetX;
}

// Frees the chain in a loop, because letting each note destroy the one before it would nest as
// many calls as the chain has pieces. A count of 1 means that just `before` holds the note; its
// own link is taken out first, so its destructor finds nothing more to free. The loop stops at the
// first note somebody else still holds.
Note::~Note() {
  std::shared_ptr<Note> before = prevNote.release();
  while (before && before.use_count() == 1) {
    std::shared_ptr<Note> next = before->prevNote.release();
    before.reset();
    before = std::move(next);
  }
}

void Note::reloadNote(const std::string& prefix, const std::string& skin, const std::string& suffix) {
  std::string path = skin;
  if (path.empty()) {
    if (PlayStatics::SONG && PlayStatics::SONG->arrowSkin) path = *PlayStatics::SONG->arrowSkin;
    if (path.empty()) path = "NOTE_assets";
  }

  // The name and the vertical scale are saved now, since loading new frames and resizing below
  // would lose them.
  std::string playing = animation.curAnim() ? animation.curAnim()->name : std::string();
  double lastScaleY = scale.y;

  // The prefix and suffix go around the file name; folders stay as they are.
  size_t slash = path.rfind('/');
  // With prefix "HURT", "skins/a" becomes "skins/HURTa" and "a" becomes "HURTa".
  if (slash == std::string::npos)
    path = prefix + path + suffix;
  else
    path = path.substr(0, slash + 1) + prefix + path.substr(slash + 1) + suffix;

  if (PlayStatics::isPixelStage) {
    kit::GraphicPtr sheet;
    double frameW = 0, frameH = 0;
    if (isSustainNote) {
      sheet = Paths::returnGraphic("pixelUI/" + path + "ENDS");
      // A hold sheet has four lanes across and two rows, bodies above end caps; the sheet for
      // plain notes has five rows.
      if (sheet) {
        frameW = sheet->width() / 4.0;
        frameH = sheet->height() / 2.0;
        originalHeightForCalcs = frameH;
      }
    } else {
      sheet = Paths::returnGraphic("pixelUI/" + path);
      if (sheet) {
        frameW = sheet->width() / 4.0;
        frameH = sheet->height() / 5.0;
      }
    }
    if (sheet && frameW >= 1 && frameH >= 1)
      loadGraphic(sheet, true, static_cast<int>(std::floor(frameW)), static_cast<int>(std::floor(frameH)));
    else
      setFrames(nullptr);  // shows nothing
    setGraphicSize(static_cast<int>(width * PlayStatics::daPixelZoom));
    loadPixelNoteAnims();
    antialiasing = false;

    if (isSustainNote) {
      // Takes back the shift of the last load before applying the new one, so repeated reloads do
      // not add up. A width of 42 at a zoom of 6 gives (42 - 7) * 3 = 105.
      offsetX += lastNoteOffsetXForPixelAutoAdjusting;
      lastNoteOffsetXForPixelAutoAdjusting = (width - 7) * (PlayStatics::daPixelZoom / 2);
      offsetX -= lastNoteOffsetXForPixelAutoAdjusting;
    }
  } else {
    setFrames(Paths::sparrowFrames(path));
    loadNoteAnims();
    antialiasing = ClientPrefs::globalAntialiasing;
  }

  // Restores the length a hold body was stretched to, which the resizing above has overwritten.
  if (isSustainNote) scale.y = lastScaleY;
  updateHitbox();

  if (!playing.empty()) animation.play(playing, true);

  // Comes last, so that in the editor the note fits one grid cell whatever size the skin gave it.
  if (inEditor) {
    setGraphicSize(ChartingStatics::GRID_SIZE, ChartingStatics::GRID_SIZE);
    updateHitbox();
  }
}

void Note::loadNoteAnims() {
  // The closing 0 keeps the prefix to the plain note's numbered frames: "green0000" matches,
  // "green hold piece0000" does not.
  animation.addByPrefix("greenScroll", "green0");
  animation.addByPrefix("redScroll", "red0");
  animation.addByPrefix("blueScroll", "blue0");
  animation.addByPrefix("purpleScroll", "purple0");

  if (isSustainNote) {
    // Prefixes are compared with the atlas's frame names, so the spelling "pruple" has to stay as
    // long as the atlas uses it.
    animation.addByPrefix("purpleholdend", "pruple end hold");
    animation.addByPrefix("greenholdend", "green hold end");
    animation.addByPrefix("redholdend", "red hold end");
    animation.addByPrefix("blueholdend", "blue hold end");

    animation.addByPrefix("purplehold", "purple hold piece");
    animation.addByPrefix("greenhold", "green hold piece");
    animation.addByPrefix("redhold", "red hold piece");
    animation.addByPrefix("bluehold", "blue hold piece");
  }

  setGraphicSize(static_cast<int>(width * Main::noteDefScale * ClientPrefs::noteScale));
  updateHitbox();
}

// Frames are counted row by row with four to a row, so adding 4 picks the second row: GREEN_NOTE
// is 2 and its end cap is frame 6.
void Note::loadPixelNoteAnims() {
  if (isSustainNote) {
    animation.add("purpleholdend", {PURP_NOTE + 4});
    animation.add("greenholdend", {GREEN_NOTE + 4});
    animation.add("redholdend", {RED_NOTE + 4});
    animation.add("blueholdend", {BLUE_NOTE + 4});

    animation.add("purplehold", {PURP_NOTE});
    animation.add("greenhold", {GREEN_NOTE});
    animation.add("redhold", {RED_NOTE});
    animation.add("bluehold", {BLUE_NOTE});
  } else {
    animation.add("greenScroll", {GREEN_NOTE + 4});
    animation.add("redScroll", {RED_NOTE + 4});
    animation.add("blueScroll", {BLUE_NOTE + 4});
    animation.add("purpleScroll", {PURP_NOTE + 4});
  }
}

std::optional<std::string> Note::set_noteType(std::optional<std::string> value) {
  // Starts from the song's splash skin, or none without a song; "Hurt Note" replaces it below.
  noteSplashTexture = PlayStatics::SONG ? PlayStatics::SONG->splashSkin : std::nullopt;

  // A note without a lane (an editor event marker) has no colour swap: it keeps no colour.
  if (colorSwap) {
    LaneColor c;
    if (laneColor(noteData, c)) colorSwap->set(c.hue, c.saturation, c.brightness);
  }

  // A missing type is compared as "" below and matches no branch. Setting the type already held
  // skips the reload.
  if (noteData > -1 && value != noteType) {
    const std::string& type = value ? *value : std::string();
    if (type == "Bullet Note") {
      reloadNote("BULLET");
      if (colorSwap) colorSwap->set(0, 0, 0);
      hitHealth = 0;
      missHealth = 0.35;
    } else if (type == "GF Sing") {
      gfNote = true;
    } else if (type == "Hurt Note") {
      // mustPress is read at this moment, so it has to be set before the type.
      ignoreNote = mustPress;
      reloadNote("HURT");
      noteSplashTexture = "HURTnoteSplashes";
      if (colorSwap) colorSwap->set(0, 0, 0);
      missHealth = isSustainNote ? 0.1 : 0.3;
      hitCausesMiss = true;
    } else if (type == "No Animation") {
      noAnimation = true;
    }
    // Every other type ("Alt Animation", "Hey!", scripted ones) is acted on by name elsewhere.
    noteType = value;
  }

  // Copied last, so the splash gets the final colours, such as the zeros of "Bullet Note" and
  // "Hurt Note".
  if (colorSwap) {
    noteSplashHue = colorSwap->hue;
    noteSplashSat = colorSwap->saturation;
    noteSplashBrt = colorSwap->brightness;
  }
  return value;
}

std::optional<std::string> Note::set_texture(std::optional<std::string> value) {
  // Reloads on a change alone; no value and "" count as different here, though both load the
  // default skin.
  if (texture != value) reloadNote("", value ? *value : std::string());
  texture = value;
  return value;
}

void Note::update(double elapsed) {
  kit::Sprite::update(elapsed);

  const double now = Conductor::songPosition;
  const double zone = Conductor::safeZoneOffset;
  if (mustPress) {
    // At time 10000 with a zone of 160 and earlyHitMult 0.5, notes strictly between 9840 and 10080
    // can be hit: the multiplier narrows the early side and leaves the late side alone.
    canBeHit = strumTime > now - zone && strumTime < now + zone * earlyHitMult;
    // Once set, tooLate is not cleared here, even if the clock moves back.
    if (strumTime < now - zone && !wasGoodHit) tooLate = true;
  } else {
    canBeHit = false;
    if (strumTime < now + zone * earlyHitMult) {
      // An opponent's note counts as hit when its time comes. A hold piece may go earlier, inside
      // the early window, once the piece before it was hit; with no piece before, prevNote is the
      // note itself and the time decides.
      if ((isSustainNote && prevNote->wasGoodHit) || strumTime <= now) wasGoodHit = true;
    }
  }

  if (tooLate && !inEditor && alpha() > 0.3) setAlpha(0.3);
}

}  // namespace brisko

// Scripts list and reach every field in declaration order; `noteType` and `texture` run their
// setters on a property write and store the bare value otherwise.
KIT_REFLECT_CLASS(brisko::Note, "Note") {
  using brisko::Note;
  using OptString = std::optional<std::string>;
  cls.base<kit::Sprite>();
  cls.staticVar("PURP_NOTE", &Note::PURP_NOTE);
  cls.staticVar("GREEN_NOTE", &Note::GREEN_NOTE);
  cls.staticVar("BLUE_NOTE", &Note::BLUE_NOTE);
  cls.staticVar("RED_NOTE", &Note::RED_NOTE);
  cls.staticMethod("swagWidth", [] { return Note::swagWidth(); });

  cls.field("strumTime", &Note::strumTime);
  cls.field("mustPress", &Note::mustPress);
  cls.field("noteData", &Note::noteData);
  cls.field("canBeHit", &Note::canBeHit);
  cls.field("tooLate", &Note::tooLate);
  cls.field("wasGoodHit", &Note::wasGoodHit);
  cls.field("ignoreNote", &Note::ignoreNote);
  cls.field("hitByOpponent", &Note::hitByOpponent);
  // Reading gives the note itself when none comes before it, and writing the note itself stores no
  // link.
  cls.property("prevNote", [](Note& n) { return n.prevNote.shared(); },
               [](Note& n, std::shared_ptr<Note> p) { n.prevNote = std::move(p); });
  cls.field("sustainLength", &Note::sustainLength);
  cls.field("isSustainNote", &Note::isSustainNote);
  cls.field("noteType", &Note::noteType).setter([](Note& n, OptString v) { n.set_noteType(std::move(v)); });
  cls.field("eventName", &Note::eventName);
  cls.field("eventLength", &Note::eventLength);
  cls.field("eventVal1", &Note::eventVal1);
  cls.field("eventVal2", &Note::eventVal2);
  cls.field("colorSwap", &Note::colorSwap);
  cls.field("inEditor", &Note::inEditor);
  cls.field("gfNote", &Note::gfNote);
  cls.field("earlyHitMult", &Note::earlyHitMult);
  cls.field("noteSplashDisabled", &Note::noteSplashDisabled);
  cls.field("noteSplashTexture", &Note::noteSplashTexture);
  cls.field("noteSplashHue", &Note::noteSplashHue);
  cls.field("noteSplashSat", &Note::noteSplashSat);
  cls.field("noteSplashBrt", &Note::noteSplashBrt);
  cls.field("offsetX", &Note::offsetX);
  cls.field("offsetY", &Note::offsetY);
  cls.field("offsetAngle", &Note::offsetAngle);
  cls.field("multAlpha", &Note::multAlpha);
  cls.field("copyX", &Note::copyX);
  cls.field("copyY", &Note::copyY);
  cls.field("copyAngle", &Note::copyAngle);
  cls.field("copyAlpha", &Note::copyAlpha);
  cls.field("hitHealth", &Note::hitHealth);
  cls.field("missHealth", &Note::missHealth);
  cls.field("texture", &Note::texture).setter([](Note& n, OptString v) { n.set_texture(std::move(v)); });
  cls.field("noteSkin", &Note::noteSkin);
  cls.field("noAnimation", &Note::noAnimation);
  cls.field("hitCausesMiss", &Note::hitCausesMiss);
  cls.field("distance", &Note::distance);
  cls.field("rating", &Note::rating);
  cls.field("ratingMod", &Note::ratingMod);
  cls.field("ratingDisabled", &Note::ratingDisabled);
  cls.field("lastNoteOffsetXForPixelAutoAdjusting", &Note::lastNoteOffsetXForPixelAutoAdjusting);
  cls.field("originalHeightForCalcs", &Note::originalHeightForCalcs);

  cls.method("set_texture", [](Note& n, OptString v) { return n.set_texture(std::move(v)); });
  cls.method("set_noteType", [](Note& n, OptString v) { return n.set_noteType(std::move(v)); });
  cls.method("reloadNote", [](Note& n, std::string prefix, std::string texture, std::string suffix) {
    n.reloadNote(prefix, texture, suffix);
  });
  cls.method("loadNoteAnims", [](Note& n) { n.loadNoteAnims(); });
  cls.method("loadPixelNoteAnims", [](Note& n) { n.loadPixelNoteAnims(); });
  cls.method("update", [](Note& n, double elapsed) { n.update(elapsed); });

  // make_shared matters here: NoteLink::shared can find the note itself only when a shared_ptr
  // owns it.
  cls.constructor([](double strumTime, int noteData, std::shared_ptr<Note> prevNote, bool sustainNote,
                     bool inEditor, std::string noteSkin) {
    return std::make_shared<Note>(strumTime, noteData, std::move(prevNote), sustainNote, inEditor,
                                  std::move(noteSkin));
  });
}
