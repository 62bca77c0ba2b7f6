#pragma once
// Fields of data files that hold only a name or a title (a week's title, a song, a character's
// image, an animation's prefix) are cut to kMaxNameBytes when read: no screen shows more, and a
// mod's file with a name of any length then costs what a short one does. One line names the file
// and the fields that were cut.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Value.h"

namespace brisko {

inline constexpr std::size_t kMaxNameBytes = 512;

// The caps applied while one file is read; the line is logged when the reader is done with it.
class NameCaps {
 public:
  explicit NameCaps(std::string file) : file_(std::move(file)) {}
  ~NameCaps();
  NameCaps(const NameCaps&) = delete;
  NameCaps& operator=(const NameCaps&) = delete;

  // Cuts `value` (between whole UTF-8 characters) when it is longer; `field` names it in the line.
  void cap(std::string& value, std::string_view field);
  // The same for a string Value (other kinds are left alone), and for record[key].
  void cap(kit::Value& value, std::string_view field);
  void capKey(kit::Value& record, std::string_view key);
  // record[key] of every map in the list record[list].
  void capKeyInList(kit::Value& record, std::string_view list, std::string_view key);
  bool anyCut() const { return !cut_.empty(); }

 private:
  std::string file_;
  std::vector<std::string> cut_;
};

}  // namespace brisko
