// ERP against HAAT as an SVG picture, written by hand: one line per class
// on a log scale of ERP, with a grid, labelled axes, a legend and each
// class's greatest ERP marked.
#pragma once

#include <string>
#include <vector>

#include "study/answers.h"

namespace zamborix {

struct PlotSummary {
  std::string svg;
  int32_t classes = 0;
  int32_t points = 0;
};

// The searches in table order (class, then HAAT). Coordinates are doubles:
// they only place ink and never feed a computed value.
PlotSummary write_erp_plot(const std::vector<ErpAnswer>& searches);

}  // namespace zamborix
