#include "study/site_haat.h"

#include "geo/geodesic.h"

namespace zamborix {

Result<RadialTerrain> radial_terrain(Terrain& terrain, const GeoPoint& site, double azimuth_deg,
                                     double rcamsl_m, const RadialSampling& sampling) {
  RadialTerrain radial;
  radial.azimuth_deg = azimuth_deg;
  radial.points = sampling.points;
  double sum = 0.0;
  int counted = 0;
  const int intervals = sampling.points - 1;
  const GeodesicLine line(site, azimuth_deg);
  for (int k = 0; k < sampling.points; ++k) {
    // Each point from its own index, so no rounding builds up along the
    // radial and the last point is exactly last_km.
    const double km = k == intervals
                          ? sampling.last_km
                          : sampling.first_km +
                                (sampling.last_km - sampling.first_km) * k / intervals;
    const GeoPoint point = line.at(km * 1000.0);
    const Result<std::optional<double>> sample = terrain.elevation_m(point);
    if (!sample) return sample.error();
    const std::optional<double>& elevation = *sample;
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

Result<SiteHaat> site_haat(Terrain& terrain, const GeoPoint& site, const AntennaHeight& height,
                           int radial_count, const RadialSampling& sampling) {
  SiteHaat result;
  result.site = site;
  const Result<std::optional<double>> ground = terrain.elevation_m(site);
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
  double sum = 0.0;
  result.radials.reserve(static_cast<size_t>(radial_count));
  for (int i = 0; i < radial_count; ++i) {
    const double azimuth = 360.0 * i / radial_count;
    Result<RadialTerrain> read = radial_terrain(terrain, site, azimuth, result.rcamsl_m, sampling);
    if (!read) return read.error();
    RadialTerrain& radial = *read;
    if (radial.haat_m) {
      ++result.radials_with_data;
      sum += *radial.haat_m;
    }
    result.radials.push_back(radial);
  }
  if (result.radials_with_data > 0) result.haat_m = sum / result.radials_with_data;
  return result;
}

}  // namespace zamborix
