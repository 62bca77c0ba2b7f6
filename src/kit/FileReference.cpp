/*
 * Carries a file dialog from request to event: a reference builds the request, the single shared
 * FileDialogs object finds a backend that opens, and beginFrame() polls that backend until it
 * answers. finish() then clears the open dialog, writes the text of a save and queues an event,
 * which beginFrame() hands to the reference's listeners. The backend, the reference pointer, its
 * liveness token and the request are set together and cleared together, so open_ alone tells
 * whether a dialog is up. References are kept as raw pointers beside a weak token, and a pointer
 * is followed only while its token is alive.
 */
#include "kit/FileReference.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "kit/FileChooser.h"
#include "kit/Files.h"
#include "kit/G.h"
#include "kit/Gamepad.h"
#include "kit/Keyboard.h"
#include "kit/Log.h"
#include "kit/Mouse.h"
#include "platform/Event.h"
#include "platform/System.h"

namespace fs = std::filesystem;

namespace kit {

namespace {

std::string lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which the bytes
  // of a UTF-8 name can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isInputEvent(const platform::Event& e) {
  switch (e.type) {
    case platform::EventType::KeyDown:
    case platform::EventType::KeyUp:
    case platform::EventType::TextInput:
    case platform::EventType::MouseMove:
    case platform::EventType::MouseDown:
    case platform::EventType::MouseUp:
    case platform::EventType::MouseWheel:
    case platform::EventType::MouseLeave:
    case platform::EventType::GamepadButtonDown:
    case platform::EventType::GamepadButtonUp:
    case platform::EventType::GamepadAxis: return true;
    default: return false;
  }
}

// Keys, buttons and sticks held when a dialog opens or closes are let go, so none stays down
// for the screen below.
void releaseInputs() {
  G::keys().reset();
  G::mouse().reset();
  G::gamepads().reset();
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes a path that cannot be examined count as "not a folder" instead
  // of throwing.
  return !path.empty() && fs::is_directory(path, ec);
}

ServiceRegistrar registrar([] { return &FileDialogs::instance(); });

}  // namespace

// ---- Filters and names -------------------------------------------------------------------------

std::vector<std::string> FileFilter::extensions() const {
  std::vector<std::string> out;
  size_t start = 0;
  // `<=` lets the last piece through: there `end` becomes size(), `start` becomes size() + 1 and
  // the loop ends. "*.json; .TXT" gives "json" and "txt"; empty pieces, as in "json;;txt", are
  // dropped.
  while (start <= extension.size()) {
    size_t end = extension.find(';', start);
    if (end == std::string::npos) end = extension.size();
    std::string one = extension.substr(start, end - start);
    while (!one.empty() && std::isspace(static_cast<unsigned char>(one.front()))) one.erase(one.begin());
    while (!one.empty() && std::isspace(static_cast<unsigned char>(one.back()))) one.pop_back();
    if (one.rfind("*.", 0) == 0) one.erase(0, 2);
    else if (!one.empty() && one[0] == '.') one.erase(0, 1);
    // One "*" anywhere in the list (also written "*.*", whose "*." was just cut off) opens the
    // whole filter, so extensions already collected are discarded: empty means every file passes.
    if (one == "*") return {};
    if (!one.empty()) out.push_back(lower(one));
    start = end + 1;
  }
  return out;
}

bool FileFilter::matches(const std::string& fileName) const {
  const std::vector<std::string> exts = extensions();
  if (exts.empty()) return true;
  const std::string name = lower(fileName);
  for (const std::string& ext : exts) {
    // The name needs at least one character before the dot: "a.json" (6 > 5) passes "json", while
    // ".json" (5 > 5) does not. The dot check keeps "ajson" out.
    if (name.size() > ext.size() + 1 && name.compare(name.size() - ext.size(), ext.size(), ext) == 0 &&
        name[name.size() - ext.size() - 1] == '.')
      return true;
  }
  return false;
}

bool passesFilters(const std::vector<FileFilter>& filters, const std::string& fileName) {
  if (filters.empty()) return true;
  return std::any_of(filters.begin(), filters.end(), [&](const FileFilter& f) { return f.matches(fileName); });
}

