#pragma once
// The file dialogs (the framework's FileReference and FileFilter): browse for a file with a list of
// filters, or save a text under a proposed name where the player chooses. The answer comes back as
// an event on the main thread at the start of a later frame, never inside the call:
//   browse: "select" (name() and path() hold the chosen file), "cancel", "ioError";
//   save:   "complete" (the text is written, atomically; a link at the chosen path is replaced by
//           a regular file, what it named is left alone), "cancel", "ioError" (nothing written, the
//           old file whole; the event's text says which path and why).
//
// One dialog at a time in the whole game: a request while another is pending opens nothing and
// hears "cancel". While a dialog is pending the screens get no key, mouse, wheel or gamepad input
// (frames go on drawing). A reference that is destroyed, or a screen switch, withdraws its dialog
// and nothing is heard of it any more.
//
// Who shows the dialog: a backend installed with FileDialogs::setBackend (tests put the scripted
// double there); else the system's own dialog when there is a real display and it opens; else the
// game's own chooser drawn over the screen.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Service.h"

namespace platform {
struct Event;
}

namespace kit {

struct FileFilter {
  FileFilter() = default;
  // `extension`: "json", "*.json" or a list "*.json;*.txt"; "*" or "" lets every file through.
  FileFilter(std::string description, std::string extension, std::string macType = "")
      : description(std::move(description)), extension(std::move(extension)), macType(std::move(macType)) {}
  std::string description;
  std::string extension;
  std::string macType;

  // The extensions without "*." and lower-cased ("json"); empty when every file passes.
  std::vector<std::string> extensions() const;
  // `fileName` ends with one of the extensions, in any case ("A.JSON" passes "json").
  bool matches(const std::string& fileName) const;
};
// A file passes a list of filters when it passes one of them (an empty list lets every file through).
bool passesFilters(const std::vector<FileFilter>& filters, const std::string& fileName);

// A proposed name made a plain file name: path separators, control characters and leading dots
// taken out, cut to 255 bytes (never inside a UTF-8 character).
std::string plainFileName(const std::string& proposed);

class FileReference;

struct FileEvent {
  std::string type;  // "select", "cancel", "complete", "ioError"
  FileReference* target = nullptr;
  std::string text;  // "ioError": the path and the reason
};

class FileReference {
 public:
  using Listener = std::function<void(const FileEvent&)>;

  FileReference();
  ~FileReference();
  FileReference(const FileReference&) = delete;
  FileReference& operator=(const FileReference&) = delete;

  // Returns an id for removeEventListener. Listeners are looked up when an event is delivered, so a
  // removed one hears nothing that was still on its way.
  int addEventListener(const std::string& type, Listener listener);
  void removeEventListener(const std::string& type, int id);
  bool hasEventListener(const std::string& type) const;

  // Opens the browse dialog; false (and "cancel" later) when another dialog is pending.
  bool browse(const std::vector<FileFilter>& filters = {});
  // Opens the save dialog proposing `defaultFileName` (made a plain file name); the text is written
  // where the player chooses. False (and "cancel" later) when another dialog is pending.
  bool save(const std::string& data, const std::string& defaultFileName = "");
  // Withdraws this reference's dialog, if it has one pending; nothing more is heard of it.
  void cancel();

  // The chosen file: its name ("dad.json") and its full path; empty until one is chosen.
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  bool pending() const;

  // Used by the dialogs to hand an answer over (not for screens).
  void deliver(const FileEvent& event);
  void setChosen(const std::string& path);

 private:
  struct Entry {
    int id;
    std::string type;
    Listener listener;
  };
  friend class FileDialogs;
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  std::string name_, path_;
  std::shared_ptr<int> alive_;
};

struct FileDialogRequest {
  enum class Kind { Browse, Save };
  Kind kind = Kind::Browse;
  std::vector<FileFilter> filters;
  std::string proposedName;  // save: already a plain file name
  std::string text;          // save: what will be written
  // Where the dialog starts: the folder of the last chosen file, else the current mod folder, else
  // "mods/" (see FileDialogs::setStartFolder).
  std::string startFolder;
};

struct FileDialogAnswer {
  enum class Kind { Open, Path, Cancel, Error };
  Kind kind = Kind::Open;  // Open: no answer yet
  std::string path;        // Path: the chosen file
  std::string error;       // Error: why
};

// One way of showing a dialog.
class FileDialogBackend {
 public:
  virtual ~FileDialogBackend() = default;
  // Shows the dialog; false when it cannot (the next way is tried).
  virtual bool open(const FileDialogRequest& request) = 0;
  // Asked at the start of every frame while the dialog is open.
  virtual FileDialogAnswer poll() = 0;
  // The dialog is taken away without an answer (the request was withdrawn).
  virtual void close() = 0;
  // The window's input events while the dialog is open (the game's own chooser reads them).
  virtual void handleEvent(const platform::Event& event) { (void)event; }
  // Once per step while open, with the step's time.
  virtual void update(double elapsed) { (void)elapsed; }
};

class FileDialogs : public Service {
 public:
  static FileDialogs& instance();

  // Puts `backend` before every other way (null takes it away again). Tests install the scripted
  // double here; a pending dialog is withdrawn first.
  static void setBackend(std::shared_ptr<FileDialogBackend> backend);
  // The system's own dialog: tried with a real display only. Set by the platform glue at start-up;
  // returns the maker that was in place.
  static std::function<std::shared_ptr<FileDialogBackend>()> setNativeBackend(
      std::function<std::shared_ptr<FileDialogBackend>()> make);
  // Where a dialog starts when no file was chosen yet (the game gives its current mod folder).
  static void setStartFolder(std::function<std::string()> folder);
  // The folder of the last chosen file ("" before the first).
  static const std::string& lastFolder();
  static void forgetLastFolder();
  // A dialog is open (the screens get no input).
  static bool pending();

  // Used by FileReference.
  bool request(FileReference& ref, FileDialogRequest request);
  void withdraw(FileReference& ref);
  void queueEvent(FileReference& ref, const std::string& type, const std::string& text = "");
  bool pendingFor(const FileReference& ref) const;

  int order() const override { return 50; }
  void beginFrame() override;
  void update(double elapsed) override;
  bool takesEvent(const platform::Event& event) override;
  void onStateSwitch() override;
  void onGameReset() override { onStateSwitch(); }

 private:
  struct Queued {
    FileReference* ref;
    std::weak_ptr<int> alive;
    FileEvent event;
  };
  std::shared_ptr<FileDialogBackend> chooseBackend(const FileDialogRequest& request);
  void finish(const FileDialogAnswer& answer);
  void closeOpen();

  std::shared_ptr<FileDialogBackend> installed_;
  std::function<std::shared_ptr<FileDialogBackend>()> makeNative_;
  std::function<std::string()> startFolder_;
  std::string lastFolder_;
  std::shared_ptr<FileDialogBackend> open_;
  FileReference* openRef_ = nullptr;
  std::weak_ptr<int> openAlive_;
  FileDialogRequest openRequest_;
  std::vector<Queued> queue_;
};

}  // namespace kit
