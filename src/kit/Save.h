#pragma once
// A named, persistent record (the framework's save object): bind it to (name, folder), read and change
// `data`, flush it to disk.
//
// Files live at <storage root>/<folder>/<name>.json. Writes are atomic (a temporary file, flushed to
// the disk, then renamed over the old one), so a crash or a full disk never leaves half a save; a
// failed flush returns false and keeps the old file. A file whose text is broken is moved aside to
// <name>.json.corrupt-<n> (never deleted), one message says so, and the save starts empty. A file that
// cannot be read at all (no permission) is left in place untouched: the save starts empty, one message
// says so, and flushes write nothing over it (they return false).
//
// Two saves bound to the same (folder, name) in one process share one record, as the framework's
// slots do: what one writes the other sees at once.
#include <memory>
#include <string>
#include <string_view>

#include "kit/Value.h"

namespace kit {

class Save {
 public:
  Save() = default;

  // Unbinds first. A name (not empty) and a folder (may be empty) are single path segments of at most
  // 200 bytes, without any of  / \ space ~ % & ; : " ' , < > ? # * |  nor control characters, and
  // neither "." nor "..": anything else is refused with a message (false).
  bool bind(const std::string& name, const std::string& folder = "");
  bool isBound() const { return static_cast<bool>(slot_); }

  // The record: a map. Changes stay in memory until flushed.
  Value data;

  // Writes the whole record. Not bound → false. An empty record with no file yet writes nothing (and
  // succeeds); an empty record over an existing file writes the empty record. On failure the reason
  // is logged and, when `why` is given, written there.
  bool flush(std::string* why = nullptr);
  // Deletes the file and empties the record (the emptied record is the one later flushes write).
  bool erase();
  // Flushes, then unbinds (data becomes null).
  void close();

  const std::string& name() const { return name_; }
  const std::string& folder() const { return folder_; }
  // The file of the bound save (empty when not bound).
  std::string filePath() const;

  // Where saves live; the game sets it once at start. Default: the per-user data folder
  // platform::userDataFolder("brisko", "kit").
  static void setStorageRoot(std::string root);
  static std::string storageRoot();
  // True for a valid name (or folder, when allowEmpty) as described at bind.
  static bool isValidSegment(std::string_view s, bool allowEmpty = false);
  // Forgets the records loaded in this process, so that the next bind reads the disk again (tests).
  static void forgetLoaded();

 private:
  struct Slot;
  static std::shared_ptr<Slot> openSlot(const std::string& path);

  std::shared_ptr<Slot> slot_;
  std::string name_, folder_;
};

}  // namespace kit
