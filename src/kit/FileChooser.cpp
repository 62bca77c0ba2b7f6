/*
 * Runs a file dialog inside the game picture: it lists a folder, takes keys, text and mouse, and
 * holds the result until the owner polls for it. open() resets the state and loads the first
 * folder through enter(); handleEvent() then passes input to key() or click(), which move the
 * selection, change folder or end in choose(). The chooser holds the state, and refreshView()
 * copies it into the View overlay, so a change shows after that call. Recording an answer does not
 * close the dialog: poll() does that when it hands the answer over. While a replace question is
 * pending, key() accepts nothing but a yes or a no.
 */
#include "kit/FileChooser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Keyboard.h"
#include "kit/Renderer.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "platform/Event.h"

namespace fs = std::filesystem;

namespace kit {

namespace {

// Used both to place the rows and to find the row under the pointer, so drawing and clicks stay in
// step.
constexpr int kRowHeight = 26;
constexpr int kTextSize = 16;
constexpr double kDoubleClickMs = 500;

// Replaces control bytes with '?' so that a file name can't break a line of the display: a name
// with a newline between a and b shows as "a?b". Bytes of 0x80 and above pass, which keeps UTF-8
// whole. Use the result for display and not for paths, as it may no longer match the file.
std::string shown(const std::string& name) {
  std::string out = name;
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) ch = '?';
  }
  return out;
}

// Compares without regard to ASCII case, then puts the shorter name first, then compares the raw
// bytes. That last step gives names differing in case alone a fixed order: "README" comes before
// "Readme".
bool lessByName(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: tolower is undefined for negative values, which plain char can give for
    // bytes above 0x7F.
    const int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Gives an absolute path without "." or ".." parts; an empty folder means the current one.
std::string normalFolder(const std::string& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), ec).lexically_normal();
  // "/a/b/" becomes "/a/b". With the slash kept, parent_path() would return "/a/b" again and going
  // up would stay in place. A root has no relative path and is left alone.
  if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
  return p.string();
}

}  // namespace

// ---- What it draws -----------------------------------------------------------------------------

class FileChooser::View : public Basic {
 public:
  // Lays the panel out as a share of the game picture and rounds down to whole pixels: for 1280 x
  // 720 it starts at (128, 43) and measures 1024 x 633. rowsY must be set before the first nameY()
  // call, which is computed from it.
  View() {
    const double w = G::width * G::initialZoom, h = G::height * G::initialZoom;
    panelX = std::floor(w * 0.1);
    panelY = std::floor(h * 0.06);
    panelW = std::floor(w * 0.8);
    panelH = std::floor(h * 0.88);
    rowsY = panelY + 76;
    dim = solid(0, 0, static_cast<int>(w), static_cast<int>(h), 0xB0000000);
    panel = solid(panelX, panelY, static_cast<int>(panelW), static_cast<int>(panelH), 0xFF1E2430);
    bar = solid(panelX + 8, rowsY, static_cast<int>(panelW - 16), kRowHeight, 0xFF3C5A8C);
    field = solid(panelX + 8, nameY() - 3, static_cast<int>(panelW - 16), kRowHeight + 2, 0xFF0E1218);
    title = text(panelX + 12, panelY + 10, 22);
    folder = text(panelX + 12, panelY + 44, kTextSize);
    folder->setColor(0xFFB0C4DE);
    for (int i = 0; i < kRows; ++i) rows.push_back(text(panelX + 14, rowsY + i * kRowHeight + 3, kTextSize));
    name = text(panelX + 14, nameY(), kTextSize);
    hint = text(panelX + 12, panelY + panelH - 34, 14);
    hint->setColor(0xFFA0A0A0);
  }

  double nameY() const { return rowsY + kRows * kRowHeight + 14; }

