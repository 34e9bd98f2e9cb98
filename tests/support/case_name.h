// Names the cases of a parameterised test as words a person can read, the
// same in every build:
//   INSTANTIATE_TEST_SUITE_P(Entries, EnterNumber, ValuesIn(CASES), test::CaseName());
// CaseName takes the case's `name` field; KeyCaseName names a case by the
// command key in its `key` field ("Key7", "KeyA", "KeyLowerA"). A name holds
// letters, digits and underscores only, and is unique in its suite.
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

struct KeyCaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    const std::string key = info.param.key;
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
      return "KeyLower" + std::string(1, static_cast<char>(key[0] - 'a' + 'A'));
    }
    return "Key" + key;
  }
};

}  // namespace zamborix::test
