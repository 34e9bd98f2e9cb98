// Contour protection on terrain whose answers follow from geometry. On
// flat ground every contour is a geodesic circle whose radius is the
// `contour` answer at the station's HAAT; with the second site due north
// of the first, the clearance is the meridian arc between the sites less
// both radii, and an overlap is the lens of two circles. A directional
// pattern turns an overlap into a clearance; the under-15 km rule; and
// the class-maximum facilities placed on planes whose eight-radial HAAT
// is worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "study/answers.h"
#include "study/overlap.h"
#include "tests/geo/test_rasters.h"
#include "tests/study/formula_terrain.h"

namespace zamborix {
namespace {

using test::FormulaTerrain;
using test::inverse;
using test::PI;

const GeoPoint SOUTH{40.0, -100.0};
constexpr double GROUND_M = 100.0;

FormulaTerrain flat() {
  return FormulaTerrain([](double, double) { return GROUND_M; });
}

// A station 100 m above flat ground at 100 m (HAAT 100 m).
ContourStation station(const char* id, GeoPoint site, const char* class_name, int16_t channel,
                       float erp_kw) {
  ContourStation s;
  s.id = id;
  s.site = site;
  s.station_class = find_station_class(class_name);
  s.channel = channel;
  s.own = ContourStation::Own{{AntennaHeight::Reference::AMSL, 200.0}, erp_kw, nullptr, 0.0};
  return s;
}

// The site `km` due north of SOUTH.
GeoPoint north_of_south(double km) {
  return {test::latitude_north_of(SOUTH.lat_deg, km * 1000.0), SOUTH.lon_deg};
}

double radius_km(float erp_kw, float field_dbu, Curve curve) {
  return static_cast<double>(
      answer_contour({.erp_kw = erp_kw, .haat_m = 100.0f, .field_dbu = field_dbu, .curve = curve})
          .result.distance_km);
}

// The area both of two circles cover, radii r1 and r2 with centres d apart.
double lens_km2(double r1, double r2, double d) {
  const double a1 = std::acos((d * d + r1 * r1 - r2 * r2) / (2.0 * d * r1));
  const double a2 = std::acos((d * d + r2 * r2 - r1 * r1) / (2.0 * d * r2));
  return r1 * r1 * a1 + r2 * r2 * a2 -
         0.5 * std::sqrt((-d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2));
}

Result<PairStudy> pair_of(Terrain& terrain, const ContourStation& a, const ContourStation& b,
                          int radials = 360) {
  OverlapOptions options;
  options.radials = radials;
  Result<StationGround> first = read_station_ground(terrain, a, radials * 2, options.sampling);
  if (!first) return first.error();
  Result<StationGround> second = read_station_ground(terrain, b, radials * 2, options.sampling);
  if (!second) return second.error();
  return study_pair(terrain, *first, *second, options);
}

TEST(ContourRules, FieldsOfEachClassChannelAndRelation) {
  struct Case {
    const char* class_name;
    int16_t channel;
    float protected_dbu;
  };
  const Case protected_cases[] = {
      {"B", 250, 54.0f},  {"B1", 221, 57.0f},     {"B", 220, 60.0f},  {"B1", 201, 60.0f},
      {"A", 250, 60.0f},  {"C1", 300, 60.0f},     {"C3", 250, 60.0f}, {"B-PRVI", 250, 54.0f},
      {"B1-PRVI", 250, 57.0f}, {"A-PRVI", 250, 60.0f},
  };
  for (const Case& k : protected_cases) {
    EXPECT_EQ(protected_field_dbu(*find_station_class(k.class_name), k.channel), k.protected_dbu)
        << k.class_name << " on " << k.channel;
  }
  struct Relation {
    int16_t a, b;
    std::optional<ChannelRelation> relation;
    float interfering_against_60;
    float interfering_against_54;
  };
  const Relation relations[] = {
      {250, 250, ChannelRelation::CO, 40.0f, 34.0f},
      {250, 251, ChannelRelation::FIRST, 54.0f, 48.0f},
      {252, 250, ChannelRelation::SECOND, 100.0f, 94.0f},
      {250, 253, ChannelRelation::THIRD, 100.0f, 94.0f},
  };
  for (const Relation& k : relations) {
    ASSERT_EQ(protection_relation(k.a, k.b), k.relation) << k.a << " and " << k.b;
    EXPECT_EQ(interfering_field_dbu(60.0f, *k.relation), k.interfering_against_60);
    EXPECT_EQ(interfering_field_dbu(54.0f, *k.relation), k.interfering_against_54);
  }
  EXPECT_FALSE(protection_relation(250, 254));
  EXPECT_FALSE(protection_relation(250, 303));  // an IF relation: spacing only
}

TEST(Overlap, CirclesOnFlatGroundClearOrOverlapAsTheirRadiiSay) {
  struct Case {
    const char* name;
    const char* north_class;
    int16_t north_channel;
    float north_erp;
    double sites_km;
  };
  // The south station: class A, 6 kW, channel 250.
  const Case cases[] = {
      {"co-channel, apart", "A", 250, 6.0f, 125.0},
      {"co-channel, overlapping", "A", 250, 6.0f, 95.0},
      {"first adjacent B1, apart", "B1", 251, 25.0f, 115.0},
      {"first adjacent B1, overlapping one way", "B1", 251, 25.0f, 90.0},
      {"third adjacent, close", "A", 253, 6.0f, 30.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FormulaTerrain ground = flat();
    const ContourStation south = station("S", SOUTH, "A", 250, 6.0f);
    const ContourStation north =
        station("N", north_of_south(k.sites_km), k.north_class, k.north_channel, k.north_erp);
    const Result<PairStudy> pair = pair_of(ground, south, north);
    ASSERT_TRUE(pair) << pair.error().message;
    ASSERT_EQ(pair->directions.size(), 2u);
    EXPECT_NEAR(pair->sites_km, k.sites_km, 1e-9);
    EXPECT_EQ(pair->radials, 360);
    EXPECT_EQ(pair->checked_radials, 720);
    const ChannelRelation relation = *protection_relation(250, k.north_channel);
    const float south_protected = 60.0f;
    const float north_protected = protected_field_dbu(*north.station_class, k.north_channel);
    // [0] the south's interfering against the north's protected; [1] back.
    const double radii[2][2] = {
        {radius_km(6.0f, interfering_field_dbu(north_protected, relation), Curve::F50_10),
         radius_km(k.north_erp, north_protected, Curve::F50_50)},
        {radius_km(k.north_erp, interfering_field_dbu(south_protected, relation), Curve::F50_10),
         radius_km(6.0f, south_protected, Curve::F50_50)}};
    for (int way = 0; way < 2; ++way) {
      SCOPED_TRACE(way);
      const ContourClearance& c = pair->directions[static_cast<size_t>(way)];
      double interfering = radii[way][0];
      // Under 15 km the interfering contour is the F(50,50) one.
      if (interfering < 15.0) {
        interfering = radius_km(way == 0 ? 6.0f : k.north_erp, c.interfering.field_dbu, Curve::F50_50);
        EXPECT_EQ(c.interfering.f5050_radials, 360);
      } else {
        EXPECT_EQ(c.interfering.f5050_radials, 0);
      }
      const double victim = radii[way][1];
      const double gap = k.sites_km - interfering - victim;
      if (gap > 0.0) {
        EXPECT_FALSE(c.overlay.overlaps());
        ASSERT_TRUE(c.overlay.clearance_m);
        EXPECT_NEAR(*c.overlay.clearance_m / 1000.0, gap, 1e-3);
        // The nearest points face each other along the meridian.
        EXPECT_NEAR(*c.interfering_azimuth_deg, way == 0 ? 0.0 : 180.0, 1e-6);
        EXPECT_NEAR(*c.protected_azimuth_deg, way == 0 ? 180.0 : 0.0, 1e-6);
      } else {
        EXPECT_TRUE(c.overlay.overlaps());
        EXPECT_FALSE(c.overlay.clearance_m);
        // 360 chords lose a little of each arc.
        EXPECT_NEAR(c.overlay.overlap_km2, lens_km2(interfering, victim, k.sites_km),
                    2e-3 * lens_km2(interfering, victim, k.sites_km));
        ASSERT_EQ(c.overlay.overlap_parts.size(), 1u);
        // Every vertex of the overlap lies within both circles.
        for (const GeoPoint& p : c.overlay.overlap_parts[0]) {
          EXPECT_LE(inverse(way == 0 ? SOUTH : north.site, p).distance_m, interfering * 1000.0 + 1.0);
          EXPECT_LE(inverse(way == 0 ? north.site : SOUTH, p).distance_m, victim * 1000.0 + 1.0);
        }
      }
    }
    EXPECT_EQ(pair->overlap(), pair->directions[0].overlay.overlaps() ||
                                   pair->directions[1].overlay.overlaps());
  }
}

TEST(Overlap, ADirectionalNullTowardsTheOtherTurnsAnOverlapIntoAClearance) {
  // 0.2 of the field from 300 through north to 60 degrees, 1 from 120 to
  // 240: towards the north 0.04 of the ERP.
  const auto pattern = std::make_shared<const AntennaPattern>(
      *AntennaPattern::parse("0,0.2\n60,0.2\n120,1\n240,1\n300,0.2\n", "null.csv"));
  FormulaTerrain ground = flat();
  const ContourStation north = station("N", north_of_south(100.0), "A", 250, 6.0f);
  ContourStation south = station("S", SOUTH, "A", 250, 6.0f);
  const Result<PairStudy> omni = pair_of(ground, south, north);
  ASSERT_TRUE(omni) << omni.error().message;
  EXPECT_TRUE(omni->directions[0].overlay.overlaps());

  south.own->pattern = pattern;
  const Result<PairStudy> directional = pair_of(ground, south, north);
  ASSERT_TRUE(directional) << directional.error().message;
  const ContourClearance& c = directional->directions[0];
  EXPECT_FALSE(c.overlay.overlaps());
  const double gap = 100.0 - radius_km(6.0f * 0.2f * 0.2f, 40.0f, Curve::F50_10) -
                     radius_km(6.0f, 60.0f, Curve::F50_50);
  ASSERT_TRUE(c.overlay.clearance_m);
  EXPECT_NEAR(*c.overlay.clearance_m / 1000.0, gap, 1e-3);
  EXPECT_NEAR(*c.interfering_azimuth_deg, 0.0, 1e-6);
  // The other way round the null shrinks the south's protected contour
  // towards the north to that of 0.24 kW.
  const ContourClearance& back = directional->directions[1];
  ASSERT_TRUE(back.overlay.clearance_m);
  EXPECT_NEAR(*back.overlay.clearance_m / 1000.0,
              100.0 - radius_km(6.0f, 40.0f, Curve::F50_10) -
                  radius_km(6.0f * 0.2f * 0.2f, 60.0f, Curve::F50_50),
              1e-3);
  EXPECT_NEAR(*back.protected_azimuth_deg, 0.0, 1e-6);
}

TEST(Overlap, UnderFifteenKilometresTheInterferingContourIsFromFiftyFifty) {
  struct Case {
    float field_dbu;
    int expected_f5050;  // of 36 radials
  };
  // 6 kW at 100 m: 100 dBu lies at 2.75 km, 70 dBu at 16.5 km (F(50,10)).
  const Case cases[] = {{100.0f, 36}, {74.0f, 36}, {70.0f, 0}, {40.0f, 0}};
  FormulaTerrain ground = flat();
  const Result<StationGround> g =
      read_station_ground(ground, station("S", SOUTH, "A", 250, 6.0f), 36, {});
  ASSERT_TRUE(g) << g.error().message;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.field_dbu);
    const StationContour c = station_contour(*g, ContourRole::INTERFERING, k.field_dbu, 1);
    EXPECT_EQ(c.f5050_radials, k.expected_f5050);
    const Curve used = k.expected_f5050 > 0 ? Curve::F50_50 : Curve::F50_10;
    for (const CoverageRadial& r : c.radials) {
      EXPECT_EQ(r.contour.request.curve, used);
      EXPECT_EQ(static_cast<double>(r.contour.result.distance_km),
                radius_km(6.0f, k.field_dbu, used));
    }
  }
}

TEST(Facilities, ClassMaximumAntennaGivesTheReferenceHaatOnEightRadials) {
  // At geodesic distance s and azimuth a from the site, a plane rising
  // 20 m a km towards the north: 200 + 0.02 s cos(a). Its radial average
  // (points evenly spaced from 3 to 16 km) is 200 + 0.02 * 9500 cos(a).
  const auto plane = [](bool north_half_only) {
    return FormulaTerrain([=](double lat, double lon) -> std::optional<double> {
      const test::Inverse r = inverse(SOUTH, {lat, lon});
      const double north = r.distance_m * std::cos(r.azimuth_deg * PI / 180.0);
      return 200.0 + 0.02 * (north_half_only ? std::max(north, 0.0) : north);
    });
  };
  struct Case {
    const char* name;
    bool north_half_only;
    const char* class_name;
    double rcamsl_m;  // by hand
  };
  // The eight radials' mean of cos(a): 0 on the whole plane; on the half
  // that rises north only, (1 + 2 cos 45) / 8.
  const double half = 0.02 * 9500.0 * (1.0 + 2.0 * std::cos(PI / 4.0)) / 8.0;
  const Case cases[] = {
      {"tilted plane, class C1", false, "C1", 200.0 + 299.0},
      {"tilted plane, class A", false, "A", 200.0 + 100.0},
      {"plane rising north of the site only, class B", true, "B", 200.0 + half + 150.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FormulaTerrain terrain = plane(k.north_half_only);
    ContourStation s;
    s.id = "M";
    s.site = SOUTH;
    s.station_class = find_station_class(k.class_name);
    s.channel = 250;
    const Result<StationGround> g = read_station_ground(terrain, s, 72, {});
    ASSERT_TRUE(g) << g.error().message;
    const StudiedFacilities& f = g->facilities;
    EXPECT_TRUE(f.class_maximum);
    EXPECT_EQ(f.erp_kw, s.station_class->erp_max_kw);
    EXPECT_FALSE(f.pattern);
    EXPECT_NEAR(f.rcamsl_m, k.rcamsl_m, 1e-6);
    EXPECT_NEAR(f.rcagl_m, k.rcamsl_m - 200.0, 1e-6);
    EXPECT_NEAR(f.haat_m, static_cast<double>(s.station_class->reference_haat_m), 1e-9);
    EXPECT_EQ(f.haat_radials_with_data, 8);
    // The radials in the directions of concern have the plane's HAATs at
    // that height.
    for (const RadialTerrain& r : g->radials) {
      const double c = std::cos(r.azimuth_deg * PI / 180.0);
      EXPECT_NEAR(*r.haat_m, k.rcamsl_m - 200.0 - 0.02 * 9500.0 * (k.north_half_only ? std::max(c, 0.0) : c),
                  1e-6)
          << r.azimuth_deg;
    }
  }
  // A site standing far above its surroundings: the reference HAAT puts
  // the antenna below the ground, where the study keeps it and says so.
  FormulaTerrain peak([](double lat, double lon) -> std::optional<double> {
    return inverse(SOUTH, {lat, lon}).distance_m < 1000.0 ? 600.0 : 100.0;
  });
  ContourStation s;
  s.id = "M";
  s.site = SOUTH;
  s.station_class = find_station_class("A");
  s.channel = 250;
  const Result<StationGround> g = read_station_ground(peak, s, 8, {});
  ASSERT_TRUE(g) << g.error().message;
  EXPECT_NEAR(g->facilities.rcamsl_m, 200.0, 1e-9);
  EXPECT_NEAR(g->facilities.rcagl_m, -400.0, 1e-9);
  EXPECT_EQ(g->facilities.note,
            "the class reference HAAT of 100 m puts this antenna 400.0 m below the ground at the "
            "site, which stands that high above its surroundings");
}

TEST(Overlap, UnrelatedChannelsAndARadialWithoutTerrain) {
  FormulaTerrain ground = flat();
  const ContourStation south = station("S", SOUTH, "A", 250, 6.0f);
  const Result<PairStudy> apart = pair_of(ground, south, station("N", north_of_south(40.0), "A", 254, 6.0f), 36);
  ASSERT_TRUE(apart) << apart.error().message;
  EXPECT_FALSE(apart->relation);
  EXPECT_TRUE(apart->directions.empty());
  EXPECT_FALSE(apart->overlap());
  // No terrain north of 40.38 N, 2 km north of the north site: a radial of the north station has none,
  // so its contours cannot be found.
  FormulaTerrain south_only([](double lat, double) -> std::optional<double> {
    if (lat > 40.38) return std::nullopt;
    return GROUND_M;
  });
  const Result<PairStudy> missing =
      pair_of(south_only, south, station("N", north_of_south(40.0), "A", 250, 6.0f), 36);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "no terrain along the radial at 0 degrees (3 to 16 km)");
}

}  // namespace
}  // namespace zamborix
