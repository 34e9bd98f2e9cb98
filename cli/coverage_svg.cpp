#include "cli/coverage_svg.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "cli/map_svg.h"
#include "cli/svg_text.h"
#include "study/numbers.h"

namespace zamborix {

namespace {

std::string fixed(double x, int decimals) { return svg_number(x, decimals); }

std::string latitude_text(double lat) {
  return fixed(std::abs(lat), 5) + (lat < 0.0 ? "\u00b0 S" : "\u00b0 N");
}

std::string longitude_text(double lon) {
  return fixed(std::abs(lon), 5) + (lon < 0.0 ? "\u00b0 W" : "\u00b0 E");
}

// Distances as the map's labels give them, to 0.1 km.
std::string km_text(float km) { return fixed(static_cast<double>(km), 1); }

}  // namespace

double coverage_map_half_extent_m(const StationContours& contours) {
  double farthest_km = 1.0;
  for (const StationCoverage& c : contours) {
    for (const CoverageRadial& r : c.radials) {
      farthest_km = std::max(farthest_km, static_cast<double>(r.contour.result.distance_km));
    }
  }
  return farthest_km * 1000.0 * 1.15;
}

std::string coverage_svg(const StationContours& contours, const Result<ReliefImage>& shade,
                         double half_extent_m) {
  static const ReliefImage NONE;
  const ReliefImage& relief = shade ? *shade : NONE;
  const StationCoverage& coverage = contours.front();
  const CoverageStation& s = coverage.station;
  const MapFrame frame{s.site, half_extent_m};

  // Each contour's nearest and farthest vertex.
  const auto range_of = [](const StationCoverage& c) {
    float nearest = 0.0f;
    float farthest = 0.0f;
    for (size_t i = 0; i < c.radials.size(); ++i) {
      const float d = c.radials[i].contour.result.distance_km;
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
  if (contours.size() == 1) {
    const auto [nearest, farthest] = range_of(coverage);
    contour_line += ", contour at " + km_text(nearest) + " to " + km_text(farthest) + " km";
  }
  if (s.pattern) {
    contour_line += ", pattern " + s.pattern->path() + " rotated " + fixed(s.rotation_deg, 1) +
                    "\u00b0";
  }

  std::string svg = map_svg_head(title);
  svg += "<text id=\"title\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"36\" font-size=\"17\" "
         "font-weight=\"bold\">" + svg_escaped(title) + "</text>\n";
  svg += "<text id=\"subtitle\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"60\" font-size=\"13\">" +
         svg_escaped(subtitle) + "</text>\n";
  svg += "<text id=\"contour-line\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"80\" font-size=\"13\">" +
         svg_escaped(contour_line) + "</text>\n";
  // The map: sea-blue where the relief has no data, the relief, a frame.
  svg += "<g id=\"map\">\n";
  svg += map_relief(relief);
  // The contours, the widest first so each narrower one lies on top, each
  // in radial order around the site.
  for (size_t n = contours.size(); n-- > 0;) {
    const StationCoverage& c = contours[n];
    const std::string colour = contour_colour(c.level_index);
    svg += "<polygon id=\"contour-" + std::to_string(c.level_index + 1) + "\" fill=\"" + colour +
           "\" fill-opacity=\"0.16\" stroke=\"" + colour +
           "\" stroke-width=\"2\" stroke-linejoin=\"round\" points=\"";
    const std::vector<size_t> ring = c.ring_order();
    for (size_t i = 0; i < ring.size(); ++i) {
      const CoverageRadial& r = c.radials[ring[i]];
      if (i != 0) svg += ' ';
      svg += frame.px(map_position_of_radial(
          r.azimuth_deg, static_cast<double>(r.contour.result.distance_km) * 1000.0));
    }
    svg += "\"/>\n";
  }
  const auto [centre_x, centre_y] = frame.at(MapPoint{});
  svg += "<g id=\"site\"><circle cx=\"" + fixed(centre_x, 2) + "\" cy=\"" + fixed(centre_y, 2) +
         "\" r=\"5\" fill=\"#c0392b\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>";
  svg += "<text x=\"" + fixed(centre_x + 9.0, 2) + "\" y=\"" + fixed(centre_y - 8.0, 2) +
         "\" font-size=\"13\" fill=\"#7b1f14\" stroke=\"#ffffff\" stroke-width=\"3\" "
         "paint-order=\"stroke\">" + svg_escaped(s.id.empty() ? "Site" : s.id) + "</text></g>\n";
  svg += map_border();
  svg += "</g>\n";
  svg += map_ticks(frame);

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
  const double legend_w = 52.0 + 6.5 * static_cast<double>(longest);
  const double legend_h = 12.0 + row_h * static_cast<double>(contours.size());
  const double legend_x = MAP_LEFT + 10.0;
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
  svg += map_north_arrow();
  svg += map_scale(frame, std::string("azimuthal equidistant about the site; shaded relief of the "
                                      "terrain files, pale blue where they have no data") +
                              (shade ? std::string() : " (not drawn: " + shade.error().message + ")"));
  svg += "</svg>\n";
  return svg;
}

}  // namespace zamborix
