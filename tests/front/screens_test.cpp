// The start screen, the working screen and the command line, cell by cell,
// and the dispatch of the command keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_screen.h"
#include "tests/support/padded.h"
#include "tests/support/program_run.h"

namespace zamborix {
namespace {

using test::padded;
using test::attribute_at;
using test::typed_lines;
using test::row_text;
using test::ProgramRun;
using test::run_program;
using test::text_at;

// The expected rows are written without trailing blanks; padded() supplies those for the
// full-width comparison.
const char* const TITLE_0 = "ZAMBORIX    +++ FIND FullPowerFM Effective Radiated Power at a HAAT +++";
const char* const TITLE_1 = "           <Based on FMTVFM_M of the FCC LPFM programs.  QKV 7/26/00>";
const char* const PROMPT = "ENTER Station Class <#>, <H>AAT or <Q>UIT: ";

void expect_title(const TextScreen& screen) {
  EXPECT_EQ(row_text(screen, 0), padded(TITLE_0));
  EXPECT_EQ(row_text(screen, 1), padded(TITLE_1));
  for (int row = 0; row <= 1; ++row)
    for (int column = 0; column < 80; ++column) EXPECT_EQ(attribute_at(screen, column, row), 112);
}

// Row 23 as the command line leaves it, the cursor on the first input cell.
void expect_command_line(const TextScreen& screen) {
  EXPECT_EQ(row_text(screen, 23), padded(PROMPT));
  for (int column = 0; column < 80; ++column) {
    // These columns are the '#', the 'H' and the 'Q' of PROMPT, then two input cells. PROMPT is 43
    // characters long, so the input begins at column 43, where the cursor must stand. A change in
    // the wording of PROMPT moves these numbers with it.
    const bool red = column == 21 || column == 26 || column == 36 || column == 43 || column == 44;
    EXPECT_EQ(attribute_at(screen, column, 23), red ? 116 : 112) << "column " << column;
    EXPECT_EQ(attribute_at(screen, column, 24), 112);
  }
  EXPECT_EQ(row_text(screen, 24), std::string(80, ' '));
  EXPECT_EQ(screen.cursor_column, 43);
  EXPECT_EQ(screen.cursor_row, 23);
}

TEST(StartScreen, TitleBannerBoxAndPressEnter) {
  // Each element is one line ended by Enter: the empty one leaves the start screen, the q quits.
  // The run keeps a copy of the screen for each wait for input, so waits[0] is the start screen
  // and waits[1] the working screen.
  const ProgramRun run = run_program(typed_lines({"", "q"}));
  // A fatal check, since the next line indexes waits.
  ASSERT_GE(run.waits.size(), 1u);
  const TextScreen& screen = run.waits[0];
  expect_title(screen);

  for (int row = 2; row <= 24; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Later assignments override earlier ones: 30 by default, 112 on the two command rows, 112
      // inside the box. The box is 60 cells wide, columns 10 to 69.
      int expected = 30;
      if (row >= 23) expected = 112;
      if (row >= 5 && row <= 20 && column >= 10 && column <= 69) expected = 112;
      ASSERT_EQ(attribute_at(screen, column, row), expected) << column << "," << row;
    }
  }
  for (int row : {2, 3, 4, 21, 22, 23, 24}) EXPECT_EQ(row_text(screen, row), std::string(80, ' ')) << row;

