/*
 * Averages terrain along the radials of a site and turns the averages into HAATs. site_haat
 * settles the antenna's height above sea level from the ground, site_radials samples the points,
 * summed reduces each radial to its average, and the site's HAAT is the mean of the radials that
 * have one. radial_terrain does a single radial with the same sampling and summing. Missing data
 * is no failure: it leaves counters and empty optionals, which radial_notes puts into words, while
 * a failed terrain read ends the work with its Error.
 */
#include "study/site_haat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "study/limits.h"

namespace zamborix {

namespace {

// The distance of point k of a radial, km. Each point from its own index,
// so no rounding builds up along the radial and the last point is exactly
// last_km.
double point_km(const RadialSampling& sampling, int k) {
  // From 3 to 16 km with 131 points there are 130 intervals, so point 1 lies at 3.1 km. With a
  // single point, intervals is 0 and k equals it, so the division by zero is never reached.
  const int intervals = sampling.points - 1;
  return k == intervals ? sampling.last_km
                        : sampling.first_km +
                              (sampling.last_km - sampling.first_km) * k / intervals;
}

// What a point of a radial gave: an elevation, none, or nothing asked
// (inside the excluded area).
struct Sample {
  // NO_DATA is the default, so a Sample{} is a point without data; metres has a meaning only with
  // DATA.
  enum Kind : uint8_t { NO_DATA, DATA, EXCLUDED } kind = NO_DATA;
  double metres = 0.0;
};

// The sample at a point: the excluded area first, so its ground is never
// read.
Result<Sample> sample_at(Terrain& terrain, const RadialSampling& sampling, const GeoPoint& p) {
  if (sampling.excluded && sampling.excluded->contains(p)) return Sample{Sample::EXCLUDED, 0.0};
  Result<std::optional<double>> z = terrain.elevation_m(p);
  if (!z) return z.error();
  return *z ? Sample{Sample::DATA, **z} : Sample{};
}

// A radial's average and HAAT from the samples of its points, in point
// order. A point at sea level adds nothing to the sum but counts.
RadialTerrain summed(double azimuth_deg, double rcamsl_m, const RadialSampling& sampling,
                     const Sample* samples) {
  // Each sample is counted as excluded, without data or with data, and the rules then decide
  // whether it enters points_used, the divisor. Samples of 100, -5, 200 and one without data, with
  // both rules ZERO, give 300 / 4 = 75; with water skipped and missing data left out they give 300
  // / 2 = 150.
  RadialTerrain radial;
  radial.azimuth_deg = azimuth_deg;
  radial.points = sampling.points;
  double sum = 0.0;
  for (int k = 0; k < sampling.points; ++k) {
    const Sample& sample = samples[k];
    if (sample.kind == Sample::EXCLUDED) {
      ++radial.points_excluded;
    } else if (sample.kind == Sample::NO_DATA) {
      ++radial.points_no_data;
      if (sampling.nodata == NodataRule::ZERO) ++radial.points_used;
    } else {
      ++radial.points_with_data;
      // Water is told by the elevation alone, strictly below 0; ground at exactly 0 m is averaged
      // as land under every rule.
      const bool water = sample.metres < 0.0;
      if (water) ++radial.points_water;
      if (!water || sampling.water == WaterRule::TERRAIN) {
        sum += sample.metres;
        ++radial.points_used;
      } else if (sampling.water == WaterRule::ZERO) {
        ++radial.points_used;
      }
    }
  }
  // With no point used, the average and the HAAT stay empty, which is how the site's mean and the
  // notes recognise a radial to leave out.
  if (radial.points_used > 0) {
    radial.average_terrain_m = sum / radial.points_used;
    radial.haat_m = rcamsl_m - *radial.average_terrain_m;
  }
  return radial;
}

// The azimuths of the affected radials, "0, 45"; past the 12th, how many
// more ("and 340 more"), so a note on 360 radials stays one readable line.
std::string azimuth_list(const std::vector<RadialTerrain>& radials,
                         bool (*affected)(const RadialTerrain&)) {
  constexpr size_t NAMED_MOST = 12;
  std::string list;
  size_t count = 0;
  for (const RadialTerrain& radial : radials) {
    if (!affected(radial)) continue;
    // Counting goes on after the naming stops: 14 affected radials give 12 azimuths and " and 2
    // more".
    if (++count > NAMED_MOST) continue;
    if (!list.empty()) list += ", ";
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, radial.azimuth_deg);
    list += error == std::errc() ? std::string(text, end) : "?";
  }
  if (count > NAMED_MOST) list += " and " + std::to_string(count - NAMED_MOST) + " more";
  return list;
}

// Points sampled in one go at most: the radials of a site are taken in
// sectors of about this many points (131 points x 3600 radials in one).
constexpr size_t MOST_POINTS_AT_ONCE = size_t{1} << 19;
// The latitude bands the points are sorted into: finer than a pixel of
// any terrain over a station's 32 km.
constexpr int LATITUDE_BANDS = 8192;

}  // namespace

