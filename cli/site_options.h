// The site options, read once for every command that takes them (site,
// erp and class at a site, coverage): the request of a site's study, the
// study itself (through the run's scans of terrain, when it keeps them),
// and the site's part of an answer.
#pragma once

#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/row_writer.h"
#include "study/pattern.h"
#include "study/site.h"

namespace zamborix {

// The site of the options, or a usage Error (no terrain given). The
// defaults: `radials` radials, 131 points, no data skipped; the terrain of
// ZAMBORIX_TERRAIN when no --terrain is given. For coverage with
// --stations only the terrain and the sampling are read.
Result<SiteRequest> site_request(const Arguments& arguments, int radials);

// The unit --pattern-unit gives a command's pattern files (coverage,
// overlap), or FROM_FILE: each file's own.
PatternUnit pattern_unit(const Arguments& arguments);

// The site's study, its terrain scanned once per run when the context
// keeps scans.
Result<SiteStudy> study_site_of(const SiteRequest& request, const CommandContext& context);

// The scanned terrain of `paths`, through the run's scans when it keeps
// them (the terrain module loaded first).
Result<std::shared_ptr<const TerrainFiles>> scanned_terrain(const std::vector<std::string>& paths,
                                                            const CommandContext& context);

// An answer of the curves at a site's HAAT with the site's part after the
// answer's own: the row gains haat_source, site_haat_m, lat, lon,
// ground_m, rcamsl_m, rcagl_m, radials, radials_with_data, terrain and
// site_message; the text a line "HAAT from terrain: ..." (and a note
// naming the radials that miss data).
void add_site_fields(LineAnswer& answer, const SiteRequest& request, const SiteStudy& study);

}  // namespace zamborix
