#pragma once
// Whole files written so that a crash, a full disk or a read-only folder never leaves half a file.
// One writer serves the saves, the mods list and every file the player saves from an editor.
#include <string>

namespace kit {

// Who may read a file the writer creates. A file that already exists keeps its own mode.
enum class NewFileMode {
  Shared,   // as any program makes a file (0666 less the user's umask: 0644 as a rule)
  Private,  // the owner only (0600): the game's save data
};

// What a write does with a link found at the path it is given.
enum class LinkAtPath {
  Follow,   // the file the link names is replaced and the link stays (the game's own saves)
  Replace,  // the link itself is replaced by a new regular file; its target is never touched (files
            // the player saves from an editor, where a downloaded mod may have planted the link)
};

// Writes `text` to `path` (binary, nothing added): first into a temporary file beside it, unique to
// this process and created fresh (never through a link found in its place), flushed to disk, then
// renamed over the target. A replaced file keeps its permission bits; a link at `path` is handled
// as `links` says. On failure the temporary file is removed, the old file is left as it was, and
// `error` (when given) says what failed.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error = nullptr,
                         NewFileMode mode = NewFileMode::Shared, LinkAtPath links = LinkAtPath::Follow);
// The temporary file writeFileAtomically uses for `path` (a path that is no link).
std::string temporaryPathFor(const std::string& path);

}  // namespace kit
