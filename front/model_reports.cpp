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
  switch (report.fault) {
    case InterpolationFault::NONE:
      return;
    case InterpolationFault::LX_TOO_SMALL:
      WRITE_RECORD("( 1X / 22H       LX = 1 OR LESS. / )");
      break;
    case InterpolationFault::LY_TOO_SMALL:
      WRITE_RECORD("( 1X / 22H       LY = 1 OR LESS. / )");
      break;
    case InterpolationFault::N_TOO_SMALL:
      WRITE_RECORD("( 1X / 21H       N = 0 OR LESS. / )");
      break;
    case InterpolationFault::IDENTICAL_X:
      WRITE_RECORD("( 1X / 26H       IDENTICAL X VALUES. / )");
      WRITE_RECORD("( 7H   IX =, I6, 10X, 7HX(IX) =, E12.3 )", {report.index, report.value});
      break;
    case InterpolationFault::X_OUT_OF_SEQUENCE:
      WRITE_RECORD("( 1X / 32H       X VALUES OUT OF SEQUENCE. / )");
      WRITE_RECORD("( 7H   IX =, I6, 10X, 7HX(IX) =, E12.3 )", {report.index, report.value});
      break;
    case InterpolationFault::IDENTICAL_Y:
      WRITE_RECORD("( 1X / 26H       IDENTICAL Y VALUES. / )");
      WRITE_RECORD("( 7H   IY =, I6, 10X, 7HY(IY) =, E12.3 )", {report.index, report.value});
      break;
    case InterpolationFault::Y_OUT_OF_SEQUENCE:
      WRITE_RECORD("( 1X / 32H       Y VALUES OUT OF SEQUENCE. / )");
      WRITE_RECORD("( 7H   IY =, I6, 10X, 7HY(IY) =, E12.3 )", {report.index, report.value});
      break;
  }
  write_summary(report);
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