// One point every 0.1 km plus one for the far end: 3 to 16 km is 130 tenths, so 131 points.
// Rounding keeps a width that falls just short of a whole tenth from losing a point.
int window_points(double first_km, double last_km) {
  const double tenths = std::round((last_km - first_km) * 10.0);
  // Written as a negation so that NaN is caught along with a window that ends before it starts.
  // The clamp below works on doubles before the cast, so a huge width cannot overflow the int.
  if (!(tenths >= 0.0)) return POINTS_LEAST;
  return static_cast<int>(std::clamp(tenths + 1.0, static_cast<double>(POINTS_LEAST),
                                     static_cast<double>(POINTS_MOST)));
}

// A count of 8 gives 0, 45 and so on to 315; 360 itself is not reached. A count of zero or less
// gives an empty list.
std::vector<double> evenly_spaced_azimuths(int count) {
  std::vector<double> azimuths;
  for (int i = 0; i < count; ++i) azimuths.push_back(360.0 * i / count);
  return azimuths;
}

Result<RadialTerrain> radial_terrain(Terrain& terrain, const GeoPoint& site, double azimuth_deg,
                                     double rcamsl_m, const RadialSampling& sampling) {
  std::vector<Sample> samples(static_cast<size_t>(sampling.points));
  const GeodesicLine line(site, azimuth_deg);
  for (int k = 0; k < sampling.points; ++k) {
    Result<Sample> sample = sample_at(terrain, sampling, line.at(point_km(sampling, k) * 1000.0));
    if (!sample) return sample.error();
    samples[static_cast<size_t>(k)] = *sample;
  }
  return summed(azimuth_deg, rcamsl_m, sampling, samples.data());
}

// Reads the points from north to south but returns the radials in the order of azimuths. Each
// sample goes back to its point's own index, so summed adds in the same order as for
// radial_terrain and the reading order cannot change a result.
Result<std::vector<RadialTerrain>> site_radials(Terrain& terrain, const GeoPoint& site,
                                                const std::vector<double>& azimuths,
                                                double rcamsl_m, const RadialSampling& sampling) {
  const int radial_count = static_cast<int>(azimuths.size());
  std::vector<RadialTerrain> radials;
  radials.reserve(azimuths.size());
  const auto points = static_cast<size_t>(sampling.points);
  // With 131 points a sector holds 524288 / 131 = 4002 radials. A radial longer than the limit
  // would give 0, so the outer max keeps it at 1 and the loop advancing; the inner one guards the
  // division.
  const size_t per_sector = std::max<size_t>(1, MOST_POINTS_AT_ONCE / std::max<size_t>(points, 1));
  std::vector<GeoPoint> where;
  std::vector<Sample> samples;
  std::vector<uint32_t> band;
  std::vector<uint32_t> order;
  // One slot more than there are bands: the count of band b goes into slot b + 1, so that the
  // running sum leaves in slot b the place where band b starts.
  std::vector<uint32_t> starts(LATITUDE_BANDS + 1);
  for (int first = 0; first < radial_count; first += static_cast<int>(per_sector)) {
    const int last = std::min(radial_count, first + static_cast<int>(per_sector));
    const size_t count = static_cast<size_t>(last - first) * points;
    where.resize(count);
    for (int i = first; i < last; ++i) {
      const GeodesicLine line(site, azimuths[static_cast<size_t>(i)]);
      // The points of a radial lie side by side, and samples below uses the same indices, so
      // summed can take a pointer to a radial's first sample.
      GeoPoint* out = &where[static_cast<size_t>(i - first) * points];
      for (int k = 0; k < sampling.points; ++k) out[k] = line.at(point_km(sampling, k) * 1000.0);
    }
    // A counting sort of the points into latitude bands, north first, each
    // band in point order: the order of the rows of north-up files.
    double north = -90.0;
    double south = 90.0;
    for (const GeoPoint& p : where) {
      // A latitude that is not finite would spoil the range; such a point is put into band 0 below
      // and still sampled.
      if (!std::isfinite(p.lat_deg)) continue;
      north = std::max(north, p.lat_deg);
      south = std::min(south, p.lat_deg);
    }
    // When the latitudes are all equal or none is finite, a span of 1 avoids dividing by zero.
    const double span = north > south ? north - south : 1.0;
    band.resize(count);
    std::fill(starts.begin(), starts.end(), 0u);
    for (size_t n = 0; n < count; ++n) {
      // The northernmost point has f = 0 and band 0, the southernmost f = 1 and band 8191.
      const double f = std::isfinite(where[n].lat_deg) ? (north - where[n].lat_deg) / span : 0.0;
      band[n] = static_cast<uint32_t>(
          std::clamp(static_cast<int>(f * (LATITUDE_BANDS - 1)), 0, LATITUDE_BANDS - 1));
      ++starts[band[n] + 1];
    }
    for (int b = 0; b < LATITUDE_BANDS; ++b) starts[static_cast<size_t>(b) + 1] += starts[static_cast<size_t>(b)];
    order.resize(count);
    // Points in bands 1, 0, 1 have starts 0, 1, 3 and come out in the order 1, 0, 2. Placing a
    // point advances its band's start, which uses up the table, so it is zeroed again for each
    // sector.
    for (size_t n = 0; n < count; ++n) order[starts[band[n]]++] = static_cast<uint32_t>(n);
    samples.assign(count, Sample{});
    for (const uint32_t n : order) {
      Result<Sample> sample = sample_at(terrain, sampling, where[n]);
      // The Error returned is that of the first failing point in band order, not the first along
      // the radials.
      if (!sample) return sample.error();
      samples[n] = *sample;
    }
    for (int i = first; i < last; ++i) {
      radials.push_back(summed(azimuths[static_cast<size_t>(i)], rcamsl_m, sampling,
                               &samples[static_cast<size_t>(i - first) * points]));
    }
  }
  return radials;
}

