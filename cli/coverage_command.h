// The coverage command: its words, the terrain each worker opens, the
// station or the station list computed in parallel, the radials on stdout
// and the polygons in a file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace zamborix {

class Terrain;

// What a worker samples: a fresh Terrain over the run's files (each worker
// opens its own: GDAL datasets serve one thread), or null and `error`.
using TerrainOpener = std::function<std::unique_ptr<Terrain>(std::string& error)>;

// Where the command's stdout goes, piece by piece (each piece whole lines);
// false when it can no longer be written.
using OutputSink = std::function<bool(std::string_view)>;

// `words` start with "coverage". A null `opener` opens the --terrain files
// with GDAL. The outcome's `out` is empty when `sink` is given (but for
// --help), and a list's bad rows go to `err_sink` as they are found when
// it is given (the outcome's `err` keeps the other lines).
CommandOutcome run_coverage_command(const std::vector<std::string>& words,
                                    const TerrainOpener& opener = nullptr,
                                    const OutputSink& sink = nullptr,
                                    const OutputSink& err_sink = nullptr);

}  // namespace zamborix