std::string plainFileName(const std::string& proposed) {
  std::string out;
  out.reserve(proposed.size());
  for (char ch : proposed) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || ch == '/' || ch == '\\') continue;
    out += ch;
  }
  // Leading dots go after the separators, since removing separators can bring dots to the front:
  // "../../x.json" becomes "....x.json" and then "x.json". The result may be empty.
  size_t dots = 0;
  while (dots < out.size() && out[dots] == '.') ++dots;
  out.erase(0, dots);
  if (out.size() > 255) {
    // out[cut] is the first byte dropped. If a three-byte character starts at 254, byte 255 is a
    // continuation byte, so cut moves to 254 and the whole character goes.
    size_t cut = 255;
    // Never end inside a UTF-8 character: step back over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// ---- FileReference -----------------------------------------------------------------------------

FileReference::FileReference() : alive_(std::make_shared<int>(0)) {}

// Runs while alive_ still exists, so withdraw() finds this reference's dialog and queued events by
// address, not by an expired token.
FileReference::~FileReference() { FileDialogs::instance().withdraw(*this); }

int FileReference::addEventListener(const std::string& type, Listener listener) {
  // Ids only count up and are not reused after a removal; deliver() relies on this to tell a
  // removed listener from a newer one.
  const int id = nextId_++;
  listeners_.push_back({id, type, std::move(listener)});
  return id;
}

void FileReference::removeEventListener(const std::string& type, int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [&](const Entry& e) { return e.id == id && e.type == type; }),
                   listeners_.end());
}

bool FileReference::hasEventListener(const std::string& type) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; });
}

bool FileReference::browse(const std::vector<FileFilter>& filters) {
  FileDialogRequest r;
  r.kind = FileDialogRequest::Kind::Browse;
  r.filters = filters;
  return FileDialogs::instance().request(*this, std::move(r));
}

bool FileReference::save(const std::string& data, const std::string& defaultFileName) {
  FileDialogRequest r;
  r.kind = FileDialogRequest::Kind::Save;
  r.proposedName = plainFileName(defaultFileName);
  r.text = data;
  return FileDialogs::instance().request(*this, std::move(r));
}

void FileReference::cancel() { FileDialogs::instance().withdraw(*this); }

bool FileReference::pending() const { return FileDialogs::instance().pendingFor(*this); }

void FileReference::deliver(const FileEvent& event) {
  // A listener may remove others (or itself) or add new ones: call the ones present now, by id,
  // each only while it is still registered; the reference itself may go away in a listener.
  std::vector<int> ids;
  for (const Entry& e : listeners_)
    if (e.type == event.type) ids.push_back(e.id);
  std::weak_ptr<int> alive = alive_;
  for (int id : ids) {
    // Checked before listeners_ is touched: the previous listener may have destroyed this object,
    // and the weak token is a local that outlives it.
    if (alive.expired()) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Entry& e) { return e.id == id && e.type == event.type; });
    if (it == listeners_.end()) continue;
    Listener copy = it->listener;  // the entry may be erased while it runs
    copy(event);
  }
}

void FileReference::setChosen(const std::string& path) {
  path_ = path;
  name_ = fs::path(path).filename().string();
}

// ---- The dialogs -------------------------------------------------------------------------------

FileDialogs& FileDialogs::instance() {
  static FileDialogs* dialogs = new FileDialogs();  // outlives every reference, never destroyed
  return *dialogs;
}

void FileDialogs::setBackend(std::shared_ptr<FileDialogBackend> backend) {
  FileDialogs& d = instance();
  d.closeOpen();
  d.installed_ = std::move(backend);
}

std::function<std::shared_ptr<FileDialogBackend>()> FileDialogs::setNativeBackend(
    std::function<std::shared_ptr<FileDialogBackend>()> make) {
  // After the swap `make` holds the maker that was in place, so a caller can put it back later.
  std::swap(instance().makeNative_, make);
  return make;
}

void FileDialogs::setStartFolder(std::function<std::string()> folder) { instance().startFolder_ = std::move(folder); }

const std::string& FileDialogs::lastFolder() { return instance().lastFolder_; }

void FileDialogs::forgetLastFolder() { instance().lastFolder_.clear(); }

bool FileDialogs::pending() { return instance().open_ != nullptr; }

bool FileDialogs::pendingFor(const FileReference& ref) const { return open_ && openRef_ == &ref; }

std::shared_ptr<FileDialogBackend> FileDialogs::chooseBackend(const FileDialogRequest& request) {
  // An installed backend is the sole choice: if it fails to open, the request fails and neither
  // the system's dialog nor the chooser is tried.
  if (installed_) return installed_->open(request) ? installed_ : nullptr;
  if (makeNative_ && platform::hasDisplay()) {
    if (auto native = makeNative_(); native && native->open(request)) return native;
  }
  auto chooser = makeFileChooser();
  return chooser && chooser->open(request) ? chooser : nullptr;
}

