/*
 * Builds the whole map as one SVG string, appended in paint order, so whatever is added later
 * covers what came before. Every geographic point goes through map_position about the proposed
 * site and then through the MapFrame to picture coordinates, so contours, overlaps and sites share
 * one projection. The half extent is worked out separately from the same list of polygons and
 * passed in. That list holds plain pointers, so the contours and overlap parts behind it must
 * outlive both calls.
 */
#include "cli/overlap_svg.h"

#include <algorithm>
#include <cmath>

#include "cli/map_svg.h"
#include "cli/svg_text.h"
#include "study/numbers.h"

namespace zamborix {

namespace {

// The four contour styles and the overlap's.
struct Style {
  const char* label;
  const char* stroke;
  const char* dash;  // "" for a solid line
  double width;
};
// Colour tells whose contour it is and the dash tells its role, with solid for protected. The map
// and the legend both read these constants, so a change here shows in both.
constexpr Style PROPOSED_PROTECTED{"protected contour, F(50,50)", "#0b3d91", "", 2.5};
constexpr Style PROPOSED_INTERFERING{"interfering contour, F(50,10)", "#0b3d91", "9 5", 2.0};
constexpr Style OTHER_PROTECTED{"protected contour, F(50,50)", "#1b7837", "", 2.5};
constexpr Style OTHER_INTERFERING{"interfering contour, F(50,10)", "#1b7837", "3 4", 2.0};
constexpr const char* OVERLAP_FILL = "#e3161b";
constexpr const char* PROPOSED_SITE = "#0b3d91";
constexpr const char* OTHER_SITE = "#1b7837";

std::string fixed(double x, int decimals) { return svg_number(x, decimals); }

// Reads m.contour without a check, so callers must first skip entries that hold an overlap part.
// Any role other than PROTECTED gets the interfering style.
const Style& style_of(const MapContour& m) {
  const bool protected_contour = m.contour->role == ContourRole::PROTECTED;
  if (m.proposed) return protected_contour ? PROPOSED_PROTECTED : PROPOSED_INTERFERING;
  return protected_contour ? OTHER_PROTECTED : OTHER_INTERFERING;
}

std::string stroke_attributes(const Style& s) {
  std::string a = "fill=\"none\" stroke=\"" + std::string(s.stroke) + "\" stroke-width=\"" +
                  fixed(s.width, 1) + "\" stroke-linejoin=\"round\"";
  // With no dash attribute SVG draws a solid line, so an empty dash adds nothing.
  if (*s.dash != '\0') a += " stroke-dasharray=\"" + std::string(s.dash) + "\"";
  return a;
}

}  // namespace

double overlap_map_half_extent_m(const GeoPoint& centre, const std::vector<MapContour>& drawn) {
  // The floor of 1000 m keeps the map from shrinking to nothing: with no contours the half side is
  // 1080 m.
  double farthest = 1000.0;
  for (const MapContour& m : drawn) {
    if (m.contour == nullptr) continue;
    for (const CoverageRadial& r : m.contour->radials) {
      const MapPoint p = map_position(centre, r.vertex);
      // The map is a square, so the larger of |x| and |y| counts, not the distance. A vertex at x
      // 30000, y -40000 gives 40000, and a half side of 43200 m with the margin.
      farthest = std::max({farthest, std::abs(p.x_m), std::abs(p.y_m)});
    }
  }
  return farthest * 1.08;
}

std::string overlap_svg(const ContourStation& proposed, const std::vector<PairStudy>& pairs,
                        const std::vector<MapContour>& drawn, const Result<ReliefImage>& shade,
                        double half_extent_m) {
  // An empty image stands in when the shading failed, so the map is still drawn; the reason goes
  // into the note by the scale.
  static const ReliefImage NONE;
  const ReliefImage& relief = shade ? *shade : NONE;
  const MapFrame frame{proposed.site, half_extent_m};
  const auto at = [&](const GeoPoint& point) { return frame.at(map_position(proposed.site, point)); };
  // Builds the points list of an SVG polygon, one vertex after another with a space between. SVG
  // closes a polygon itself, so the first vertex need not be repeated.
  const auto points = [&](const std::vector<GeoPoint>& ring) {
    std::string text;
    for (const GeoPoint& g : ring) {
      if (!text.empty()) text += ' ';
      text += frame.px(map_position(proposed.site, g));
    }
    return text;
  };

  int overlapping = 0;
  std::string others;
  for (const PairStudy& p : pairs) {
    // Counts pairs, not directions, so a pair adds at most one however many of its directions
    // overlap.
    if (p.overlap()) ++overlapping;
    others += (others.empty() ? "" : ", ") + p.second.id;
  }
  const std::string title = "Contour protection: " + proposed.id + " (class " +
                            proposed.station_class->name + ", channel " +
                            std::to_string(proposed.channel) + ") against " + others;
  const std::string verdict =
      overlapping > 0 ? "OVERLAP: " + std::to_string(overlapping) + " of " +
                            std::to_string(pairs.size()) + " pairs"
                      : "No overlap: " + std::to_string(pairs.size()) +
                            (pairs.size() == 1 ? " pair clear" : " pairs clear");
  std::string figures;
  for (const PairStudy& p : pairs) {
    for (const ContourClearance& c : p.directions) {
      if (!figures.empty()) figures += "; ";
      // The clearance is read only for a direction without overlap, and must be set there. A
      // clearance of 12340 m prints as "12.3 km clear".
      figures += c.interfering.station_id + " to " + c.protected_contour.station_id + ": " +
                 (c.overlay.overlaps() ? fixed(c.overlay.overlap_km2, 1) + " km\u00b2 overlap"
                                       : fixed(*c.overlay.clearance_m / 1000.0, 1) + " km clear");
    }
  }
  if (figures.size() > 130) figures = figures.substr(0, 127) + "...";

  std::string svg = map_svg_head(title);
  svg += "<text id=\"title\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"36\" font-size=\"17\" "
         "font-weight=\"bold\">" + svg_escaped(title) + "</text>\n";
  svg += "<text id=\"verdict\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"60\" font-size=\"14\" "
         "font-weight=\"bold\" fill=\"" + std::string(overlapping > 0 ? "#b00000" : "#1b5e20") +
         "\">" + svg_escaped(verdict) + "</text>\n";
  // Escaping comes after the text has been shortened, so the cut cannot fall inside an escaped
  // character.
  svg += "<text id=\"figures\" x=\"" + fixed(MAP_LEFT, 0) + "\" y=\"80\" font-size=\"12\">" +
         svg_escaped(figures) + "</text>\n";
  svg += "<g id=\"map\">\n";
  svg += map_relief(relief);
  // The overlaps under the lines, so every contour stays visible.
  for (const MapContour& m : drawn) {
    if (m.overlap == nullptr) continue;
    // The fill is partly transparent, so the relief still shows through an overlap.
    svg += "<polygon class=\"overlap\" fill=\"" + std::string(OVERLAP_FILL) +
           "\" fill-opacity=\"0.65\" stroke=\"#8b0000\" stroke-width=\"1\" points=\"" +
           points(*m.overlap) + "\"><title>" + svg_escaped(m.id) + "</title></polygon>\n";
  }
  for (const MapContour& m : drawn) {
    if (m.contour == nullptr) continue;
    svg += "<polygon class=\"contour\" " + stroke_attributes(style_of(m)) + " points=\"" +
           points(m.contour->ring()) + "\"><title>" + svg_escaped(m.id) + "</title></polygon>\n";
  }
  // The sites, the proposed one last so it is on top.
  const auto site_mark = [&](const ContourStation& s, const char* colour) {
    const auto [x, y] = at(s.site);
    // The label sits up and to the right of the dot. Its white stroke is painted under the fill,
    // which keeps the name readable over relief and lines.
    return "<g class=\"site\"><circle cx=\"" + fixed(x, 2) + "\" cy=\"" + fixed(y, 2) +
           "\" r=\"5.5\" fill=\"" + colour + "\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>"
           "<text x=\"" + fixed(x + 9.0, 2) + "\" y=\"" + fixed(y - 8.0, 2) +
           "\" font-size=\"13\" font-weight=\"bold\" fill=\"" + colour +
           "\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\">" +
           svg_escaped(s.id) + "</text></g>\n";
  };
  for (const PairStudy& p : pairs) svg += site_mark(p.second, OTHER_SITE);
  svg += site_mark(proposed, PROPOSED_SITE);
  // Drawn after the relief, contours and sites, so the border lies over them.
  svg += map_border();
  svg += "</g>\n";
  svg += map_ticks(frame);

  // The legend, bottom left inside the map.
  struct Entry {
    const Style* style;
    std::string text;
  };
  // All other stations share two styles, so they get common rows instead of one per id. A null
  // style marks the overlap row, which shows a filled box in place of a line.
  const std::vector<Entry> entries = {
      {&PROPOSED_PROTECTED, proposed.id + ": " + PROPOSED_PROTECTED.label},
      {&PROPOSED_INTERFERING, proposed.id + ": " + PROPOSED_INTERFERING.label},
      {&OTHER_PROTECTED, std::string("other stations: ") + OTHER_PROTECTED.label},
      {&OTHER_INTERFERING, std::string("other stations: ") + OTHER_INTERFERING.label},
      {nullptr, "overlap: interfering over protected"},
  };
  const double box_w = 370.0;
  // Five rows give a height of 118. The first baseline is 18 below the top and the last 20 above
  // the bottom.
  const double box_h = 18.0 + 20.0 * static_cast<double>(entries.size());
  const double box_x = MAP_LEFT + 12.0;
  const double box_y = MAP_TOP + MAP_SIDE - 12.0 - box_h;
  svg += "<g id=\"legend\"><rect x=\"" + fixed(box_x, 1) + "\" y=\"" + fixed(box_y, 1) +
         "\" width=\"" + fixed(box_w, 1) + "\" height=\"" + fixed(box_h, 1) +
         "\" fill=\"#ffffff\" fill-opacity=\"0.88\" stroke=\"#555555\" stroke-width=\"0.8\"/>";
  for (size_t i = 0; i < entries.size(); ++i) {
    const double y = box_y + 18.0 + 20.0 * static_cast<double>(i);
    // y is the baseline of the row's text, so the samples are moved up to sit level with the
    // letters: the line by 4, the box from 11 above to 2 below.
    if (entries[i].style != nullptr) {
      svg += "<line x1=\"" + fixed(box_x + 10.0, 1) + "\" y1=\"" + fixed(y - 4.0, 1) +
             "\" x2=\"" + fixed(box_x + 50.0, 1) + "\" y2=\"" + fixed(y - 4.0, 1) + "\" " +
             stroke_attributes(*entries[i].style) + "/>";
    } else {
      svg += "<rect x=\"" + fixed(box_x + 10.0, 1) + "\" y=\"" + fixed(y - 11.0, 1) +
             "\" width=\"40\" height=\"13\" fill=\"" + OVERLAP_FILL +
             "\" fill-opacity=\"0.65\" stroke=\"#8b0000\" stroke-width=\"1\"/>";
    }
    svg += "<text x=\"" + fixed(box_x + 60.0, 1) + "\" y=\"" + fixed(y, 1) +
           "\" font-size=\"12\">" + svg_escaped(entries[i].text) + "</text>";
  }
  svg += "</g>\n";

  svg += map_north_arrow();
  // The error is read only when there is no shading, so a map without relief says why on the
  // picture itself.
  svg += map_scale(frame, "azimuthal equidistant about " + proposed.id +
                              "; interfering contours are estimates (reconstructed F(50,10) curves)" +
                              (shade ? std::string() : "; relief not drawn: " + shade.error().message));
  svg += "</svg>\n";
  return svg;
}

}  // namespace zamborix