  // Every banner text shows from column 11 and ends by column 68, inside
  // the box; nothing stands left of it or on its last column.
  for (int row = 5; row <= 19; ++row) {
    // Columns 0 to 10 here and 69 to 79 below must be blank. The loop stops at row 19 because row
    // 20 holds the prompt, which is compared in full further down.
    EXPECT_EQ(text_at(screen, 0, row, 11), std::string(11, ' ')) << row;
    EXPECT_EQ(text_at(screen, 69, row, 11), std::string(11, ' ')) << row;
  }
  for (int row : {9, 14}) EXPECT_EQ(row_text(screen, row), std::string(80, ' '));
  std::string own_lines;
  // The eight rows are joined so that a phrase may stand on any of them. Each row keeps its
  // padding, so a phrase split over two rows would not be found.
  for (int row : {5, 6, 7, 8, 10, 11, 12, 13}) {
    EXPECT_NE(screen.cell[row][11].character, ' ') << "row " << row << " has its text";
    own_lines += row_text(screen, row);
  }
  for (const char* needle : {"ZAMBORIX", "free to use", "share", "issue tracker"})
    EXPECT_NE(own_lines.find(needle), std::string::npos) << needle;
  EXPECT_EQ(own_lines.find('@'), std::string::npos) << "no e-mail address";

  EXPECT_EQ(text_at(screen, 0, 15, 64), "           ZAMBORIX is based on the subroutine TVFMFS_M that was");
  EXPECT_EQ(text_at(screen, 0, 16, 68),
            "           distributed by the FCC in the LPFM rule making downloads.");
  EXPECT_EQ(text_at(screen, 0, 19, 68),
            "           Full Power FM Classes A, B, B1, C, C1, C2, and C3.       ");
  // The 13 characters of the prompt fill columns 35 to 47, which puts the cursor at 48.
  EXPECT_EQ(row_text(screen, 20), padded(std::string(35, ' ') + "PRESS <ENTER>"));
  EXPECT_EQ(screen.cursor_column, 48);
  EXPECT_EQ(screen.cursor_row, 20);
}

TEST(StartScreen, WhateverIsTypedBeforeEnterIsNotUsed) {
  // Both characters would mean something at the command line: q quits and 7 selects class C. Two
  // waits and a class A panel show that neither was carried over.
  const ProgramRun run = run_program(typed_lines({"q7", "q"}));
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.waits.size(), 2u) << "the q at the start screen does not quit";
  EXPECT_EQ(text_at(run.waits[1], 0, 3, 13), "FM Class = A ");
}

TEST(WorkingScreen, AfterTheFirstSearch) {
  // No class key is typed, so waits[1] shows the search the program makes by itself on leaving the
  // start screen.
  const ProgramRun run = run_program(typed_lines({"", "q"}));
  ASSERT_GE(run.waits.size(), 2u);
  const TextScreen& screen = run.waits[1];
  expect_title(screen);
  EXPECT_EQ(row_text(screen, 2), std::string(80, ' '));
  EXPECT_EQ(row_text(screen, 4), std::string(80, ' '));

  EXPECT_EQ(text_at(screen, 0, 3, 37), "FM Class = A" + std::string(25, ' '));
  EXPECT_EQ(text_at(screen, 37, 3, 43), " Field<dBu> =   60.0 " "  Dist<km> =  28.30   ");

  EXPECT_EQ(text_at(screen, 0, 5, 22), "HAAT<m> =  100.00     ");
  EXPECT_EQ(text_at(screen, 22, 5, 15), "   Power<kw> = ");
  // Only the layout of the power is fixed here, not its value. Of the eight characters from column
  // 37, the first that is neither blank nor digit must be at index 4, screen column 41, with
  // digits alone after it, as in "   3.000".
  const std::string erp = text_at(screen, 37, 5, 8);
  EXPECT_EQ(erp.find_first_not_of(" 0123456789"), 4u) << erp;
  EXPECT_EQ(erp.substr(5).find_first_not_of("0123456789"), std::string::npos) << erp;
  EXPECT_EQ(text_at(screen, 45, 5, 35), "   + Round according to 73.212 +   ");
  EXPECT_EQ(text_at(screen, 0, 6, 80), padded(std::string(48, ' ') + "+ ###., ##.#, #.##, or .### +"));
  for (int column = 0; column < 80; ++column) {
    // The HAAT bar has nine cells from column 10 and the power bar ten from column 37; the rest of
    // row 5 keeps the background attribute 30.
    const bool bar = (column >= 10 && column <= 18) || (column >= 37 && column <= 46);
    EXPECT_EQ(attribute_at(screen, column, 5), bar ? 112 : 30) << "column " << column;
    EXPECT_EQ(attribute_at(screen, column, 3), 30);
    EXPECT_EQ(attribute_at(screen, column, 6), 30);
  }

  EXPECT_EQ(text_at(screen, 0, 7, 54), "73.211(a)(b) FM Power and Antenna height requirements.");
  EXPECT_EQ(text_at(screen, 0, 10, 77),
            "<1>  A            0.1    6.0   7.8              100                   28     ");
  EXPECT_EQ(text_at(screen, 0, 20, 77),
            "<A>  A  (3KW)     0.1    3.0   4.8              100                   24     ");
  // The class table stays in one attribute throughout, the row of the current class included.
  for (int row = 7; row <= 21; ++row)
    for (int column = 0; column < 80; ++column) ASSERT_EQ(attribute_at(screen, column, row), 30);

  expect_command_line(screen);
}

