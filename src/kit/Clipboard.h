#pragma once
// The system clipboard's text, as the game's widgets and editors use it (copy buttons, pasting into
// an input text). Everything goes through kit::clipboard(): the system's clipboard, or a double a
// test has put in its place. Main thread only.
#include <string>
#include <string_view>

namespace kit {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard's text; "" when it holds none.
  virtual std::string text() const = 0;
  virtual void setText(const std::string& text) = 0;
  // True when there is text to paste.
  bool hasText() const { return !text().empty(); }
};

// The clipboard in use: the system's unless a replacement is in place.
Clipboard& clipboard();
// Puts `replacement` in place of the system's clipboard (null brings the system's back). The caller
// keeps it alive while it is in place.
void useClipboard(Clipboard* replacement);

// A pasted text as one line: every line break (line feed, carriage return and line feed, lone
// carriage return) removed, nothing put in its place.
std::string withoutLineBreaks(std::string_view text);

}  // namespace kit