Result<std::vector<RadialTerrain>> site_radials(Terrain& terrain, const GeoPoint& site,
                                                int radial_count, double rcamsl_m,
                                                const RadialSampling& sampling) {
  return site_radials(terrain, site, evenly_spaced_azimuths(radial_count), rcamsl_m, sampling);
}

Result<SiteHaat> site_haat(Terrain& terrain, const GeoPoint& site, const AntennaHeight& height,
                           int radial_count, const RadialSampling& sampling) {
  return site_haat(terrain, site, height, evenly_spaced_azimuths(radial_count), sampling);
}

// The ground is read first because a height above ground needs it to become one above sea level:
// 50 m over ground at 300 m gives 350 m.
Result<SiteHaat> site_haat(Terrain& terrain, const GeoPoint& site, const AntennaHeight& height,
                           const std::vector<double>& azimuths, const RadialSampling& sampling) {
  SiteHaat result;
  result.site = site;
  Result<std::optional<double>> ground = terrain.elevation_m(site);
  if (!ground) return ground.error();
  result.ground_m = *ground;
  if (height.reference == AntennaHeight::Reference::AGL) {
    // This is a success with no radials and no HAAT; the caller must look at ground_m to tell why.
    if (!result.ground_m) return result;
    result.rcamsl_m = *result.ground_m + height.metres;
    result.rcagl_m = height.metres;
  } else {
    result.rcamsl_m = height.metres;
    // A height above sea level does not need the ground: without it only rcagl_m stays empty and
    // the HAAT is still worked out.
    if (result.ground_m) result.rcagl_m = height.metres - *result.ground_m;
  }
  Result<std::vector<RadialTerrain>> radials =
      site_radials(terrain, site, azimuths, result.rcamsl_m, sampling);
  if (!radials) return radials.error();
  result.radials = std::move(*radials);
  double sum = 0.0;
  for (const RadialTerrain& radial : result.radials) {
    if (radial.haat_m) {
      ++result.radials_with_data;
      sum += *radial.haat_m;
    }
  }
  // Each radial weighs the same, however many points it used: HAATs of 120 and 80 and a radial
  // without one give 100, not 66.7.
  if (result.radials_with_data > 0) result.haat_m = sum / result.radials_with_data;
  return result;
}

// Adds at most one note for each kind of gap. A radial without a HAAT appears only in the first,
// as the others ask for a HAAT, but a radial with one can appear in several.
std::vector<std::string> radial_notes(const std::vector<RadialTerrain>& radials,
                                      const RadialSampling& sampling) {
  std::vector<std::string> notes;
  // "WHAT on the radials at A, B degrees: HOW".
  const auto note = [&](bool (*affected)(const RadialTerrain&), const std::string& what,
                        const std::string& how) {
    const std::string list = azimuth_list(radials, affected);
    if (!list.empty()) notes.push_back(what + " on the radials at " + list + " degrees: " + how);
  };
  note([](const RadialTerrain& r) { return !r.haat_m.has_value(); },
       "no point left to average (no data, water or excluded ground)",
       "no HAAT, left out of the site's HAAT");
  note([](const RadialTerrain& r) { return r.haat_m.has_value() && r.points_no_data > 0; },
       "points without terrain data",
       sampling.nodata == NodataRule::ZERO ? "counted as sea level (0 m)"
                                           : "left out of their averages");
  // Indexed by the value of WaterRule, so these texts must stay in the order of its enumerators.
  static const char* const WATER_HOW[] = {
      "counted at the depths the terrain gives (--water zero or skip for water)",
      "counted as sea level (0 m)", "left out of their averages"};
  note([](const RadialTerrain& r) { return r.haat_m.has_value() && r.points_water > 0; },
       "points below sea level (water)", WATER_HOW[static_cast<int>(sampling.water)]);
  if (sampling.excluded) {
    note([](const RadialTerrain& r) { return r.haat_m.has_value() && r.points_excluded > 0; },
         "points inside the excluded area \"" + sampling.excluded->path() + "\"",
         "left out of their averages");
  }
  return notes;
}

}  // namespace zamborix
