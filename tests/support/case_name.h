// Names the cases of a parameterised test by their `name` field, so a run
// lists them as words a person can read, the same in every build:
//   INSTANTIATE_TEST_SUITE_P(Entries, EnterNumber, ValuesIn(CASES), test::CaseName());
// A name holds letters, digits and underscores only, and is unique in its suite.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zamborix::test {

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace zamborix::test
