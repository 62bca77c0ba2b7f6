#pragma once
// A small read-only XML tree over pugixml. Entities other than the five standard ones and
// character references are never expanded, and no external resource is ever read.
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct XmlNode {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // document order
  std::vector<XmlNode> children;                                 // element children only
  std::string text;                                              // concatenated text content

  const std::string* attribute(const std::string& key) const;
  const XmlNode* child(const std::string& name) const;
};

// Parses `text`; on failure returns false and sets `error` (with the byte offset). A document whose
// elements nest deeper than 256 levels is refused (no sheet needs more).
bool parseXml(const std::string& text, XmlNode& root, std::string& error);

}  // namespace platform
