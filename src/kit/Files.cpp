#include "kit/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace kit {

namespace {

std::string errnoText() { return std::strerror(errno); }

long processId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

#ifndef _WIN32
// Follows links at `path` to the file they name (which may not exist yet); false past 40 links.
bool throughLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::error_code ec;
    fs::path next = fs::read_symlink(target, ec);
    if (ec) return false;
    if (next.is_relative()) next = fs::path(target).parent_path() / next;
    target = next.lexically_normal().string();
  }
  return false;
}

// Creates the temporary file fresh. A regular file already there is a leftover of an earlier run
// that had this process id: it is taken away once. Anything else in its place (a folder, a link)
// stops the write.
int createTemporary(const std::string& tmp, mode_t mode) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST || attempt > 0) return fd;
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::unlink(tmp.c_str()) != 0) {
      errno = EEXIST;
      return -1;
    }
  }
  return -1;
}
#endif

}  // namespace

// Beside the target (a rename never crosses a file system), unique to this process.
std::string temporaryPathFor(const std::string& path) { return path + ".tmp-" + std::to_string(processId()); }

bool writeFileAtomically(const std::string& path, const std::string& text, std::string* errorOut,
                         NewFileMode newMode, LinkAtPath links) {
  std::string ignored;
  std::string& error = errorOut ? *errorOut : ignored;
#ifdef _WIN32
  (void)newMode;
  (void)links;
  const std::string tmp = temporaryPathFor(path);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create " + tmp;
      return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      error = "cannot write " + tmp;
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    error = "cannot replace " + path;
    return false;
  }
  return true;
#else
  std::string target = path;
  if (links == LinkAtPath::Follow && !throughLinks(path, target)) {
    error = "cannot follow the links at " + path;
    return false;
  }
  const std::string tmp = temporaryPathFor(target);
  // With LinkAtPath::Replace a link at the target is no file being replaced: what it names lends no mode.
  struct stat old {};
  const bool replacing = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // A new shared file gets 0666 less the umask from the system itself.
  const mode_t createMode = newMode == NewFileMode::Private || replacing ? 0600 : 0666;
  int fd = createTemporary(tmp, createMode);
  if (fd < 0) {
    error = "cannot create " + tmp + ": " + errnoText();
    return false;
  }
  auto failed = [&](const std::string& what) {
    error = what + ": " + errnoText();
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) return failed("cannot keep the mode of " + target);
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed("cannot write " + tmp);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return failed("cannot flush " + tmp);
  if (::close(fd) != 0) {
    error = "cannot close " + tmp + ": " + errnoText();
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    error = "cannot replace " + target + ": " + errnoText();
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string dir = fs::path(target).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
#endif
}

}  // namespace kit
