// What every map picture shares (the coverage map and the contour-protection
// map): the square of the earth about a centre in the azimuthal equidistant
// frame of geo/relief.h, north up, and the furniture drawn around it: the
// SVG's head, the shaded relief under the contours, the border, latitude and
// longitude ticks at round values, a north arrow and a distance scale.
#pragma once

#include <string>
#include <utility>

#include "geo/geo_point.h"
#include "geo/relief.h"

namespace zamborix {

// The picture, px: the map's square, the band above it for the title
// lines, the margins for the ticks' labels and the band below for the
// longitude labels and the scale.
inline constexpr double MAP_LEFT = 80.0;
inline constexpr double MAP_TOP = 100.0;
inline constexpr double MAP_SIDE = 800.0;
inline constexpr double MAP_WIDTH = MAP_LEFT + MAP_SIDE + 60.0;
inline constexpr double MAP_HEIGHT = MAP_TOP + MAP_SIDE + 80.0;

// The shaded relief's side in pixels, drawn over the map's square.
inline constexpr int MAP_RELIEF_PIXELS = 400;

// The square from -half_extent_m to +half_extent_m on both axes around
// `centre`, drawn in the picture's square.
struct MapFrame {
  GeoPoint centre;
  double half_extent_m = 1000.0;

  double px_per_m() const { return MAP_SIDE / 2.0 / half_extent_m; }
  // The picture position, px, of a frame position.
  std::pair<double, double> at(const MapPoint& p) const;
  // "x,y", px to 0.01.
  std::string px(const MapPoint& p) const;
};

// x with `decimals` decimals, as the pictures write their numbers.
std::string map_number(double x, int decimals);

// The picture's head: the XML declaration, the svg element of the map's
// size, its title and a white ground.
std::string map_svg_head(const std::string& title);

// The map's ground: pale blue where the relief has no data, the relief
// (when there is one) over it.
std::string map_relief(const ReliefImage& relief);

// The map's border, drawn over what the map holds.
std::string map_border();

// Latitude ticks up the left and right edges and longitude ticks along the
// bottom and top at round degrees, labelled left and below.
std::string map_ticks(const MapFrame& frame);

// The north arrow, top right inside the map.
std::string map_north_arrow();

// The distance scale below the map (true along every line from the centre,
// the frame being azimuthal equidistant), with `caption` beside it.
std::string map_scale(const MapFrame& frame, const std::string& caption);

std::string base64(const std::string& bytes);

}  // namespace zamborix
