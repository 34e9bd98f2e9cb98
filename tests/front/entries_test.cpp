// The HAAT and distance entry lines of the command loop: accepted,
// rejected (the same entry line comes back), empty, and at both bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_screen.h"
#include "tests/support/case_name.h"
#include "tests/support/padded.h"
#include "tests/support/program_run.h"

namespace zamborix {
namespace {

using test::padded;
using test::typed_lines;
using test::row_text;
using test::ProgramRun;
using test::run_program;
using test::text_at;

struct EntryCase {
  const char* name;
  const char* class_key;
  const char* command;               // "h" or "x", either case
  std::vector<std::string> entries;  // all but the last are rejected
  const char* entry_line;            // row 23 while the entry is asked
  const char* haat;                  // row 5 after the search, F7.2
  const char* target;                // row 3 after the search, F6.2
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryLine : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryLine, AcceptsRejectsAndSearches) {
  const EntryCase c = GetParam();
  std::string keys = typed_lines({"", c.class_key, c.command});
  for (const std::string& entry : c.entries) keys += typed_lines({entry});
  keys += typed_lines({"q"});
  const ProgramRun run = run_program(keys);
  ASSERT_EQ(run.status, 0) << test::all_text(run.final_screen);
  // start, prompt after class A, prompt after the class key, one entry line
  // per entry, the prompt after the search.
  ASSERT_EQ(run.waits.size(), 3 + c.entries.size() + 1);
  const TextScreen& before = run.waits[2];
  for (size_t i = 0; i < c.entries.size(); ++i) {
    const TextScreen& entry = run.waits[3 + i];
    EXPECT_EQ(row_text(entry, 23), padded(c.entry_line)) << "entry " << i;
    EXPECT_EQ(row_text(entry, 24), std::string(80, ' ')) << "the echo of a rejected entry is gone";
    EXPECT_EQ(entry.cursor_row, 23);
    EXPECT_EQ(entry.cursor_column, static_cast<int>(std::string(c.entry_line).size()));
    // Rows above the command line are those of the last search until the
    // entry is accepted.
    for (int row = 0; row <= 22; ++row) EXPECT_EQ(row_text(entry, row), row_text(before, row)) << row;
  }
  const TextScreen& after = run.waits.back();
  EXPECT_EQ(text_at(after, 10, 5, 7), c.haat);
  EXPECT_EQ(text_at(after, 71, 3, 6), c.target);
  EXPECT_EQ(text_at(after, 0, 3, 20), text_at(before, 0, 3, 20)) << "the class label stays";
  EXPECT_EQ(text_at(after, 0, 23, 43), "ENTER Station Class <#>, <H>AAT or <Q>UIT: ");
}

const char* const HAAT_A = "Enter HAAT <M> <100. to 1600>: ";
const char* const HAAT_C = "Enter HAAT <M> <600. to 1600>: ";
const char* const DIST_A = "Enter DIST <M> < 14.0 to  28.3>: ";
const char* const DIST_BPRVI = "Enter DIST <M> < 46.0 to  77.8>: ";

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryLine,
    ::testing::Values(
        EntryCase{"HaatAccepted", "1", "h", {"150"}, HAAT_A, " 150.00", " 28.30"},
        EntryCase{"HaatUpperBound", "1", "H", {"1600"}, HAAT_A, "1600.00", " 28.30"},
        EntryCase{"HaatLowerBound", "7", "h", {"600"}, HAAT_C, " 600.00", " 91.80"},
        EntryCase{"HaatEmpty", "7", "h", {""}, HAAT_C, " 600.00", " 91.80"},
        EntryCase{"HaatRejectedThenAccepted", "1", "h", {"99.9", "1600.1", "abc", "250"}, HAAT_A,
                  " 250.00", " 28.30"},
        EntryCase{"HaatRejectedThenEmpty", "7", "h", {"599", ""}, HAAT_C, " 600.00", " 91.80"},
        EntryCase{"HaatControlAndHighBytes", "1", "h", {"\x01\x02", "\xe9\xff", "200"}, HAAT_A,
                  " 200.00", " 28.30"},
        EntryCase{"HaatLongLine", "1", "h", {std::string(126, '9'), "0000000150"}, HAAT_A, " 150.00",
                  " 28.30"},
        EntryCase{"DistanceAccepted", "1", "x", {"20"}, DIST_A, " 100.00", " 20.00"},
        EntryCase{"DistanceLowerBound", "1", "X", {"14"}, DIST_A, " 100.00", " 14.00"},
        EntryCase{"DistanceUpperBound", "1", "x", {"28.3"}, DIST_A, " 100.00", " 28.30"},
        EntryCase{"DistanceRejected", "1", "x", {"13.9", "28.4", "", }, DIST_A, " 100.00", " 28.30"},
        EntryCase{"DistanceTypedBoundOfBPrVi", "0", "x", {"77.86", "77.85"}, DIST_BPRVI, " 472.00",
                  " 77.85"}),
    test::CaseName());

// What the device is told about a rejected entry: the characters the entry
// read, as typed, and why; the bounds as the prompt shows them.
TEST(EntryLine, ARejectedEntryIsToldWithItsReason) {
  struct Case {
    const char* name;
    const char* class_key;
    const char* command;
    std::string entry;
    const char* notice;
  };
  const Case cases[] = {
      {"below the HAAT of class C", "7", "h", "500",
       "\"500\" rejected: the HAAT must be 600 to 1600 m"},
      {"above 1600 m", "1", "h", "1600.1", "\"1600.1\" rejected: the HAAT must be 100 to 1600 m"},
      {"negative", "1", "h", "-150", "\"-150\" rejected: the HAAT must be 100 to 1600 m"},
      {"distance of B PR/VI, shown to one decimal", "0", "x", "77.86",
       "\"77.86\" rejected: the distance must be 46.0 to 77.8 km"},
      {"no digit", "1", "h", "abc", "\"abc\" rejected: it has no digit"},
      {"blanks only", "1", "h", "   ", "\"   \" rejected: it has no digit"},
      {"two points", "1", "x", "2.0.1", "\"2.0.1\" rejected: it has more than one point"},
      {"a letter inside", "1", "h", "1x50",
       "\"1x50\" rejected: \"x\" is not a digit, blank, sign or point"},
      // The byte right behind the last digit of a whole number is its point.
      {"bytes that are not printable", "1", "h", "1\x01\"\xe9",
       "\"1\\x01\\\"\\xe9\" rejected: \"\\\"\" is not a digit, blank, sign or point"},
      {"only the first ten characters", "1", "h", "12345678901",
       "\"1234567890\" rejected: the HAAT must be 100 to 1600 m"},
  };
  for (const Case& c : cases) {
    const ProgramRun run =
        run_program(typed_lines({"", c.class_key, c.command, c.entry, "", "q"}));
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.notices, std::vector<std::string>{c.notice}) << c.name;
  }
  // Accepted and empty entries tell nothing.
  EXPECT_EQ(run_program(typed_lines({"", "h", "150", "x", "", "h", "1000m", "q"})).notices,
            std::vector<std::string>{});
}

