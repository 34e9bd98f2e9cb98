/*
 * Draws a station's coverage contours as one SVG picture, built up as a string from top to bottom.
 * Positions are metres east and north of the site; a single scale, set by the half extent, takes
 * them to pixels, so contours, ticks and distance bar agree. SVG paints in document order, which
 * is why relief, contours, site mark and frame are written in that sequence. The caller chooses
 * the half extent, for which coverage_map_half_extent_m gives a fitting value, and the relief
 * image has to cover that same square.
 */
#include "cli/coverage_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "geo/geodesic.h"

#include "study/numbers.h"
#include "cli/svg_text.h"

namespace zamborix {

namespace {

// The picture, px: the map's square and the bands above and below it.
constexpr double MAP_LEFT = 80.0;
// The 100 px above the map hold the three heading lines, whose baselines are at 36, 60 and 80.
constexpr double MAP_TOP = 100.0;
constexpr double MAP_SIDE = 800.0;
// The picture comes to 940 by 980 px, with the site at 480, 500. The left band has to hold the
// latitude labels, and the 80 px below the map the longitude labels and the distance scale.
constexpr double WIDTH = MAP_LEFT + MAP_SIDE + 60.0;
constexpr double HEIGHT = MAP_TOP + MAP_SIDE + 80.0;

std::string fixed(double x, int decimals) { return svg_number(x, decimals); }

// The letter takes the place of the sign, and zero counts as north. Five decimals of a degree of
// latitude are about 1 m on the ground.
std::string latitude_text(double lat) {
  return fixed(std::abs(lat), 5) + (lat < 0.0 ? "\u00b0 S" : "\u00b0 N");
}

std::string longitude_text(double lon) {
  return fixed(std::abs(lon), 5) + (lon < 0.0 ? "\u00b0 W" : "\u00b0 E");
}

// The scale's length, km: 1, 2 or 5 times a power of ten, about a quarter
// of the map's side.
double scale_km(double half_extent_m) {
  // Half the extent in km is a quarter of the full side. For 57500 m the target is 28.75 and the
  // power 10; 50 is too long, so the scale is 20 km. The result is more than 0.4 of the target and
  // at most all of it, hence a bar of 80 to 200 px.
  const double target = half_extent_m / 2000.0;
  const double power = std::pow(10.0, std::floor(std::log10(target)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  // Reached only if rounding in log10 or pow leaves the power slightly above the target.
  return power;
}

}  // namespace

// The 15 % margin keeps the farthest vertex off the frame: 50 km gives 57500 m, which puts that
// vertex about 348 of the 400 px from the centre. Starting at 1 km keeps the result at 1150 m or
// more, so the later division by it is sound even when the contours are empty or at distance 0.
double coverage_map_half_extent_m(const StationContours& contours) {
  double farthest_km = 1.0;
  for (const StationCoverage& c : contours) {
    for (const CoverageRadial& r : c.radials) {
      farthest_km = std::max(farthest_km, static_cast<double>(r.contour.result.distance_km));
    }
  }
  return farthest_km * 1000.0 * 1.15;
}

// Packs three bytes into 24 bits and writes them as four digits of 6 bits. The casts to unsigned
// char matter: a negative char would spread its sign bits over the neighbouring bytes.
std::string base64(const std::string& bytes) {
  static constexpr char DIGITS[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for fewer than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += DIGITS[v >> 18 & 63];
    out += DIGITS[v >> 12 & 63];
    out += DIGITS[v >> 6 & 63];
    out += DIGITS[v & 63];
  }
  // One or two bytes are left. The missing ones count as zero bits and = fills the group up to
  // four characters: M becomes TQ== and Ma becomes TWE=.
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

namespace {

// The frame point x, y (m) back on the earth: the geodesic from the site
// at its azimuth and distance.
GeoPoint earth_point(const GeoPoint& site, double x_m, double y_m) {
  // The arguments are x before y, the reverse of the usual order, because an azimuth runs
  // clockwise from north: x 1, y 0 gives 90. Points west of the site give negative azimuths.
  const double azimuth = std::atan2(x_m, y_m) * 180.0 / M_PI;
  return geodesic_direct(site, azimuth, std::hypot(x_m, y_m));
}

// A tick step, degrees: the round step (1, 2 or 5 times a power of ten,
// or 0.25) that puts three to eight ticks along `span` degrees.
double tick_step(double span) {
  // The first step that divides the span into at most eight parts wins. A span of 1.04 degrees
  // rejects 0.1, with 10.4 parts, and takes 0.2, with 5.2.
  for (const double step : {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1.0,
                            2.0, 5.0, 10.0}) {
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
  // The first multiple of the step inside the range. From 44.48 to 45.52 with step 0.2 it is 44.6,
  // and the loop goes on to 44.8, 45.0, 45.2 and 45.4.
  const double first = std::ceil(std::min(low, high) / step) * step;
  for (double value = first; value <= std::max(low, high); value += step) {
    double a = -half;
    double b = half;
    // Sixty halvings shrink the interval to a negligible fraction of a pixel.
    for (int k = 0; k < 60; ++k) {
      const double m = (a + b) / 2.0;
      // Comparing with low < high lets one test serve both directions. On a rising edge a moves up
      // while the value at m is too small, on a falling edge while it is still large enough.
      if ((of(m) < value) == (low < high)) a = m;
      else b = m;
    }
    // Repeated addition of the step gathers rounding error, so the label value is snapped back to
    // a whole multiple of the step.
    ticks.emplace_back((a + b) / 2.0, std::round(value / step) * step);
  }
  return ticks;
}

// A tick's label: as many decimals as the step needs.
std::string degrees_text(double value, double step, const char* positive, const char* negative) {
  const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : step >= 0.01 ? 2 : 3;
  // A step of 0.25 would get one decimal by the rule above and its labels would be rounded to
  // wrong values. The exact comparison works because multiples of a quarter have no rounding error
  // in binary.
  const int places = step == 0.25 ? 2 : decimals;
  return fixed(std::abs(value), places) + "\u00b0" + (value < 0.0 ? negative : positive);
}

// Distances as the map's labels give them, to 0.1 km.
std::string km_text(float km) { return fixed(static_cast<double>(km), 1); }

}  // namespace

// Needs at least one contour and a half extent above 0. The first contour supplies the station,
// site and height figures for the headings. A failed shade does not stop the drawing: the map is
// left without relief and the reason goes into the note at the bottom.
std::string coverage_svg(const StationContours& contours, const Result<ReliefImage>& shade,
                         double half_extent_m) {
  static const ReliefImage NONE;
  const ReliefImage& relief = shade ? *shade : NONE;
  const StationCoverage& coverage = contours.front();
  const CoverageStation& s = coverage.station;
  const double centre_x = MAP_LEFT + MAP_SIDE / 2.0;
  const double centre_y = MAP_TOP + MAP_SIDE / 2.0;
  const double px_per_m = MAP_SIDE / 2.0 / half_extent_m;
  auto px = [&](const MapPoint& p) {
    // North is up but SVG's y grows downwards, hence the minus. At a half extent of 57500 m, a
    // point 50 km due north lands at x 480, y 152.17.
    return fixed(centre_x + p.x_m * px_per_m, 2) + "," + fixed(centre_y - p.y_m * px_per_m, 2);
  };

  // Each contour's nearest and farthest vertex.
  const auto range_of = [](const StationCoverage& c) {
    float nearest = 0.0f;
    float farthest = 0.0f;
    for (size_t i = 0; i < c.radials.size(); ++i) {
      const float d = c.radials[i].contour.result.distance_km;
      // The first radial sets both ends; compared with the initial 0, nearest would never rise. A
      // contour without radials reports 0 to 0.
      nearest = i == 0 ? d : std::min(nearest, d);
      farthest = i == 0 ? d : std::max(farthest, d);
    }
    return std::pair<float, float>{nearest, farthest};
  };
  const auto level_text = [&](const StationCoverage& c) {
    return shortest_real(c.level.field_dbu) + " dBu " + curve_label(c.level.curve) +
           (is_class_service(s, c.level) ? " (class " + s.class_name + " service)" : "");
  };
  bool estimate = false;
  for (const StationCoverage& c : contours) estimate = estimate || c.estimate();
  // The headings are put together as plain text and escaped once, where they are written, because
  // ids and pattern paths may hold characters that mean something in XML. A lone contour is named
  // by its level, several only by their number.
  std::string title = (s.id.empty() ? std::string("Coverage") : "Coverage of " + s.id) + ": " +
                      (contours.size() == 1 ? level_text(coverage) + " contour"
                                            : std::to_string(contours.size()) + " contours") +
                      (!s.class_name.empty() && !is_class_service(s, coverage.level)
                           ? ", class " + s.class_name
                           : "") +
                      ", ERP " + shortest_real(s.erp_kw) + " kW" +
                      (s.pattern ? " directional" : "");
  std::string subtitle = "Site " + latitude_text(s.site.lat_deg) + " " +
                         longitude_text(s.site.lon_deg) + ", ground " +
                         fixed(coverage.ground_m, 1) + " m, RCAMSL " +
                         fixed(coverage.rcamsl_m, 1) + " m, RCAGL " + fixed(coverage.rcagl_m, 1) +
                         " m, HAAT " + fixed(coverage.mean_haat_m(), 1) + " m";
  std::string contour_line = "Channel " + std::to_string(s.channel) + ", " +
                             std::to_string(coverage.radials.size()) + " radials" +
                             (estimate ? " (an estimate: reconstructed curves)" : "");
  // With several contours one range would be ambiguous, so the ranges are then left to the legend.
  if (contours.size() == 1) {
    const auto [nearest, farthest] = range_of(coverage);
    contour_line += ", contour at " + km_text(nearest) + " to " + km_text(farthest) + " km";
  }
  if (s.pattern) {
    contour_line += ", pattern " + s.pattern->path() + " rotated " + fixed(s.rotation_deg, 1) +
                    "\u00b0";
  }

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(WIDTH, 0) +
         "\" height=\"" + fixed(HEIGHT, 0) + "\" viewBox=\"0 0 " + fixed(WIDTH, 0) + " " +
         fixed(HEIGHT, 0) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  svg += "<title>" + svg_escaped(title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text id=\"title\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"36\" font-size=\"17\" "
         "font-weight=\"bold\">" + svg_escaped(title) + "</text>\n";
  svg += "<text id=\"subtitle\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"60\" font-size=\"13\">" +
         svg_escaped(subtitle) + "</text>\n";
  svg += "<text id=\"contour-line\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"80\" font-size=\"13\">" +
         svg_escaped(contour_line) + "</text>\n";
  // The map: sea-blue where the relief has no data, the relief, a frame.
  svg += "<g id=\"map\">\n";
  svg += "<rect x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"" + fixed(MAP_TOP, 0) + "\" width=\"" +
         fixed(MAP_SIDE, 0) + "\" height=\"" + fixed(MAP_SIDE, 0) + "\" fill=\"#dbe7f0\"/>\n";
  if (!relief.png.empty()) {
    // Turning off the aspect ratio stretches the image over the whole square whatever its pixel
    // size, which keeps it in register with the contours. Embedding it as base64 leaves the SVG
    // without a second file to carry along.
    svg += "<image id=\"relief\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"" + fixed(MAP_TOP, 0) +
           "\" width=\"" + fixed(MAP_SIDE, 0) + "\" height=\"" + fixed(MAP_SIDE, 0) +
           "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," + base64(relief.png) +
           "\"/>\n";
  }
  // The contours, the widest first so each narrower one lies on top, each
  // in radial order around the site.
  for (size_t n = contours.size(); n-- > 0;) {
    const StationCoverage& c = contours[n];
    // The colour and the id follow level_index, not the place in the list, so the legend's swatch,
    // chosen in the same way, matches its polygon.
    const std::string colour = contour_colour(c.level_index);
    svg += "<polygon id=\"contour-" + std::to_string(c.level_index + 1) + "\" fill=\"" + colour +
           "\" fill-opacity=\"0.16\" stroke=\"" + colour +
           "\" stroke-width=\"2\" stroke-linejoin=\"round\" points=\"";
    // The ring holds indices into radials. The polygon joins its points in the order written, so
    // any other order could make the outline cross itself.
    const std::vector<size_t> ring = c.ring_order();
    for (size_t i = 0; i < ring.size(); ++i) {
      const CoverageRadial& r = c.radials[ring[i]];
      if (i != 0) svg += ' ';
      svg += px(map_position_of_radial(
          r.azimuth_deg, static_cast<double>(r.contour.result.distance_km) * 1000.0));
    }
    svg += "\"/>\n";
  }
  svg += "<g id=\"site\"><circle cx=\"" + fixed(centre_x, 2) + "\" cy=\"" + fixed(centre_y, 2) +
         "\" r=\"5\" fill=\"#c0392b\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>";
  // The thick white stroke is painted before the fill, which makes it a halo that keeps the name
  // readable over relief and contours.
  svg += "<text x=\"" + fixed(centre_x + 9.0, 2) + "\" y=\"" + fixed(centre_y - 8.0, 2) +
         "\" font-size=\"13\" fill=\"#7b1f14\" stroke=\"#ffffff\" stroke-width=\"3\" "
         "paint-order=\"stroke\">" + svg_escaped(s.id.empty() ? "Site" : s.id) + "</text></g>\n";
  // The frame is drawn again without a fill, after the relief and contours, so that they do not
  // cover its line.
  svg += "<rect x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"" + fixed(MAP_TOP, 0) + "\" width=\"" +
         fixed(MAP_SIDE, 0) + "\" height=\"" + fixed(MAP_SIDE, 0) +
         "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n";
  svg += "</g>\n";

  // Latitude ticks up the left and right edges, longitude ticks along the
  // bottom and top, at round degrees; labelled left and below.
  const double h = half_extent_m;
  const GeoPoint site = s.site;
  // Latitudes are sought along the left edge, x = -h. The right edge mirrors it about the site's
  // meridian and has the same latitudes at the same heights, so one search serves both.
  const auto lat_ticks = edge_ticks(h, [&](double y) { return earth_point(site, -h, y).lat_deg; });
  const auto lon_ticks = edge_ticks(h, [&](double x) { return earth_point(site, x, -h).lon_deg; });
  // The step is taken from two neighbouring ticks because edge_ticks does not return it. With
  // fewer than two ticks it falls back to 0.2, which is tick_step(1.0), and so to one decimal.
  const double lat_step = lat_ticks.size() > 1 ? std::abs(lat_ticks[1].second - lat_ticks[0].second)
                                               : tick_step(1.0);
  const double lon_step = lon_ticks.size() > 1 ? std::abs(lon_ticks[1].second - lon_ticks[0].second)
                                               : tick_step(1.0);
  svg += "<g id=\"ticks\" font-size=\"11\" fill=\"#333333\" stroke=\"#333333\">";
  for (const auto& [y_m, lat] : lat_ticks) {
    const double y = centre_y - y_m * px_per_m;
    svg += "<line x1=\"" + fixed(MAP_LEFT - 6.0, 1) + "\" y1=\"" + fixed(y, 2) + "\" x2=\"" +
           fixed(MAP_LEFT, 1) + "\" y2=\"" + fixed(y, 2) + "\"/>";
    svg += "<line x1=\"" + fixed(MAP_LEFT + MAP_SIDE, 1) + "\" y1=\"" + fixed(y, 2) +
           "\" x2=\"" + fixed(MAP_LEFT + MAP_SIDE + 6.0, 1) + "\" y2=\"" + fixed(y, 2) + "\"/>";
    // The labels turn off the stroke inherited from the group, which would otherwise thicken the
    // letters. The extra 4 px set the baseline so that the 11 px text is centred on its tick.
    svg += "<text x=\"" + fixed(MAP_LEFT - 9.0, 1) + "\" y=\"" + fixed(y + 4.0, 2) +
           "\" text-anchor=\"end\" stroke=\"none\">" +
           svg_escaped(degrees_text(lat, lat_step, " N", " S")) + "</text>";
  }
  for (const auto& [x_m, lon] : lon_ticks) {
    const double x = centre_x + x_m * px_per_m;
    svg += "<line x1=\"" + fixed(x, 2) + "\" y1=\"" + fixed(MAP_TOP + MAP_SIDE, 1) + "\" x2=\"" +
           fixed(x, 2) + "\" y2=\"" + fixed(MAP_TOP + MAP_SIDE + 6.0, 1) + "\"/>";
    svg += "<line x1=\"" + fixed(x, 2) + "\" y1=\"" + fixed(MAP_TOP - 6.0, 1) + "\" x2=\"" +
           fixed(x, 2) + "\" y2=\"" + fixed(MAP_TOP, 1) + "\"/>";
    svg += "<text x=\"" + fixed(x, 2) + "\" y=\"" + fixed(MAP_TOP + MAP_SIDE + 18.0, 1) +
           "\" text-anchor=\"middle\" stroke=\"none\">" +
           svg_escaped(degrees_text(lon, lon_step, " E", " W")) + "</text>";
  }
  svg += "</g>\n";

  // The legend, bottom left inside the map: a line a contour.
  const double row_h = 20.0;
  // About 6.5 px a character of 12 px DejaVu Sans, and the swatch before.
  size_t longest = 0;
  std::vector<std::string> entries;
  for (const StationCoverage& c : contours) {
    const auto [nearest, farthest] = range_of(c);
    entries.push_back(level_text(c) + ": " + km_text(nearest) + " to " + km_text(farthest) +
                      " km");
    longest = std::max(longest, entries.back().size());
  }
  // The box is sized by the longest entry: 40 characters give 52 + 260 = 312 px. The 52 px cover
  // the swatch, the text's start at 38 and some room on the right.
  const double legend_w = 52.0 + 6.5 * static_cast<double>(longest);
  const double legend_h = 12.0 + row_h * static_cast<double>(contours.size());
  const double legend_x = MAP_LEFT + 10.0;
  // The box is placed from its bottom edge and grows upwards. Three contours give a height of 72
  // and a top at 818, so the bottom stays at 890, 10 px inside the map.
  const double legend_y = MAP_TOP + MAP_SIDE - 10.0 - legend_h;
  svg += "<g id=\"legend\"><rect x=\"" + fixed(legend_x, 1) + "\" y=\"" + fixed(legend_y, 1) +
         "\" width=\"" + fixed(legend_w, 1) + "\" height=\"" + fixed(legend_h, 1) +
         "\" fill=\"#ffffff\" fill-opacity=\"0.85\" stroke=\"#999999\"/>";
  for (size_t i = 0; i < contours.size(); ++i) {
    const StationCoverage& c = contours[i];
    const std::string colour = contour_colour(c.level_index);
    const double y = legend_y + 8.0 + row_h * static_cast<double>(i);
    svg += "<rect x=\"" + fixed(legend_x + 8.0, 1) + "\" y=\"" + fixed(y + 2.0, 1) +
           "\" width=\"22\" height=\"12\" fill=\"" + colour + "\" fill-opacity=\"0.16\" stroke=\"" +
           colour + "\" stroke-width=\"2\"/>";
    svg += "<text x=\"" + fixed(legend_x + 38.0, 1) + "\" y=\"" + fixed(y + 12.5, 1) +
           "\" font-size=\"12\">" +
           svg_escaped(entries[i]) + "</text>";
  }
  svg += "</g>\n";
  // North arrow, top right inside the map.
  const double arrow_x = MAP_LEFT + MAP_SIDE - 36.0;
  const double arrow_y = MAP_TOP + 20.0;
  svg += "<g id=\"north-arrow\"><polygon points=\"" + fixed(arrow_x, 1) + "," +
         fixed(arrow_y, 1) + " " + fixed(arrow_x + 10.0, 1) + "," + fixed(arrow_y + 34.0, 1) +
         " " + fixed(arrow_x, 1) + "," + fixed(arrow_y + 26.0, 1) + " " +
         fixed(arrow_x - 10.0, 1) + "," + fixed(arrow_y + 34.0, 1) +
         "\" fill=\"#222222\" stroke=\"#ffffff\" stroke-width=\"1\"/>";
  svg += "<text x=\"" + fixed(arrow_x, 1) + "\" y=\"" + fixed(arrow_y + 52.0, 1) +
         "\" font-size=\"15\" font-weight=\"bold\" text-anchor=\"middle\" stroke=\"#ffffff\" "
         "stroke-width=\"3\" paint-order=\"stroke\">N</text></g>\n";

  // Distance scale, below the map: true along every radial from the site.
  const double km = scale_km(half_extent_m);
  // Uses the same pixels per metre as the contours. For the 20 km scale at a half extent of 57500
  // m the bar is 139.13 px long.
  const double bar = km * 1000.0 * px_per_m;
  const double bar_y = MAP_TOP + MAP_SIDE + 46.0;
  // From here on this string hides the function km_text, which can no longer be called in the rest
  // of the body. Scales under 1 km need decimals, since 0.5 would lose its value when rounded to a
  // whole number.
  const std::string km_text = km >= 1.0 ? fixed(km, 0) : fixed(km, 3);
  svg += "<g id=\"scale\"><rect x=\"" + fixed(MAP_LEFT, 1) + "\" y=\"" + fixed(bar_y, 1) +
         "\" width=\"" + fixed(bar, 2) + "\" height=\"6\" fill=\"#222222\"/>";
  svg += "<text x=\"" + fixed(MAP_LEFT, 1) + "\" y=\"" + fixed(bar_y - 6.0, 1) +
         "\" font-size=\"12\">0</text>";
  svg += "<text x=\"" + fixed(MAP_LEFT + bar, 2) + "\" y=\"" + fixed(bar_y - 6.0, 1) +
         "\" font-size=\"12\" text-anchor=\"middle\">" + km_text + " km</text>";
  // The error is read only when shade holds no image, and its message is escaped because it is
  // free text.
  svg += "<text x=\"" + fixed(MAP_LEFT + bar + 40.0, 2) + "\" y=\"" + fixed(bar_y + 6.0, 1) +
         "\" font-size=\"11\" fill=\"#555555\">azimuthal equidistant about the site; "
         "shaded relief of the terrain files, pale blue where they have no data" +
         (shade ? std::string() : " (not drawn: " + svg_escaped(shade.error().message) + ")") +
         "</text></g>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace zamborix
