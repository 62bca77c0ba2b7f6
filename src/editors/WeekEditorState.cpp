/*
 * Builds a look-alike of the story menu with an edit box beside it and keeps both in step with one
 * week record. Edits go one way: a typed change reaches getEvent, a ticked box its callback, and
 * each writes its key to the record, then refreshes what shows it. reloadAllShit goes the other
 * way, refilling the fields and the look from the record. The file dialogs report to static
 * handlers, which leave a chosen week in loadedWeek for update to take over on a later frame. In
 * create the title image, lock and missing-file text must exist before the edit box, and the box
 * before the first reload.
 */
#include "editors/WeekEditorState.h"

#include <algorithm>
#include <cctype>

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "editors/EditorFiles.h"
#include "editors/MasterEditorMenu.h"
#include "editors/TypingGuard.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/ui/UIButton.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"

namespace brisko {

std::string WeekEditorState::weekFileName = "week1";
kit::Value WeekEditorState::loadedWeek;
std::shared_ptr<kit::FileReference> WeekEditorState::_file;
std::function<void(const std::string&, const std::string&)> WeekEditorState::sendPresence =
    [](const std::string& details, const std::string& state) { DiscordClient::changePresence(details, state); };

namespace {

const editorFiles::FileKind kWeekKind{"week file", {"weekCharacters", "weekName"}, ""};

// Works byte by byte. The unsigned char parameter matters, because toupper is undefined for a
// negative char, which bytes beyond ASCII can be.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// An image of the mods folders or the assets, named by text from a week file: only a plain file
// name reaches it, so a name can never lead out of its folder.
kit::GraphicPtr namedImage(const std::string& folder, const std::string& name) {
  // Null also stands for "nothing to show": reloadBG and reloadWeekThing both hide their sprite on
  // it, so an empty name needs no check of its own there.
  if (name.empty() || !Paths::isPlainSegment(name)) return nullptr;
  return Paths::returnGraphic(folder + name);
}

std::shared_ptr<kit::Text> label(double x, double y, const std::string& text) {
  return std::make_shared<kit::Text>(x, y, 0, text);
}

// Makes a field and enters it in the guarded list in one step. update hands that list to the
// typing guard, so a field made without this helper would not be known to it when ESCAPE is
// pressed.
std::shared_ptr<kit::InputText> field(double x, double y, double width,
                                      std::vector<std::shared_ptr<kit::InputText>>& guarded) {
  auto f = std::make_shared<kit::InputText>(x, y, width, "", 8);
  guarded.push_back(f);
  return f;
}

void backToEditorsMenu() {
  MusicBeatState::switchState(std::make_shared<MasterEditorMenu>());
  // The switch has already been asked for, so a missing menu track costs the music but not the way
  // out of the editor.
  if (auto music = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(music, 1, true);
}

}  // namespace

// A record passed in leaves weekFileName alone, so coming back with the same week keeps its name.
// Any value that is not a map, null included, starts a new week.
WeekEditorState::WeekEditorState(kit::Value week) {
  if (week.isMap()) {
    weekFile = week;
  } else {
    weekFile = weekRecord::newWeek();
    // The name is static and outlives the screen. Without this reset a new week would be offered
    // for saving under the name of the week edited before it.
    weekFileName = "week1";
  }
}

void WeekEditorState::create() {
  const double W = kit::G::width;
  const bool aa = ClientPrefs::globalAntialiasing;
  const std::string vcr = Paths::fontPath("vcr.ttf");

  txtWeekTitle = std::make_shared<kit::Text>(W * 0.7, 10, 0, "", 32);
  txtWeekTitle->setFormat("VCR OSD Mono", 32, kit::colors::WHITE, kit::TextAlign::Right);
  txtWeekTitle->setAlpha(0.7);

  kit::FramesPtr ui = Paths::sparrowFrames("campaign_menu_UI_assets");
  auto band = std::make_shared<kit::Sprite>(0, 56);
  band->makeGraphic(static_cast<int>(W), 386, 0xFFF9CF51);

  bgSprite = std::make_shared<kit::Sprite>(0, 56);
  bgSprite->antialiasing = aa;

  weekThing = std::make_shared<MenuItem>(0, bgSprite->y + 396, weekFileName);
  // Moves the title down by its own height plus 20: one that is 80 high goes down by 100.
  weekThing->y += weekThing->height + 20;
  weekThing->antialiasing = aa;
  add(weekThing);

  auto blackBar = std::make_shared<kit::Sprite>(0, 0);
  blackBar->makeGraphic(static_cast<int>(W), 56, 0xFF000000);
  add(blackBar);

  // The group is made here but added after the yellow band and the background, so that the
  // characters come in front of both.
  grpWeekCharacters = std::make_shared<kit::TypedGroup<MenuCharacter>>();

  lock = std::make_shared<kit::Sprite>();
  if (ui) lock->setFrames(ui);
  lock->animation.addByPrefix("lock", "lock");
  lock->animation.play("lock");
  lock->antialiasing = aa;
  add(lock);

  missingFileText = std::make_shared<kit::Text>(0, 0, W, "");
  missingFileText->setFormat(vcr, 24, kit::colors::WHITE, kit::TextAlign::Center, kit::BorderStyle::Outline,
                             0xFF000000);
  missingFileText->setBorderSize(2);
  missingFileText->visible = false;
  add(missingFileText);

  for (size_t i = 0; i < 3; ++i) {
    // The three slots stand a quarter of the screen apart. On a screen 1280 wide, x is 320 - 150 =
    // 170, then 490, then 810.
    auto c = std::make_shared<MenuCharacter>(W * 0.25 * static_cast<double>(1 + i) - 150,
                                             weekRecord::character(weekFile, i));
    c->y += 70;
    grpWeekCharacters->add(c);
  }

  add(band);
  add(bgSprite);
  add(grpWeekCharacters);

  auto tracksLabel = std::make_shared<kit::Sprite>(W * 0.07, bgSprite->y + 435);
  if (auto g = Paths::returnGraphic("Menu_Tracks")) tracksLabel->loadGraphic(g);
  tracksLabel->antialiasing = aa;
  add(tracksLabel);

  txtTracklist = std::make_shared<kit::Text>(W * 0.05, tracksLabel->y + 60, 0, "", 32);
  txtTracklist->setAlignment(kit::TextAlign::Center);
  txtTracklist->setFont(vcr);
  txtTracklist->setColor(0xFFE55777);
  add(txtTracklist);
  add(txtWeekTitle);

  // The box goes first because reloadAllShit writes into the fields it makes. Its own needs
  // (weekThing, lock and missingFileText) were met above.
  addEditorBox();
  reloadAllShit();
  kit::G::mouse().visible = true;
  MusicBeatState::create();
}

void WeekEditorState::addEditorBox() {
  const double W = kit::G::width, H = kit::G::height;
  UI_box = std::make_shared<kit::TabMenu>(nullptr, std::vector<kit::TabMenu::Tab>{{"Week", "Week"}, {"Other", "Other"}},
                                          std::nullopt, true);
  UI_box->resize(250, 375);
  // The size is read back for the position, so resize has to come first. On a 1280 by 720 screen
  // the box lands at 1030, 345, flush with the bottom right corner.
  UI_box->setX(W - UI_box->width);
  UI_box->setY(H - UI_box->height);
  UI_box->scrollFactor.set(0, 0);
  addWeekUI();
  addOtherUI();
  UI_box->showTabId("Week");
  add(UI_box);

  // Each shift counts from the centred position, so the buttons stand 120 apart around the middle.
  // The actions that capture this read weekFile when clicked, not now, so a week loaded after the
  // screen was built is the one handed on or saved.
  const struct {
    const char* text;
    double shift;
    std::function<void()> action;
  } buttons[] = {
      {"Load Week", -120, [] { loadWeek(); }},
      {"Freeplay", 0,
       [this] {
         // The freeplay tab is made by its registered name and gets the current record as its
         // argument. If none can be made, this screen simply stays.
         if (auto tab = Screens::make("editors.WeekEditorFreeplayState", {weekFile}))
           MusicBeatState::switchState(tab);
       }},
      {"Save Week", 120, [this] { saveWeek(weekFile); }},
  };
  for (const auto& b : buttons) {
    auto button = std::make_shared<kit::UIButton>(0, 650, b.text, b.action);
    button->screenCenter(kit::Axes::X);
    button->x += b.shift;
    add(button);
  }
}

void WeekEditorState::addWeekUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  // The group's name repeats the tab id given in addEditorBox, and the two must stay equal. The
  // same holds for "Other" in addOtherUI.
  tab->name = "Week";
  auto& guarded = blockPressWhileTypingOn;
  songsInputText = field(10, 30, 200, guarded);
  opponentInputText = field(10, songsInputText->y + 40, 70, guarded);
  boyfriendInputText = field(opponentInputText->x + 75, opponentInputText->y, 70, guarded);
  girlfriendInputText = field(boyfriendInputText->x + 75, opponentInputText->y, 70, guarded);
  backgroundInputText = field(10, opponentInputText->y + 40, 120, guarded);
  displayNameInputText = field(10, backgroundInputText->y + 60, 200, guarded);
  weekNameInputText = field(10, displayNameInputText->y + 60, 150, guarded);
  weekFileInputText = field(10, weekNameInputText->y + 40, 100, guarded);
  // Reads weekFileInputText, so it cannot move above the line that makes that field.
  reloadWeekThing();
  hideCheckbox = std::make_shared<kit::CheckBox>(10, weekFileInputText->y + 40, nullptr, nullptr,
                                                 "Hide Week from Story Mode?", 100);
  hideCheckbox->callback = [this] { weekFile.set("hideStoryMode", kit::Value(hideCheckbox->checked)); };

