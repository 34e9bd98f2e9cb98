/*
 * Replaces a file by way of a temporary one in the same folder. open() settles the real target,
 * refuses what it cannot replace and gives the temporary file its owner and mode; write() appends
 * to it; commit() syncs and renames it. fd_ and temporary_ carry the state between these calls,
 * and abandon() releases whichever is still held, from the destructor or before a new open().
 */
#include "terminal/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "terminal/temporary_files.h"

namespace zamborix {

namespace {

std::string because(const char* what, int error) {
  return std::string(what) + " (" + std::strerror(error) + ")";
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReplacedFile::~ReplacedFile() { abandon(); }

void ReplacedFile::abandon() {
  if (fd_ != -1) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    unregister_temporary_file(temporary_);
    temporary_.clear();
  }
}

std::string ReplacedFile::open(const std::string& path) {
  abandon();
  path_ = path;
  target_ = path;
  if (path.empty() || name_of(path).empty()) return "not a file name";
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
      return errno == ENOENT ? "a symbolic link that points nowhere"
                             : because("a symbolic link that cannot be followed", errno);
    }
    target_ = resolved;
  }
  struct stat existing {};
  const bool exists = stat(target_.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return because("cannot be looked at", errno);
  if (exists && S_ISDIR(existing.st_mode)) return "a folder, not a file";
  if (exists && !S_ISREG(existing.st_mode)) return "not a regular file";
  if (exists && access(target_.c_str(), W_OK) != 0) return because("cannot be written", errno);

  const std::string folder = folder_of(target_);
  // Beside the target, because rename() cannot cross file systems; mkostemp fills in the X's.
  std::string pattern = folder + "/." + name_of(target_) + ".partial-XXXXXX";
  if (pattern.size() >= TEMPORARY_PATH_MOST_BYTES) return "a path too long to write beside";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ == -1) return because("cannot be written", errno);
  temporary_ = pattern;
  register_temporary_file(temporary_);

  mode_t mode = 0;
  if (exists) {
    mode = existing.st_mode & 07777;
    if ((existing.st_uid != geteuid() || existing.st_gid != getegid()) &&
        fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
      // Saved first, since the close and unlink in abandon() may change errno.
      const int error = errno;
      abandon();
      return because("its owner or group could not be kept by a replacement", error);
    }
  } else {
    // The umask can only be read by setting it, so it is put back at once; 022 gives a new file
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // Comes after fchown, which may clear the set-user-ID and set-group-ID bits.
  if (fchmod(fd_, mode) != 0) {
    const int error = errno;
    abandon();
    return because("its permissions could not be kept by a replacement", error);
  }
  return "";
}

std::string ReplacedFile::write(std::string_view bytes) {
  if (fd_ == -1) return std::strerror(EBADF);
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that returns 0 sets no errno, so EIO is reported for it.
      return std::strerror(n < 0 ? errno : EIO);
    }
  }
  return "";
}

std::string ReplacedFile::commit() {
  if (fd_ == -1) return std::strerror(EBADF);
  // Before the rename, or a crash could leave the target's name on data that never reached the
  // disk.
  if (fsync(fd_) != 0) return std::strerror(errno);
  const int fd = fd_;
  // Given up before close, so that abandon() cannot close the same number twice; temporary_ stays
  // set until the rename succeeds, so after a failure abandon() still removes the file.
  fd_ = -1;
  if (close(fd) != 0) return std::strerror(errno);
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return std::strerror(errno);
  unregister_temporary_file(temporary_);
  temporary_.clear();
  // The rename itself on the disk: a crash now keeps the new file.
  const int folder = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The target is already replaced here, so a failure to sync the folder is not reported.
  if (folder != -1) {
    fsync(folder);
    close(folder);
  }
  return "";
}

}  // namespace zamborix