  // Paints from back to front: the bar and the name field have to come before the texts that lie
  // on them.
  void draw() override {
    for (Basic* b : {static_cast<Basic*>(dim.get()), static_cast<Basic*>(panel.get())}) paint(*b);
    if (barShown) paint(*bar);
    if (fieldShown) paint(*field);
    for (Basic* b : {static_cast<Basic*>(title.get()), static_cast<Basic*>(folder.get())}) paint(*b);
    for (auto& r : rows) paint(*r);
    if (fieldShown) paint(*name);
    paint(*hint);
  }

  // Rows on screen: the index under an overlay point, -1 for none.
  int rowAt(double x, double y) const {
    // Points above the list are refused before the division, because the cast rounds toward zero
    // and would turn a point 10 pixels too high into row 0. A point 60 pixels below rowsY is in
    // row 2.
    if (x < panelX + 8 || x >= panelX + panelW - 8 || y < rowsY) return -1;
    const int row = static_cast<int>((y - rowsY) / kRowHeight);
    return row < kRows ? row : -1;
  }
  bool onName(double x, double y) const {
    return fieldShown && x >= panelX + 8 && x < panelX + panelW - 8 && y >= nameY() - 3 && y < nameY() + kRowHeight;
  }

  double panelX, panelY, panelW, panelH, rowsY;
  std::shared_ptr<Sprite> dim, panel, bar, field;
  std::shared_ptr<Text> title, folder, name, hint;
  std::vector<std::shared_ptr<Text>> rows;
  bool barShown = false, fieldShown = false;

 private:
  void paint(Basic& b) {
    // The parts belong to no group, so they get the overlay's cameras and their visible and exists
    // checks here.
    b.cameras = cameras;
    if (b.visible && b.exists) b.draw();
  }
  static std::shared_ptr<Sprite> solid(double x, double y, int w, int h, Color c) {
    auto s = std::make_shared<Sprite>(x, y);
    // A very small game picture could give a size of 0 or less, so each side is at least one
    // pixel.
    s->makeGraphic(std::max(1, w), std::max(1, h), c, true);
    // Keeps the part in place on screen while the camera scrolls.
    s->scrollFactor.set(0, 0);
    return s;
  }
  static std::shared_ptr<Text> text(double x, double y, int size) {
    auto t = std::make_shared<Text>(x, y, 0, "", size);
    t->scrollFactor.set(0, 0);
    t->setColor(colors::WHITE);
    return t;
  }
};

// ---- The chooser -------------------------------------------------------------------------------

FileChooser::FileChooser() = default;

// The overlay list shares ownership of the view, so without close() it would go on being drawn
// after the chooser is gone.
FileChooser::~FileChooser() { close(); }

std::shared_ptr<FileDialogBackend> makeFileChooser() { return std::make_shared<FileChooser>(); }

bool FileChooser::open(const FileDialogRequest& request) {
  // Stored first because enter() reads the filters from it.
  request_ = request;
  answer_ = {};
  question_.clear();
  status_.clear();
  name_ = request.kind == FileDialogRequest::Kind::Save ? request.proposedName : std::string();
  nameFocus_ = request.kind == FileDialogRequest::Kind::Save;
  // Falls back to the current folder; if that fails too, the dialog opens with an empty list and
  // the error in status_.
  if (!enter(request.startFolder) && !enter(".")) {
    folder_ = normalFolder(".");
    entries_.clear();
  }
  isOpen_ = true;
  // The view is made after the folder is loaded, so the refreshView() at the end of open() is what
  // first fills it. Without a game there is no overlay, but keys and answers still work.
  if (G::game) {
    view_ = std::make_shared<View>();
    G::game->overlays.push_back(view_);
  }
  refreshView();
  return true;
}

FileDialogAnswer FileChooser::poll() {
  // Kind::Open means the user has not decided yet, and the dialog stays up.
  if (answer_.kind == FileDialogAnswer::Kind::Open) return {};
  FileDialogAnswer a = answer_;
  close();
  return a;
}

// May be called again or without a view: it then has nothing to remove. The view leaves the
// overlay list before the chooser drops its own pointer.
void FileChooser::close() {
  isOpen_ = false;
  if (view_ && G::game) {
    auto& list = G::game->overlays;
    list.erase(std::remove(list.begin(), list.end(), view_), list.end());
  }
  view_ = nullptr;
}

