#pragma once
// The game's own file chooser, drawn over the screen when the system has no dialog to offer.
#include <memory>

#include "kit/FileReference.h"

namespace kit {

std::shared_ptr<FileDialogBackend> makeFileChooser();

}  // namespace kit
