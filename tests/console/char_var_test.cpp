#include "console/char_var.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/char_var_text.h"

namespace zamborix {
namespace {

using test::value_of;
using test::with_text;

TEST(CharVarTest, MakeSetAndRead) {
  CharVar v = make_charvar(12);
  EXPECT_EQ(v.capacity, 12);
  EXPECT_EQ(TEXT_LENGTH(v), 0);
  EXPECT_EQ(v.text[0], ' ');
  set_text(v, "1600 metres high");
  EXPECT_EQ(value_of(v), "1600 metres ");  // cut at the capacity
  EXPECT_EQ(CHAR_AT(v, 1), '1');
  EXPECT_EQ(CHAR_AT(v, 12), ' ');
  EXPECT_EQ(CHAR_AT(v, 0), 0);
  EXPECT_EQ(CHAR_AT(v, 13), 0);
  EXPECT_EQ(CHAR_AT(v, -1), 0);
  set_text(v, "\xE9");
  EXPECT_EQ(CHAR_AT(v, 1), 0xE9);  // codes 0-255, never negative
  EXPECT_EQ(CHAR_AT(v, 2), 0);     // old bytes behind the length are not its value
  EXPECT_EQ(make_charvar(0).capacity, 1);
  EXPECT_EQ(make_charvar(500).capacity, CHARVAR_MAX_CAPACITY);
}

TEST(CharVarTest, SetCharAt) {
  struct Case { int16_t capacity; const char* before; int16_t i; char c; const char* after; };
  const Case cases[] = {
      {12, "150", 0, '.', "150"},          // position 0 does nothing
      {12, "150", -3, '.', "150"},
      {12, "150", 2, '.', "1.0"},          // replace
      {12, "150", 4, '.', "150."},         // append
      {12, "150", 6, '.', "150  ."},       // blanks first
      {12, "", 1, '7', "7"},
      {4, "1234", 5, '.', "1234"},         // full: nothing appended
      {5, "123", 7, '.', "123  "},         // the blanks fill it, the character is dropped
      {11, "0000000150", 11, '.', "0000000150."},
  };
  for (const Case& c : cases) {
    CharVar v = with_text(c.capacity, c.before);
    SET_CHAR_AT(v, c.i, static_cast<uint8_t>(c.c));
    EXPECT_EQ(value_of(v), c.after) << c.before << " at " << c.i;
  }
}

TEST(CharVarTest, EqualityComparesLengthsFirst) {
  CharVar key = make_charvar(1);
  CharVar other = make_charvar(12);
  EXPECT_TRUE(charvar_equal(key, other));  // two empty values
  EXPECT_TRUE(charvar_equals_text(key, ""));
  EXPECT_FALSE(charvar_equals_text(key, " "));
  set_text(key, "q");
  set_text(other, "q");
  EXPECT_TRUE(charvar_equal(key, other));
  EXPECT_TRUE(charvar_equals_text(key, "q"));
  EXPECT_FALSE(charvar_equals_text(key, "Q"));
  EXPECT_FALSE(charvar_equals_text(key, "qq"));
  set_text(other, "q ");
  EXPECT_FALSE(charvar_equal(key, other));
  key.length = 0;  // an empty key keeps its old character but equals no key
  EXPECT_EQ(key.text[0], 'q');
  EXPECT_FALSE(charvar_equals_text(key, "q"));
}

}  // namespace
}  // namespace zamborix
