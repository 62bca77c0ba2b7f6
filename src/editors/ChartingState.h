#pragma once
// The chart editor: the chart held in PlayState::SONG, one section at a time, as a grid of cells
// (time running down, column 0 for chart events, columns 1-8 for the two singers' lanes), with the
// next section shaded below it, a play-head with eight receptors, the section's notes, holds, event
// markers and their labels, and the tab box on the right.
//
// The editor's code is split by concern:
//   ChartingState.cpp      statics, members, construction, create and the layout, reflection
//   ChartingStateLoad.cpp  widget events, loading a chart and its audio, grid / time conversions
//   ChartingStateGrid.cpp  the grid layer, note sprites, holds, markers and labels, section times,
//                          selection
//   ChartingStateLoop.cpp  the frame: keys, mouse, playback, leaving; and the editing operations
//                          the frame calls (adding, deleting, sustains, section changes, autosave)
//   ChartingSongTab.cpp, ChartingSectionTab.cpp, ChartingNoteTab.cpp, ChartingEventsTab.cpp,
//   ChartingChartingTab.cpp  the five tab pages; ChartingSelection.cpp  the selection shown in them
//   ChartSections.cpp      the section operations on the chart alone
//   ChartWriters.cpp       the two writers ("Save", "Save Events") and the event order
//   Waveform.cpp           the waveform envelope of a track (pure); ChartingStateWaveform.cpp draws it
//
// Rows live in the chart by value (a section's `sectionNotes`, the chart's `events`), so the
// selection is a handle (which list, which index) that stays valid when rows are appended, follows
// its row when rows before it are deleted or the rows are re-ordered, and is cleared when its row
// is deleted.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ChartingStatics.h"
#include "core/MusicBeatState.h"
#include "core/Song.h"
#include "editors/AttachedFlxText.h"
#include "editors/ChartSections.h"
#include "editors/FlxUIDropDownMenuCustom.h"
#include "kit/FileReference.h"
#include "kit/Group.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/ui/CheckBox.h"
#include "kit/ui/InputText.h"
#include "kit/ui/NumericStepper.h"
#include "kit/ui/TabMenu.h"
#include "kit/ui/UIGroup.h"
#include "objects/AttachedSprite.h"
#include "objects/HealthIcon.h"
#include "objects/Note.h"
#include "objects/StrumNote.h"

namespace brisko {

// The selected chart row: a note row of a section or a row of the chart's events, by index.
struct ChartRowRef {
  enum class Kind { None, Note, Event };
  Kind kind = Kind::None;
  int section = -1;  // for a note row
  size_t index = 0;

  bool isSet() const { return kind != Kind::None; }
  bool isNote() const { return kind == Kind::Note; }
  bool isEvent() const { return kind == Kind::Event; }
  void clear() { *this = ChartRowRef(); }
  bool operator==(const ChartRowRef&) const = default;
};

// The Charting tab's options as the frame reads them; the tab's controls keep them in step.
struct ChartingOptions {
  bool disableAutoScrolling = false;
  bool metronome = false;
  bool playSoundBf = false;
  bool playSoundDad = false;
  std::optional<double> metronomeBpm;  // none: the chart's tempo
  double metronomeOffset = 0;
  bool muteInst = false;
  std::optional<double> instVolume;
};

class ChartingState : public MusicBeatState, public ChartingStatics {
 public:
  ChartingState();
  ~ChartingState() override;

  // --- Statics ----------------------------------------------------------------------------------
  // GRID_SIZE and noteTypeList come from ChartingStatics (src/core/ChartingStatics.h).
  static inline int quantization = 16;
  static inline int curQuant = 3;
  static inline int curSec = 0;
  static inline bool vortex = false;
  static inline std::string lastSong;

  // --- Chart, selection and editing state -------------------------------------------------------
  std::map<int, std::string> noteTypeIntMap;
  std::map<std::string, int> noteTypeMap;
  bool ignoreWarnings = false;
  std::vector<kit::Value> undos;
  std::vector<std::array<std::string, 2>> eventStuff;
  std::shared_ptr<kit::FileReference> _file;  // the save dialog in progress
  int curEventSelected = 0;
  std::shared_ptr<SongChart> _song;
  ChartRowRef curSelectedNote;
  double tempBpm = 0;
  kit::SoundPtr vocals;
  std::string currentSongName;
  int sectionToCopy = 0;
  // What "Copy Section" took (empty until the first copy).
  SectionCopyBuffer notesCopied;
  int currentType = 0;

