#pragma once
// Where generated files go. Every writer records the relative path it wrote, so the regeneration
// check knows the complete list of generated files.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Canvas.h"

namespace content {

using Json = nlohmann::ordered_json;

class Output {
 public:
  explicit Output(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }

  void bytes(const std::string& rel, const std::vector<uint8_t>& data);
  void text(const std::string& rel, const std::string& s);
  // JSON the way the game's editors write it: tab indentation, LF, no final newline.
  void json(const std::string& rel, const Json& j);
  void png(const std::string& rel, const Canvas& c);
  void copy(const std::string& rel, const std::string& from);

  std::vector<std::string> written() const;

 private:
  void record(const std::string& rel);
  std::string root_;
  mutable std::mutex lock_;
  std::vector<std::string> written_;
};

// PNG bytes with fixed writer settings (filter and compression level never vary).
std::vector<uint8_t> encodePng(const Canvas& c);
void setupPngWriter();

std::string dumpJson(const Json& j);

}  // namespace content
