// Writes the 325 floats of LOWVHF_FM_F5050 (the F(50,50) grid of every ERP
// search) to stdout as stored: distance by distance, the 13 HAATs of each,
// 4 bytes per value, little-endian IEEE 754 binary32. Its SHA-256 names the
// grid in the README:
//   build/tests/model/curve_grid_bytes | sha256sum
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/curve_tables.h"

int main() {
  for (float value : zamborix::LOWVHF_FM_F5050) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
        static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    if (std::fwrite(bytes, 1, sizeof bytes, stdout) != sizeof bytes) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
