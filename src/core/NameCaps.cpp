/*
 * Shortens over-long name fields in place and collects the names of those fields, which the
 * destructor writes out as one log line. The Value overloads only find the string and pass it to
 * the string overload, which does the cutting.
 */
#include "core/NameCaps.h"

#include <algorithm>

#include "kit/Log.h"

namespace brisko {

NameCaps::~NameCaps() {
  if (cut_.empty()) return;
  std::string fields;
  for (const std::string& f : cut_) fields += (fields.empty() ? "" : ", ") + f;
  kit::logMessage("Names in \"" + file_ + "\" longer than " + std::to_string(kMaxNameBytes) +
                  " bytes were cut: " + fields);
}

void NameCaps::cap(std::string& value, std::string_view field) {
  if (value.size() <= kMaxNameBytes) return;
  // Whole characters only: step back over continuation bytes to the start of the cut character.
  size_t end = kMaxNameBytes;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  // value[end] is the first byte dropped. With 511 ASCII bytes followed by a two-byte character,
  // byte 512 is a continuation byte, so end moves back to 511 and the whole character goes.
  value.resize(end);
  // A field cut in many list items is still named once.
  if (std::find(cut_.begin(), cut_.end(), field) == cut_.end()) cut_.emplace_back(field);
}

void NameCaps::cap(kit::Value& value, std::string_view field) {
  // The size is checked on the view, so names within the limit are not copied.
  if (!value.isString() || value.stringView().size() <= kMaxNameBytes) return;
  std::string s = value.asString();
  cap(s, field);
  value = kit::Value(std::move(s));
}

void NameCaps::capKey(kit::Value& record, std::string_view key) {
  if (kit::Value* v = record.find(key)) cap(*v, key);
}

void NameCaps::capKeyInList(kit::Value& record, std::string_view list, std::string_view key) {
  kit::Value* items = record.find(list);
  if (!items || !items->arrayItems()) return;
  for (kit::Value& item : *items->arrayItems())
    if (item.isMap()) capKey(item, key);
}

}  // namespace brisko
