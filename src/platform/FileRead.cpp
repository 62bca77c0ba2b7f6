#include "platform/FileRead.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string tooLarge(unsigned long long size, size_t maxBytes) {
  return "is too large: " + std::to_string(size) + " bytes (at most " + std::to_string(maxBytes) + " are read)";
}

template <class Buffer>
FileRead readInto(const std::string& path, size_t maxBytes, Buffer& out, std::string& error) {
  out.clear();
  // Opened without waiting, so that a named pipe or a device placed where a file should be never
  // holds the game up; only a regular file is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int why = errno;
    error = std::string("cannot be opened: ") + std::strerror(why);
    return why == ENOENT || why == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "is not a file";
    return FileRead::Failed;
  }
  FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return FileRead::Failed;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    std::fclose(f);
    error = tooLarge(static_cast<unsigned long long>(st.st_size), maxBytes);
    return FileRead::TooLarge;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  out.resize(size);
  size_t got = size == 0 ? 0 : std::fread(out.data(), 1, size, f);
  bool failed = std::ferror(f) != 0;
  if (got < size) {
    out.resize(got);  // the file shrank meanwhile
  } else {
    // It grew meanwhile: what it holds now is read too, up to the bound.
    char more[4096];
    size_t n;
    while (!failed && (n = std::fread(more, 1, sizeof more, f)) > 0) {
      if (out.size() + n > maxBytes) {
        std::fclose(f);
        error = tooLarge(static_cast<unsigned long long>(out.size() + n), maxBytes);
        out.clear();
        return FileRead::TooLarge;
      }
      out.insert(out.end(), more, more + n);
      failed = std::ferror(f) != 0;
    }
  }
  int why = errno;
  std::fclose(f);
  if (failed) {
    out.clear();
    error = std::string("cannot be read: ") + std::strerror(why);
    return FileRead::Failed;
  }
  return FileRead::Ok;
}

}  // namespace

FileRead readWholeFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  return readInto(path, maxBytes, out, error);
}

FileRead readWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
  return readInto(path, maxBytes, out, error);
}

}  // namespace platform
