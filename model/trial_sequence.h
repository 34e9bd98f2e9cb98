// The trial ERPs of one stage of the ERP search: the start, then the start
// stepped by one float step at a time, each step rounded as the float
// subtraction (downward) or addition (upward) rounds it, so that element i
// carries the rounding of every step before it.
//
// Any element, and where the stepping ends, is worked out without stepping
// through the elements before it. Within one binade [2^e, 2^(e+1)) every
// float is a whole number of units 2^(e-23), so a step that stays in the
// binade moves the element by the step in units rounded to a whole number:
// the same number for every element, except that a step lying halfway
// between two whole numbers rounds to the even result, which after the
// first step is always the same number too. The elements of a binade are
// then an arithmetic sequence of whole numbers of units; the step that
// leaves the binade, and any element that is not a normal float, is
// formed by the float operation itself. A test compares every element with
// the stepping itself.
//
// The stepping ends as the search's stages end whatever the evaluations
// say: downward, at the element whose next step would bring the ERP to 0 or
// below (FLOORED) or no longer lowers it (STALLED); upward, at the element
// that `stall_step` no longer moves (STALLED: the last stage's step, so that
// each upward stage stops where the last one could resolve nothing).
//
// No allocation: the runs are kept in a fixed array, and a sequence with
// more runs than it holds says so (too_long) instead of answering.
#pragma once

#include <cstdint>

namespace zamborix {

// Elements first .. first+count-1 of a trial sequence: element first+k is
// (units -/+ k*delta) * 2^(exponent-23), a normal float; or, with exponent
// TRIAL_RUN_ONE, the single element `value`. `last` is the run's last
// element (first+count-1), kept for first_past.
struct TrialRun {
  int64_t first;
  int64_t count;
  int32_t exponent;
  float last;
  int64_t units;
  int64_t delta;
  float value;
};

inline constexpr int32_t TRIAL_RUN_ONE = -1000;

class TrialSequence {
 public:
  enum class End : uint8_t { NONE, FLOORED, STALLED };

  // The first stage from each class maximum (3, 6, 25, 50 and 100 kW down
  // by 0.1f) is worked out at compile time, whole.
  TrialSequence(float start, float step, bool upward, float stall_step);
  TrialSequence(const TrialSequence&) = delete;
  TrialSequence& operator=(const TrialSequence&) = delete;

  // Element i (from 0) into erp; false if the stepping ends before it (or
  // the sequence is too long to hold), and then ended() says where.
  bool at(int64_t i, float& erp);
  // The first i whose element lies below `value` (downward) or at or above
  // it (upward); the last element's index if none does, and 0 for a NaN.
  int64_t first_past(float value);
  // first_past's index into `index`, and its element into `element` (at());
  // false where at() is. A sequence not yet stepped whose answer lies in
  // its first run forms nothing.
  bool first_past_element(float value, int64_t& index, float& element);

  // Where the stepping ends, once an at() or first_past() has reached it.
  bool ended() const { return end_ != End::NONE; }
  int64_t last() const { return last_; }
  End end() const { return end_; }
  bool too_long() const { return too_long_; }

 private:
  static constexpr int MOST_RUNS = 96;

  float element(const TrialRun& run, int64_t k) const;
  bool extend();
  int run_of(int64_t i);

  float step_;
  bool upward_;
  float stall_step_;
  // The element after the last run, not yet in a run.
  float next_;
  int64_t next_index_ = 0;
  End end_ = End::NONE;
  int64_t last_ = -1;
  bool too_long_ = false;
  int runs_count_ = 0;
  int last_run_ = 0;
  // built_, or a whole sequence worked out at compile time.
  const TrialRun* runs_ = built_;
  TrialRun built_[MOST_RUNS];
};

}  // namespace zamborix