  // --- View, geometry and screen objects --------------------------------------------------------
  std::shared_ptr<kit::TabMenu> UI_box;
  std::shared_ptr<kit::Text> bpmTxt;
  std::shared_ptr<kit::Object> camPos;
  std::shared_ptr<kit::Sprite> strumLine;
  std::shared_ptr<AttachedSprite> quant;
  std::shared_ptr<kit::TypedGroup<StrumNote>> strumLineNotes;
  int CAM_OFFSET = 360;
  std::shared_ptr<kit::Sprite> dummyArrow;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> curRenderedSustains;
  std::shared_ptr<kit::TypedGroup<Note>> curRenderedNotes;
  std::shared_ptr<kit::TypedGroup<AttachedFlxText>> curRenderedNoteType;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> nextRenderedSustains;
  std::shared_ptr<kit::TypedGroup<Note>> nextRenderedNotes;
  std::shared_ptr<kit::Sprite> gridBG;
  std::shared_ptr<kit::Sprite> nextGridBG;
  std::shared_ptr<HealthIcon> leftIcon;
  std::shared_ptr<HealthIcon> rightIcon;
  std::shared_ptr<kit::Text> zoomTxt;
  std::vector<double> zoomList{0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24};
  int curZoom = 2;
  std::shared_ptr<kit::Sprite> waveformSprite;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> gridLayer;
  std::vector<int> quantizations{4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192};
  std::string text;
  bool mouseQuant = false;
  double lastConductorPos = 0;
  double colorSine = 0;
  double lastSecBeats = 0;
  double lastSecBeatsNext = 0;
  bool waveformPrinted = true;
  std::vector<std::vector<std::vector<double>>> wavData{{{0}, {0}}, {{0}, {0}}};
  // How often the shown sections were drawn anew (updateGrid): one edit, one rebuild.
  uint64_t gridRebuilds = 0;
  // The help lines under the tab box, in order.
  std::vector<std::shared_ptr<kit::Text>> helpTexts;

  // --- Widgets of the tab pages (made by the page builders) ---------------------------------------
  std::shared_ptr<kit::InputText> UI_songTitle, noteSkinInputText, noteSplashesInputText;
  std::shared_ptr<FlxUIDropDownMenuCustom> stageDropDown;
  std::shared_ptr<kit::NumericStepper> stepperBeats, stepperSectionBPM;
  std::shared_ptr<kit::CheckBox> check_mustHitSection, check_gfSection, check_changeBPM, check_altAnim;
  std::shared_ptr<kit::NumericStepper> stepperSusLength;
  std::shared_ptr<kit::InputText> strumTimeInputText;
  std::shared_ptr<FlxUIDropDownMenuCustom> noteTypeDropDown;
  std::shared_ptr<FlxUIDropDownMenuCustom> eventDropDown;
  std::shared_ptr<kit::Text> descText, selectedEventText;
  std::shared_ptr<kit::InputText> value1InputText, value2InputText;
  ChartingOptions chartingOptions;
  // Widgets that hold the editor's keys: inputs and steppers while their field has the keyboard,
  // dropdowns while their list is open.
  std::vector<std::shared_ptr<kit::InputText>> blockPressWhileTypingOn;
  std::vector<std::shared_ptr<kit::NumericStepper>> blockPressWhileTypingOnStepper;
  std::vector<std::shared_ptr<FlxUIDropDownMenuCustom>> blockPressWhileScrolling;

  // --- Screen -----------------------------------------------------------------------------------
  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data,
                const kit::Value& params) override;
  void destroy() override;

  // --- Layout and the tab pages (ChartingState.cpp) ---------------------------------------------
  void undo();
  void addSongUI();
  void addSectionUI();
  void addNoteUI();
  void addEventsUI();
  void addChartingUI();
  void updateNoteUI();
  void updateSectionUI();
  void updateHeads();
  void changeEventSelected(int change = 0);
  void clearEvents();
  // Every label offset of a button set to (x, y).
  static void setAllLabelsOffset(kit::Button& button, double x, double y);
  // The selection is cleared when an operation removes its row; removed event rows before it move it up.
  void eventsRemoved(const std::vector<size_t>& removed);
  // The selection follows its event row when the rows are re-ordered (`order`: for each row in its
  // new place, the place it had; empty when nothing moved).
  void eventsMoved(const std::vector<size_t>& order);
  // The Song tab's lists and file actions.
  static std::vector<std::string> characterNames();
  static std::vector<std::string> stageNames();
  void askToProceed(std::function<void()> onAccept);
  void loadAutosave();
  void loadEvents();
  void updateWaveform();

