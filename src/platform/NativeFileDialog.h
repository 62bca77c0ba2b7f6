#pragma once
// The system's own file dialog (GTK 3's native file chooser, which hands over to the desktop's
// portal where there is one). It never blocks: open() shows it, poll() is called once a frame and
// runs the toolkit's pending events until the player answers. Only tried with a real display.
//
// Starting the toolkit leaves the process locale alone, so numbers keep their "." everywhere.
// Main thread only.
#include <string>
#include <vector>

namespace platform {

struct NativeFileFilter {
  std::string description;
  std::vector<std::string> extensions;  // lower-case, without the dot; empty = every file
};

struct NativeFileRequest {
  bool save = false;
  std::vector<NativeFileFilter> filters;
  std::string proposedName;  // save: a plain file name
  std::string startFolder;
};

enum class NativeFileAnswer { Open, Chosen, Cancelled, Failed };

class NativeFileDialog {
 public:
  NativeFileDialog() = default;
  ~NativeFileDialog();
  NativeFileDialog(const NativeFileDialog&) = delete;
  NativeFileDialog& operator=(const NativeFileDialog&) = delete;

  // Built with the toolkit at all.
  static bool available();
  // Starts the toolkit once (false without a display it can open); the locale stays as it was.
  static bool startToolkit();
  // A pattern that matches `extension` in any case: "json" -> "*.[jJ][sS][oO][nN]"; "" when the
  // extension holds characters a pattern cannot take literally.
  static std::string anyCasePattern(const std::string& extension);

  // Shows the dialog; false when it cannot be shown.
  bool open(const NativeFileRequest& request);
  // Runs the toolkit's pending events; Chosen fills `path`, Failed fills `error`.
  NativeFileAnswer poll(std::string& path, std::string& error);
  // Takes the dialog away without an answer.
  void close();

 private:
  void* dialog_ = nullptr;  // GtkFileChooserNative
  int response_ = 0;        // 0 while open
};

}  // namespace platform
