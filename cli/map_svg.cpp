/*
 * Builds the pieces of an SVG map as strings, which the caller joins in drawing order, since later
 * elements paint over earlier ones. Frame positions in metres become pixels through MapFrame. The
 * ticks go the other way: edge positions are taken back to the earth by a geodesic, and a
 * bisection finds where a round degree falls. The relief travels inside the SVG as base64 text.
 * map_svg_head must come first and leaves the svg element open, so the caller has to close it.
 */
#include "cli/map_svg.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "cli/svg_text.h"
#include "geo/geodesic.h"

namespace zamborix {

namespace {

std::string fixed(double x, int decimals) { return svg_number(x, decimals); }

// The frame point x, y (m) back on the earth: the geodesic from the centre
// at its azimuth and distance.
GeoPoint earth_point(const GeoPoint& centre, double x_m, double y_m) {
  // With x passed first, the angle runs clockwise from north instead of counterclockwise from
  // east: x = 1, y = 0 gives 90 and x = -1, y = 0 gives -90. At the centre both the azimuth and
  // the distance are 0.
  const double azimuth = std::atan2(x_m, y_m) * 180.0 / M_PI;
  return geodesic_direct(centre, azimuth, std::hypot(x_m, y_m));
}

// A tick step, degrees: the round step (1, 2 or 5 times a power of ten,
// or 0.25) that puts three to eight ticks along `span` degrees.
double tick_step(double span) {
  for (const double step : {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1.0,
                            2.0, 5.0, 10.0}) {
    // The steps rise, so the finest one that divides the span into at most eight intervals wins. A
    // span of 0.9 gives 9 intervals at 0.1 and 4.5 at 0.2, so the step is 0.2.
    if (span / step <= 8.0) return step;
  }
  return 10.0;
}

// The positions along one edge of the frame (from -half to +half, m) where
// a coordinate of the earth (latitude or longitude, `of`) takes each round
// value of its tick step, by bisection: along an edge it changes one way.
std::vector<std::pair<double, double>> edge_ticks(double half,
                                                  const std::function<double(double)>& of) {
  const double low = of(-half);
  const double high = of(half);
  const double step = tick_step(std::abs(high - low));
  std::vector<std::pair<double, double>> ticks;
  // The first multiple of the step at or above the lower end, for negative values too: with a step
  // of 0.2, 40.13 gives 40.2 and -74.33 gives -74.2.
  const double first = std::ceil(std::min(low, high) / step) * step;
  for (double value = first; value <= std::max(low, high); value += step) {
    double a = -half;
    double b = half;
    // Sixty halvings narrow the edge to below the resolution of a double, so no tolerance is
    // needed. Each halving costs one call of `of`.
    for (int k = 0; k < 60; ++k) {
      const double m = (a + b) / 2.0;
      // The second comparison turns the test round for a coordinate that falls along the edge. The
      // wanted value thus stays between a and b in either direction.
      if ((of(m) < value) == (low < high)) a = m;
      else b = m;
    }
    // Repeated addition of the step drifts a little, so the value kept for the label is rounded
    // back to a multiple of the step.
    ticks.emplace_back((a + b) / 2.0, std::round(value / step) * step);
  }
  return ticks;
}

// A tick's label: as many decimals as the step needs.
std::string degrees_text(double value, double step, const char* positive, const char* negative) {
  const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : step >= 0.01 ? 2 : 3;
  // A quarter degree needs two decimals where its size alone would give one. The equality is exact
  // because 0.25 and its multiples are exact in binary, even when the step is the difference of
  // two ticks.
  const int places = step == 0.25 ? 2 : decimals;
  // The sign is dropped from the number and shown by the suffix; zero takes the positive one.
  return fixed(std::abs(value), places) + "\u00b0" + (value < 0.0 ? negative : positive);
}

// The scale's length, km: 1, 2 or 5 times a power of ten, about a quarter
// of the map's side.
double scale_km(double half_extent_m) {
  // The side is 2 * half_extent_m, so a quarter of it in km is half_extent_m / 2000. A half side
  // of 60000 m gives a target of 30 and a power of 10; 50 is too long, so the scale is 20 km.
  const double target = half_extent_m / 2000.0;
  const double power = std::pow(10.0, std::floor(std::log10(target)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  // Reached only when rounding in log10 or pow leaves the power a hair above the target.
  return power;
}

constexpr double CENTRE_X = MAP_LEFT + MAP_SIDE / 2.0;
constexpr double CENTRE_Y = MAP_TOP + MAP_SIDE / 2.0;

}  // namespace

std::pair<double, double> MapFrame::at(const MapPoint& p) const {
  // SVG's y grows downward, so north is subtracted. With a half side of 1000 m the scale is 0.4 px
  // per m, and the point (500, 500) lands at (680, 300).
  return {CENTRE_X + p.x_m * px_per_m(), CENTRE_Y - p.y_m * px_per_m()};
}

std::string MapFrame::px(const MapPoint& p) const {
  const auto [x, y] = at(p);
  return fixed(x, 2) + "," + fixed(y, 2);
}

std::string map_number(double x, int decimals) { return fixed(x, decimals); }

std::string map_svg_head(const std::string& title) {
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(MAP_WIDTH, 0) +
         "\" height=\"" + fixed(MAP_HEIGHT, 0) + "\" viewBox=\"0 0 " + fixed(MAP_WIDTH, 0) + " " +
         fixed(MAP_HEIGHT, 0) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  // Escaped because a bare ampersand or angle bracket in the title would make the XML malformed.
  svg += "<title>" + svg_escaped(title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  return svg;
}

std::string map_relief(const ReliefImage& relief) {
  std::string svg = "<rect x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"" + fixed(MAP_TOP, 0) +
                    "\" width=\"" + fixed(MAP_SIDE, 0) + "\" height=\"" + fixed(MAP_SIDE, 0) +
                    "\" fill=\"#dbe7f0\"/>\n";
  // An empty PNG leaves just the ground rectangle. Otherwise the image is stretched to the full
  // square, whatever its own pixel size, so that it lines up with the frame.
  if (!relief.png.empty()) {
    svg += "<image id=\"relief\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"" + fixed(MAP_TOP, 0) +
           "\" width=\"" + fixed(MAP_SIDE, 0) + "\" height=\"" + fixed(MAP_SIDE, 0) +
           "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," + base64(relief.png) +
           "\"/>\n";
  }
  return svg;
}

std::string map_border() {
  return "<rect x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"" + fixed(MAP_TOP, 0) + "\" width=\"" +
         fixed(MAP_SIDE, 0) + "\" height=\"" + fixed(MAP_SIDE, 0) +
         "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n";
}

std::string map_ticks(const MapFrame& frame) {
  const double h = frame.half_extent_m;
  const double px_per_m = frame.px_per_m();
  const GeoPoint centre = frame.centre;
  // Latitude is sampled up the left edge and longitude along the bottom one, the edges that carry
  // the labels. The marks on the opposite edges reuse these positions.
  const auto lat_ticks = edge_ticks(h, [&](double y) { return earth_point(centre, -h, y).lat_deg; });
  const auto lon_ticks = edge_ticks(h, [&](double x) { return earth_point(centre, x, -h).lon_deg; });
  // edge_ticks does not return its step, so it is measured from the first two ticks. With fewer
  // than two, tick_step(1.0) gives 0.2, and the label has one decimal.
  const double lat_step = lat_ticks.size() > 1 ? std::abs(lat_ticks[1].second - lat_ticks[0].second)
                                               : tick_step(1.0);
  const double lon_step = lon_ticks.size() > 1 ? std::abs(lon_ticks[1].second - lon_ticks[0].second)
                                               : tick_step(1.0);
  // The stroke set on the group draws the tick lines; each text turns it off, or its letters would
  // be outlined and look bold.
  std::string svg = "<g id=\"ticks\" font-size=\"11\" fill=\"#333333\" stroke=\"#333333\">";
  for (const auto& [y_m, lat] : lat_ticks) {
    const double y = CENTRE_Y - y_m * px_per_m;
    svg += "<line x1=\"" + fixed(MAP_LEFT - 6.0, 1) + "\" y1=\"" + fixed(y, 2) + "\" x2=\"" +
           fixed(MAP_LEFT, 1) + "\" y2=\"" + fixed(y, 2) + "\"/>";
    svg += "<line x1=\"" + fixed(MAP_LEFT + MAP_SIDE, 1) + "\" y1=\"" + fixed(y, 2) +
           "\" x2=\"" + fixed(MAP_LEFT + MAP_SIDE + 6.0, 1) + "\" y2=\"" + fixed(y, 2) + "\"/>";
    svg += "<text x=\"" + fixed(MAP_LEFT - 9.0, 1) + "\" y=\"" + fixed(y + 4.0, 2) +
           "\" text-anchor=\"end\" stroke=\"none\">" +
           svg_escaped(degrees_text(lat, lat_step, " N", " S")) + "</text>";
  }
  for (const auto& [x_m, lon] : lon_ticks) {
    const double x = CENTRE_X + x_m * px_per_m;
    svg += "<line x1=\"" + fixed(x, 2) + "\" y1=\"" + fixed(MAP_TOP + MAP_SIDE, 1) + "\" x2=\"" +
           fixed(x, 2) + "\" y2=\"" + fixed(MAP_TOP + MAP_SIDE + 6.0, 1) + "\"/>";
    svg += "<line x1=\"" + fixed(x, 2) + "\" y1=\"" + fixed(MAP_TOP - 6.0, 1) + "\" x2=\"" +
           fixed(x, 2) + "\" y2=\"" + fixed(MAP_TOP, 1) + "\"/>";
    svg += "<text x=\"" + fixed(x, 2) + "\" y=\"" + fixed(MAP_TOP + MAP_SIDE + 18.0, 1) +
           "\" text-anchor=\"middle\" stroke=\"none\">" +
           svg_escaped(degrees_text(lon, lon_step, " E", " W")) + "</text>";
  }
  svg += "</g>\n";
  return svg;
}

std::string map_north_arrow() {
  const double arrow_x = MAP_LEFT + MAP_SIDE - 36.0;
  const double arrow_y = MAP_TOP + 20.0;
  // Four points from the tip: the two lower corners and, between them, a notch 8 px higher that
  // gives the arrow its tail.
  std::string svg = "<g id=\"north-arrow\"><polygon points=\"" + fixed(arrow_x, 1) + "," +
                    fixed(arrow_y, 1) + " " + fixed(arrow_x + 10.0, 1) + "," +
                    fixed(arrow_y + 34.0, 1) + " " + fixed(arrow_x, 1) + "," +
                    fixed(arrow_y + 26.0, 1) + " " + fixed(arrow_x - 10.0, 1) + "," +
                    fixed(arrow_y + 34.0, 1) +
                    "\" fill=\"#222222\" stroke=\"#ffffff\" stroke-width=\"1\"/>";
  // The white stroke is painted before the fill, so it forms a halo that keeps the letter readable
  // over dark relief.
  svg += "<text x=\"" + fixed(arrow_x, 1) + "\" y=\"" + fixed(arrow_y + 52.0, 1) +
         "\" font-size=\"15\" font-weight=\"bold\" text-anchor=\"middle\" stroke=\"#ffffff\" "
         "stroke-width=\"3\" paint-order=\"stroke\">N</text></g>\n";
  return svg;
}

std::string map_scale(const MapFrame& frame, const std::string& caption) {
  const double km = scale_km(frame.half_extent_m);
  // The chosen length is at most a quarter of the side, so the bar is at most about 200 px: 20 km
  // at a half side of 60 km gives 133.33 px.
  const double bar = km * 1000.0 * frame.px_per_m();
  const double bar_y = MAP_TOP + MAP_SIDE + 46.0;
  const std::string km_text = km >= 1.0 ? fixed(km, 0) : fixed(km, 3);
  std::string svg = "<g id=\"scale\"><rect x=\"" + fixed(MAP_LEFT, 1) + "\" y=\"" +
                    fixed(bar_y, 1) + "\" width=\"" + fixed(bar, 2) +
                    "\" height=\"6\" fill=\"#222222\"/>";
  svg += "<text x=\"" + fixed(MAP_LEFT, 1) + "\" y=\"" + fixed(bar_y - 6.0, 1) +
         "\" font-size=\"12\">0</text>";
  svg += "<text x=\"" + fixed(MAP_LEFT + bar, 2) + "\" y=\"" + fixed(bar_y - 6.0, 1) +
         "\" font-size=\"12\" text-anchor=\"middle\">" + km_text + " km</text>";
  svg += "<text x=\"" + fixed(MAP_LEFT + bar + 40.0, 2) + "\" y=\"" + fixed(bar_y + 6.0, 1) +
         "\" font-size=\"11\" fill=\"#555555\">" + svg_escaped(caption) + "</text></g>\n";
  return svg;
}

std::string base64(const std::string& bytes) {
  static constexpr char DIGITS[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each group of three bytes, full or not, takes four characters: 4 bytes give 6 / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended over the other
    // bytes of the group.
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += DIGITS[v >> 18 & 63];
    out += DIGITS[v >> 12 & 63];
    out += DIGITS[v >> 6 & 63];
    out += DIGITS[v & 63];
  }
  // One or two bytes are left over. The missing low bits count as zero and padding completes the
  // four characters: the single byte "M" (77) gives digits 19 and 16, hence "TQ==".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
    out += DIGITS[v >> 18 & 63];
    out += DIGITS[v >> 12 & 63];
    out += two ? DIGITS[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace zamborix