TEST(CommandLine, QuitInEitherCaseClearsTheScreen) {
  // The word "quit" works because its first letter is enough.
  for (const char* quit : {"q", "Q", "quit"}) {
    const ProgramRun run = run_program(typed_lines({"", quit}));
    EXPECT_EQ(run.status, 0) << quit;
    // The screen as the program leaves it after its last input, not a copy taken at a prompt.
    const TextScreen& screen = run.final_screen;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        ASSERT_EQ(screen.cell[row][column].character, ' ') << quit;
        // Quitting gives attribute 7, not the 30 that the working screen uses.
        ASSERT_EQ(attribute_at(screen, column, row), 7) << quit;
      }
    }
    EXPECT_EQ(screen.cursor_column, 0);
    EXPECT_EQ(screen.cursor_row, 0);
  }
}

// A key that names no class runs the same search again: the screen at the
// next prompt is the screen at the one before, cell for cell.
TEST(CommandLine, AKeyThatNamesNoClassRedrawsTheSamePanel) {
  const std::string long_line(126, 'S');
  // The list needs one element type, const char*, hence c_str() on the long line. "B" is here
  // because class B is chosen with 3, not by its letter, and "?x" because the x, a valid key by
  // itself, comes second.
  for (const std::string key : {"", " ", "S", "Z", "B", "\x01", "\xe9", "?x", long_line.c_str()}) {
    // The 3 moves to class B first, so a key that fell back to the opening class A would change
    // the panel. waits[2] is the prompt before the key under test and waits[3] the one after it.
    const ProgramRun run = run_program(typed_lines({"", "3", key, "q"}));
    ASSERT_EQ(run.waits.size(), 4u) << "key '" << key << "'";
    EXPECT_EQ(run.status, 0);
    for (int row = 0; row < 25; ++row) EXPECT_EQ(row_text(run.waits[3], row), row_text(run.waits[2], row)) << row;
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column)
        ASSERT_EQ(attribute_at(run.waits[3], column, row), attribute_at(run.waits[2], column, row));
    expect_command_line(run.waits[3]);
    EXPECT_EQ(text_at(run.waits[3], 0, 3, 13), "FM Class = B ");
  }
}

TEST(CommandLine, OnlyTheFirstCharacterCounts) {
  struct Case {
    std::string line;
    const char* label;
  };
  // In "25" the 2 gives B1 and the 5 is dropped; in "0q" the q does not quit. The labels are
  // padded to 20 characters so that remains of a longer label would show.
  for (const Case& c : {Case{"25", "FM Class = B1       "}, Case{"a", "FM Class = A  (3KW) "},
                        Case{"A", "FM Class = A  (3KW) "}, Case{"0q", "FM Class = B  PR/VI "},
                        Case{std::string(126, '7'), "FM Class = C        "}}) {
    const ProgramRun run = run_program(typed_lines({"", c.line, "q"}));
    // Exactly three waits: the rest of a long line is not read as further keys at later prompts.
    ASSERT_EQ(run.waits.size(), 3u) << c.line;
    EXPECT_EQ(text_at(run.waits[2], 0, 3, 20), c.label) << c.line;
    expect_command_line(run.waits[2]);
  }
}

