#pragma once
// A file dialog for tests: records every request it is shown (kind, filters, proposed name, text)
// and answers from a queue, one answer per request: a path, a cancel or an error. With nothing
// queued the dialog stays open until an answer is queued. Installed for the life of the scope:
//
//   testing_support::ScriptedFileDialog dialog;
//   dialog.answerPath(dir / "dad.json");
//   editor->saveCharacter();  game.step(..);  // "complete" arrives at the start of the next step
//   EXPECT_EQ(dialog.requests.at(0).proposedName, "dad.json");
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/FileReference.h"

namespace testing_support {

class ScriptedFileDialog {
 public:
  struct Backend : kit::FileDialogBackend {
    std::vector<kit::FileDialogRequest> requests;
    std::deque<kit::FileDialogAnswer> answers;
    bool isOpen = false;
    int closed = 0;  // dialogs taken away without an answer
    bool open(const kit::FileDialogRequest& request) override {
      requests.push_back(request);
      isOpen = true;
      return true;
    }
    kit::FileDialogAnswer poll() override {
      if (answers.empty()) return {};
      kit::FileDialogAnswer a = answers.front();
      answers.pop_front();
      isOpen = false;
      return a;
    }
    void close() override {
      isOpen = false;
      ++closed;
    }
  };

  ScriptedFileDialog() : backend_(std::make_shared<Backend>()) {
    kit::FileDialogs::forgetLastFolder();
    kit::FileDialogs::setBackend(backend_);
  }
  // The folder of the last chosen file stays: the next dialog starts there.
  ~ScriptedFileDialog() { kit::FileDialogs::setBackend(nullptr); }
  ScriptedFileDialog(const ScriptedFileDialog&) = delete;
  ScriptedFileDialog& operator=(const ScriptedFileDialog&) = delete;

  void answerPath(const std::filesystem::path& path) {
    kit::FileDialogAnswer a;
    a.kind = kit::FileDialogAnswer::Kind::Path;
    a.path = path.string();
    backend_->answers.push_back(a);
  }
  void answerCancel() {
    kit::FileDialogAnswer a;
    a.kind = kit::FileDialogAnswer::Kind::Cancel;
    backend_->answers.push_back(a);
  }
  void answerError(const std::string& why = "the dialog failed") {
    kit::FileDialogAnswer a;
    a.kind = kit::FileDialogAnswer::Kind::Error;
    a.error = why;
    backend_->answers.push_back(a);
  }

  const std::vector<kit::FileDialogRequest>& requests() const { return backend_->requests; }
  bool isOpen() const { return backend_->isOpen; }
  int closedWithoutAnswer() const { return backend_->closed; }

 private:
  std::shared_ptr<Backend> backend_;
};

}  // namespace testing_support
