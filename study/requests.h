// The questions of the curves that the studies answer, each within its
// bounds once it is here: the screen's ERP search, a contour distance, a
// field, the greatest HAAT of an ERP, the class of a station, and a table
// of ERP searches.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "model/station_classes.h"
#include "model/tvfmfs.h"

namespace zamborix {

// The ERP at which the contour of field_dbu lies at distance_km (the
// screen's search).
struct ErpRequest {
  const StationClass* station_class = nullptr;
  float haat_m = 0.0f;
  float distance_km = 0.0f;
  float field_dbu = CONTOUR_FIELD;
};

// The distance at which the field falls to field_dbu.
struct ContourRequest {
  float erp_kw = 0.0f;
  float haat_m = 0.0f;
  float field_dbu = CONTOUR_FIELD;
  int16_t channel = 265;
  Curve curve = Curve::F50_50;
};

// The field at distance_km.
struct FieldRequest {
  float erp_kw = 0.0f;
  float haat_m = 0.0f;
  float distance_km = 0.0f;
  int16_t channel = 265;
  Curve curve = Curve::F50_50;
};

// The greatest HAAT at which erp_kw keeps the class contour within the
// class distance.
struct HaatRequest {
  const StationClass* station_class = nullptr;
  float erp_kw = 0.0f;
};

// The class of a station: the first class of the zone whose maximum
// facilities the station does not exceed.
enum class Zone : uint8_t { I, IA, II, PRVI };

struct ClassRequest {
  float erp_kw = 0.0f;
  float haat_m = 0.0f;
  Zone zone = Zone::I;
};

// One question with one answer: a command of its own or a line of a batch.
using Request = std::variant<ErpRequest, ContourRequest, FieldRequest, HaatRequest>;

// The ERP searches of a table or a plot, in output order (class order,
// then HAAT): each class with the HAATs it is searched at, so a table of a
// million rows holds a float a row, and the searches are made as they are
// asked for.
struct TableRequest {
  struct ClassRows {
    const StationClass* station_class = nullptr;
    std::vector<float> haats_m;  // increasing
  };
  std::vector<ClassRows> classes;

  size_t size() const;
  // Search i of the table: its class at its HAAT, the class distance, the
  // class contour's field.
  ErpRequest search(size_t i) const;
};

// The zone's name as typed on the command line ("I", "IA", "II", "PRVI").
const char* zone_name(Zone zone);

// The name of a request's command ("erp", "contour", "field", "haat").
const char* command_name(const Request& request);

}  // namespace zamborix
