#include "study/allocation_stations.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "study/allocation_rules.h"
#include "study/text.h"

namespace zamborix {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

// The records' points as (longitude, latitude) in a packed R-tree: the
// 73.208(c) distance grows with both differences, so a box of degrees
// around a site holds every record within a distance of it.
struct AllocationStations::Index {
  using Point = bg::model::point<double, 2, bg::cs::cartesian>;
  using Box = bg::model::box<Point>;
  using Value = std::pair<Point, uint32_t>;
  bgi::rtree<Value, bgi::rstar<16>> tree;
};

namespace {

// The least kilometres per degree of latitude of 73.208(c) at any middle
// latitude (at the equator: 111.13209 - 0.56605 + 0.00120), less a little.
constexpr double KPD_LAT_LEAST = 110.5;

// The kilometres per degree of longitude of 73.208(c) at a middle
// latitude; it falls as the latitude grows either way.
double kpd_lon(double ml_deg) {
  const double r = ml_deg * std::numbers::pi / 180.0;
  return 111.41513 * std::cos(r) - 0.09455 * std::cos(3.0 * r) + 0.00012 * std::cos(5.0 * r);
}

// Why points in `from` cannot be brought into `to` (PROJ not built, or
// no operation), for the user who gave them.
Error conversion_error(const std::string& what, Datum from, Datum to, const Error& why) {
  return Error{why.kind, what + " in " + datum_name(from) + " must be converted to " +
                             datum_name(to) + " through PROJ, so that both ends of each "
                             "distance are in one datum; " + why.message};
}

}  // namespace

AllocationStations::AllocationStations() : index_(std::make_unique<Index>()) {}
AllocationStations::~AllocationStations() = default;
AllocationStations::AllocationStations(AllocationStations&&) noexcept = default;
AllocationStations& AllocationStations::operator=(AllocationStations&&) noexcept = default;

std::optional<std::string> why_not_studied(const StationRecord& record) {
  if (record.service == "FL") return "LPFM (47 CFR 73.807)";
  if (record.service == "FX") return "FM translator (47 CFR 74.1204)";
  if (record.service == "FB") return "FM booster";
  if (record.service != "FM") return "service " + record.service;
  if (record.station_class == "D") return "class D (secondary)";
  if (record.channel < FM_CHANNEL_FIRST) return "channel 200 (87.9 MHz)";
  return std::nullopt;
}

void AllocationStations::near(const GeoPoint& site, double reach_km,
                              const std::function<void(const StationRecord&)>& each) const {
  const double dlat = reach_km / KPD_LAT_LEAST;
  // The middle latitude of a pair within reach is at most dlat / 2 farther
  // from the equator than the site; a degree of longitude is shortest
  // there.
  const double farthest_ml = std::min(90.0, std::abs(site.lat_deg) + dlat / 2.0);
  const double per_degree = kpd_lon(farthest_ml) * 0.999;
  const double dlon = per_degree > 1.0 ? reach_km / per_degree : 360.0;
  const Index::Box box(Index::Point(site.lon_deg - dlon, site.lat_deg - dlat),
                       Index::Point(site.lon_deg + dlon, site.lat_deg + dlat));
  for (auto it = index_->tree.qbegin(bgi::intersects(box)); it != index_->tree.qend(); ++it) {
    each(studied_[it->second]);
  }
}

Result<AllocationStations> gather_allocation_stations(
    const std::vector<std::string>& paths, Datum site_datum,
    const std::function<bool(const RecordProblem&)>& problem) {
  AllocationStations stations;
  stations.files_ = static_cast<int64_t>(paths.size());
  bool any_nad27 = site_datum == Datum::NAD27;
  const RecordReading reading{
      .record =
          [&](StationRecord&& record) {
            if (why_not_studied(record)) {
              stations.not_studied_.push_back(std::move(record));
            } else {
              any_nad27 = any_nad27 || record.datum == Datum::NAD27;
              stations.studied_.push_back(std::move(record));
            }
            return true;
          },
      .problem = problem};
  if (Status read = read_station_records(paths, reading); !read) return read.error();
  stations.datum_ = any_nad27 ? Datum::NAD27 : Datum::NAD83;

  // Every record into the one datum, each PROJ operation counted once.
  std::unique_ptr<DatumShift> shift;
  std::map<std::tuple<Datum, std::string>, DatumConversion> used;
  for (StationRecord& record : stations.studied_) {
    if (record.datum == stations.datum_) continue;
    if (!shift) {
      Result<std::unique_ptr<DatumShift>> made = create_datum_shift(record.datum, stations.datum_);
      if (!made) {
        return conversion_error("records", record.datum, stations.datum_, made.error());
      }
      shift = std::move(*made);
    }
    Result<ShiftedPoint> shifted = shift->shift(record.point);
    if (!shifted) {
      return Error::failed(in_quotes(*record.file) + " line " + std::to_string(record.line) +
                           ": " + shifted.error().message);
    }
    DatumConversion& c = used[{record.datum, shifted->operation}];
    c = {record.datum, stations.datum_, shifted->operation, shifted->accuracy_m,
         shifted->ballpark, c.points + 1};
    record.point = shifted->point;
    record.datum = stations.datum_;
  }
  for (auto& [key, conversion] : used) stations.conversions_.push_back(std::move(conversion));

  std::vector<AllocationStations::Index::Value> values;
  values.reserve(stations.studied_.size());
  for (size_t i = 0; i < stations.studied_.size(); ++i) {
    const GeoPoint& p = stations.studied_[i].point;
    values.emplace_back(AllocationStations::Index::Point(p.lon_deg, p.lat_deg),
                        static_cast<uint32_t>(i));
  }
  // The range constructor packs the tree in one pass.
  stations.index_->tree = decltype(stations.index_->tree)(values.begin(), values.end());
  return stations;
}

Result<std::unique_ptr<DatumShift>> site_datum_shift(Datum site_datum,
                                                     const AllocationStations& stations) {
  if (site_datum == stations.datum()) return std::unique_ptr<DatumShift>();
  Result<std::unique_ptr<DatumShift>> made = create_datum_shift(site_datum, stations.datum());
  if (!made) return conversion_error("the site", site_datum, stations.datum(), made.error());
  return made;
}

}  // namespace zamborix
