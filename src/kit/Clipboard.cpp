/*
 * Routes clipboard access through one process-wide pointer: while it is null, calls reach the
 * static platform-backed instance.
 */
#include "kit/Clipboard.h"

#include "platform/System.h"

namespace kit {

namespace {

class SystemClipboard final : public Clipboard {
 public:
  std::string text() const override { return platform::clipboardText(); }
  void setText(const std::string& text) override { platform::setClipboardText(text); }
};

SystemClipboard systemClipboard;
Clipboard* replacement = nullptr;

}  // namespace

Clipboard& clipboard() { return replacement ? *replacement : systemClipboard; }

void useClipboard(Clipboard* r) { replacement = r; }

std::string withoutLineBreaks(std::string_view text) {
  std::string out;
  // The result is never longer than the input, so this one reservation covers every push_back.
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

}  // namespace kit
