#include "cli/plot_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "study/numbers.h"
#include "cli/svg_text.h"

namespace zamborix {

namespace {

constexpr double WIDTH = 1000.0;
constexpr double HEIGHT = 700.0;
constexpr double PLOT_LEFT = 84.0;
constexpr double PLOT_RIGHT = 712.0;
constexpr double PLOT_TOP = 78.0;
constexpr double PLOT_BOTTOM = 628.0;
constexpr double LEGEND_LEFT = 740.0;

// Twelve colours that stay apart from each other on white.
constexpr const char* PALETTE[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                   "#9467bd", "#8c564b", "#e377c2", "#17becf",
                                   "#bcbd22", "#393b79", "#7f7f7f", "#222222"};

struct Series {
  const StationClass* station_class;
  std::vector<double> haat_m;
  std::vector<double> erp_kw;
  std::vector<float> erp_found;  // the same ERPs as found, for their printed text
  int same_as = -1;  // the index of an earlier series with the same points
};

std::string number(double x, int decimals = 1) { return svg_number(x, decimals); }

// A tick label of a power of ten and its multiples: 0.02, 0.5, 3, 200.
std::string erp_label(double kw) {
  if (kw >= 1.0) return number(kw, 0);
  const int decimals = static_cast<int>(std::ceil(-std::log10(kw) - 1e-9));
  return number(kw, decimals);
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about
// `parts`.
double nice_step(double span, double parts) {
  const double raw = span / parts;
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * decade >= raw) return m * decade;
  }
  return 10.0 * decade;
}

std::vector<Series> group_series(const std::vector<ErpAnswer>& searches) {
  std::vector<Series> series;
  for (const ErpAnswer& a : searches) {
    if (series.empty() || series.back().station_class != a.request.station_class) {
      series.push_back({.station_class = a.request.station_class,
                        .haat_m = {},
                        .erp_kw = {},
                        .erp_found = {},
                        .same_as = -1});
    }
    series.back().haat_m.push_back(static_cast<double>(a.request.haat_m));
    series.back().erp_kw.push_back(static_cast<double>(a.found.erp_kw));
    series.back().erp_found.push_back(a.found.erp_kw);
  }
  for (size_t i = 0; i < series.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (series[j].same_as < 0 && series[j].haat_m == series[i].haat_m &&
          series[j].erp_kw == series[i].erp_kw) {
        series[i].same_as = static_cast<int>(j);
        break;
      }
    }
  }
  return series;
}

class Canvas {
 public:
  Canvas(double haat_low, double haat_high, double log_low, double log_high)
      : haat_low_(haat_low), haat_high_(haat_high), log_low_(log_low), log_high_(log_high) {}

  double x(double haat) const {
    return PLOT_LEFT + (haat - haat_low_) / (haat_high_ - haat_low_) * (PLOT_RIGHT - PLOT_LEFT);
  }
  double y(double erp) const {
    return PLOT_BOTTOM -
           (std::log10(erp) - log_low_) / (log_high_ - log_low_) * (PLOT_BOTTOM - PLOT_TOP);
  }

 private:
  double haat_low_, haat_high_, log_low_, log_high_;
};

std::string line(double x1, double y1, double x2, double y2, const std::string& style) {
  return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
         "\" y2=\"" + number(y2) + "\" " + style + "/>\n";
}

std::string text(double x, double y, const std::string& content, const std::string& style) {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" " + style + ">" +
         svg_escaped(content) + "</text>\n";
}

// The axes' ranges: the HAAT axis from a tick at or below the first HAAT to
// one at or above the last, in steps of 1, 2 or 5 times a power of ten; the
// ERP axis a little beyond the data on the log scale.
struct PlotLayout {
  double haat_step;
  double haat_low;
  double haat_high;
  double log_low;
  double log_high;
};

PlotLayout plot_layout(const std::vector<Series>& series) {
  double haat_min = HUGE_VAL, haat_max = -HUGE_VAL, erp_min = HUGE_VAL, erp_max = -HUGE_VAL;
  for (const Series& s : series) {
    for (size_t i = 0; i < s.haat_m.size(); ++i) {
      haat_min = std::min(haat_min, s.haat_m[i]);
      haat_max = std::max(haat_max, s.haat_m[i]);
      erp_min = std::min(erp_min, s.erp_kw[i]);
      erp_max = std::max(erp_max, s.erp_kw[i]);
    }
  }
  PlotLayout layout;
  layout.haat_step = nice_step(std::max(haat_max - haat_min, 1.0), 8.0);
  layout.haat_low = std::floor(haat_min / layout.haat_step) * layout.haat_step;
  layout.haat_high = std::max(std::ceil(haat_max / layout.haat_step) * layout.haat_step,
                              layout.haat_low + layout.haat_step);
  layout.log_low = std::log10(erp_min) - 0.08;
  layout.log_high = std::log10(erp_max) + 0.08;
  return layout;
}