void FileChooser::update(double elapsed) { (void)elapsed; }

// Reads into local lists and replaces the current ones at the end, so a folder that can't be
// opened leaves folder_ and entries_ as they were and sets only status_.
bool FileChooser::enter(const std::string& folder) {
  const std::string target = normalFolder(folder);
  std::error_code ec;
  fs::directory_iterator it(target, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    status_ = "cannot open " + shown(target) + ": " + ec.message();
    return false;
  }
  std::vector<std::string> folders, files;
  size_t seen = 0;
  // The limit counts each entry read, hidden and filtered ones included, which bounds the time
  // spent in a huge folder.
  for (; it != fs::directory_iterator() && seen < kMaxEntries; it.increment(ec), ++seen) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden
    // A separate error code, so that one unreadable entry is skipped instead of ending the listing
    // through ec.
    std::error_code e2;
    if (it->is_directory(e2)) folders.push_back(name);
    else if (it->is_regular_file(e2) && passesFilters(request_.filters, name)) files.push_back(name);
  }
  std::sort(folders.begin(), folders.end(), lessByName);
  std::sort(files.begin(), files.end(), lessByName);
  entries_.clear();
  entries_.reserve(folders.size() + files.size() + 1);
  // The way up comes first, except at a root, which has no parent. Folders follow, then files,
  // each group sorted on its own.
  if (fs::path(target).has_relative_path()) entries_.push_back({"..", Entry::Kind::Parent, ".."});
  for (auto& f : folders) entries_.push_back({f, Entry::Kind::Folder, shown(f) + "/"});
  for (auto& f : files) entries_.push_back({f, Entry::Kind::File, shown(f)});
  folder_ = target;
  selected_ = 0;
  top_ = 0;
  status_.clear();
  refreshView();
  return true;
}

// Clamping lets callers pass an oversized delta: Home and End use the full entry count to reach
// the ends. The window then scrolls just far enough; if kRows were 10, moving down to index 12
// would set top_ to 3 and show 3 to 12.
void FileChooser::move(int delta) {
  if (entries_.empty()) return;
  selected_ = std::clamp(selected_ + delta, 0, static_cast<int>(entries_.size()) - 1);
  if (selected_ < top_) top_ = selected_;
  if (selected_ >= top_ + kRows) top_ = selected_ - kRows + 1;
  // Moving in the list takes the focus off the name, so Enter acts on the selected row.
  nameFocus_ = false;
  refreshView();
}

void FileChooser::choose(const std::string& path) {
  answer_.kind = FileDialogAnswer::Kind::Path;
  answer_.path = path;
}

void FileChooser::activate() {
  if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size())) return;
  // A copy, because enter() clears and rebuilds entries_.
  const Entry e = entries_[selected_];
  switch (e.kind) {
    case Entry::Kind::Parent: enter(fs::path(folder_).parent_path().string()); return;
    case Entry::Kind::Folder: enter((fs::path(folder_) / e.name).string()); return;
    case Entry::Kind::File:
      // Browsing accepts the file at once; saving goes through commitName(), which asks before an
      // existing file is replaced.
      if (request_.kind == FileDialogRequest::Kind::Browse) {
        choose((fs::path(folder_) / e.name).string());
      } else {
        name_ = e.name;
        commitName();
      }
      return;
  }
}

void FileChooser::commitName() {
  const std::string name = plainFileName(name_);
  if (name.empty()) {
    status_ = "type a file name";
    refreshView();
    return;
  }
  const fs::path path = fs::path(folder_) / name;
  std::error_code ec;
  // The name of an existing folder opens it instead of being taken as a file to write.
  if (fs::is_directory(path, ec)) {
    enter(path.string());
    return;
  }
  if (fs::exists(path, ec)) {
    question_ = shown(name) + " is there already. Replace it?  (Y / N)";
    // The path is kept with the question, since the answer arrives in a later key event.
    questionPath_ = path.string();
    refreshView();
    return;
  }
  choose(path.string());
}

