/*
 * Runs the open and save dialogs for an editor's JSON document and decides whether a chosen file
 * may replace it. browse and save each put a fresh reference into the caller's pointer and attach
 * the caller's handlers before the dialog opens. When a file is chosen, takeLoaded empties that
 * pointer, then tests the path, reads, parses and checks the kind, in that order. A refusal ends
 * in one notice and an empty optional, so the caller gets a record only after all the tests have
 * passed.
 */
#include "editors/EditorFiles.h"

#include <filesystem>
#include <system_error>

#include "core/Paths.h"
#include "kit/Json.h"
#include "kit/Notice.h"
#include "platform/FileRead.h"

namespace brisko::editorFiles {

namespace fs = std::filesystem;

std::string shortName(const std::string& name) {
  // The limit counts characters, not bytes. The byte test comes first because a text of 64 bytes
  // or fewer cannot hold more than 64 characters, which spares the count.
  constexpr size_t kShown = 64;
  if (name.size() <= kShown || kit::utf8Length(name) <= kShown) return name;
  return kit::utf8Prefix(name, kShown) + "...";
}

namespace {

void listen(kit::FileReference& ref, const char* type, const Handler& handler) {
  // An unset handler is not registered, because calling an empty std::function throws.
  if (handler) ref.addEventListener(type, handler);
}

std::optional<Loaded> refuse(const std::string& name, const std::string& why) {
  kit::notice((name.empty() ? std::string("No file") : shortName(name)) + " was not loaded: " + why);
  return std::nullopt;
}

// A mod may plant links to reach the player's own files: a chosen file that is a link, or that lies
// below a link found inside mods/ or assets/, is read only when it leads inside mods/ or assets/.
// Links of the player's own folders elsewhere (a linked home folder) are not questioned.
bool plantedLinkLeadsOutside(const std::string& path) {
  if (Paths::leadsInsideContent(path)) return false;
  std::error_code ec;
  const fs::path full = fs::absolute(fs::path(path), ec).lexically_normal();
  if (ec) return false;
  fs::path prefix;
  // Walks the path from the root: for /a/b/c.json it tests /, /a, /a/b and then the whole. A link
  // as the last part is refused at once, one higher up only when the folder holding it lies inside
  // the content folders.
  for (auto it = full.begin(); it != full.end(); ++it) {
    prefix /= *it;
    if (!fs::is_symlink(prefix, ec)) continue;
    if (std::next(it) == full.end() || Paths::leadsInsideContent(prefix.parent_path().string())) return true;
  }
  return false;
}

}  // namespace

kit::FileFilter jsonFilter() { return kit::FileFilter("JSON", "json"); }

void browse(std::shared_ptr<kit::FileReference>& file, const LoadHandlers& handlers) {
  const kit::FileFilter filter = jsonFilter();
  file = std::make_shared<kit::FileReference>();
  listen(*file, "select", handlers.onLoadComplete);
  listen(*file, "cancel", handlers.onLoadCancel);
  listen(*file, "ioError", handlers.onLoadError);
  file->browse({filter});
}

void drop(std::shared_ptr<kit::FileReference>& file) { file = nullptr; }

std::string missingKey(const kit::Value& record, const FileKind& kind) {
  for (const std::string& key : kind.keys)
    if (record.get(key).isNull()) return key;
  if (!kind.nonEmptyList.empty() && record.get(kind.nonEmptyList).isNull()) return kind.nonEmptyList;
  return "";
}

std::string kindMismatch(const kit::Value& record, const FileKind& kind) {
  if (!record.isMap()) return "it holds no JSON object";
  if (std::string key = missingKey(record, kind); !key.empty())
    return "it is no " + kind.what + " (no \"" + key + "\")";
  if (!kind.nonEmptyList.empty()) {
    const kit::Value& list = record.get(kind.nonEmptyList);
    if (!list.isArray() || list.size() < 1) return "its \"" + kind.nonEmptyList + "\" list is empty";
    if (kind.listNeedsObject) {
      bool any = false;
      // Stops at the first object; one is enough.
      for (size_t i = 0; i < list.size() && !any; ++i) any = list.at(i).isMap();
      if (!any) return "its \"" + kind.nonEmptyList + "\" list holds no object";
    }
  }
  return "";
}

std::optional<Loaded> takeLoaded(std::shared_ptr<kit::FileReference>& file, const kit::FileEvent& event,
                                 const FileKind& kind) {
  const kit::FileReference* ref = event.target ? event.target : file.get();
  Loaded loaded;
  // Path and name are copied out first, because letting the reference go may free the object they
  // come from.
  if (ref) {
    loaded.path = ref->path();
    loaded.name = ref->name();
  }
  drop(file);  // `ref` may be gone from here on
  if (loaded.path.empty()) return refuse("", "no file was chosen");
  if (plantedLinkLeadsOutside(loaded.path)) return refuse(loaded.name, "it is a link to a file outside mods/ and assets/");
  // One set of limits bounds both the read and the parse, so both hold the file to the same size.
  const kit::JsonLimits limits;
  std::string text, error;
  if (platform::readWholeFile(loaded.path, limits.maxBytes, text, error) != platform::FileRead::Ok)
    return refuse(loaded.name, "it " + error);
  kit::JsonError jsonError;
  if (!kit::parseJson(text, loaded.record, jsonError, limits))
    return refuse(loaded.name, "it is not valid JSON (" + jsonError.message + ")");
  if (loaded.record.isMap()) {
    // A file of another kind is named for what it is not: "Not a week file: x.json (no "weekName")".
    if (std::string key = missingKey(loaded.record, kind); !key.empty()) {
      kit::notice("Not a " + kind.what + ": " + shortName(loaded.name) + " (no \"" + key + "\")");
      return std::nullopt;
    }
  }
  if (std::string why = kindMismatch(loaded.record, kind); !why.empty()) return refuse(loaded.name, why);
  return loaded;
}

std::string jsonText(const kit::Value& document) { return kit::toJson(document, true); }

bool save(std::shared_ptr<kit::FileReference>& file, const std::string& text, const std::string& defaultName,
          const SaveHandlers& handlers) {
  // Returns before the pointer is replaced, so an empty text leaves an earlier reference in place.
  if (text.empty()) return false;
  file = std::make_shared<kit::FileReference>();
  listen(*file, "complete", handlers.onSaveComplete);
  listen(*file, "cancel", handlers.onSaveCancel);
  listen(*file, "ioError", handlers.onSaveError);
  file->save(text, defaultName);
  return true;
}

}  // namespace brisko::editorFiles
