// The search's trial ERPs worked out without stepping, against the stepping
// itself: every element, where and why the stepping ends, and the first
// element past a value.
#include "model/trial_sequence.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zamborix {
namespace {

constexpr float STALL_STEP = 0.0001f;

struct Stepped {
  std::vector<float> elements;
  TrialSequence::End end = TrialSequence::End::NONE;
  bool stuck = false;  // an upward step that no longer moves before the stall step does
};

// The stage's own stepping, as the search did it trial by trial, for at
// most `most` elements.
Stepped step_through(float start, float step, bool upward, size_t most) {
  Stepped s;
  float x = start;
  while (s.elements.size() < most) {
    s.elements.push_back(x);
    if (upward) {
      if (!(x + STALL_STEP != x)) {
        s.end = TrialSequence::End::STALLED;
        break;
      }
      if (x + step == x) {
        s.stuck = true;
        break;
      }
      x = x + step;
    } else {
      const float trial = x - step;
      if (!(trial > 0.0f)) {
        s.end = TrialSequence::End::FLOORED;
        break;
      }
      if (!(trial < x)) {
        s.end = TrialSequence::End::STALLED;
        break;
      }
      x = trial;
    }
  }
  return s;
}

uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

// The search's four steps and some of other sizes (one that lies halfway
// between two units in some binade: 0.75 * 2^-20), from starts in many
// binades, near binade edges and on odd and even units, both ways: each
// element bit for bit, the end and why, and first_past (with its element)
// for values on and next to the elements.
TEST(TrialSequence, EveryElementIsThatOfTheStepping) {
  const float steps[] = {0.1f, 0.01f, 0.001f, 0.0001f, 0.75f * 0x1p-20f, 3.0f, 0.3f};
  std::vector<float> starts = {100.0f, 99.946f, 6.0f, 25.0f, 50.0f, 3.0f, 0.394f, 0.2f, 0.125f,
                               0.1f, 0.05f, 1e-5f, 2040.0f, 2047.99f, 2048.0f, 10000.0f,
                               0x1p-149f, 0.0f, -1.0f};
  for (const float edge : {0.25f, 1.0f, 8.0f, 64.0f, 1024.0f}) {
    starts.push_back(std::nextafter(edge, 0.0f));
    starts.push_back(edge);
    starts.push_back(std::nextafter(edge, 1e9f));
  }
  int compared = 0;
  for (const float step : steps) {
    for (const float start : starts) {
      for (const bool upward : {false, true}) {
        // An upward stage starts where a downward one ended, above 0.
        if (upward && !(start > 0.0f)) continue;
        SCOPED_TRACE("start " + std::to_string(start) + " step " + std::to_string(step) +
                     (upward ? " up" : " down"));
        const size_t most = 12000;
        const Stepped expected = step_through(start, step, upward, most);
        // Not a stage of the search: its steps are at least the stall step.
        if (expected.stuck) continue;
        TrialSequence seq(start, step, upward, STALL_STEP);
        int wrong = 0;
        for (size_t i = 0; i < expected.elements.size(); ++i) {
          float x = -7.0f;
          const bool there = seq.at(static_cast<int64_t>(i), x);
          if ((!there || bits(x) != bits(expected.elements[i])) && ++wrong <= 3) {
            ADD_FAILURE() << "element " << i << ": " << x << " against " << expected.elements[i];
          }
        }
        ASSERT_EQ(wrong, 0);
        ASSERT_FALSE(seq.too_long());
        float beyond;
        if (expected.end != TrialSequence::End::NONE) {
          EXPECT_FALSE(seq.at(static_cast<int64_t>(expected.elements.size()), beyond));
          EXPECT_EQ(seq.end(), expected.end);
          EXPECT_EQ(seq.last(), static_cast<int64_t>(expected.elements.size()) - 1);
        }
        // A fresh sequence answers first_past without having been stepped:
        // every 97th element, and those on either side of a binade's edge.
        const auto binade = [&](size_t i) { return bits(expected.elements[i]) >> 23; };
        for (size_t probe = 0; probe < expected.elements.size(); ++probe) {
          const bool edge = (probe > 0 && binade(probe) != binade(probe - 1)) ||
                            (probe + 1 < expected.elements.size() &&
                             binade(probe) != binade(probe + 1));
          if (probe % 97 != 0 && !edge) continue;
          for (const float value : {expected.elements[probe],
                                    std::nextafter(expected.elements[probe], 0.0f),
                                    std::nextafter(expected.elements[probe], 1e30f)}) {
            size_t first = 0;
            while (first < expected.elements.size() &&
                   !(upward ? expected.elements[first] >= value
                            : expected.elements[first] < value)) {
              ++first;
            }
            if (first == expected.elements.size()) {
              if (expected.end == TrialSequence::End::NONE) continue;
              first = expected.elements.size() - 1;
            }
            TrialSequence fresh(start, step, upward, STALL_STEP);
            EXPECT_EQ(fresh.first_past(value), static_cast<int64_t>(first)) << "value " << value;
            TrialSequence fresh_too(start, step, upward, STALL_STEP);
            int64_t index = -1;
            float element = -7.0f;
            EXPECT_TRUE(fresh_too.first_past_element(value, index, element));
            EXPECT_EQ(index, static_cast<int64_t>(first)) << "value " << value;
            EXPECT_EQ(bits(element), bits(expected.elements[first])) << "value " << value;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace zamborix
