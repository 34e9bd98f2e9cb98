#include "front/model_reports.h"

#include "console/record_output.h"
#include "console/runtime_errors.h"

namespace zamborix {

namespace {

void write_summary(const InterpolationReport& r) {
  WRITE_RECORD(
      "( 7H   LX =, I6, 10X, 4HLY =, I6, 10X, 3HN =, I7 /        15H ERROR DETECTED, "
      "20HIN ROUTINE    ITPLBV )",
      {r.LX, r.LY, r.N});
}

}  // namespace

void write_interpolation_report(const InterpolationReport& report) {
  // Each check's message record, and for a sequence check the record of
  // the index and value where the sequence failed.
  struct CheckRecords {
    InterpolationFault fault;
    const char* message_format;
    const char* index_format;  // nullptr: none
  };
  static const CheckRecords RECORDS[] = {
      {InterpolationFault::LX_TOO_SMALL, "( 1X / 22H       LX = 1 OR LESS. / )", nullptr},
      {InterpolationFault::LY_TOO_SMALL, "( 1X / 22H       LY = 1 OR LESS. / )", nullptr},
      {InterpolationFault::N_TOO_SMALL, "( 1X / 21H       N = 0 OR LESS. / )", nullptr},
      {InterpolationFault::IDENTICAL_X, "( 1X / 26H       IDENTICAL X VALUES. / )",
       "( 7H   IX =, I6, 10X, 7HX(IX) =, E12.3 )"},
      {InterpolationFault::X_OUT_OF_SEQUENCE, "( 1X / 32H       X VALUES OUT OF SEQUENCE. / )",
       "( 7H   IX =, I6, 10X, 7HX(IX) =, E12.3 )"},
      {InterpolationFault::IDENTICAL_Y, "( 1X / 26H       IDENTICAL Y VALUES. / )",
       "( 7H   IY =, I6, 10X, 7HY(IY) =, E12.3 )"},
      {InterpolationFault::Y_OUT_OF_SEQUENCE, "( 1X / 32H       Y VALUES OUT OF SEQUENCE. / )",
       "( 7H   IY =, I6, 10X, 7HY(IY) =, E12.3 )"},
  };
  for (const CheckRecords& records : RECORDS) {
    if (records.fault != report.fault) continue;
    WRITE_RECORD(records.message_format);
    if (records.index_format != nullptr) {
      WRITE_RECORD(records.index_format, {report.index, report.value});
    }
    write_summary(report);
  }
}

void show_model_report(const ModelReport& report) {
  switch (report.fault) {
    case ModelFault::NONE:
      return;
    case ModelFault::NO_CROSSING:
      WRITE_RECORD(
          "( '0 LOGIC ERROR FROM TVFMFS,' /"
          " ' PLEASE REPORT THIS ERROR TO THE MAINTAINERS OF ZAMBORIX' /"
          " ' THROUGH THE ISSUE TRACKER OF THE ZAMBORIX PROJECT.' )");
      return;
    case ModelFault::INTERPOLATION:
      write_interpolation_report(report.interpolation);
      return;
    case ModelFault::MATH_ERROR:
      fatal_math_error(report.math_code, report.place);
  }
}

}  // namespace zamborix
