// The one set-up of a screen search that the tests and the benchmarks
// share: the state a class key, then an H and an X entry, would leave.
#pragma once

namespace zamborix::test {

// Starts fresh (start_fresh), paints the screen, sets the search's curve,
// switch and channel (F(50,50), distance to a field, 265), loads the class
// of `key` as its key would, and then sets HAAT and DIST_TARGET as an H and
// an X entry would; a haat or distance not above 0 keeps the class's value.
// FIND_ERP can then run.
void prepare_search(const char* key, float haat, float distance);

}  // namespace zamborix::test
