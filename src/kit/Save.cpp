/*
 * Keeps one in-memory record per save path and moves it between JSON text on disk and the saves
 * bound to it. Binding checks the name and folder, builds the path from the storage root and takes
 * the slot from a process-wide table, reading the disk only if the path is not there yet. Flushing
 * puts the record back in the slot before writing the file. A slot whose file could not be read or
 * moved aside refuses later writes and erasure.
 */
#include "kit/Save.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "kit/Files.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "platform/FileRead.h"
#include "platform/System.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace kit {

struct Save::Slot {
  std::string path;
  Value data = Value::map();
  // The file on disk could not be read (or not moved aside): it is never overwritten or deleted.
  bool keepFile = false;
  // A flush refused because of keepFile has said so.
  bool toldKept = false;
};

namespace {

// The mutex guards both the root and the table, not the contents of a slot. Slots are held as void
// pointers because Save::Slot is private to Save; openSlot casts them back.
struct SaveState {
  std::mutex mutex;
  std::string root;
  std::map<std::string, std::shared_ptr<void>> slots;  // path → Save::Slot
  static SaveState& get() {
    static SaveState s;
    return s;
  }
};


// Moves an unreadable save to <file>.corrupt-<n> (the first free n); false when it cannot be moved.
bool moveAside(const std::string& path, std::string& movedTo) {
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as taken and is not
    // replaced by the rename.
    if (fs::exists(fs::symlink_status(candidate, ec))) continue;
    fs::rename(path, candidate, ec);
    if (ec) return false;
    movedTo = candidate;
    return true;
  }
  return false;
}

}  // namespace

bool Save::isValidSegment(std::string_view s, bool allowEmpty) {
  if (s.empty()) return allowEmpty;
  // Two dots are refused anywhere, so "a..b" fails while "v1.2" passes.
  if (s.size() > 200 || s == "." || s.find("..") != std::string_view::npos) return false;
  for (char ch : s) {
    // Without the cast, bytes of 0x80 and above could be negative where char is signed, and UTF-8
    // names would be refused as control characters.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
    if (std::strchr("/\\ ~%&;:\"',<>?#*|", ch)) return false;
  }
  return true;
}

void Save::setStorageRoot(std::string root) {
  if (!root.empty() && root.back() != '/' && root.back() != '\\') root += '/';
  SaveState& st = SaveState::get();
  std::lock_guard lock(st.mutex);
  st.root = std::move(root);
}

std::string Save::storageRoot() {
  SaveState& st = SaveState::get();
  {
    std::lock_guard lock(st.mutex);
    if (!st.root.empty()) return st.root;
  }
  // The lock is not held during the platform call, so the root is checked again afterwards: one
  // set meanwhile wins.
  std::string root = platform::userDataFolder("brisko", "kit");
  if (!root.empty() && root.back() != '/' && root.back() != '\\') root += '/';
  std::lock_guard lock(st.mutex);
  if (st.root.empty()) st.root = root;
  return st.root;
}

// Saves already bound keep their old slot alive; a later bind to the same path gets a new one, no
// longer shared with them.
void Save::forgetLoaded() {
  SaveState& st = SaveState::get();
  std::lock_guard lock(st.mutex);
  st.slots.clear();
}

