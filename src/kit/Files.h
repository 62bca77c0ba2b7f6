#pragma once
// Whole files written so that a crash, a full disk or a read-only folder never leaves half a file.
#include <string>

namespace kit {

// Writes `text` to `path` (binary, nothing added): first into a temporary file beside it, unique to
// this process, flushed to disk, then renamed over the target. On failure the temporary file is
// removed, the old file is left as it was, and `error` (when given) says what failed.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error = nullptr);
// The temporary file writeFileAtomically uses for `path`.
std::string temporaryPathFor(const std::string& path);

}  // namespace kit
