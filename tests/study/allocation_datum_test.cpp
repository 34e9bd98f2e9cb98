// The datum rule through PROJ: a NAD27 record next to a WGS84 site is
// compared with the site converted to NAD27, and a NAD83 record among
// NAD27 ones is converted too, each conversion naming PROJ's operation.
// The expected shift is the published size of the NAD27-NAD83 difference
// in Kansas (about 1.3 arc-seconds of longitude, some 30 m), not the
// program's own output.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "study/allocation_stations.h"
#include "study/spacing.h"

namespace zamborix {
namespace {

TEST(AllocationDatum, AWgs84SiteMeetsNad27RecordsOnlyThroughProj) {
  char pattern[] = "/tmp/zamborix-datum-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const std::string list = folder + "/l.csv";
  std::ofstream(list) << "call,lat,lon,datum,class,channel\n"
                         "K27,40.0,-100.0,NAD27,A,270\n"
                         "K83,40.2,-100.0,NAD83,A,270\n";
  Result<AllocationStations> stations =
      gather_allocation_stations({list}, Datum::NAD83, [](const RecordProblem&) { return false; });
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(stations) << stations.error().message;
  EXPECT_EQ(stations->datum(), Datum::NAD27);
  ASSERT_EQ(stations->conversions().size(), 1u);
  EXPECT_EQ(stations->conversions()[0].from, Datum::NAD83);
  EXPECT_EQ(stations->conversions()[0].points, 1);
  EXPECT_FALSE(stations->conversions()[0].ballpark);

  Result<std::unique_ptr<DatumShift>> shift = site_datum_shift(Datum::NAD83, *stations);
  ASSERT_TRUE(shift) << shift.error().message;
  ASSERT_NE(*shift, nullptr);
  Result<ShiftedPoint> site = (*shift)->shift({40.0, -100.0});
  ASSERT_TRUE(site) << site.error().message;
  EXPECT_FALSE(site->ballpark);
  EXPECT_FALSE(site->operation.empty());
  EXPECT_TRUE(std::isfinite(site->accuracy_m) && site->accuracy_m <= 25.0) << site->accuracy_m;
  // The same numbers in the two datums are some 30 m apart there.
  const SpacingResult r = study_spacing(*stations, {site->point, AllocationClass::A, {}}, 270);
  ASSERT_EQ(r.concerns.size(), 2u);
  EXPECT_EQ(r.concerns[0].station->call, "K27");
  EXPECT_GT(r.concerns[0].distance.km, 0.020);
  EXPECT_LT(r.concerns[0].distance.km, 0.060);

  // Where the FCC's NAD27 is not the local datum (Guam), PROJ knows no
  // shift and says so.
  Result<ShiftedPoint> guam = (*shift)->shift({13.5, 144.8});
  ASSERT_TRUE(guam);
  EXPECT_TRUE(guam->ballpark);
}

}  // namespace
}  // namespace zamborix
