#pragma once
// Whole files read with a size bound. The size comes from the file system first (of the file that was
// opened), so a file past the bound is refused before any of it is read; a file that grows while it is
// read is cut off at the bound and refused too.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Data files of every kind (charts, weeks, stages, characters, sheet descriptions, lists, saves).
constexpr size_t kMaxDataFileBytes = size_t(64) << 20;
// Image files (PNG and the other formats the image decoder reads).
constexpr size_t kMaxImageFileBytes = size_t(256) << 20;

enum class FileRead { Ok, Missing, TooLarge, Failed };

// Reads the whole file into `out`. Anything but Ok leaves `out` empty and says why in `error`
// ("cannot be opened: ...", "is too large: N bytes (at most M are read)", "cannot be read: ...").
FileRead readWholeFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);
FileRead readWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

}  // namespace platform
