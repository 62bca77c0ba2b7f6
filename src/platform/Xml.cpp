#include "platform/Xml.h"

#include <pugixml.hpp>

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
void convert(const pugi::xml_node& from, XmlNode& to) {
  to.name = from.name();
  for (auto a : from.attributes()) to.attributes.emplace_back(a.name(), a.value());
  for (auto c : from.children()) {
    if (c.type() == pugi::node_element) {
      to.children.emplace_back();
      convert(c, to.children.back());
    } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      to.text += c.value();
    }
  }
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
  convert(top, root);
  return true;
}

}  // namespace platform
