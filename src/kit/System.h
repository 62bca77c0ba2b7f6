#pragma once
// Services of the operating system the game may use.
#include <functional>
#include <string>

namespace kit {

// The longest web address the game hands to the browser.
inline constexpr size_t kMaxUrlLength = 2048;

// Whether `url` may be opened: it starts with http:// or https://, is at most kMaxUrlLength bytes
// long and holds no whitespace or control characters (nothing that could end or split the address).
bool isOpenableUrl(const std::string& url);

// Opens a web address in the user's browser, without any shell; false (and nothing launched) for an
// address isOpenableUrl refuses.
bool openUrl(const std::string& url);

// The window alert of scripts and script errors: always written to the log ("title: message"),
// then shown in the platform's message box when there is a display (nothing more headless). It
// never ends the game; play goes on once the box is closed.
void windowAlert(const std::string& title, const std::string& message);
// Replaces the message box (tests install a recorder); an empty function restores it. The log line
// is written either way.
void setAlertHook(std::function<void(const std::string& title, const std::string& message)> hook);
// Replaces the launcher behind openUrl (tests record the addresses and launch nothing); an empty
// function restores the desktop's opener. Only checked addresses reach it.
using UrlOpener = std::function<bool(const std::string& url)>;
void setUrlOpener(UrlOpener opener);

}  // namespace kit
