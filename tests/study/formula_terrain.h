// Terrain from a formula for the studies' tests, and PROJ's geodesic
// inverse problem called directly, so that expectations do not go through
// the program's own geodesics.
#pragma once

#include <geodesic.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geo/terrain.h"
#include "geo/terrain_files.h"

namespace zamborix::test {

inline constexpr double PI = 3.14159265358979323846;

struct Inverse {
  double distance_m;
  double azimuth_deg;  // [0, 360)
};

inline Inverse inverse(const GeoPoint& from, const GeoPoint& to) {
  geod_geodesic g{};
  geod_init(&g, 6378137.0, 1.0 / 298.257223563);
  Inverse r{};
  double back = 0.0;
  geod_inverse(&g, from.lat_deg, from.lon_deg, to.lat_deg, to.lon_deg, &r.distance_m,
               &r.azimuth_deg, &back);
  if (r.azimuth_deg < 0.0) r.azimuth_deg += 360.0;
  return r;
}

// A terrain from a formula; nothing where the formula has no value.
class FormulaTerrain : public Terrain {
 public:
  using Formula = std::function<std::optional<double>(double lat, double lon)>;
  explicit FormulaTerrain(Formula f) : formula_(std::move(f)) {}
  Result<std::optional<double>> elevation_m(const GeoPoint& p) override {
    return formula_(p.lat_deg, p.lon_deg);
  }
  std::vector<std::string> used_sources() const override { return {"formula"}; }

 private:
  Formula formula_;
};

// Terrain files over a formula: every reader is the formula.
class FormulaFiles final : public TerrainFiles {
 public:
  explicit FormulaFiles(FormulaTerrain::Formula f) : formula_(std::move(f)) {}
  const std::vector<std::string>& paths() const override { return paths_; }
  std::unique_ptr<Terrain> reader() const override {
    return std::make_unique<FormulaTerrain>(formula_);
  }

 private:
  FormulaTerrain::Formula formula_;
  std::vector<std::string> paths_{"formula"};
};

}  // namespace zamborix::test
