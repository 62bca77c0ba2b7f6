/*
 * Runs one GTK file chooser at a time without blocking. open() builds and shows it, the response
 * signal writes the answer into response_, and poll() pumps GTK until that value is no longer 0,
 * then reads the path and drops the dialog. close() takes the same dialog down with no answer.
 * Built without GTK, the methods are stubs that report failure.
 */
#include "platform/NativeFileDialog.h"

#include <cctype>

#ifdef BRISKO_HAVE_GTK
#include <gtk/gtk.h>
#endif

namespace platform {

std::string NativeFileDialog::anyCasePattern(const std::string& extension) {
  if (extension.empty()) return "";
  std::string out = "*.";
  for (char ch : extension) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // bytes past ASCII.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalpha(c)) {
      out += '[';
      out += static_cast<char>(std::tolower(c));
      out += static_cast<char>(std::toupper(c));
      out += ']';
    } else if (std::isalnum(c) || ch == '_' || ch == '-' || ch == '.') {
      out += ch;
    } else {
      // One unsuitable character rejects the whole extension: "a*b" gives "", and open() then
      // skips it.
      return "";
    }
  }
  return out;
}

#ifdef BRISKO_HAVE_GTK

namespace {

// Handles what is already queued and returns; FALSE keeps an iteration from waiting for new
// events.
void pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// 0 in response_ means "still open", so a response of 0 is stored as a cancel; otherwise poll()
// would report Open for ever.
void onResponse(GtkNativeDialog*, gint response, gpointer self) {
  auto* answer = static_cast<int*>(self);
  *answer = response == 0 ? GTK_RESPONSE_CANCEL : response;
}

}  // namespace

bool NativeFileDialog::available() { return true; }

bool NativeFileDialog::startToolkit() {
  // -1 is untried, 0 failed, 1 running. A failure is remembered, so later calls do not try again.
  static int started = -1;
  if (started < 0) {
    // The toolkit would otherwise set the locale from the environment, and a decimal comma would
    // creep into every number the game writes or reads.
    gtk_disable_setlocale();
    // The check variant returns false without a display, where gtk_init would end the process.
    started = gtk_init_check(nullptr, nullptr) ? 1 : 0;
  }
  return started == 1;
}

NativeFileDialog::~NativeFileDialog() { close(); }

bool NativeFileDialog::open(const NativeFileRequest& request) {
  // A dialog still open is dropped first, and its answer with it.
  close();
  if (!startToolkit()) return false;
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      request.save ? "Save a file" : "Open a file", nullptr,
      request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, request.save ? "_Save" : "_Open",
      "_Cancel");
  if (!native) return false;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  for (const NativeFileFilter& f : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.description.c_str());
    bool any = false;
    for (const std::string& ext : f.extensions) {
      const std::string pattern = anyCasePattern(ext);
      if (pattern.empty()) continue;
      gtk_file_filter_add_pattern(filter, pattern.c_str());
      any = true;
    }
    // A filter without patterns would match nothing, so an empty list, or one whose extensions
    // were all rejected, shows every file.
    if (!any) gtk_file_filter_add_pattern(filter, "*");
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter
  }
  if (request.save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.proposedName.empty()) gtk_file_chooser_set_current_name(chooser, request.proposedName.c_str());
  }
  if (!request.startFolder.empty()) gtk_file_chooser_set_current_folder(chooser, request.startFolder.c_str());
  // poll() leaves the last answer in place, so without this reset a second dialog would seem
  // answered at once.
  response_ = 0;
  g_signal_connect(native, "response", G_CALLBACK(onResponse), &response_);
  dialog_ = native;
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  pump();
  return true;
}

NativeFileAnswer NativeFileDialog::poll(std::string& path, std::string& error) {
  if (!dialog_) {
    error = "no dialog is open";
    return NativeFileAnswer::Failed;
  }
  pump();
  if (response_ == 0) return NativeFileAnswer::Open;
  auto* native = static_cast<GtkFileChooserNative*>(dialog_);
  NativeFileAnswer answer = NativeFileAnswer::Cancelled;
  if (response_ == GTK_RESPONSE_ACCEPT) {
    // GTK gives null for a choice that has no local path, and otherwise a string the caller must
    // free.
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native))) {
      path = name;
      g_free(name);
      answer = NativeFileAnswer::Chosen;
    } else {
      error = "the chosen file has no local path";
      answer = NativeFileAnswer::Failed;
    }
  }
  g_object_unref(native);
  dialog_ = nullptr;
  pump();
  return answer;
}

void NativeFileDialog::close() {
  if (!dialog_) return;
  auto* native = static_cast<GtkFileChooserNative*>(dialog_);
  // Disconnected before the teardown, so that nothing can write to response_ through the stored
  // pointer any more.
  g_signal_handlers_disconnect_by_data(native, &response_);
  gtk_native_dialog_hide(GTK_NATIVE_DIALOG(native));
  // Destroying a native dialog does not release the caller's reference; the unref after it does.
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native));
  g_object_unref(native);
  dialog_ = nullptr;
  pump();
}

#else

bool NativeFileDialog::available() { return false; }
bool NativeFileDialog::startToolkit() { return false; }
NativeFileDialog::~NativeFileDialog() = default;
bool NativeFileDialog::open(const NativeFileRequest&) { return false; }
NativeFileAnswer NativeFileDialog::poll(std::string&, std::string& error) {
  error = "built without the system's file dialog";
  return NativeFileAnswer::Failed;
}
void NativeFileDialog::close() {}

#endif

}  // namespace platform
