#pragma once
// The steps every editor takes to open and save its JSON files through the file dialogs. Each
// editor keeps its own six handlers (onLoadComplete, onLoadCancel, onLoadError, onSaveComplete,
// onSaveCancel, onSaveError) and its `_file`; the handlers call these steps:
//
//   void loadWeek()  { editorFiles::browse(_file, editorFiles::loadHandlersOf(this)); }
//   void onLoadComplete(const kit::FileEvent& e) {
//     if (auto week = editorFiles::takeLoaded(_file, e, kWeekKind)) { ... week->record ... }
//   }
//   void onLoadCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
//   void saveWeek() { editorFiles::save(_file, editorFiles::jsonText(record), name + ".json",
//                                     editorFiles::saveHandlersOf(this)); }
//
// A refused file (none chosen, a link leading outside mods/ and assets/, unreadable, past the JSON
// reader's size bound, not valid JSON, or not of the editor's kind) leaves the document as it was
// and is told once, on the notice line.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/FileReference.h"
#include "kit/Value.h"

namespace brisko::editorFiles {

using Handler = std::function<void(const kit::FileEvent&)>;

// The browse dialog's three handlers, for "select", "cancel" and "ioError".
struct LoadHandlers {
  Handler onLoadComplete, onLoadCancel, onLoadError;
};
// The save dialog's three handlers, for "complete", "cancel" and "ioError".
struct SaveHandlers {
  Handler onSaveComplete, onSaveCancel, onSaveError;
};

// The handlers as an editor's own members of those names.
template <class Editor>
LoadHandlers loadHandlersOf(Editor* editor) {
  return {[editor](const kit::FileEvent& e) { editor->onLoadComplete(e); },
          [editor](const kit::FileEvent& e) { editor->onLoadCancel(e); },
          [editor](const kit::FileEvent& e) { editor->onLoadError(e); }};
}
template <class Editor>
SaveHandlers saveHandlersOf(Editor* editor) {
  return {[editor](const kit::FileEvent& e) { editor->onSaveComplete(e); },
          [editor](const kit::FileEvent& e) { editor->onSaveCancel(e); },
          [editor](const kit::FileEvent& e) { editor->onSaveError(e); }};
}

// What makes a file one of an editor's kind: keys that must be there and not null, and optionally
// one key that must hold a list with at least one element (or at least one object).
struct FileKind {
  std::string what;               // "week file", for the notice
  std::vector<std::string> keys;  // each present and not null
  std::string nonEmptyList;       // when set: a list with at least one element
  bool listNeedsObject = false;   // ... of which at least one is an object
};

// A name as notices quote it: cut to its first 64 characters (and "..."), so a name of any length
// from a mod's file makes a short line.
std::string shortName(const std::string& name);

// The filter every editor's browse dialog uses: "JSON", extension "json".
kit::FileFilter jsonFilter();

// Opens the browse dialog: a new reference into `file` (an earlier one is let go, and its dialog
// with it), the three handlers, the JSON filter.
void browse(std::shared_ptr<kit::FileReference>& file, const LoadHandlers& handlers);

// A chosen file that passed the kind test.
struct Loaded {
  kit::Value record;
  std::string name;  // the chosen file's name ("week1.json")
  std::string path;
};

// The load step of onLoadComplete: takes the chosen file's path from the event's reference, reads
// the file (its size checked before reading), parses it and applies the kind test. `file` is
// cleared in every case. A refused file gives nothing and one notice saying which file and why.
std::optional<Loaded> takeLoaded(std::shared_ptr<kit::FileReference>& file, const kit::FileEvent& event,
                                 const FileKind& kind);
// The first key the kind needs that the record lacks, or "" when it has them all.
std::string missingKey(const kit::Value& record, const FileKind& kind);
// Why `record` is not of `kind` ("" when it is).
std::string kindMismatch(const kit::Value& record, const FileKind& kind);

// The end of the other handlers: the listeners go with the reference, `file` is null.
void drop(std::shared_ptr<kit::FileReference>& file);

// An editor's document as its file's text: JSON with one tab per level.
std::string jsonText(const kit::Value& document);

// Opens the save dialog for `text` proposing `defaultName`; an empty text opens nothing (false).
bool save(std::shared_ptr<kit::FileReference>& file, const std::string& text, const std::string& defaultName,
          const SaveHandlers& handlers);

}  // namespace brisko::editorFiles