TEST(EntryLine, AnEnteredHaatAndDistanceHoldUntilTheNextClassSelection) {
  const ProgramRun run = run_program(typed_lines({"", "h", "400", "x", "20", "", "x", "", "1", "q"}));
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.waits.size(), 10u);
  // After the distance entry the HAAT entered before still holds.
  EXPECT_EQ(text_at(run.waits[5], 10, 5, 7), " 400.00");
  EXPECT_EQ(text_at(run.waits[5], 71, 3, 6), " 20.00");
  // A key that names no class keeps both.
  EXPECT_EQ(text_at(run.waits[6], 10, 5, 7), " 400.00");
  EXPECT_EQ(text_at(run.waits[6], 71, 3, 6), " 20.00");
  // The distance entry keeps the class bounds, not the distance entered.
  EXPECT_EQ(row_text(run.waits[7], 23), padded(DIST_A));
  // Selecting the class again restores its values and its result.
  for (int row = 0; row <= 22; ++row) EXPECT_EQ(row_text(run.waits[9], row), row_text(run.waits[1], row)) << row;
}

TEST(EntryLine, AHigherHaatNeedsLessPower) {
  const ProgramRun run = run_program(typed_lines({"", "7", "h", "1000", "q"}));
  ASSERT_EQ(run.waits.size(), 5u);
  const float reference = std::stof(text_at(run.waits[2], 37, 5, 8));
  const float higher = std::stof(text_at(run.waits[4], 37, 5, 8));
  EXPECT_LT(higher, reference);
  EXPECT_GT(higher, 0.0f);
}

}  // namespace
}  // namespace zamborix
