// ERP against HAAT as an SVG picture, written by hand: one line per class
// on a log scale of ERP, with a grid, labelled axes, a legend and each
// class's greatest ERP marked.
#pragma once

#include <string>
#include <vector>

#include "cli/answers.h"

namespace zamborix {

struct PlotSummary {
  std::string svg;
  int32_t classes = 0;
  int32_t points = 0;
};

// The searches in table order (class, then HAAT). Coordinates are doubles:
// they only place ink and never feed a computed value.
PlotSummary write_erp_plot(const std::vector<ErpAnswer>& searches);

// The file a plot goes to. It is written as a temporary file in the
// target's folder and renamed into place only once whole, so a plot that
// fails or is cut short leaves the file that was there as it was.
class PlotFile {
 public:
  PlotFile() = default;
  PlotFile(const PlotFile&) = delete;
  PlotFile& operator=(const PlotFile&) = delete;
  ~PlotFile();  // removes the temporary file unless it was renamed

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
