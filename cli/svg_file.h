// The SVG file a picture goes to (the plot, the coverage map). It is
// written as a temporary file in the target's folder and renamed into place
// only once whole, so a picture that fails or is cut short leaves the file
// that was there as it was. A new file gets the permissions of any new file
// (0666 less the umask); a replaced one keeps its own.
#pragma once

#include <string>

namespace zamborix {

class SvgFile {
 public:
  SvgFile() = default;
  SvgFile(const SvgFile&) = delete;
  SvgFile& operator=(const SvgFile&) = delete;
  ~SvgFile();  // removes the temporary file unless it was renamed

  // Checks `path` (a name ending in .svg, not a folder, writable) and
  // creates the temporary file. "" when done, otherwise the usage error
  // (`--output "x.png": ...; allowed: ...`).
  std::string open(const std::string& path);
  // The temporary file's path, for removal on a stop signal.
  const std::string& temporary_path() const { return temporary_; }
  // Writes the bytes, flushes them to the disk and renames the file into
  // place. "" when done, otherwise the failure (`cannot write to "x.svg":
  // No space left on device`); the temporary file is then removed.
  std::string commit(const std::string& bytes);

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace zamborix
