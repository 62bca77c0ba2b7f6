#pragma once
// The game's own file chooser, drawn over the screen when the system has no dialog to offer (no
// display, or the system's dialog would not open). It lists "..", then the folders, then the files
// that pass the filters, each group sorted by name; a save has a name field below the list and asks
// before it replaces a file.
//
// Keys: Up/Down, Page Up/Down, Home/End move; Enter opens a folder or takes the file (a save: the
// name in the field); Backspace goes up a folder (a save: edits the name while the name has the
// focus); Tab moves the focus between list and name; typing goes into the name; Escape cancels.
// The question before replacing takes Y or Enter for yes, N or Escape for no.
// Mouse: a click selects a row, a second click on it opens it; the wheel scrolls; a click on the
// name field gives it the focus.
//
// The listing is read once per folder; drawing and input cost what the visible rows cost.
#include <memory>
#include <string>
#include <vector>

#include "kit/FileReference.h"

namespace kit {

class Basic;

class FileChooser : public FileDialogBackend {
 public:
  static constexpr int kRows = 18;
  // Entries read from one folder at most (a hostile folder cannot stall the game for long).
  static constexpr size_t kMaxEntries = 100000;

  struct Entry {
    std::string name;  // as on disk
    enum class Kind { Parent, Folder, File } kind = Kind::File;
    std::string label;  // as shown: "..", "sub/", "a.json" (characters that cannot be shown replaced)
  };

  FileChooser();
  ~FileChooser() override;

  bool open(const FileDialogRequest& request) override;
  FileDialogAnswer poll() override;
  void close() override;
  void handleEvent(const platform::Event& event) override;
  void update(double elapsed) override;

  // What it shows now.
  const std::string& folder() const { return folder_; }
  const std::vector<Entry>& entries() const { return entries_; }
  int selected() const { return selected_; }
  int top() const { return top_; }
  const std::string& nameField() const { return name_; }
  bool nameHasFocus() const { return nameFocus_; }
  // The replace question ("" when none is asked) and the last problem ("" when none).
  const std::string& question() const { return question_; }
  const std::string& status() const { return status_; }

  // Reads `folder` (the list starts at its top); false when it cannot be read (the listing stays).
  bool enter(const std::string& folder);

 private:
  class View;
  void move(int delta);
  void activate();
  void commitName();
  void choose(const std::string& path);
  void refreshView();
  void key(int code);
  void click(double x, double y);

  FileDialogRequest request_;
  std::string folder_;
  std::vector<Entry> entries_;
  int selected_ = 0, top_ = 0;
  std::string name_;
  bool nameFocus_ = false;
  std::string question_, questionPath_;
  std::string status_;
  FileDialogAnswer answer_;
  bool isOpen_ = false;
  int lastClickRow_ = -1;
  double lastClickMs_ = -1e9;
  double pointerX_ = 0, pointerY_ = 0;
  std::shared_ptr<View> view_;
};

std::shared_ptr<FileDialogBackend> makeFileChooser();

}  // namespace kit
