#pragma once
// Small services of the operating system: clocks, message boxes, URLs, clipboard, folders.
#include <string>

namespace platform {

// Milliseconds since the platform layer started (monotonic, sub-millisecond resolution).
double nowMs();
// Sleeps roughly the given number of milliseconds.
void sleepMs(double ms);

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, CancelTryContinue };

// Shows a modal message box; returns the index of the pressed button, or -1 when no box could be
// shown (no display). Headless, the text goes to standard error.
int messageBox(const std::string& title, const std::string& text, MessageIcon icon = MessageIcon::Error,
               MessageButtons buttons = MessageButtons::Ok);

// Opens a web address in the user's browser without any shell; only http(s) addresses are opened.
bool openUrl(const std::string& url);

std::string clipboardText();
void setClipboardText(const std::string& text);

// The window's text input (typed characters as the keyboard layout and input method give them,
// as TextInput events): on while a text field has the focus, off otherwise.
void setTextInput(bool on);

// The folder the running program's file is in, with a trailing slash ("" when unknown).
std::string executableFolder();

// The per-user folder for the given company and file name, with a trailing slash; created on demand.
std::string userDataFolder(const std::string& company, const std::string& file);

// True when a video driver with a real display is in use (not offscreen/dummy).
bool hasDisplay();

}  // namespace platform