// The colour of the i-th series.
std::string colour_of(size_t i) { return PALETTE[i % std::size(PALETTE)]; }

// The point of a series' greatest ERP (the first, if several are equal).
size_t top_point(const Series& s) {
  return static_cast<size_t>(std::max_element(s.erp_kw.begin(), s.erp_kw.end()) -
                             s.erp_kw.begin());
}

// The stroke of a series' line: a repeat of an earlier series is thinner
// and dashed, so both stay visible.
std::string line_stroke(bool repeat) {
  return std::string("\" stroke-width=\"") + (repeat ? "2" : "3") + "\"" +
         (repeat ? " stroke-dasharray=\"6 6\"" : "");
}

// The rectangle of the plot area with the rest of its attributes.
std::string plot_rect(const std::string& attributes) {
  return "<rect x=\"" + number(PLOT_LEFT) + "\" y=\"" + number(PLOT_TOP) + "\" width=\"" +
         number(PLOT_RIGHT - PLOT_LEFT) + "\" height=\"" + number(PLOT_BOTTOM - PLOT_TOP) + "\"" +
         attributes + "/>";
}

// The picture's head: the svg element, the white page, the title lines and
// the plot area's background.
void write_head(std::string& svg) {
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(WIDTH, 0) +
         "\" height=\"" + number(HEIGHT, 0) + "\" viewBox=\"0 0 " + number(WIDTH, 0) + " " +
         number(HEIGHT, 0) + "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += text(PLOT_LEFT, 34.0, "ERP for the 60 dBu F(50,50) contour at the class distance",
              "font-size=\"20\" font-weight=\"bold\" fill=\"#222\"");
  svg += text(PLOT_LEFT, 58.0,
              "FM station classes of 47 CFR 73.211, channel 265; computed by ZAMBORIX",
              "font-size=\"13\" fill=\"#555\"");
  svg += plot_rect(" fill=\"#fafafa\" stroke=\"none\"") + "\n";
}

// The grid and the axes: every multiple of a power of ten on the ERP axis
// (the decades darker, and labelled with 2 and 5 when the span leaves
// room), every step on the HAAT axis, the frame and the axis titles.
void write_axes(std::string& svg, const PlotLayout& layout, const Canvas& canvas) {
  const std::string minor = "stroke=\"#e4e4e4\" stroke-width=\"1\"";
  const std::string major = "stroke=\"#c4c4c4\" stroke-width=\"1\"";
  const std::string tick_label = "font-size=\"13\" fill=\"#333\"";
  const bool label_2_and_5 = layout.log_high - layout.log_low <= 5.0;
  for (int decade = static_cast<int>(std::floor(layout.log_low));
       decade <= std::ceil(layout.log_high); ++decade) {
    for (int m = 1; m <= 9; ++m) {
      const double kw = m * std::pow(10.0, decade);
      const double log_kw = std::log10(kw);
      if (log_kw < layout.log_low || log_kw > layout.log_high) continue;
      const double y = canvas.y(kw);
      svg += line(PLOT_LEFT, y, PLOT_RIGHT, y, m == 1 ? major : minor);
      if (m == 1 || (label_2_and_5 && (m == 2 || m == 5))) {
        svg += text(PLOT_LEFT - 8.0, y + 4.5, erp_label(kw),
                    tick_label + " text-anchor=\"end\"" + (m == 1 ? " font-weight=\"bold\"" : ""));
      }
    }
  }
  const double step = layout.haat_step;
  for (double haat = layout.haat_low; haat <= layout.haat_high + step / 2.0; haat += step) {
    const double x = canvas.x(haat);
    svg += line(x, PLOT_TOP, x, PLOT_BOTTOM, minor);
    svg += text(x, PLOT_BOTTOM + 20.0, number(haat, step < 1.0 ? 1 : 0),
                tick_label + " text-anchor=\"middle\"");
  }
  svg += plot_rect(" fill=\"none\" stroke=\"#555\" stroke-width=\"1.2\"") + "\n";
  svg += text((PLOT_LEFT + PLOT_RIGHT) / 2.0, PLOT_BOTTOM + 50.0,
              "Antenna height above average terrain, HAAT (m)",
              "font-size=\"15\" fill=\"#222\" text-anchor=\"middle\"");
  const double axis_middle = (PLOT_TOP + PLOT_BOTTOM) / 2.0;
  svg += "<text x=\"26\" y=\"" + number(axis_middle) +
         "\" font-size=\"15\" fill=\"#222\" text-anchor=\"middle\" transform=\"rotate(-90 26 " +
         number(axis_middle) + ")\">Effective radiated power, ERP (kW, log scale)</text>\n";
}

