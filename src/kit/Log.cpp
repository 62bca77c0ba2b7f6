/*
 * Writes each message as a line to standard error, or hands it to the installed sink, which then
 * replaces that output.
 */
#include "kit/Log.h"

#include <cstdio>

namespace kit {

namespace {
std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}
}  // namespace

void logMessage(const std::string& text) {
  if (sink()) {
    sink()(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace kit
