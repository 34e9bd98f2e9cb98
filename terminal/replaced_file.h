// A file written whole or not at all (the plot, the coverage map, every
// polygon file and its parts). Its bytes go to a temporary file beside the
// target, which takes the target's name only once every byte has been
// written and synced to the disk; until then, after a failure and after a
// stop signal (the temporary file is registered in
// terminal/temporary_files.h) the target is exactly as it was.
//
// A replaced file keeps its permission bits, its owner and its group; when
// the process may not give the new file the old owner or group, nothing is
// replaced and open() says so. A new file gets the permissions of any new
// file (0666 less the umask). A symbolic link is written through: the file
// it points to is replaced and the link stays; a link that points nowhere
// is refused.
#pragma once

#include <string>
#include <string_view>

namespace zamborix {

class ReplacedFile {
 public:
  ReplacedFile() = default;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  ~ReplacedFile();  // without commit(): the temporary file is removed

  // Checks `path` (a regular file, or none yet, in a folder that can be
  // written) and creates the temporary file. "" when done, otherwise what
  // is wrong with the path, without the path ("a folder, not a file",
  // "cannot be written (Permission denied)").
  std::string open(const std::string& path);
  // Appends bytes. "" or the system's reason ("No space left on device").
  std::string write(std::string_view bytes);
  // Syncs the file, renames it over the target and syncs the folder. "" or
  // the system's reason; the target is then as it was.
  std::string commit();

  const std::string& path() const { return path_; }

 private:
  void abandon();

  std::string path_;       // as given
  std::string target_;     // the file replaced: path_, or what a link points to
  std::string temporary_;  // "" when none is held
  int fd_ = -1;
};

}  // namespace zamborix
