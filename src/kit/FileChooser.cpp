#include "kit/FileChooser.h"

namespace kit {

std::shared_ptr<FileDialogBackend> makeFileChooser() { return nullptr; }

}  // namespace kit
