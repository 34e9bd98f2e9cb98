// A station list's coverage as one run: its lines read as they come, each
// once and in order; each station computed on one of the run's workers,
// with a terrain reader of its own over the run's one scan of the terrain
// files; each result handed on in row order as soon as it and every one
// before it are done. A bounded window of rows is held at once, whatever
// the list's length.
#pragma once

#include <functional>
#include <string>

#include "geo/status.h"
#include "geo/terrain_files.h"
#include "study/parallel.h"
#include "study/station_list.h"

namespace zamborix {

// The next line of the list into `line` (at most STATION_LINE_MOST_BYTES
// of it; `too_long` when it was cut): true for a line, false at the end,
// an Error when the list cannot be read.
using NextLine = std::function<Result<bool>(std::string& line, bool& too_long)>;
// Whether the next line is already in hand (a worker then takes several
// rows at once; otherwise none waits for input that has not come).
using LineInHand = std::function<bool()>;

struct StationResult {
  StationRow row;  // a bad row has its error and no station
  // The station's contours, or why it has none (a bad row's error too).
  Result<StationContours> coverage = Error::failed("");
};

// Told each result in row order; false ends the run.
using DeliverStation = std::function<bool(const StationResult&)>;

struct StationListRun {
  NextLine next_line;
  LineInHand line_in_hand;
  StationListParser& parser;
  const TerrainFiles& terrain;
  ParallelRun run;
  DeliverStation deliver;
};

// Reads the header, then runs every row. An Error for a list without a
// header or with a bad one (USAGE), or one that cannot be read (after the
// rows before are delivered). A run that deliver ended is no Error.
Status run_station_list(const StationListRun& list);

}  // namespace zamborix
