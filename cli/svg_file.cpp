/*
 * Writes a picture under a temporary name beside its target and renames it into place once its
 * bytes are on disk. A caller opens first, then commits once; both return an empty string on
 * success. The temporary path doubles as the ownership mark: while it is set the destructor
 * unlinks that file, and only a successful rename clears it.
 */
#include "cli/svg_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "cli/streams.h"
#include "cli/user_text.h"

namespace zamborix {

namespace {

std::string output_rejected(const std::string& path, const std::string& problem,
                            const char* allowed = "a file that can be written") {
  return "--output \"" + printable_user_text(path) + "\": " + problem + "; allowed: " + allowed;
}

bool ends_with_svg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".svg";
}

}  // namespace

SvgFile::~SvgFile() {
  if (fd_ != -1) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

std::string SvgFile::open(const std::string& path) {
  path_ = path;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A bare ".svg" is refused too, since nothing would come before the ending.
  if (!ends_with_svg(name) || name.size() == 4) {
    return output_rejected(path, "not a file name ending in .svg",
                           "a file name ending in .svg, or - for standard output");
  }
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) return output_rejected(path, "not a regular file");
    // The rename needs write permission on the folder, not on the old file, so without this check
    // a read-only picture would be replaced.
    if (access(path.c_str(), W_OK) != 0) {
      return output_rejected(path, std::string("cannot be written (") + std::strerror(errno) + ")");
    }
  }
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // "maps/a.svg" gives "maps/.a.svg.XXXXXX", whose X's mkstemp fills in place. Sharing the
  // target's folder keeps the rename within one file system.
  std::string pattern = (slash == std::string::npos ? "" : folder) + "." + name + ".XXXXXX";
  fd_ = mkstemp(pattern.data());
  if (fd_ == -1) {
    return output_rejected(path, std::string("cannot be written (") + std::strerror(errno) + ")");
  }
  temporary_ = pattern;
  // The new file keeps the old one's permissions, or gets those of a new
  // file (0666 less the umask) rather than mkstemp's 0600.
  mode_t mode = 0;
  if (stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is set and put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd_, mode);
  return "";
}

std::string SvgFile::commit(const std::string& bytes) {
  const std::string failed_to = "\"" + printable_user_text(path_) + "\"";
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      const int error = n < 0 ? errno : EIO;
      return write_failure(failed_to, error);  // the destructor removes the temporary file
    }
  }
  // Flushed before the rename, so the target's name does not pass to bytes that a crash could
  // still lose.
  if (fsync(fd_) != 0) return write_failure(failed_to, errno);
  const int fd = fd_;
  // Cleared before close, so the destructor does not close the descriptor again when close reports
  // an error.
  fd_ = -1;
  if (close(fd) != 0) return write_failure(failed_to, errno);
  if (rename(temporary_.c_str(), path_.c_str()) != 0) return write_failure(failed_to, errno);
  temporary_.clear();
  return "";
}

}  // namespace zamborix
