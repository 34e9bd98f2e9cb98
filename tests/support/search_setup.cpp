/*
 * Builds a search's starting state in the shared program variables; SELECT_CLASS must come before
 * the two overrides, or the class's own values would replace them.
 */
#include "tests/support/search_setup.h"

#include "console/char_var.h"
#include "front/class_table.h"
#include "front/painter.h"
#include "front/program_state.h"
#include "tests/support/fresh_start.h"

namespace zamborix::test {

void prepare_search(const char* key, float haat, float distance) {
  start_fresh();
  PAINT_SCREEN();
  CURVE = 0;
  SWITCH = 2;
  CHANNEL = 265;
  set_text(KEY, key);
  SELECT_CLASS();
  if (haat > 0.0f) HAAT = haat;
  if (distance > 0.0f) DIST_TARGET = distance;
}

}  // namespace zamborix::test
