/*
 * Prepares the files of one output, fills them and puts them in place, and builds the end of a
 * command. OutputFiles::open must come before commit: commit looks up each part by its extension
 * among the opened files, and a part that was not opened is passed over without an error.
 */
#include "cli/output_files.h"

#include <cctype>

#include "cli/arguments.h"

namespace zamborix {

Status OutputFiles::open(const std::vector<std::string>& extensions) {
  for (const std::string& extension : extensions) {
    // The empty extension stands for the path as given; the others replace its ending, so
    // "out/a.shp" with ".dbf" gives "out/a.dbf".
    const std::string part = extension.empty() ? path_ : stem() + extension;
    auto file = std::make_unique<ReplacedFile>();
    if (const std::string problem = file->open(part); !problem.empty()) {
      return value_error("--output", path_, problem, "a file that can be written");
    }
    files_.emplace_back(extension, std::move(file));
  }
  return {};
}

Status OutputFiles::commit(const std::vector<PolygonFileWriter::Part>& parts) {
  for (const PolygonFileWriter::Part& part : parts) {
    ReplacedFile* file = find(part.extension);
    if (file == nullptr) continue;
    if (std::string why = file->write(part.bytes); !why.empty()) return failed(*file, why);
  }
  // Starts only after every write has succeeded, so a failed write returns before any file is
  // committed.
  for (auto& [extension, file] : files_) {
    if (std::string why = file->commit(); !why.empty()) return failed(*file, why);
  }
  return {};
}

std::string OutputFiles::stem() const {
  const size_t slash = path_.rfind('/');
  const size_t dot = path_.rfind('.');
  // A dot before the last slash belongs to a directory: "a.b/map" is kept whole.
  return dot == std::string::npos || (slash != std::string::npos && dot < slash)
             ? path_
             : path_.substr(0, dot);
}

ReplacedFile* OutputFiles::find(const std::string& extension) {
  for (auto& [e, file] : files_) {
    if (e == extension) return file.get();
  }
  return nullptr;
}

Error OutputFiles::failed(const ReplacedFile& file, const std::string& why) {
  return Error::failed("cannot write to \"" + file.path() + "\": " + why);
}

std::vector<std::string> part_extensions(PolygonFormat format) {
  if (format != PolygonFormat::SHAPEFILE) return {""};
  return {"", ".shx", ".dbf", ".prj", ".cpg"};
}

bool is_map(const std::string& path) {
  std::string end = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  // The cast matters because tolower is undefined for negative char values.
  for (char& ch : end) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return end == ".svg";
}

CommandEnd failure(const Error& error) { return {exit_status(error), error_line(error.message)}; }

CommandEnd checked(CommandEnd end, LineSink& out) {
  if (!out.failure().empty()) {
    // The sink's error is added after any earlier error text, but its status replaces the earlier
    // one.
    end.err += error_line(out.failure());
    end.status = EXIT_FAILED;
  }
  return end;
}

}  // namespace zamborix
