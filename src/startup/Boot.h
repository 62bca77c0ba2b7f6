#pragma once
// Starting and ending the program.
#include <functional>
#include <string>

namespace brisko {

// Opens the window, builds the game object and runs it; returns the exit code.
int boot();
// Shows the top-level "Error" message box (standard error when headless).
void reportFatal(const std::string& text);
// Runs `body`; an error that reaches here is shown in the "Error" box and gives exit code -1.
int runGuarded(const std::function<int()>& body);

}  // namespace brisko
