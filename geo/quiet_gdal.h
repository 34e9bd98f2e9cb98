// Inside the terrain module: GDAL's own messages kept off stderr. An
// answer says what failed in its own words (with GDAL's last message in
// it), so while a call into GDAL runs, the calling thread's handler is
// silenced.
#pragma once

#include <cpl_error.h>

#include <algorithm>
#include <string>

namespace zamborix {

class QuietGdal {
 public:
  QuietGdal() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  ~QuietGdal() { CPLPopErrorHandler(); }
  QuietGdal(const QuietGdal&) = delete;
  QuietGdal& operator=(const QuietGdal&) = delete;
};

// GDAL's last message on this thread as one line, or `fallback`.
inline std::string last_gdal_error(const std::string& fallback) {
  const char* message = CPLGetLastErrorMsg();
  if (message == nullptr || *message == '\0') return fallback;
  std::string line = message;
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace zamborix
