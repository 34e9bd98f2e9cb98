/*
 * Feeds typed lines to ENTER_NUMBER and checks the status, the stored value and the screen. The
 * numeric tests put the bounds into file-level variables and run entry_program on a scripted
 * device; it makes one call and leaves the outcome in the same variables. An accepted, empty or
 * rejected entry comes back to entry_program, which ends the run with status 0. A failed
 * conversion ends the program inside the call, so it is recognised by exit status 1 and the report
 * on the screen.
 */
#include "front/numeric_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/device.h"
#include "console/runtime_errors.h"
#include "tests/support/case_name.h"
#include "tests/support/program_run.h"

namespace zamborix {
namespace {

// No case types this number, so finding it afterwards means that ENTER_NUMBER stored nothing.
constexpr float UNCHANGED = -777.0f;

// The arguments of the one ENTER_NUMBER call that entry_program makes.
float entry_value;
// Both bounds must be set before the run, because entry_program takes no arguments; values left by
// an earlier test would otherwise still apply.
float entry_lower;
float entry_upper;
int16_t entry_status;

// Value and status are preset on every run, so nothing from the case before can pass for a result.
// 99 is no status a case expects; it stays if the program ends inside ENTER_NUMBER.
void entry_program() {
  reset_entry_buf();
  entry_value = UNCHANGED;
  entry_status = 99;
  entry_status = ENTER_NUMBER(entry_value, entry_lower, entry_upper).status;
  end_program(EXIT_NORMAL);
}

// The status is 0 for an accepted entry, -1 for an empty one and 1 for a rejected one.
struct EntryCase {
  const char* name;
  std::string typed;
  float lower, upper;
  int status;
  float value;  // UNCHANGED unless accepted
};

// GoogleTest finds this overload through the namespace of EntryCase and prints the typed text in
// failure messages; without it the struct would appear as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << "'" << c.typed << "'"; }

class EnterNumber : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EnterNumber, StatusAndValue) {
  const EntryCase c = GetParam();
  entry_lower = c.lower;
  entry_upper = c.upper;
  const test::ProgramRun run = test::run_routine(test::typed_lines({c.typed}), entry_program);
  // A conversion that ends the program gives status 1 and leaves entry_status at 99, so the test
  // stops here and prints the screen with the report.
  ASSERT_EQ(run.status, 0) << test::all_text(run.final_screen);
  EXPECT_EQ(entry_status, c.status);
  // The comparison is exact on purpose: a typed 77.85 has to give the very float of the bound, not
  // a neighbour one step away.
  EXPECT_EQ(entry_value, c.value);
}

constexpr float HAAT_LO = 100.0f;
constexpr float HAAT_HI = 1600.0f;

// Several cases differ only in bounds or in one character. "1 5 0" reads as 10500, too high for
// 1600 but accepted up to 20000. "150m" passes, as the letter gives way to the point, while in
// "150 m" the blank is the character behind the last digit and the letter remains. Of 126 ones the
// first ten count, 1111111111, which is still above the bound.
INSTANTIATE_TEST_SUITE_P(
    Entries, EnterNumber,
    ::testing::Values(
        // Empty, accepted, and both bounds allowed.
        EntryCase{"Empty", "", HAAT_LO, HAAT_HI, -1, UNCHANGED},
        EntryCase{"Accepted", "150", HAAT_LO, HAAT_HI, 0, 150.0f},
        EntryCase{"UpperBound", "1600", HAAT_LO, HAAT_HI, 0, 1600.0f},
        EntryCase{"LowerBound", "100", HAAT_LO, HAAT_HI, 0, 100.0f},
        EntryCase{"AboveTheUpperBound", "1600.1", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"BelowTheLowerBound", "99.9", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"Decimals", "150.5", HAAT_LO, HAAT_HI, 0, 150.5f},
        EntryCase{"PlusSign", "+150", HAAT_LO, HAAT_HI, 0, 150.0f},
        EntryCase{"LeadingPoint", ".5", 0.0f, 1.0f, 0, 0.5f},
        EntryCase{"TrailingPoint", "5.", 0.0f, 10.0f, 0, 5.0f},
        // Blanks count as zeros.
        EntryCase{"LeadingBlanksAreZeros", "  150", HAAT_LO, HAAT_HI, 0, 150.0f},
        EntryCase{"InnerBlanksAreZerosBeyondTheBound", "1 5 0", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"InnerBlanksAreZeros", "1 5 0", 0.0f, 20000.0f, 0, 10500.0f},
        EntryCase{"TrailingBlankIsThePoint", "150 ", HAAT_LO, HAAT_HI, 0, 150.0f},
        // The character behind the last digit becomes the point unseen.
        EntryCase{"TrailingMinusIsThePoint", "150-", HAAT_LO, HAAT_HI, 0, 150.0f},
        EntryCase{"TrailingLetterIsThePoint", "150m", HAAT_LO, HAAT_HI, 0, 150.0f},
        EntryCase{"TrailingControlByteIsThePoint", "150\x01", HAAT_LO, HAAT_HI, 0, 150.0f},
        // Rejected.
        EntryCase{"NegativeAboveTheUpperBound", "-150", -1000.0f, -200.0f, 1, UNCHANGED},
        EntryCase{"NegativeBelowTheLowerBound", "-150", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"BlankThenLetter", "150 m", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"Comma", "1,600", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"ExponentLetter", "1E3", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"TwoPoints", "1.5.0", 0.0f, 10.0f, 1, UNCHANGED},
        EntryCase{"PointAlone", ".", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"MinusAlone", "-", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"PlusAlone", "+", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"BlankAlone", " ", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"Letters", "abc", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"LeadingControlByte", "\x01" "150", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"LeadingByteAbove127", "\xe9" "150", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"InnerByteAbove127", "15\xe9.0", HAAT_LO, HAAT_HI, 1, UNCHANGED},
        // Only the first ten characters count.
        EntryCase{"TenDigits", "0000000150", HAAT_LO, HAAT_HI, 0, 150.0f},
        EntryCase{"TenCharactersNegative", "-000000150", -200.0f, 0.0f, 0, -150.0f},
        EntryCase{"DecimalsBeyondTheTenthCharacter", "150.000000000", HAAT_LO, HAAT_HI, 0, 150.0f},
        EntryCase{"LetterBeyondTheTenthCharacter", "1500.000000x", HAAT_LO, HAAT_HI, 0, 1500.0f},
        EntryCase{"LongestLine", std::string(126, '1'), HAAT_LO, HAAT_HI, 1, UNCHANGED},
        EntryCase{"TrailingMinusBehindDecimals", "1.5-", 0.0f, 10.0f, 0, 1.5f},
        // A bound typed as the prompt offers it is the bound, although its
        // decimal text converts a float step beside it.
        EntryCase{"TypedUpperBound77_85", "77.85", 46.0f, 77.85f, 0, 77.85f},
        EntryCase{"AboveTypedUpperBound77_86", "77.86", 46.0f, 77.85f, 1, UNCHANGED},
        EntryCase{"TypedUpperBound28_3", "28.3", 14.0f, 28.3f, 0, 28.3f},
        EntryCase{"AboveTypedUpperBound28_31", "28.31", 14.0f, 28.3f, 1, UNCHANGED},
        EntryCase{"TypedLowerBound39_1", "39.1", 39.1f, 52.2f, 0, 39.1f},
        EntryCase{"BelowTypedLowerBound39_09", "39.09", 39.1f, 52.2f, 1, UNCHANGED}),
    test::CaseName());

struct FatalCase {
  const char* name;
  std::string typed;
  const char* message;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << "'" << c.typed << "'"; }

// The sign alone does not decide: "1.5-" is accepted above as 1.5, but "1.5-2", with a digit
// behind the sign, ends the program, and so does a sign in the tenth place.
class EnterNumberFatal : public ::testing::TestWithParam<FatalCase> {};

// A sign behind a digit or the point starts an exponent in the conversion;
// the program ends with the report on unit 100 and status 1.
TEST_P(EnterNumberFatal, EndsWithTheConversionReport) {
  const FatalCase c = GetParam();
  // The bounds are wide so that the range is not what stops these entries: "1.5-2" taken as 1.5
  // with exponent -2 would be 0.015, inside 0 to 10000.
  entry_lower = 0.0f;
  entry_upper = 10000.0f;
  const test::ProgramRun run = test::run_routine(test::typed_lines({c.typed}), entry_program);
  EXPECT_EQ(run.status, 1);
  const std::string text = test::all_text(run.final_screen);
  EXPECT_NE(text.find(std::string(">>>") + c.message), std::string::npos) << text;
  EXPECT_NE(text.find("ENTER_NUMBER, converting the typed entry to a number"), std::string::npos) << text;
  EXPECT_NE(text.find("last IO unit to be used: 100"), std::string::npos) << text;
  // The program ended during the conversion, before a value was stored.
  EXPECT_EQ(entry_value, UNCHANGED);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, EnterNumberFatal,
    ::testing::Values(FatalCase{"SignInsideAWholeNumber", "1-50", "INVALID CHAR IN NUMBER"},
                      FatalCase{"SignThenZerosUpToTheTenthCharacter", "1-00000000", "INVALID CHAR IN NUMBER"},
                      FatalCase{"ExponentBehindDecimals", "1.5-2", "PRECISION LOST ON INPUT"},
                      FatalCase{"SignAsTheTenthCharacter", "1.0000000-", "ILLEGAL WIDTH FIELD IN FORMAT"}),
    test::CaseName());

// The entry is out of range as 10500, so this also shows that a rejected line keeps its echo when
// ENTER_NUMBER returns. Six columns are compared: the five typed characters and the blank after
// them.
TEST(EnterNumberEcho, TheTypedLineIsEchoedAndTheCursorEndsBelowIt) {
  entry_lower = HAAT_LO;
  entry_upper = HAAT_HI;
  const test::ProgramRun run = test::run_routine(test::typed_lines({"1 5 0"}), entry_program);
  EXPECT_EQ(test::text_at(run.final_screen, 0, 0, 6), "1 5 0 ");
  EXPECT_EQ(run.final_screen.cursor_column, 0);
  EXPECT_EQ(run.final_screen.cursor_row, 1);
}

}  // namespace
}  // namespace zamborix
