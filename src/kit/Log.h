#pragma once
// Messages for the developer and modder: a file that could not be read, a shader that did not
// compile. They go to standard error; tests may capture them.
#include <functional>
#include <string>

namespace kit {

void logMessage(const std::string& text);
// Installs a sink for messages (tests); an empty function restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace kit
