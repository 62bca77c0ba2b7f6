#pragma once
// Services of the operating system the game may use.
#include <functional>
#include <string>

namespace kit {

// Opens a web address (http or https only) in the user's browser, without any shell.
bool openUrl(const std::string& url);

// The window alert of scripts and script errors: always written to the log ("title: message"),
// then shown in the platform's message box when there is a display (nothing more headless). It
// never ends the game; play goes on once the box is closed.
void windowAlert(const std::string& title, const std::string& message);
// Replaces the message box (tests install a recorder); an empty function restores it. The log line
// is written either way.
void setAlertHook(std::function<void(const std::string& title, const std::string& message)> hook);

}  // namespace kit