std::shared_ptr<Save::Slot> Save::openSlot(const std::string& path) {
  SaveState& st = SaveState::get();
  {
    std::lock_guard lock(st.mutex);
    auto it = st.slots.find(path);
    if (it != st.slots.end()) return std::static_pointer_cast<Slot>(it->second);
  }
  auto slot = std::make_shared<Slot>();
  slot->path = path;
  std::error_code ec;
  auto status = fs::status(path, ec);
  // With no file, the slot keeps its default empty map and nothing is logged.
  if (fs::exists(status)) {
    std::string text, why;
    Value parsed;
    bool ok = false;
    bool readable = fs::is_regular_file(status) &&
                    platform::readWholeFile(path, platform::kMaxDataFileBytes, text, why) == platform::FileRead::Ok;
    if (readable) {
      JsonError err;
      ok = parseJson(text, parsed, err);
      // Valid JSON that is not a map, such as [1], counts as broken too and is moved aside.
      if (!ok)
        why = err.message;
      else if (!parsed.isMap())
        why = std::string("holds a ") + parsed.typeName() + ", not a record", ok = false;
    } else if (why.empty()) {
      why = "is not a file";
    }
    if (ok) {
      slot->data = parsed;
    } else {
      // Only a file whose bytes were read and found broken is moved aside. A file that cannot be read
      // at all (no permission, a failing disk) may well hold a good save: it stays where it is.
      std::string movedTo;
      if (readable && moveAside(path, movedTo)) {
        logMessage("Save " + path + " could not be read (" + why + "); it was kept as " + movedTo +
                   " and the save starts empty");
      } else {
        slot->keepFile = true;
        logMessage("Save " + path + " could not be read (" + why +
                   "); it is left in place untouched and the save starts empty");
      }
    }
  }
  std::lock_guard lock(st.mutex);
  // The file was read without the lock, so another thread may have added this path first. emplace
  // then keeps the earlier slot, and both callers share it.
  auto [it, inserted] = st.slots.emplace(path, slot);
  return std::static_pointer_cast<Slot>(it->second);
}

bool Save::bind(const std::string& name, const std::string& folder) {
  // Unbinding comes first, so a refused bind leaves the save unbound; nothing is flushed here.
  slot_.reset();
  data = Value();
  name_.clear();
  folder_.clear();
  if (!isValidSegment(name, false) || !isValidSegment(folder, true)) {
    logMessage("Save: refused the name \"" + name + "\" in the folder \"" + folder +
               "\" (names and folders are single path segments)");
    return false;
  }
  std::string root = storageRoot();
  if (root.empty()) {
    logMessage("Save: no folder for saves is available");
    return false;
  }
  // With root "saves/", folder "a" and name "b" this gives "saves/a/b.json"; without a folder,
  // "saves/b.json".
  std::string path = root + (folder.empty() ? "" : folder + "/") + name + ".json";
  slot_ = openSlot(path);
  name_ = name;
  folder_ = folder;
  data = slot_->data;
  return true;
}

std::string Save::filePath() const { return slot_ ? slot_->path : std::string(); }

bool Save::flush(std::string* why) {
  auto fail = [why](const std::string& text) {
    logMessage(text);
    if (why) *why = text;
    return false;
  };
  if (!slot_) {
    return fail("Save: flush of a save that is not bound");
  }
  if (!data.isMap()) {
    return fail("Save " + slot_->path + ": data is not a record, nothing written");
  }
  // Stored before any write, so a later bind in this process gets the current record even if
  // writing fails.
  slot_->data = data;
  std::error_code ec;
  if (data.size() == 0 && !fs::exists(slot_->path, ec)) return true;
  if (slot_->keepFile) {
    const std::string text = "Save " + slot_->path + " holds an unreadable save that is kept; nothing is written over it";
    // Logged once per slot, though each refused flush still returns false and fills why.
    if (!slot_->toldKept) logMessage(text);
    slot_->toldKept = true;
    if (why) *why = text;
    return false;
  }
  fs::create_directories(fs::path(slot_->path).parent_path(), ec);
  std::string error;
  if (!writeFileAtomically(slot_->path, toJson(data, true), &error, NewFileMode::Private)) {
    return fail("Save " + slot_->path + " could not be written (" + error + "); the previous save is kept");
  }
  return true;
}

bool Save::erase() {
  if (!slot_) return false;
  if (slot_->keepFile) {
    logMessage("Save " + slot_->path + " holds an unreadable save that is kept; not erased");
    return false;
  }
  std::error_code ec;
  // A file that does not exist sets no error, so erasing a save never written succeeds.
  fs::remove(slot_->path, ec);
  if (ec) {
    logMessage("Save " + slot_->path + " could not be erased (" + ec.message() + ")");
    return false;
  }
  if (ValueMap* m = slot_->data.mapData()) m->clear();
  data = slot_->data;
  return true;
}

// The result of the flush is dropped; a caller that must know whether the write worked calls flush
// first.
void Save::close() {
  if (slot_) flush();
  slot_.reset();
  data = Value();
  name_.clear();
  folder_.clear();
}

}  // namespace kit
