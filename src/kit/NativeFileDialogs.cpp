// The system's file dialog behind the kit's file dialogs: offered to them at start-up when the
// game was built with it; they try it only with a real display.
#include <memory>

#include "kit/FileReference.h"
#include "platform/NativeFileDialog.h"

namespace kit {

namespace {

class NativeBackend : public FileDialogBackend {
 public:
  bool open(const FileDialogRequest& request) override {
    platform::NativeFileRequest r;
    r.save = request.kind == FileDialogRequest::Kind::Save;
    for (const FileFilter& f : request.filters) r.filters.push_back({f.description, f.extensions()});
    r.proposedName = request.proposedName;
    r.startFolder = request.startFolder;
    return dialog_.open(r);
  }
  FileDialogAnswer poll() override {
    FileDialogAnswer a;
    switch (dialog_.poll(a.path, a.error)) {
      case platform::NativeFileAnswer::Open: a.kind = FileDialogAnswer::Kind::Open; break;
      case platform::NativeFileAnswer::Chosen: a.kind = FileDialogAnswer::Kind::Path; break;
      case platform::NativeFileAnswer::Cancelled: a.kind = FileDialogAnswer::Kind::Cancel; break;
      case platform::NativeFileAnswer::Failed: a.kind = FileDialogAnswer::Kind::Error; break;
    }
    return a;
  }
  void close() override { dialog_.close(); }

 private:
  platform::NativeFileDialog dialog_;
};

[[maybe_unused]] const bool offered = [] {
  if (platform::NativeFileDialog::available())
    FileDialogs::setNativeBackend([] { return std::make_shared<NativeBackend>(); });
  return true;
}();

}  // namespace

}  // namespace kit
