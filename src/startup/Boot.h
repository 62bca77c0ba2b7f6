#pragma once
// Starting and ending the program.
#include <functional>
#include <string>

namespace brisko {

// Makes the game's folder current (beside the program, or the source tree it was built from),
// opens the window, builds the game object and runs it; returns the exit code. No game folder:
// an error naming where it looked.
int boot();
// Shows the top-level "Error" message box (standard error when headless).
void reportFatal(const std::string& text);
// Runs `body`; an error that reaches here is shown in the "Error" box and gives exit code -1.
int runGuarded(const std::function<int()>& body);

}  // namespace brisko