void FileChooser::key(int code) {
  // Other keys are swallowed here, so the list and the name can't change under the question. Enter
  // counts as yes, Escape as no; a no returns to the dialog without cancelling it.
  if (!question_.empty()) {
    if (code == Key::Y || code == Key::ENTER) {
      question_.clear();
      choose(questionPath_);
    } else if (code == Key::N || code == Key::ESCAPE) {
      question_.clear();
      refreshView();
    }
    return;
  }
  const bool saving = request_.kind == FileDialogRequest::Kind::Save;
  switch (code) {
    case Key::ESCAPE: answer_.kind = FileDialogAnswer::Kind::Cancel; return;
    case Key::UP: move(-1); return;
    case Key::DOWN: move(1); return;
    case Key::PAGEUP: move(-kRows); return;
    case Key::PAGEDOWN: move(kRows); return;
    case Key::HOME: move(-static_cast<int>(entries_.size())); return;
    case Key::END: move(static_cast<int>(entries_.size())); return;
    case Key::TAB:
      if (saving) nameFocus_ = !nameFocus_;
      refreshView();
      return;
    case Key::ENTER:
      if (saving && nameFocus_) commitName();
      else activate();
      return;
    // Edits the name when it has the focus; otherwise goes up a folder, and does nothing at a
    // root.
    case Key::BACKSPACE:
      if (saving && nameFocus_) {
        // One UTF-8 character off the end.
        while (!name_.empty() && (static_cast<unsigned char>(name_.back()) & 0xC0) == 0x80) name_.pop_back();
        // The loop above took off the continuation bytes (10xxxxxx); this removes the lead byte,
        // or a plain ASCII character. For "é", stored as C3 A9, the loop drops A9 and this line
        // C3.
        if (!name_.empty()) name_.pop_back();
        refreshView();
      } else if (fs::path(folder_).has_relative_path()) {
        enter(fs::path(folder_).parent_path().string());
      }
      return;
    default: return;
  }
}

void FileChooser::click(double x, double y) {
  if (!view_) return;
  if (!question_.empty()) return;
  if (view_->onName(x, y)) {
    nameFocus_ = true;
    refreshView();
    return;
  }
  const int row = view_->rowAt(x, y);
  if (row < 0) return;
  // Rows count from the top of the window, entries from the start of the list, so the scroll
  // offset is added.
  const int index = top_ + row;
  if (index >= static_cast<int>(entries_.size())) return;
  const double now = G::ticks();
  // A double click needs the same entry twice within the time limit, and that entry must still be
  // the selected one: moving the selection with the keys in between cancels it.
  const bool again = index == lastClickRow_ && now - lastClickMs_ <= kDoubleClickMs && index == selected_;
  selected_ = index;
  nameFocus_ = false;
  lastClickRow_ = index;
  lastClickMs_ = now;
  if (again) {
    // Forgets the click, so a third quick one starts a new pair instead of opening whatever now
    // stands at that index.
    lastClickRow_ = -1;
    activate();
  } else {
    // When saving, one click on a file offers its name for reuse; folders leave the typed name
    // alone.
    if (request_.kind == FileDialogRequest::Kind::Save && entries_[index].kind == Entry::Kind::File)
      name_ = entries_[index].name;
    refreshView();
  }
}

