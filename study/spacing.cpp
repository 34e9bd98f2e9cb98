#include "study/spacing.h"

#include <algorithm>
#include <tuple>

namespace zamborix {

namespace {

int severity(SpacingVerdict v) {
  switch (v) {
    case SpacingVerdict::MEETS: return 0;
    case SpacingVerdict::CONTOUR_PROTECTION: return 1;
    case SpacingVerdict::PROHIBITED: return 2;
  }
  return 0;
}

// Whether `a` is worse than `b`: the order of a study's list.
bool worse(const SpacingConcern& a, const SpacingConcern& b) {
  const auto key = [](const SpacingConcern& c) {
    return std::make_tuple(c.margin_km, -severity(c.verdict), c.distance.km - c.required_km,
                           c.channel, std::string_view(c.station->call),
                           std::string_view(*c.station->file),
                           c.station->line);
  };
  return key(a) < key(b);
}

// Calls each(concern) for every station on a channel related to one of the
// site's channels first..last, within the formula's reach and listed by
// the margin; the site's own facility's records go to `own`.
template <class Each>
void each_spacing(const AllocationStations& stations, const SpacingSite& site, int first, int last,
                  std::vector<const StationRecord*>* own, Each each) {
  // No station farther than the class's largest Table 1 distance can be
  // short to the site; the list reaches SPACING_LISTED_MARGIN_KM beyond it,
  // and a kilometre more takes in the rounding.
  const double reach_km = table1_reach_km(site.station_class) + SPACING_LISTED_MARGIN_KM + 1;
  stations.near(site.point, reach_km, [&](const StationRecord& record) {
    if (site.facility_id && record.facility_id == site.facility_id) {
      if (own != nullptr) own->push_back(&record);
      return;
    }
    std::optional<SpacingDistance> distance;
    for (const int offset : RELATED_OFFSETS) {
      const int channel = record.channel + offset;
      if (channel < first || channel > last) continue;
      if (!distance) {
        distance = spacing_distance(site.point.lat_deg, site.point.lon_deg, record.point.lat_deg,
                                    record.point.lon_deg);
        // Beyond the formula's 475 km no spacing applies.
        if (!distance->valid()) return;
      }
      SpacingConcern c;
      c.station = &record;
      c.channel = channel;
      c.relation = *channel_relation(channel, record.channel);
      // Every studied record has a class of Table 1 (why_not_studied).
      c.station_class = *allocation_class_of(record.station_class);
      c.distance = *distance;
      c.required_km = table1_distance_km(c.relation, site.station_class, c.station_class);
      c.contour_protection_km =
          contour_protection_distance_km(c.relation, site.station_class, c.station_class);
      c.margin_km = distance->rounded_km - c.required_km;
      c.verdict = spacing_verdict(distance->rounded_km, c.required_km, c.contour_protection_km);
      each(c);
    }
  });
}

void count(SpacingVerdict verdict, int& protection, int& prohibited) {
  if (verdict == SpacingVerdict::CONTOUR_PROTECTION) ++protection;
  if (verdict == SpacingVerdict::PROHIBITED) ++prohibited;
}

}  // namespace

SpacingResult study_spacing(const AllocationStations& stations, const SpacingSite& site,
                            int channel) {
  SpacingResult result;
  each_spacing(stations, site, channel, channel, &result.own, [&](const SpacingConcern& c) {
    count(c.verdict, result.short_protection, result.short_prohibited);
    if (c.margin_km < SPACING_LISTED_MARGIN_KM) result.concerns.push_back(c);
  });
  std::sort(result.concerns.begin(), result.concerns.end(), worse);
  result.verdict = result.short_prohibited > 0   ? SpacingVerdict::PROHIBITED
                   : result.short_protection > 0 ? SpacingVerdict::CONTOUR_PROTECTION
                                                 : SpacingVerdict::MEETS;
  // The same record may be found twice only if it were indexed twice; it
  // is not, so `own` holds each once, in the index's order: sorted for
  // output that does not depend on the tree's layout.
  std::sort(result.own.begin(), result.own.end(), [](const StationRecord* a, const StationRecord* b) {
    return std::tie(*a->file, a->line) < std::tie(*b->file, b->line);
  });
  return result;
}

std::vector<ChannelAnswer> study_channels(const AllocationStations& stations,
                                          const SpacingSite& site, int first, int last) {
  std::vector<ChannelAnswer> answers;
  for (int channel = first; channel <= last; ++channel) answers.push_back({.channel = channel, .limiting = std::nullopt});
  each_spacing(stations, site, first, last, nullptr, [&](const SpacingConcern& c) {
    if (c.verdict == SpacingVerdict::MEETS) return;
    ChannelAnswer& a = answers[static_cast<size_t>(c.channel - first)];
    ++a.short_stations;
    // The station that limits the channel is one that sets its verdict: a
    // closed channel's is the worst of those that close it.
    if (severity(c.verdict) > severity(a.verdict)) {
      a.verdict = c.verdict;
      a.limiting = c;
    } else if (c.verdict == a.verdict && worse(c, *a.limiting)) {
      a.limiting = c;
    }
  });
  return answers;
}

}  // namespace zamborix
