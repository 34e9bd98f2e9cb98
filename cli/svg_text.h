// Text for the SVG pictures (the plot and the coverage map): numbers with a
// fixed count of decimals, and text made safe inside an element or an
// attribute.
#pragma once

#include <string>

namespace zamborix {

// x with `decimals` decimals ("12.5", "-3"), as printf's %.*f writes it.
std::string svg_number(double x, int decimals);

// s with &, <, > and " written as entities.
std::string svg_escaped(const std::string& s);

}  // namespace zamborix
