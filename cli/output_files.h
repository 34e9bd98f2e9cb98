// The files a command writes, each replaced whole once every part is
// written (terminal/replaced_file.h): a polygon file with its parts, or a
// map; and the ends of a command that writes them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "geo/polygon_files.h"
#include "terminal/replaced_file.h"

namespace zamborix {

// A polygon file or a map: its parts replaced whole, once they are all
// written, or none of them.
class OutputFiles {
 public:
  explicit OutputFiles(std::string path) : path_(std::move(path)) {}

  // The file the user named (and, for a shapefile, its parts), checked
  // and made ready; a usage Error when it cannot be written.
  Status open(const std::vector<std::string>& extensions);

  // Writes every part and renames each into place.
  Status commit(const std::vector<PolygonFileWriter::Part>& parts);
  Status commit(const std::string& bytes) { return commit({{"", bytes}}); }

 private:
  std::string stem() const;
  ReplacedFile* find(const std::string& extension);
  Error failed(const ReplacedFile& file, const std::string& why);

  std::string path_;
  std::vector<std::pair<std::string, std::unique_ptr<ReplacedFile>>> files_;
};

// The parts of a polygon file of `format`: "" for the file named, and a
// shapefile's others (".shx", ".dbf", ".prj", ".cpg").
std::vector<std::string> part_extensions(PolygonFormat format);

// Whether the path names an SVG map (".svg", any case).
bool is_map(const std::string& path);

// The end of a command that failed with `error`: its exit status and line.
CommandEnd failure(const Error& error);

// `end`, or a failure when writing to `out` failed.
CommandEnd checked(CommandEnd end, LineSink& out);

}  // namespace zamborix
