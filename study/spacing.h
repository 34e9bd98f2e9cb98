// Spacing studies of a proposed FM site against the gathered stations: the
// 73.208(c) distance to every full-power station on a related channel, the
// Table 1 distance the pair requires, the margin and the verdict (met;
// short but at or above the 73.215(e) distance, so possible with contour
// protection; or prohibited); and, for a whole band, which channels are
// open at the site.
//
// The site is in the stations' datum (study/allocation_stations.h). The
// proposed station's own records, those of its facility, are left out. A
// request in, a result out; any number of threads may study at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "geo/geo_point.h"
#include "study/allocation_rules.h"
#include "study/allocation_stations.h"

namespace zamborix {

struct SpacingSite {
  GeoPoint point;  // in the stations' datum
  AllocationClass station_class = AllocationClass::A;
  std::optional<int64_t> facility_id;  // the proposed station's own, whose records are left out
};

// A station's spacing to the site on one of the site's channels.
struct SpacingConcern {
  const StationRecord* station = nullptr;
  int channel = 0;  // the site's channel
  ChannelRelation relation = ChannelRelation::CO;
  AllocationClass station_class = AllocationClass::A;
  SpacingDistance distance;
  int required_km = 0;                        // Table 1
  std::optional<int> contour_protection_km;   // 73.215(e); none for IF
  int margin_km = 0;                          // rounded distance less required, km
  SpacingVerdict verdict = SpacingVerdict::MEETS;
};

// A study lists the stations short of their spacing and those that meet it
// by less than this, km: the stations a move of the site or a change of
// class would bring short first.
inline constexpr int SPACING_LISTED_MARGIN_KM = 50;

struct SpacingResult {
  // The listed stations, worst margin first (then the prohibited before
  // the others, the shorter unrounded distance, the channel, the call and
  // where the record was read).
  std::vector<SpacingConcern> concerns;
  // The records of the site's own facility, left out.
  std::vector<const StationRecord*> own;
  SpacingVerdict verdict = SpacingVerdict::MEETS;  // the worst of any spacing
  int short_protection = 0;  // short, at or above 73.215(e)
  int short_prohibited = 0;
};

SpacingResult study_spacing(const AllocationStations& stations, const SpacingSite& site,
                            int channel);

// One channel at a site: open (every spacing met), possible only with
// contour protection, or closed; and for a channel that is not open, the
// station that limits it (the worst margin).
struct ChannelAnswer {
  int channel = 0;
  SpacingVerdict verdict = SpacingVerdict::MEETS;
  std::optional<SpacingConcern> limiting;
  int short_stations = 0;
};

// Every channel from `first` to `last` (FM channels), in order.
std::vector<ChannelAnswer> study_channels(const AllocationStations& stations,
                                          const SpacingSite& site, int first, int last);

}  // namespace zamborix
