/*
 * Turns what the model reports into console records, along two separate paths. show_model_report
 * branches on the kind of fault: an interpolation fault goes on to write_interpolation_report,
 * which takes that check's formats from a table and closes with the summary, while a math error
 * goes to the fatal report. Status messages are instead built into complete formats at compile
 * time, after a static check that they fit, and status_row_format only looks one up by its code.
 */
#include "front/model_reports.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "console/record_output.h"
#include "console/runtime_errors.h"

namespace zamborix {

namespace {

// The number before each H is the exact length of the text behind it, blanks included (7H covers
// three blanks and "LX ="), so changing a text means changing its count.
void write_summary(const InterpolationReport& r) {
  WRITE_RECORD(
      "( 7H   LX =, I6, 10X, 4HLY =, I6, 10X, 3HN =, I7 /        15H ERROR DETECTED, "
      "20HIN ROUTINE    ITPLBV )",
      {r.LX, r.LY, r.N});
}

// "(1X,'" + the padded message + "'$" and its terminator.
constexpr std::string_view STATUS_RECORD_HEAD = "(1X,'";
constexpr std::string_view STATUS_RECORD_TAIL = "'$";
constexpr std::string_view STATUS_ASTERISKS_BEFORE = "** ";
constexpr std::string_view STATUS_ASTERISKS_AFTER = " **";

struct StatusRecord {
  // 5 + 58 + 2 characters and the terminator make 66 bytes for every code, whatever the message's
  // length.
  char format[STATUS_RECORD_HEAD.size() + STATUS_ROW_MESSAGE_WIDTH + STATUS_RECORD_TAIL.size() + 1];
};

// Whether every message fits the row with its asterisks, and holds no
// apostrophe (which would end the format's literal).
constexpr bool status_messages_fit() {
  for (const char* message : STATUS_MESSAGES) {
    const std::string_view text = message;
    if (text.find('\'') != std::string_view::npos) return false;
    // The asterisks take 3 + 3 of the 58 characters, which leaves 52 for the message. An empty
    // message gets no asterisks and passes.
    if (!text.empty() && STATUS_ASTERISKS_BEFORE.size() + text.size() +
                                 STATUS_ASTERISKS_AFTER.size() >
                             static_cast<size_t>(STATUS_ROW_MESSAGE_WIDTH)) {
      return false;
    }
  }
  return true;
}
static_assert(status_messages_fit(), "a status message does not fit the status row");

constexpr StatusRecord status_record(std::string_view message) {
  StatusRecord record{};
  size_t at = 0;
  const auto put = [&](std::string_view text) {
    for (const char c : text) record.format[at++] = c;
  };
  put(STATUS_RECORD_HEAD);
  // The message field ends at 5 + 58 = 63, fixed before the text goes in, so the padding fills
  // exactly what the message leaves. The tail then takes 63 and 64, the terminator 65.
  const size_t message_end = at + STATUS_ROW_MESSAGE_WIDTH;
  if (!message.empty()) {
    put(STATUS_ASTERISKS_BEFORE);
    put(message);
    put(STATUS_ASTERISKS_AFTER);
  }
  while (at < message_end) record.format[at++] = ' ';
  put(STATUS_RECORD_TAIL);
  record.format[at] = '\0';
  return record;
}

template <size_t... CODE>
constexpr std::array<StatusRecord, STATUS_COUNT> status_records(std::index_sequence<CODE...>) {
  // The codes expand in ascending order from 0, so a record's position is its status code; the
  // lookup relies on this.
  return {status_record(STATUS_MESSAGES[CODE])...};
}

constexpr std::array<StatusRecord, STATUS_COUNT> STATUS_RECORDS =
    status_records(std::make_index_sequence<STATUS_COUNT>());

}  // namespace

const char* status_row_format(int16_t status) {
  // Tested before the cast, which would turn -1 into a huge index. The pointer returned refers to
  // static storage and stays valid for the whole run.
  if (status < 0 || status >= STATUS_COUNT) return nullptr;
  return STATUS_RECORDS[static_cast<size_t>(status)].format;
}

void write_interpolation_report(const InterpolationReport& report) {
  // Each check's message record, and for a sequence check the record of
  // the index and value where the sequence failed.
  struct CheckRecords {
    InterpolationFault fault;
    const char* message_format;
    const char* index_format;  // nullptr: none
  };
  static const CheckRecords RECORDS[] = {
      {.fault = InterpolationFault::LX_TOO_SMALL,
       .message_format = "( 1X / 22H       LX = 1 OR LESS. / )",
       .index_format = nullptr},
      {.fault = InterpolationFault::LY_TOO_SMALL,
       .message_format = "( 1X / 22H       LY = 1 OR LESS. / )",
       .index_format = nullptr},
      {.fault = InterpolationFault::N_TOO_SMALL,
       .message_format = "( 1X / 21H       N = 0 OR LESS. / )",
       .index_format = nullptr},
      {.fault = InterpolationFault::IDENTICAL_X,
       .message_format = "( 1X / 26H       IDENTICAL X VALUES. / )",
       .index_format = "( 7H   IX =, I6, 10X, 7HX(IX) =, E12.3 )"},
      {.fault = InterpolationFault::X_OUT_OF_SEQUENCE,
       .message_format = "( 1X / 32H       X VALUES OUT OF SEQUENCE. / )",
       .index_format = "( 7H   IX =, I6, 10X, 7HX(IX) =, E12.3 )"},
      {.fault = InterpolationFault::IDENTICAL_Y,
       .message_format = "( 1X / 26H       IDENTICAL Y VALUES. / )",
       .index_format = "( 7H   IY =, I6, 10X, 7HY(IY) =, E12.3 )"},
      {.fault = InterpolationFault::Y_OUT_OF_SEQUENCE,
       .message_format = "( 1X / 32H       Y VALUES OUT OF SEQUENCE. / )",
       .index_format = "( 7H   IY =, I6, 10X, 7HY(IY) =, E12.3 )"},
  };
  for (const CheckRecords& records : RECORDS) {
    // Entries are matched by fault, so their order in the table does not matter.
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
      // Needs no return behind it, because the fatal report ends the program.
      fatal_math_error(report.math_code, report.place);
  }
}

}  // namespace zamborix
