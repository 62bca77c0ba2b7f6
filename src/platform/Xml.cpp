#include "platform/Xml.h"

#include <pugixml.hpp>
#include <vector>

namespace platform {

const std::string* XmlNode::attribute(const std::string& key) const {
  for (const auto& [k, v] : attributes) {
    if (k == key) return &v;
  }
  return nullptr;
}

const XmlNode* XmlNode::child(const std::string& n) const {
  for (const auto& c : children) {
    if (c.name == n) return &c;
  }
  return nullptr;
}

namespace {

// Sheets nest two or three elements deep; a file nested far deeper is refused rather than walked.
constexpr size_t kMaxDepth = 256;

// Copies the pugixml tree into XmlNode form without recursion (a hostile file may nest elements
// thousands deep). Each node's children are sized once before any of them is filled, so the pointers
// kept on the work list stay valid.
bool convert(const pugi::xml_node& top, XmlNode& root, std::string& error) {
  struct Work {
    pugi::xml_node from;
    XmlNode* to;
    size_t depth;
  };
  std::vector<Work> work{{top, &root, 1}};
  while (!work.empty()) {
    Work w = work.back();
    work.pop_back();
    w.to->name = w.from.name();
    for (auto a : w.from.attributes()) w.to->attributes.emplace_back(a.name(), a.value());
    size_t elements = 0;
    for (auto c : w.from.children()) {
      if (c.type() == pugi::node_element)
        ++elements;
      else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
        w.to->text += c.value();
    }
    if (elements == 0) continue;
    if (w.depth >= kMaxDepth) {
      error = "elements nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    w.to->children.resize(elements);
    size_t i = 0;
    for (auto c : w.from.children())
      if (c.type() == pugi::node_element) work.push_back({c, &w.to->children[i++], w.depth + 1});
  }
  return true;
}

}  // namespace

bool parseXml(const std::string& text, XmlNode& root, std::string& error) {
  pugi::xml_document doc;
  // No DOCTYPE processing: pugixml never reads external entities; declared entities stay text.
  unsigned options = pugi::parse_default & ~pugi::parse_doctype;
  auto result = doc.load_buffer(text.data(), text.size(), options);
  if (!result) {
    error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    return false;
  }
  auto top = doc.document_element();
  if (!top) {
    error = "no root element";
    return false;
  }
  root = XmlNode{};
  if (!convert(top, root, error)) {
    root = XmlNode{};
    return false;
  }
  return true;
}

}  // namespace platform