  // --- Loading and conversions (ChartingStateLoad.cpp) ------------------------------------------
  void loadJson(const std::string& song);
  void loadSong();
  void generateSong();
  std::optional<std::string> loadHealthIconFromCharacter(const std::string& name);
  static std::string getEventName(const kit::Value& events);
  std::vector<std::vector<ChartNoteRow>*> getNotes();
  double getSectionBeats(std::optional<int> section = std::nullopt) const;
  double getStrumTime(double yPos, bool doZoomCalc = true) const;
  double getYfromStrum(double strumTime, bool doZoomCalc = true) const;
  double getYfromStrumNotes(double strumTime, double beats) const;
  static int sortByTime(const ChartEventRow& a, const ChartEventRow& b);
  // The Song tab's "Save" and "Save Events" (ChartWriters.cpp).
  void saveLevel();
  void saveEvents();
  void onSaveComplete(const kit::FileEvent& event);
  void onSaveCancel(const kit::FileEvent& event);
  void onSaveError(const kit::FileEvent& event);
  // The chart file name loadJson reads for a song at the current difficulty.
  static std::string chartFileName(const std::string& song);

  // --- The grid (ChartingStateGrid.cpp) ---------------------------------------------------------
  void reloadGridLayer();
  void updateGrid();
  NotePtr setupNoteData(ChartNoteRow& row, bool isNextSection);
  NotePtr setupEventData(const ChartEventRow& row, bool isNextSection);
  std::shared_ptr<kit::Sprite> setupSusNote(const Note& note);
  double sectionStartTime(int add = 0) const;
  // Every change to the chart's sections or tempo made outside updateGrid and getEvent calls this,
  // so the cached section start times are worked out again.
  void chartChanged() { ++chartGeneration_; }
  void selectNote(const Note& note);
  // The row a grid marker stands for becomes the selection (the next such row when the selected
  // one is it); nothing is redrawn.
  void pickRow(const Note& note);
  // The selected rows (null when the selection is of the other kind or none).
  ChartNoteRow* selectedNoteRow();
  ChartEventRow* selectedEventRow();

  // --- The frame and its operations (ChartingStateLoop.cpp) -------------------------------------
  int recalculateSteps(double add = 0);
  void resetSection(bool songBeginning = false);
  void strumLineUpdateY();
  void updateZoom();
  void addSection(double sectionBeats = 4);
  void autosaveSong();
  void addNote(std::optional<double> strum = std::nullopt, std::optional<int> data = std::nullopt,
               std::optional<int> type = std::nullopt);
  void deleteNote(const Note& note);
  // The row a grid marker stands for leaves the chart; nothing is redrawn.
  void removeRow(const Note& note);
  void doANoteThing(double cs, int d, int style);
  void changeNoteSustain(double value);
  void changeSection(int sec = 0, bool updateMusic = true);
  void clearSong();
  // Whether a typing widget or an open list holds the keyboard.
  bool typingBlocksKeys() const;
  bool scrollingBlocksKeys() const;

  double zoom() const { return zoomList[static_cast<size_t>(curZoom)]; }

 private:
  void openSaveDialog(const std::string& text, const std::string& name);
  std::shared_ptr<kit::FileReference> refusedSave_;  // a save asked while another dialog was open
  void buildEventStuff();
  void fillNoteTypeTables();
  void addHelpTexts();
  void freeRendered();
  void handleClick();
  std::vector<NotePtr> clickedNotes_;  // the markers under a click, kept for its next use
  void renderedNotePass(double elapsed);
  void metronomeTick();
  void syncVocals();
  double musicTime() const;

  // Section start times last worked out, by section index: walking every section before the shown
  // one each frame would make the frame grow with the chart.
  struct SectionStart {
    int index = -1;
    double bpm = 0;
    size_t sections = 0;
    uint64_t generation = 0;
    double value = 0;
  };
  mutable std::array<SectionStart, 4> sectionStarts_{};
  uint64_t chartGeneration_ = 1;
  double musicLength() const;
  // The silent track played when a song has no instrumental, as long as the chart.
  kit::SoundAssetPtr silentTrack() const;
};

}  // namespace brisko
