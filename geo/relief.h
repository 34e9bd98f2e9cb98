// The map under a coverage contour: an azimuthal equidistant frame centred
// on the site, and the terrain of that frame as a shaded-relief image
// computed with GDAL's hillshade in the terrain module. Double precision
// throughout.
//
// In the frame, a point at geodesic distance s (m) and azimuth a from the
// centre lies at x = s sin a (east), y = s cos a (north): distances and
// azimuths from the site are true, so a contour vertex is placed from its
// radial alone and the distance scale holds along every radial.
#pragma once

#include <string>
#include <vector>

#include "geo/geo_point.h"
#include "geo/status.h"
#include "geo/terrain.h"

namespace zamborix {

struct MapPoint {
  double x_m = 0.0;  // east of the centre
  double y_m = 0.0;  // north of the centre
};

// The frame position of `point` (geodesic inverse problem from `centre`).
MapPoint map_position(const GeoPoint& centre, const GeoPoint& point);

// The frame position of the point at azimuth_deg and distance_m.
MapPoint map_position_of_radial(double azimuth_deg, double distance_m);

struct ReliefImage {
  std::string png;  // a grey and alpha PNG; ground without data is transparent
  int pixels = 0;   // the image is pixels x pixels, north up
};

// The elevations of the square frame from -half_extent_m to +half_extent_m
// on both axes around `centre`, at pixels x pixels points (each pixel's
// centre), row 0 at the north edge, NaN where the terrain has none; an
// Error when the terrain could not be read.
Result<std::vector<float>> relief_elevations(Terrain& terrain, const GeoPoint& centre,
                                             double half_extent_m, int pixels);

// Those elevations hillshaded (sun from the north-west, 45 degrees up) as
// a PNG; an Error when GDAL could not make it (the map is then drawn
// without relief).
Result<ReliefImage> shaded_relief(const std::vector<float>& elevations, int pixels,
                                  double pixel_m);

}  // namespace zamborix
