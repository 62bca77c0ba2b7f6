#pragma once
// Starting and ending the program.
#include <string>

namespace brisko {

// Opens the window, builds the game object and runs it; returns the exit code.
int boot();
// Shows the top-level "Error" message box (standard error when headless).
void reportFatal(const std::string& text);

}  // namespace brisko
