#include "startup/Boot.h"

#include <exception>

#include "platform/System.h"
#include "startup/ApplicationMain.h"

namespace brisko {

int boot() { return ApplicationMain::main(); }

void reportFatal(const std::string& text) { platform::messageBox("Error", text, platform::MessageIcon::Error); }

int runGuarded(const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    reportFatal(e.what());
  } catch (...) {
    reportFatal("Unknown error");
  }
  return -1;
}

}  // namespace brisko