bool FileDialogs::request(FileReference& ref, FileDialogRequest request) {
  // The pending dialog is left untouched; just the newcomer hears "cancel", at a later
  // beginFrame().
  if (open_) {
    queueEvent(ref, "cancel");
    return false;
  }
  // The remembered folder is tested again for each request because it may have been deleted since;
  // then the start-folder callback is asked. "mods/" is the last resort and is passed on
  // unchecked.
  if (isFolder(lastFolder_)) request.startFolder = lastFolder_;
  else if (std::string f = startFolder_ ? startFolder_() : std::string(); isFolder(f)) request.startFolder = f;
  else request.startFolder = "mods/";
  auto backend = chooseBackend(request);
  if (!backend) {
    logMessage("No file dialog could be opened");
    queueEvent(ref, "ioError", "no file dialog could be opened");
    return false;
  }
  // State is stored only once a backend has opened, so a failed request leaves nothing pending.
  open_ = std::move(backend);
  openRef_ = &ref;
  openAlive_ = ref.alive_;
  openRequest_ = std::move(request);
  releaseInputs();
  return true;
}

void FileDialogs::closeOpen() {
  if (!open_) return;
  // The members are cleared before close() is called, so the dialog already counts as gone while
  // the backend shuts down. No event is queued.
  auto backend = std::move(open_);
  open_ = nullptr;
  openRef_ = nullptr;
  openAlive_.reset();
  openRequest_ = {};
  backend->close();
  releaseInputs();
}

void FileDialogs::withdraw(FileReference& ref) {
  if (openRef_ == &ref) closeOpen();
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Queued& q) { return q.ref == &ref; }),
               queue_.end());
}

void FileDialogs::queueEvent(FileReference& ref, const std::string& type, const std::string& text) {
  queue_.push_back({&ref, ref.alive_, FileEvent{type, &ref, text}});
}

void FileDialogs::finish(const FileDialogAnswer& answer) {
  // Everything needed later is taken into locals first, because the members are reset before the
  // answer is handled.
  FileReference* ref = openRef_;
  const bool alive = !openAlive_.expired();
  const FileDialogRequest request = std::move(openRequest_);
  open_ = nullptr;
  openRef_ = nullptr;
  openAlive_.reset();
  openRequest_ = {};
  releaseInputs();
  // The reference died while its dialog was up: the answer is dropped and a save writes nothing.
  if (!alive || !ref) return;
  switch (answer.kind) {
    case FileDialogAnswer::Kind::Open: return;
    case FileDialogAnswer::Kind::Cancel: queueEvent(*ref, "cancel"); return;
    case FileDialogAnswer::Kind::Error: {
      const std::string why = answer.error.empty() ? "the file dialog failed" : answer.error;
      logMessage("File dialog: " + why);
      queueEvent(*ref, "ioError", why);
      return;
    }
    case FileDialogAnswer::Kind::Path: break;
  }
  if (request.kind == FileDialogRequest::Kind::Save) {
    std::string error;
    // A link at the chosen path is replaced by the file, never written through: a mod may have
    // planted it there to reach a file outside the game's folders.
    if (!writeFileAtomically(answer.path, request.text, &error, NewFileMode::Shared, LinkAtPath::Replace)) {
      const std::string text = answer.path + " could not be saved (" + error + "); the old file is kept";
      logMessage(text);
      if (platform::hasDisplay()) platform::messageBox("Save failed", text, platform::MessageIcon::Error);
      queueEvent(*ref, "ioError", text);
      return;
    }
  }
  // Reached by a browse or by a save that was written, so a failed write leaves name(), path() and
  // the last folder as they were.
  ref->setChosen(answer.path);
  // A bare file name has no parent path; the earlier folder is then kept.
  if (std::string folder = fs::path(answer.path).parent_path().string(); !folder.empty()) lastFolder_ = folder;
  queueEvent(*ref, request.kind == FileDialogRequest::Kind::Save ? "complete" : "select");
}

void FileDialogs::beginFrame() {
  if (open_) {
    // Polling comes before the queue is delivered, so an answer found here reaches its listeners
    // in this same call.
    if (openAlive_.expired()) closeOpen();
    else if (FileDialogAnswer a = open_->poll(); a.kind != FileDialogAnswer::Kind::Open) finish(a);
  }
  if (queue_.empty()) return;
  std::vector<Queued> now;
  // Listeners may start new dialogs and so queue events; those land in the emptied queue_ and wait
  // for the next frame, and the loop's vector does not change under it.
  now.swap(queue_);
  for (Queued& q : now) {
    if (q.alive.expired()) continue;
    q.ref->deliver(q.event);
  }
}

void FileDialogs::update(double elapsed) {
  if (open_) open_->update(elapsed);
}

bool FileDialogs::takesEvent(const platform::Event& event) {
  if (!open_ || !isInputEvent(event)) return false;
  open_->handleEvent(event);
  // Input is swallowed even when the backend ignores it; events that are not input return false
  // above and go on as usual.
  return true;
}

void FileDialogs::onStateSwitch() {
  closeOpen();
  queue_.clear();
}

}  // namespace kit