  // The three character fields share one label, placed over the first of them. A label stands 18
  // above its field.
  const std::pair<const std::shared_ptr<kit::InputText>*, const char*> labels[] = {
      {&songsInputText, "Songs:"},
      {&opponentInputText, "Characters:"},
      {&backgroundInputText, "Background Asset:"},
      {&displayNameInputText, "Display Name:"},
      {&weekNameInputText, "Week Name (for Reset Score Menu):"},
      {&weekFileInputText, "Week File:"},
  };
  for (const auto& [control, text] : labels) tab->add(label((*control)->x, (*control)->y - 18, text));
  for (const auto& control : {songsInputText, opponentInputText, boyfriendInputText, girlfriendInputText,
                              backgroundInputText, displayNameInputText, weekNameInputText, weekFileInputText})
    tab->add(control);
  tab->add(hideCheckbox);
  UI_box->addGroup(tab);
}

void WeekEditorState::addOtherUI() {
  auto tab = std::make_shared<kit::UIGroup>();
  tab->name = "Other";
  lockedCheckbox = std::make_shared<kit::CheckBox>(10, 30, nullptr, nullptr, "Week starts Locked", 100);
  lockedCheckbox->callback = [this] {
    // The record holds the opposite of what the box shows: ticking "Week starts Locked" stores
    // startUnlocked as false and shows the lock. reloadAllShit turns the flag round again when
    // reading, and the two must change together.
    weekFile.set("startUnlocked", kit::Value(!lockedCheckbox->checked));
    lock->visible = lockedCheckbox->checked;
  };
  weekBeforeInputText = field(10, lockedCheckbox->y + 55, 100, blockPressWhileTypingOn);
  difficultiesInputText = field(10, weekBeforeInputText->y + 60, 200, blockPressWhileTypingOn);
  tab->add(lockedCheckbox);
  tab->add(weekBeforeInputText);
  tab->add(label(weekBeforeInputText->x, weekBeforeInputText->y - 28,
                 "Week File name of the Week you have\nto finish for Unlocking:"));
  tab->add(difficultiesInputText);
  tab->add(label(difficultiesInputText->x, difficultiesInputText->y - 20, "Difficulties:"));
  tab->add(label(difficultiesInputText->x, difficultiesInputText->y + 20,
                 "Default difficulties are \"Easy, Normal, Hard\"\nwithout quotes."));
  UI_box->addGroup(tab);
}

// Finds the edited field by comparing addresses with the sender, then writes that field's key.
// Senders that match no field here, and events of other kinds, change nothing.
void WeekEditorState::getEvent(const std::string& name, kit::Basic* sender, const kit::Value&, const kit::Value&) {
  if (name != "change_input_text" || !sender) return;
  // A field that is not made yet is null and matches no sender, so an early event is harmless to
  // the record.
  auto is = [sender](const std::shared_ptr<kit::InputText>& f) { return f && static_cast<kit::Basic*>(f.get()) == sender; };
  auto trimmed = [](const std::shared_ptr<kit::InputText>& f) { return CoolUtil::trim(f->text()); };
  if (is(weekFileInputText)) {
    weekFileName = trimmed(weekFileInputText);
    reloadWeekThing();
  } else if (is(opponentInputText) || is(boyfriendInputText) || is(girlfriendInputText)) {
    // An edit to one character writes all three slots from the fields, so a short list in the
    // record is filled up to three by the first such edit.
    weekRecord::setCharacters(weekFile,
                              {trimmed(opponentInputText), trimmed(boyfriendInputText), trimmed(girlfriendInputText)});
    updateText();
  } else if (is(backgroundInputText)) {
    weekFile.set("weekBackground", kit::Value(trimmed(backgroundInputText)));
    reloadBG();
  } else if (is(displayNameInputText)) {
    weekFile.set("storyName", kit::Value(trimmed(displayNameInputText)));
    updateText();
  } else if (is(weekNameInputText)) {
    weekFile.set("weekName", kit::Value(trimmed(weekNameInputText)));
  } else if (is(songsInputText)) {
    // The raw text is passed on, since rebuildSongs trims the whole and each piece itself. The
    // track list is redrawn from the rebuilt rows.
    weekRecord::rebuildSongs(weekFile, songsInputText->text());
    updateText();
  } else if (is(weekBeforeInputText)) {
    weekFile.set("weekBefore", kit::Value(trimmed(weekBeforeInputText)));
  } else if (is(difficultiesInputText)) {
    weekFile.set("difficulties", kit::Value(trimmed(difficultiesInputText)));
  }
}

void WeekEditorState::reloadAllShit() {
  // The separator matches what rebuildSongs takes apart: rows a and b show as "a, b", which splits
  // at the comma and trims back to the same two names.
  songsInputText->setText(weekRecord::joinedNames(weekFile, ", ", false));
  backgroundInputText->setText(weekRecord::text(weekFile, "weekBackground"));
  displayNameInputText->setText(weekRecord::text(weekFile, "storyName"));
  weekNameInputText->setText(weekRecord::text(weekFile, "weekName"));
  // Has to come before reloadWeekThing below, which picks the title image by this field's text and
  // not by weekFileName.
  weekFileInputText->setText(weekFileName);
  opponentInputText->setText(weekRecord::character(weekFile, 0));
  boyfriendInputText->setText(weekRecord::character(weekFile, 1));
  girlfriendInputText->setText(weekRecord::character(weekFile, 2));
  hideCheckbox->checked = weekRecord::flag(weekFile, "hideStoryMode", false);
  weekBeforeInputText->setText(weekRecord::text(weekFile, "weekBefore"));
  difficultiesInputText->setText(weekRecord::text(weekFile, "difficulties"));
  // A record without a startUnlocked flag reads as false, so the box is ticked and the lock shows.
  lockedCheckbox->checked = !weekRecord::flag(weekFile, "startUnlocked", false);
  lock->visible = lockedCheckbox->checked;
  reloadBG();
  reloadWeekThing();
  updateText();
}

void WeekEditorState::reloadBG() {
  bgSprite->visible = true;
  // Without an image the sprite is hidden rather than left showing the previous background, and
  // the yellow band behind it stays in view.
  if (auto g = namedImage("menubackgrounds/menu_", weekRecord::text(weekFile, "weekBackground")))
    bgSprite->loadGraphic(g);
  else
    bgSprite->visible = false;
}

// Shows the title image named in the file field, or the missing-file text in its place. Both
// visibilities are set afresh on each call, so a good name typed after a bad one brings the image
// back.
void WeekEditorState::reloadWeekThing() {
  weekThing->visible = true;
  missingFileText->visible = false;
  const std::string name = CoolUtil::trim(weekFileInputText->text());
  if (auto g = namedImage("storymenu/", name)) {
    weekThing->loadGraphic(g);
  } else {
    weekThing->visible = false;
    missingFileText->visible = true;
    missingFileText->setText("MISSING FILE: images/storymenu/" + name + ".png");
  }
  // Runs after the image is loaded, because centring and the lock's place both depend on the new
  // width.
  recalculateStuffPosition();
  // The check lets sendPresence be left empty: calling an empty std::function would throw.
  if (sendPresence) sendPresence("Week Editor", "Editting: " + weekFileName);
}

void WeekEditorState::recalculateStuffPosition() {
  weekThing->screenCenter(kit::Axes::X);
  // Uses the title's x just set by the centring. With a title 300 wide on a 1280 screen, x is 490
  // and the lock stands at 800.
  lock->x = weekThing->x + weekThing->width + 10;
}

void WeekEditorState::updateText() {
  for (size_t i = 0; i < grpWeekCharacters->members.size(); ++i)
    if (const auto& c = grpWeekCharacters->members[i]) c->changeCharacter(weekRecord::character(weekFile, i));
  // Each name is followed by a line break, the last one too, so rows a and b give "A\nB\n".
  txtTracklist->setText(upper(weekRecord::joinedNames(weekFile, "\n", true)));
  txtTracklist->screenCenter(kit::Axes::X);
  // The text is centred first and then moved left by 35% of the screen width, so the list keeps
  // its middle at the same place however long the names are.
  txtTracklist->x -= kit::G::width * 0.35;
  txtWeekTitle->setText(upper(weekRecord::text(weekFile, "storyName")));
  // Measured after the new text is set, so the right edge stays 10 from the screen's edge: a title
  // 300 wide starts 310 before it.
  txtWeekTitle->x = kit::G::width - (txtWeekTitle->width + 10);
}

void WeekEditorState::update(double elapsed) {
  if (!loadedWeek.isNull()) {
    weekFile = loadedWeek;
    // Cleared as it is taken over, so the fields are refilled once and not on each later frame,
    // which would undo the user's typing.
    loadedWeek = kit::Value();
    reloadAllShit();
  }
  // The guard is called on every frame, whatever keys are down. ESCAPE leaves the editor only when
  // the guard returns false.
  if (!typingGuard(blockPressWhileTypingOn) && kit::G::keys().justPressed(kit::Key::ESCAPE)) {
    backToEditorsMenu();
  }
  MusicBeatState::update(elapsed);
  // Set after the base update, so the lock and the missing-file text follow the title's place for
  // this frame and not the last one.
  lock->y = weekThing->y;
  missingFileText->y = weekThing->y + 36;
}

// ---- Files ----

void WeekEditorState::loadWeek() {
  // The handlers are static and hold no screen, so the dialog may end after the user has switched
  // tabs. Whatever it brings waits in static fields.
  editorFiles::browse(_file, {onLoadComplete, onLoadCancel, onLoadError});
}

void WeekEditorState::onLoadComplete(const kit::FileEvent& e) {
  // Cleared before the file is read, so a file that is not accepted leaves nothing for update to
  // take over. weekFileName changes only together with a new record, and the file field gets it
  // when update calls reloadAllShit.
  loadedWeek = kit::Value();
  if (auto week = editorFiles::takeLoaded(_file, e, kWeekKind)) {
    loadedWeek = week->record;
    weekFileName = weekRecord::fileNameOf(week->name);
  }
}

// These endings only let go of the dialog. The record and weekFileName stay as they were.
void WeekEditorState::onLoadCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void WeekEditorState::onLoadError(const kit::FileEvent&) { editorFiles::drop(_file); }
void WeekEditorState::onSaveComplete(const kit::FileEvent&) { editorFiles::drop(_file); }
void WeekEditorState::onSaveCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void WeekEditorState::onSaveError(const kit::FileEvent&) { editorFiles::drop(_file); }

std::string WeekEditorState::weekText(const kit::Value& week) { return editorFiles::jsonText(week); }

void WeekEditorState::saveWeek(const kit::Value& week) {
  // The current name gives the file to propose: "week1" becomes "week1.json", and an empty name
  // falls back to "week.json".
  editorFiles::save(_file, weekText(week), weekRecord::proposedName(weekFileName, "week"),
                    {onSaveComplete, onSaveCancel, onSaveError});
}

KIT_REFLECT_CLASS(WeekEditorState, "editors.WeekEditorState") {
  using S = WeekEditorState;
  cls.base<MusicBeatState>();
  cls.constructor([](std::vector<kit::Value>& args) {
    // Made by name without arguments, the screen gets a null record and so starts a new week and
    // resets weekFileName. Further arguments are ignored.
    return kit::Value::object(std::make_shared<S>(args.empty() ? kit::Value() : args[0]));
  });
  cls.staticVar("weekFileName", &S::weekFileName);
  // Setting this from outside works like choosing a file: the running screen takes the value over
  // in its next update. weekFile itself is only readable below.
  cls.staticVar("loadedWeek", &S::loadedWeek);
  cls.readonly("weekFile", [](S& s) { return s.weekFile; });
  cls.staticMethod("loadWeek", [] { S::loadWeek(); });
  cls.staticMethod("saveWeek", [](const kit::Value& week) { S::saveWeek(week); });
  cls.method("reloadAllShit", [](S& s) { s.reloadAllShit(); });
  cls.method("reloadBG", [](S& s) { s.reloadBG(); });
  cls.method("reloadWeekThing", [](S& s) { s.reloadWeekThing(); });
  cls.method("recalculateStuffPosition", [](S& s) { s.recalculateStuffPosition(); });
  cls.method("updateText", [](S& s) { s.updateText(); });
}

}  // namespace brisko