// The lines, clipped to the plot, then the mark at each class's greatest
// ERP. A class whose points are those of an earlier one is drawn dashed
// over it, so both stay visible.
void write_series(std::string& svg, const std::vector<Series>& series, const Canvas& canvas) {
  svg += "<clipPath id=\"plot\">" + plot_rect("") + "</clipPath>\n";
  svg += "<g clip-path=\"url(#plot)\" fill=\"none\" stroke-linejoin=\"round\" "
         "stroke-linecap=\"round\">\n";
  for (size_t i = 0; i < series.size(); ++i) {
    const Series& s = series[i];
    std::string points;
    for (size_t p = 0; p < s.haat_m.size(); ++p) {
      if (p > 0) points += ' ';
      points += number(canvas.x(s.haat_m[p])) + "," + number(canvas.y(s.erp_kw[p]));
    }
    svg += "<polyline points=\"" + points + "\" stroke=\"" + colour_of(i) +
           line_stroke(s.same_as >= 0) + "/>\n";
  }
  svg += "</g>\n";
  for (size_t i = 0; i < series.size(); ++i) {
    const Series& s = series[i];
    const size_t top = top_point(s);
    const double radius = s.same_as >= 0 ? 3.0 : 5.0;
    svg += "<circle cx=\"" + number(canvas.x(s.haat_m[top])) + "\" cy=\"" +
           number(canvas.y(s.erp_kw[top])) + "\" r=\"" + number(radius) + "\" fill=\"" +
           colour_of(i) + "\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>\n";
  }
}

// The legend: each class with its maximum ERP, and the greatest ERP found
// on its line (the dot) with its HAAT; a repeat names the class it repeats.
void write_legend(std::string& svg, const std::vector<Series>& series) {
  const std::string heading = "font-size=\"13\" font-weight=\"bold\" fill=\"#222\"";
  svg += text(LEGEND_LEFT, PLOT_TOP + 10.0, "Class, maximum ERP", heading);
  const double row_height =
      std::min(42.0, (PLOT_BOTTOM - PLOT_TOP - 70.0) /
                         std::max(1.0, static_cast<double>(series.size())));
  for (size_t i = 0; i < series.size(); ++i) {
    const Series& s = series[i];
    const double y = PLOT_TOP + 36.0 + static_cast<double>(i) * row_height;
    const std::string colour = colour_of(i);
    const bool repeat = s.same_as >= 0;
    svg += line(LEGEND_LEFT, y - 4.5, LEGEND_LEFT + 28.0, y - 4.5,
                "stroke=\"" + colour + line_stroke(repeat));
    svg += "<circle cx=\"" + number(LEGEND_LEFT + 14.0) + "\" cy=\"" + number(y - 4.5) +
           "\" r=\"4\" fill=\"" + colour + "\" stroke=\"#ffffff\" stroke-width=\"1.2\"/>\n";
    svg += text(LEGEND_LEFT + 36.0, y, s.station_class->name, heading);
    svg += text(LEGEND_LEFT + 110.0, y,
                shortest_real(s.station_class->erp_max_kw) + " kW max",
                "font-size=\"13\" fill=\"#222\"");
    const size_t top = top_point(s);
    std::string found = "\u25CF " + erp_printed(s.erp_found[top]) + " kW at " +
                        number(s.haat_m[top], s.haat_m[top] == std::floor(s.haat_m[top]) ? 0 : 1) +
                        " m";
    if (repeat) {
      found += ", as " + std::string(series[static_cast<size_t>(s.same_as)].station_class->name);
    }
    svg += text(LEGEND_LEFT + 36.0, y + 15.0, found, "font-size=\"11.5\" fill=\"#666\"");
  }
  svg += text(LEGEND_LEFT, PLOT_BOTTOM + 20.0, "\u25CF the greatest ERP on each line",
              "font-size=\"11.5\" fill=\"#666\"");
}

}  // namespace

PlotSummary write_erp_plot(const std::vector<ErpAnswer>& searches) {
  PlotSummary summary;
  const std::vector<Series> series = group_series(searches);
  summary.classes = static_cast<int32_t>(series.size());
  summary.points = static_cast<int32_t>(searches.size());
  const PlotLayout layout = plot_layout(series);
  const Canvas canvas(layout.haat_low, layout.haat_high, layout.log_low, layout.log_high);
  write_head(summary.svg);
  write_axes(summary.svg, layout, canvas);
  write_series(summary.svg, series, canvas);
  write_legend(summary.svg, series);
  summary.svg += "</svg>\n";
  return summary;
}

}  // namespace zamborix
