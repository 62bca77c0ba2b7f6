#pragma once
// A clipboard double for tests: puts itself in place of the system's clipboard while it lives, holds
// its text in memory and counts reads and writes (so a test can tell a paste happened once).
#include <string>

#include "kit/Clipboard.h"

namespace testing_support {

class ScriptedClipboard : public kit::Clipboard {
 public:
  explicit ScriptedClipboard(std::string text = "") : contents(std::move(text)) { kit::useClipboard(this); }
  ~ScriptedClipboard() override { kit::useClipboard(nullptr); }
  ScriptedClipboard(const ScriptedClipboard&) = delete;
  ScriptedClipboard& operator=(const ScriptedClipboard&) = delete;

  std::string text() const override {
    ++reads;
    return contents;
  }
  void setText(const std::string& text) override {
    ++writes;
    contents = text;
  }

  std::string contents;
  mutable int reads = 0;
  int writes = 0;
};

}  // namespace testing_support
