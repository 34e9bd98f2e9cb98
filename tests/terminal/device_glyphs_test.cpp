// Code page 437 glyphs, their UTF-8 form, and the attribute colours.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "terminal/code_page_437.h"
#include "terminal/terminal_device.h"

namespace zamborix {
namespace {

// One byte from every row of the table, so a row shifted by one entry or a
// mistyped block shows up.
TEST(CodePage437, GlyphsAtKnownBytes) {
  struct Case {
    int byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},  {0x01, U'☺'}, {0x0D, U'♪'}, {0x1A, U'→'}, {0x1F, U'▼'}, {0x20, U' '},
      {0x41, U'A'},  {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9B, U'¢'}, {0x9F, U'ƒ'},
      {0xA8, U'¿'},  {0xAF, U'»'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xBF, U'┐'}, {0xC4, U'─'},
      {0xC9, U'╔'},  {0xCD, U'═'}, {0xD9, U'┘'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE0, U'α'},
      {0xE1, U'ß'},  {0xE6, U'µ'}, {0xEF, U'∩'}, {0xF0, U'≡'}, {0xF8, U'°'}, {0xFD, U'²'},
      {0xFE, U'■'},  {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_unicode(static_cast<uint8_t>(c.byte)), c.glyph) << "byte " << c.byte;
  }
}

TEST(CodePage437, EveryByteHasItsOwnGlyph) {
  std::set<char32_t> seen;
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_TRUE(seen.insert(cp437_unicode(static_cast<uint8_t>(byte))).second) << "byte " << byte;
  }
  for (int byte = 32; byte < 127; ++byte) EXPECT_EQ(cp437_unicode(static_cast<uint8_t>(byte)), char32_t(byte));
}

TEST(CodePage437, TypedCharactersMapBackOnlyToBytesAbove127) {
  for (int byte = 128; byte < 256; ++byte) {
    EXPECT_EQ(cp437_from_unicode(cp437_unicode(static_cast<uint8_t>(byte))), byte);
  }
  // Glyphs of control bytes must not turn a typed character into Enter,
  // Backspace, Ctrl-C or end of file; characters the PC lacks give 0.
  for (char32_t typed : {U'♪', U'◘', U'♥', U'→', U'⌂', U'A', U'€', U'中', U'😀'}) {
    EXPECT_EQ(cp437_from_unicode(typed), 0) << "U+" << std::hex << unsigned(typed);
  }
}

TEST(CodePage437, AsciiStandInsArePrintable) {
  for (int byte = 0; byte < 256; ++byte) {
    char shown = cp437_ascii(static_cast<uint8_t>(byte));
    EXPECT_TRUE(shown >= 32 && shown < 127) << "byte " << byte;
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(shown, byte);
    }
  }
  EXPECT_EQ(cp437_ascii(0xC4), '-');
  EXPECT_EQ(cp437_ascii(0xB3), '|');
  EXPECT_EQ(cp437_ascii(0xDB), '#');
  EXPECT_EQ(cp437_ascii(0x82), 'e');
}

TEST(Utf8, EncodesEachLength) {
  struct Case {
    char32_t character;
    std::string bytes;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'░', "\xE2\x96\x91"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    char out[4];
    int length = utf8_encode(c.character, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.bytes);
  }
}

TEST(TerminalColours, AttributesInUse) {
  // curses colours: 0 black, 1 red, 3 yellow, 4 blue, 7 white (light gray);
  // +8 bright.
  struct Case {
    int attribute;
    int colour_count;
    TerminalColours expected;
  };
  const Case cases[] = {
      {30, 16, {11, 4, false}},   // yellow on blue
      {30, 256, {11, 4, false}},
      {30, 8, {3, 4, true}},      // brown drawn bold is yellow on 8 colours
      {112, 16, {0, 7, false}},   // black on light gray
      {116, 16, {1, 7, false}},   // red on light gray
      {64, 16, {0, 1, false}},    // black on red
      {7, 8, {7, 0, false}},      // light gray on black
      {0x9F, 16, {15, 4, false}}, // blink bit ignored: white on blue
      {0x13, 16, {6, 4, false}},  // cyan on blue: the green bit stays put
      {0x26, 16, {3, 2, false}},  // brown on green
  };
  for (const Case& c : cases) {
    TerminalColours got = terminal_colours(static_cast<uint8_t>(c.attribute), c.colour_count);
    EXPECT_EQ(got.foreground, c.expected.foreground) << "attribute " << c.attribute;
    EXPECT_EQ(got.background, c.expected.background) << "attribute " << c.attribute;
    EXPECT_EQ(got.bold, c.expected.bold) << "attribute " << c.attribute;
  }
}

// Which 24 of the 25 rows a terminal one row short shows.
TEST(ShownRows, TheBlankLastRowIsLeftOutUnlessItMatters) {
  struct Case {
    const char* name;
    int terminal_rows;
    uint8_t last_row_character;  // written on row 24, column 40
    uint8_t last_row_attribute;
    int16_t cursor_row;
    int16_t top_row;
  };
  const Case cases[] = {
      {"25 rows show all", 25, 'X', 0x1E, 24, 0},
      {"larger terminal", 40, 'X', 0x1E, 24, 0},
      {"24 rows, blank last row", 24, ' ', 0x1E, 23, 0},
      {"colour alone is blank", 24, ' ', 0x70, 23, 0},
      {"a NUL shows as a blank", 24, 0, 0x1E, 23, 0},
      {"text on the last row", 24, 'X', 0x1E, 23, 1},
      {"no-break space is not a blank", 24, 255, 0x1E, 23, 1},
      {"cursor on the last row", 24, ' ', 0x1E, 24, 1},
  };
  for (const Case& c : cases) {
    TextScreen screen = {};
    for (auto& row : screen.cell) {
      for (ScreenCell& cell : row) cell = ScreenCell{' ', 0x1E};
    }
    screen.cell[24][40] = ScreenCell{c.last_row_character, c.last_row_attribute};
    screen.cursor_row = c.cursor_row;
    EXPECT_EQ(shown_top_row(screen, c.terminal_rows), c.top_row) << c.name;
  }
}

}  // namespace
}  // namespace zamborix
