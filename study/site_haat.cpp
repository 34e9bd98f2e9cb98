#include "study/site_haat.h"

#include <algorithm>
#include <cmath>

namespace zamborix {

namespace {

// The distance of point k of a radial, km. Each point from its own index,
// so no rounding builds up along the radial and the last point is exactly
// last_km.
double point_km(const RadialSampling& sampling, int k) {
  const int intervals = sampling.points - 1;
  return k == intervals ? sampling.last_km
                        : sampling.first_km +
                              (sampling.last_km - sampling.first_km) * k / intervals;
}

// A radial's average and HAAT from the elevations of its points, in
// point order.
RadialTerrain summed(double azimuth_deg, double rcamsl_m, const RadialSampling& sampling,
                     const std::optional<double>* elevations) {
  RadialTerrain radial;
  radial.azimuth_deg = azimuth_deg;
  radial.points = sampling.points;
  double sum = 0.0;
  int counted = 0;
  for (int k = 0; k < sampling.points; ++k) {
    const std::optional<double>& elevation = elevations[k];
    if (elevation) {
      ++radial.points_with_data;
      sum += *elevation;
      ++counted;
    } else if (sampling.nodata == NodataRule::ZERO) {
      ++counted;  // sea level adds nothing to the sum
    }
  }
  if (counted > 0) {
    radial.average_terrain_m = sum / counted;
    radial.haat_m = rcamsl_m - *radial.average_terrain_m;
  }
  return radial;
}

// Points sampled in one go at most: the radials of a site are taken in
// sectors of about this many points (131 points x 3600 radials in one).
constexpr size_t MOST_POINTS_AT_ONCE = size_t{1} << 19;
// The latitude bands the points are sorted into: finer than a pixel of
// any terrain over a station's 32 km.
constexpr int LATITUDE_BANDS = 8192;

}  // namespace

Result<RadialTerrain> radial_terrain(Terrain& terrain, const GeoPoint& site, double azimuth_deg,
                                     double rcamsl_m, const RadialSampling& sampling) {
  std::vector<std::optional<double>> elevations(static_cast<size_t>(sampling.points));
  const GeodesicLine line(site, azimuth_deg);
  for (int k = 0; k < sampling.points; ++k) {
    Result<std::optional<double>> z = terrain.elevation_m(line.at(point_km(sampling, k) * 1000.0));
    if (!z) return z.error();
    elevations[static_cast<size_t>(k)] = *z;
  }
  return summed(azimuth_deg, rcamsl_m, sampling, elevations.data());
}

Result<std::vector<RadialTerrain>> site_radials(Terrain& terrain, const GeoPoint& site,
                                                int radial_count, double rcamsl_m,
                                                const RadialSampling& sampling) {
  std::vector<RadialTerrain> radials;
  radials.reserve(static_cast<size_t>(std::max(radial_count, 0)));
  const auto points = static_cast<size_t>(sampling.points);
  const size_t per_sector = std::max<size_t>(1, MOST_POINTS_AT_ONCE / std::max<size_t>(points, 1));
  std::vector<GeoPoint> where;
  std::vector<std::optional<double>> elevations;
  std::vector<uint32_t> band;
  std::vector<uint32_t> order;
  std::vector<uint32_t> starts(LATITUDE_BANDS + 1);
  for (int first = 0; first < radial_count; first += static_cast<int>(per_sector)) {
    const int last = std::min(radial_count, first + static_cast<int>(per_sector));
    const size_t count = static_cast<size_t>(last - first) * points;
    where.resize(count);
    for (int i = first; i < last; ++i) {
      const GeodesicLine line(site, 360.0 * i / radial_count);
      GeoPoint* out = &where[static_cast<size_t>(i - first) * points];
      for (int k = 0; k < sampling.points; ++k) out[k] = line.at(point_km(sampling, k) * 1000.0);
    }
    // A counting sort of the points into latitude bands, north first, each
    // band in point order: the order of the rows of north-up files.
    double north = -90.0;
    double south = 90.0;
    for (const GeoPoint& p : where) {
      if (!std::isfinite(p.lat_deg)) continue;
      north = std::max(north, p.lat_deg);
      south = std::min(south, p.lat_deg);
    }
    const double span = north > south ? north - south : 1.0;
    band.resize(count);
    std::fill(starts.begin(), starts.end(), 0u);
    for (size_t n = 0; n < count; ++n) {
      const double f = std::isfinite(where[n].lat_deg) ? (north - where[n].lat_deg) / span : 0.0;
      band[n] = static_cast<uint32_t>(
          std::clamp(static_cast<int>(f * (LATITUDE_BANDS - 1)), 0, LATITUDE_BANDS - 1));
      ++starts[band[n] + 1];
    }
    for (int b = 0; b < LATITUDE_BANDS; ++b) starts[static_cast<size_t>(b) + 1] += starts[static_cast<size_t>(b)];
    order.resize(count);
    for (size_t n = 0; n < count; ++n) order[starts[band[n]]++] = static_cast<uint32_t>(n);
    elevations.assign(count, std::nullopt);
    for (const uint32_t n : order) {
      Result<std::optional<double>> z = terrain.elevation_m(where[n]);
      if (!z) return z.error();
      elevations[n] = *z;
    }
    for (int i = first; i < last; ++i) {
      radials.push_back(summed(360.0 * i / radial_count, rcamsl_m, sampling,
                               &elevations[static_cast<size_t>(i - first) * points]));
    }
  }
  return radials;
}

Result<SiteHaat> site_haat(Terrain& terrain, const GeoPoint& site, const AntennaHeight& height,
                           int radial_count, const RadialSampling& sampling) {
  SiteHaat result;
  result.site = site;
  Result<std::optional<double>> ground = terrain.elevation_m(site);
  if (!ground) return ground.error();
  result.ground_m = *ground;
  if (height.reference == AntennaHeight::Reference::AGL) {
    if (!result.ground_m) return result;
    result.rcamsl_m = *result.ground_m + height.metres;
    result.rcagl_m = height.metres;
  } else {
    result.rcamsl_m = height.metres;
    if (result.ground_m) result.rcagl_m = height.metres - *result.ground_m;
  }
  Result<std::vector<RadialTerrain>> radials =
      site_radials(terrain, site, radial_count, result.rcamsl_m, sampling);
  if (!radials) return radials.error();
  result.radials = std::move(*radials);
  double sum = 0.0;
  for (const RadialTerrain& radial : result.radials) {
    if (radial.haat_m) {
      ++result.radials_with_data;
      sum += *radial.haat_m;
    }
  }
  if (result.radials_with_data > 0) result.haat_m = sum / result.radials_with_data;
  return result;
}

}  // namespace zamborix