void FileChooser::handleEvent(const platform::Event& e) {
  // After an answer is recorded, input is ignored until poll() collects it.
  if (!isOpen_ || answer_.kind != FileDialogAnswer::Kind::Open) return;
  switch (e.type) {
    case platform::EventType::KeyDown: key(e.keyCode); return;
    case platform::EventType::TextInput:
      // Ignoring text during a question keeps the typed Y or N out of the file name.
      if (request_.kind != FileDialogRequest::Kind::Save || !question_.empty()) return;
      for (char ch : e.text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) continue;
        // The limit is in bytes, so names with multi-byte characters reach it with fewer
        // characters.
        if (name_.size() < 255) name_ += ch;
      }
      // Typing moves the focus to the name even if the list had it, so Enter then saves under that
      // name.
      nameFocus_ = true;
      refreshView();
      return;
    case platform::EventType::MouseMove:
    case platform::EventType::MouseDown: {
      // Window pixels to the overlay's (the game picture's) pixels.
      double x = e.x, y = e.y;
      // Takes off the border around the picture, then undoes its scaling: with the box at x = 160
      // and a scale of 1.5, window x 460 becomes 200. The check on the scale avoids dividing by
      // zero; without a renderer the window position is used as it is.
      if (Renderer* r = G::game ? G::game->renderer() : nullptr; r && r->scale() > 0) {
        const Rect box = r->letterbox();
        x = (x - box.x) / r->scale();
        y = (y - box.y) / r->scale();
      }
      pointerX_ = x;
      pointerY_ = y;
      if (e.type == platform::EventType::MouseDown && e.button == platform::MouseLeft) click(x, y);
      return;
    }
    case platform::EventType::MouseWheel: {
      const int steps = e.value > 0 ? -3 : (e.value < 0 ? 3 : 0);
      const int maxTop = std::max(0, static_cast<int>(entries_.size()) - kRows);
      // The wheel scrolls three rows and leaves the selection where it is, possibly out of sight;
      // the next move() scrolls back to it. maxTop is 0 when the list fits, so a short list stays
      // put.
      top_ = std::clamp(top_ + steps, 0, maxTop);
      refreshView();
      return;
    }
    default: return;
  }
}

void FileChooser::refreshView() {
  if (!view_) return;
  View& v = *view_;
  const bool saving = request_.kind == FileDialogRequest::Kind::Save;
  std::string title = saving ? "Save a file" : "Open a file";
  if (!request_.filters.empty() && !request_.filters[0].description.empty())
    title += " (" + shown(request_.filters[0].description) + ")";
  v.title->setText(title);
  std::string where = shown(folder_);
  // Keeps the end of a long path, where the current folder is: "..." plus the last 87 bytes makes
  // 90.
  if (where.size() > 90) where = "..." + where.substr(where.size() - 87);
  v.folder->setText(where);
  for (int i = 0; i < kRows; ++i) {
    const int index = top_ + i;
    // Rows past the end of the list are blanked, or they would keep the text of a longer folder.
    v.rows[i]->setText(index < static_cast<int>(entries_.size()) ? entries_[index].label : std::string());
    v.rows[i]->setColor(index < static_cast<int>(entries_.size()) && entries_[index].kind != Entry::Kind::File
                            ? 0xFFFFE08A
                            : colors::WHITE);
  }
  // Hidden when the selection is scrolled out of the window, where its computed y would lie
  // outside the rows.
  v.barShown = !entries_.empty() && selected_ >= top_ && selected_ < top_ + kRows;
  v.bar->y = v.rowsY + (selected_ - top_) * kRowHeight;
  // A faint bar and the "_" after the name show that typing goes to the name and not the list.
  v.bar->setAlpha(nameFocus_ ? 0.45 : 1.0);
  v.fieldShown = saving;
  v.name->setText("Name: " + shown(name_) + (nameFocus_ ? "_" : ""));
  // One line serves three uses: a pending question comes first, then an error, then the key help.
  // The colour is set in each branch because the text object keeps the last one.
  if (!question_.empty()) {
    v.hint->setText(question_);
    v.hint->setColor(0xFFFFD040);
  } else if (!status_.empty()) {
    v.hint->setText(status_);
    v.hint->setColor(0xFFFF7070);
  } else {
    v.hint->setText(saving ? "Enter: save / open folder    Tab: list or name    Backspace: up    Esc: cancel"
                           : "Enter: open    Backspace: up a folder    Esc: cancel");
    v.hint->setColor(0xFFA0A0A0);
  }
}

}  // namespace kit
