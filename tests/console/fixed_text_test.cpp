/*
 * Appends pieces to a FixedText and compares the finished string, first for number and byte
 * formatting, then for overflow.
 */
#include "console/fixed_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace zamborix {
namespace {

TEST(FixedText, DecimalsAndQuotedBytesReadBackAsWritten) {
  FixedText text;
  text.add("code ");
  text.add_decimal(0);
  text.add(" ");
  text.add_decimal(-205);
  text.add(" ");
  // INT_MIN has no positive counterpart in int, so negating it before taking digits would
  // overflow.
  text.add_decimal(INT_MIN);
  text.add(" ");
  for (const uint8_t byte : {uint8_t{'a'}, uint8_t{'"'}, uint8_t{'\\'}, uint8_t{1}, uint8_t{127},
                             uint8_t{255}}) {
    text.add_quoted(byte);
  }
  // A null pointer adds nothing.
  text.add(nullptr);
  EXPECT_STREQ(text.text(), "code 0 -205 -2147483648 a\\\"\\\\\\x01\\x7f\\xff");
}

// A message longer than the buffer is cut, and the text stays terminated.
TEST(FixedText, WhatDoesNotFitIsCut) {
  FixedText text;
  EXPECT_STREQ(text.text(), "");
  const std::string long_text(FixedText::CAPACITY + 50, 'x');
  text.add(long_text.c_str());
  text.add_char('y');
  text.add_quoted(0);
  // CAPACITY counts the terminating NUL, so one character fewer fits; additions to a full text
  // change nothing.
  EXPECT_EQ(std::string(text.text()), std::string(FixedText::CAPACITY - 1, 'x'));
}

}  // namespace
}  // namespace zamborix