TEST(CommandLine, EntryLinesOpenWithTheirHighlightedCells) {
  struct Case {
    const char* key;
    const char* line;
    // A flat list of first and last columns, both inclusive, taken two at a time below; its length
    // must be even.
    std::vector<int> red;
    int cursor;
  };
  // The pairs cover the lower limit, the upper limit and a six-cell input field. For HAAT the
  // field starts at 31, with the cursor on its first cell; for DIST it starts at 32, with the
  // cursor on its second.
  for (const Case& c : {Case{"h", "Enter HAAT <M> <100. to 1600>: ", {16, 20, 24, 27, 31, 36}, 31},
                        Case{"H", "Enter HAAT <M> <100. to 1600>: ", {16, 20, 24, 27, 31, 36}, 31},
                        Case{"x", "Enter DIST <M> < 14.0 to  28.3>: ", {16, 20, 25, 29, 32, 37}, 33},
                        Case{"X", "Enter DIST <M> < 14.0 to  28.3>: ", {16, 20, 25, 29, 32, 37}, 33}}) {
    // The empty third line answers the entry prompt, which is waits[2], and the program comes back
    // to the command line at waits[3].
    const ProgramRun run = run_program(typed_lines({"", c.key, "", "q"}));
    ASSERT_EQ(run.waits.size(), 4u) << c.key;
    const TextScreen& screen = run.waits[2];
    EXPECT_EQ(row_text(screen, 23), padded(c.line)) << c.key;
    for (int column = 0; column < 80; ++column) {
      bool red = false;
      for (size_t i = 0; i < c.red.size(); i += 2) red = red || (column >= c.red[i] && column <= c.red[i + 1]);
      EXPECT_EQ(attribute_at(screen, column, 23), red ? 116 : 112) << c.key << " column " << column;
    }
    EXPECT_EQ(screen.cursor_column, c.cursor);
    EXPECT_EQ(screen.cursor_row, 23);
    expect_command_line(run.waits[3]);
  }
}

TEST(CommandLine, EndOfInputGivesTheEndfileReport) {
  struct Case {
    // Raw input rather than a list of lines, so that a case can end in the middle of a line.
    std::string keys;
    const char* place;
  };
  // No case ends with a q, so each runs out of input at some prompt, and the report must name that
  // prompt. Both h and x lead to the same place text, as they read their number through
  // ENTER_NUMBER.
  for (const Case& c : {Case{"", "waiting for Enter at the start screen"},
                        Case{typed_lines({""}), "reading the command key"},
                        Case{typed_lines({""}) + "3", "reading the command key"},
                        Case{typed_lines({""}) + "\x1a" + "\r", "reading the command key"},
                        Case{typed_lines({"", "h"}), "ENTER_NUMBER, reading the typed entry"},
                        Case{typed_lines({"", "x"}), "ENTER_NUMBER, reading the typed entry"},
                        // A last line without Enter is taken as typed; the
                        // end of input then comes at the next prompt.
                        Case{typed_lines({"", "x"}) + "20", "reading the command key"}}) {
    const ProgramRun run = run_program(c.keys);
    // Running out of input ends with status 1, where quitting gives 0.
    EXPECT_EQ(run.status, 1);
    const std::string text = test::all_text(run.final_screen);
    EXPECT_NE(text.find("**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****"), std::string::npos);
    EXPECT_NE(text.find(">>>ENDFILE ON UNIT"), std::string::npos) << text;
    EXPECT_NE(text.find(c.place), std::string::npos) << testing::PrintToString(c.keys) << "\n" << text;
    EXPECT_NE(text.find("last IO unit to be used: 1"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace zamborix
