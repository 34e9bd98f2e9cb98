#include "cli/coverage_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "study/numbers.h"
#include "cli/svg_text.h"

namespace zamborix {

namespace {

// The picture, px: the map's square and the bands above and below it.
constexpr double WIDTH = 880.0;
constexpr double MAP_LEFT = 40.0;
constexpr double MAP_TOP = 100.0;
constexpr double MAP_SIDE = 800.0;
constexpr double HEIGHT = MAP_TOP + MAP_SIDE + 64.0;

std::string fixed(double x, int decimals) { return svg_number(x, decimals); }

std::string latitude_text(double lat) {
  return fixed(std::abs(lat), 5) + (lat < 0.0 ? "\u00b0 S" : "\u00b0 N");
}

std::string longitude_text(double lon) {
  return fixed(std::abs(lon), 5) + (lon < 0.0 ? "\u00b0 W" : "\u00b0 E");
}

// The scale's length, km: 1, 2 or 5 times a power of ten, about a quarter
// of the map's side.
double scale_km(double half_extent_m) {
  const double target = half_extent_m / 2000.0;
  const double power = std::pow(10.0, std::floor(std::log10(target)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  return power;
}

}  // namespace

double coverage_map_half_extent_m(const StationCoverage& coverage) {
  double farthest_km = 1.0;
  for (const CoverageRadial& r : coverage.radials) {
    farthest_km = std::max(farthest_km, static_cast<double>(r.contour.result.distance_km));
  }
  return farthest_km * 1000.0 * 1.15;
}

std::string base64(const std::string& bytes) {
  static constexpr char DIGITS[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += DIGITS[v >> 18 & 63];
    out += DIGITS[v >> 12 & 63];
    out += DIGITS[v >> 6 & 63];
    out += DIGITS[v & 63];
  }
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

std::string coverage_svg(const StationCoverage& coverage, const Result<ReliefImage>& shade,
                         double half_extent_m) {
  static const ReliefImage NONE;
  const ReliefImage& relief = shade ? *shade : NONE;
  const CoverageStation& s = coverage.station;
  const double centre_x = MAP_LEFT + MAP_SIDE / 2.0;
  const double centre_y = MAP_TOP + MAP_SIDE / 2.0;
  const double px_per_m = MAP_SIDE / 2.0 / half_extent_m;
  auto px = [&](const MapPoint& p) {
    return fixed(centre_x + p.x_m * px_per_m, 2) + "," + fixed(centre_y - p.y_m * px_per_m, 2);
  };

  float nearest = 0.0f;
  float farthest = 0.0f;
  for (size_t i = 0; i < coverage.radials.size(); ++i) {
    const float d = coverage.radials[i].contour.result.distance_km;
    nearest = i == 0 ? d : std::min(nearest, d);
    farthest = i == 0 ? d : std::max(farthest, d);
  }
  const char* curve = s.curve == Curve::F50_10 ? "F(50,10)" : "F(50,50)";
  std::string title = (s.id.empty() ? std::string("Coverage") : "Coverage of " + s.id) + ": " +
                      shortest_real(s.field_dbu) + " dBu " + curve + " contour" +
                      (s.class_name.empty() ? "" : " (class " + s.class_name + " service)") +
                      ", ERP " + shortest_real(s.erp_kw) + " kW" +
                      (s.pattern ? " directional" : "");
  std::string subtitle = "Site " + latitude_text(s.site.lat_deg) + " " +
                         longitude_text(s.site.lon_deg) + ", ground " +
                         fixed(coverage.ground_m, 1) + " m, RCAMSL " +
                         fixed(coverage.rcamsl_m, 1) + " m, RCAGL " + fixed(coverage.rcagl_m, 1) +
                         " m";
  std::string contour_line = "Channel " + std::to_string(s.channel) + ", " +
                             std::to_string(coverage.radials.size()) + " radials, contour at " +
                             shortest_real(nearest) + " to " + shortest_real(farthest) + " km" +
                             (coverage.estimate() ? " (an estimate: reconstructed curves)" : "");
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
    svg += "<image id=\"relief\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"" + fixed(MAP_TOP, 0) +
           "\" width=\"" + fixed(MAP_SIDE, 0) + "\" height=\"" + fixed(MAP_SIDE, 0) +
           "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64," + base64(relief.png) +
           "\"/>\n";
  }
  // The contour, radial order.
  svg += "<polygon id=\"contour\" fill=\"#1f5fbf\" fill-opacity=\"0.18\" stroke=\"#0b3d91\" "
         "stroke-width=\"2\" stroke-linejoin=\"round\" points=\"";
  const std::vector<size_t> ring = coverage.ring_order();
  for (size_t i = 0; i < ring.size(); ++i) {
    const CoverageRadial& r = coverage.radials[ring[i]];
    if (i != 0) svg += ' ';
    svg += px(map_position_of_radial(
        r.azimuth_deg, static_cast<double>(r.contour.result.distance_km) * 1000.0));
  }
  svg += "\"/>\n";
  svg += "<g id=\"site\"><circle cx=\"" + fixed(centre_x, 2) + "\" cy=\"" + fixed(centre_y, 2) +
         "\" r=\"5\" fill=\"#c0392b\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>";
  svg += "<text x=\"" + fixed(centre_x + 9.0, 2) + "\" y=\"" + fixed(centre_y - 8.0, 2) +
         "\" font-size=\"13\" fill=\"#7b1f14\" stroke=\"#ffffff\" stroke-width=\"3\" "
         "paint-order=\"stroke\">" + svg_escaped(s.id.empty() ? "Site" : s.id) + "</text></g>\n";
  svg += "<rect x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"" + fixed(MAP_TOP, 0) + "\" width=\"" +
         fixed(MAP_SIDE, 0) + "\" height=\"" + fixed(MAP_SIDE, 0) +
         "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n";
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
  const double bar = km * 1000.0 * px_per_m;
  const double bar_y = MAP_TOP + MAP_SIDE + 30.0;
  const std::string km_text = km >= 1.0 ? fixed(km, 0) : fixed(km, 3);
  svg += "<g id=\"scale\"><rect x=\"" + fixed(MAP_LEFT, 1) + "\" y=\"" + fixed(bar_y, 1) +
         "\" width=\"" + fixed(bar, 2) + "\" height=\"6\" fill=\"#222222\"/>";
  svg += "<text x=\"" + fixed(MAP_LEFT, 1) + "\" y=\"" + fixed(bar_y - 6.0, 1) +
         "\" font-size=\"12\">0</text>";
  svg += "<text x=\"" + fixed(MAP_LEFT + bar, 2) + "\" y=\"" + fixed(bar_y - 6.0, 1) +
         "\" font-size=\"12\" text-anchor=\"middle\">" + km_text + " km</text>";
  svg += "<text x=\"" + fixed(MAP_LEFT + bar + 40.0, 2) + "\" y=\"" + fixed(bar_y + 6.0, 1) +
         "\" font-size=\"11\" fill=\"#555555\">azimuthal equidistant about the site; "
         "shaded relief of the terrain files, pale blue where they have no data" +
         (shade ? std::string() : " (not drawn: " + svg_escaped(shade.error().message) + ")") +
         "</text></g>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace zamborix
