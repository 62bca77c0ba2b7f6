/*
 * Starts the game and reports failure: boot throws when the game folder cannot be entered, and
 * runGuarded turns an exception escaping its body into an error box and the result -1.
 */
#include "startup/Boot.h"

#include <exception>
#include <stdexcept>

#include "platform/System.h"
#include "startup/ApplicationMain.h"
#include "startup/GameFolder.h"

namespace brisko {

int boot() {
  std::string message;
  if (!GameFolder::enter(&message)) throw std::runtime_error(message);
  return ApplicationMain::main();
}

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
