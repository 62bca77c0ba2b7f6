#pragma once
// Services of the operating system the game may use.
#include <string>

namespace kit {

// Opens a web address (http or https only) in the user's browser, without any shell.
bool openUrl(const std::string& url);

}  // namespace kit
