#include "model/trial_sequence.h"

#include <bit>
#include <cmath>

namespace zamborix {

namespace {

constexpr int64_t UNIT_ONE = int64_t{1} << 23;  // the units of 2^e, the binade's lowest float
constexpr int64_t UNIT_TOP = int64_t{1} << 24;  // the units of 2^(e+1), the next binade's

// A normal positive finite float as units * 2^(exponent-23), units in
// [2^23, 2^24).
struct Decomposed {
  int32_t exponent;
  int64_t units;
};

constexpr bool decompose(float x, Decomposed& d) {
  if (!(x >= 1.17549435e-38f && x <= 3.40282347e38f)) return false;  // normal and positive
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  d.exponent = static_cast<int32_t>(bits >> 23) - 127;
  d.units = static_cast<int64_t>(bits & 0x7FFFFFu) | UNIT_ONE;
  return true;
}

// a / b for 0 <= a < 2^32 and 0 < b < 2^32, rounded down: the 32-bit
// division, several times quicker than the 64-bit one.
constexpr int64_t quotient(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint32_t>(a) / static_cast<uint32_t>(b));
}

constexpr float compose(int32_t exponent, int64_t units) {
  const auto bits = (static_cast<uint32_t>(exponent + 127) << 23) |
                    static_cast<uint32_t>(units - UNIT_ONE);
  return std::bit_cast<float>(bits);
}

constexpr float element_of(const TrialRun& run, bool upward, int64_t k) {
  if (run.exponent == TRIAL_RUN_ONE) return run.value;
  return compose(run.exponent, upward ? run.units + (k * run.delta) : run.units - (k * run.delta));
}

// How the stepping from x goes within x's binade, where every step moves
// the element by the same whole number of units: the units of x, that
// number (delta), and `bound`, the last units from which a step stays in
// the binade (upward the highest, downward the lowest). False where the
// elements from x on are not such a run: x not a normal float, a step not
// finer than the binade's unit, a halfway step from an odd x (formed by the
// float operation), a step of no units, or, upward, a binade the stall
// step no longer moves.
struct BinadeStepping {
  int32_t exponent;
  int64_t units;
  int64_t delta;
  int64_t bound;
};

constexpr bool binade_stepping(float x, float step, bool upward, float stall_step,
                               BinadeStepping& b) {
  Decomposed dx{};
  Decomposed ds{};
  // Upward, no element of a binade is moved by the stall step if its first
  // is not (whether it is depends on the binade's unit alone).
  if (upward && !(x + stall_step != x)) return false;
  if (!decompose(x, dx) || !decompose(step, ds) || !(dx.exponent > ds.exponent) ||
      !(dx.exponent - ds.exponent < 62)) {
    return false;
  }
  // The step in units of this binade: q + r / 2^shift.
  const int shift = dx.exponent - ds.exponent;
  const int64_t q = ds.units >> shift;
  const int64_t r = ds.units & ((int64_t{1} << shift) - 1);
  const int64_t half = int64_t{1} << (shift - 1);
  const bool tie = r == half;
  // Halfway steps round to the even result: after a first step from an
  // odd element (formed by the float operation) every element is even.
  if (tie && (dx.units & 1) != 0) return false;
  b.exponent = dx.exponent;
  b.units = dx.units;
  b.delta = r > half || (tie && (q & 1) != 0) ? q + 1 : q;
  // A step stays in the binade while its exact result does: downward
  // while that is at least 2^e, upward while it is below 2^(e+1)
  // whichever way it rounds.
  b.bound = upward ? UNIT_TOP - 2 - q : UNIT_ONE + q + (r > 0 ? 1 : 0);
  return b.delta > 0;
}

// The run that starts with element x (index `first`), and the element
// after it or where the stepping ends.
struct RunStep {
  TrialRun run;
  float next;
  TrialSequence::End end;
};

constexpr RunStep run_from(float x, int64_t first, float step, bool upward, float stall_step) {
  RunStep out{{first, 1, TRIAL_RUN_ONE, x, 0, 0, x}, 0.0f, TrialSequence::End::NONE};
  const bool stalls_here = upward && !(x + stall_step != x);
  BinadeStepping b{};
  if (binade_stepping(x, step, upward, stall_step, b) &&
      (upward ? b.units <= b.bound : b.units >= b.bound)) {
    // Everything here is below 2^25: a 32-bit division is exact.
    const int64_t steps =
        quotient(upward ? b.bound - b.units : b.units - b.bound, b.delta) + 1;
    out.run = {first, steps + 1, b.exponent, 0.0f, b.units, b.delta, 0.0f};
  }
  const float last = element_of(out.run, upward, out.run.count - 1);
  out.run.last = last;
  if (upward) {
    if (stalls_here) {
      out.end = TrialSequence::End::STALLED;
    } else {
      out.next = last + step;
    }
  } else {
    const float trial = last - step;
    if (!(trial > 0.0f)) {
      out.end = TrialSequence::End::FLOORED;
    } else if (!(trial < last)) {
      out.end = TrialSequence::End::STALLED;
    } else {
      out.next = trial;
    }
  }
  return out;
}

// The first stage of the search from a class maximum, worked out whole.
constexpr float FIRST_STAGE_STEP = 0.1f;
constexpr int FIRST_STAGE_RUNS = 32;

struct WholeSequence {
  float start = 0.0f;
  int runs_count = 0;
  TrialSequence::End end = TrialSequence::End::NONE;
  int64_t last = 0;
  TrialRun runs[FIRST_STAGE_RUNS] = {};
};

constexpr WholeSequence first_stage_from(float start) {
  WholeSequence whole;
  whole.start = start;
  float x = start;
  int64_t index = 0;
  for (;;) {
    // More runs than the array holds do not compile.
    const RunStep step = run_from(x, index, FIRST_STAGE_STEP, false, 0.0f);
    whole.runs[whole.runs_count++] = step.run;
    index += step.run.count;
    if (step.end != TrialSequence::End::NONE) {
      whole.end = step.end;
      whole.last = index - 1;
      return whole;
    }
    x = step.next;
  }
}

constexpr WholeSequence FIRST_STAGES[] = {first_stage_from(3.0f), first_stage_from(6.0f),
                                         first_stage_from(25.0f), first_stage_from(50.0f),
                                         first_stage_from(100.0f)};

}  // namespace

TrialSequence::TrialSequence(float start, float step, bool upward, float stall_step)
    : step_(step), upward_(upward), stall_step_(stall_step), next_(start) {
  if (upward || std::bit_cast<uint32_t>(step) != std::bit_cast<uint32_t>(FIRST_STAGE_STEP)) return;
  for (const WholeSequence& whole : FIRST_STAGES) {
    if (std::bit_cast<uint32_t>(whole.start) != std::bit_cast<uint32_t>(start)) continue;
    runs_ = whole.runs;
    runs_count_ = whole.runs_count;
    end_ = whole.end;
    last_ = whole.last;
    next_index_ = whole.last + 1;
    return;
  }
}

float TrialSequence::element(const TrialRun& run, int64_t k) const {
  return element_of(run, upward_, k);
}

// Appends the run that starts with next_; false once the stepping has
// ended or no run is left to hold it.
bool TrialSequence::extend() {
  if (end_ != End::NONE || too_long_) return false;
  if (runs_count_ == MOST_RUNS) {
    too_long_ = true;
    return false;
  }
  const RunStep step = run_from(next_, next_index_, step_, upward_, stall_step_);
  built_[runs_count_++] = step.run;
  if (step.end != End::NONE) {
    end_ = step.end;
    last_ = step.run.first + step.run.count - 1;
    return true;
  }
  next_ = step.next;
  next_index_ = step.run.first + step.run.count;
  return true;
}

// The run that holds element i, extending as far as needed; -1 if the
// stepping ends before it.
int TrialSequence::run_of(int64_t i) {
  if (i < 0) return -1;
  while (runs_count_ == 0 || runs_[runs_count_ - 1].first + runs_[runs_count_ - 1].count <= i) {
    if (!extend()) return -1;
  }
  int r = last_run_;
  if (runs_[r].first <= i && i - runs_[r].first < runs_[r].count) return r;
  while (r > 0 && runs_[r].first > i) --r;
  while (runs_[r].first + runs_[r].count <= i) ++r;
  last_run_ = r;
  return r;
}

bool TrialSequence::at(int64_t i, float& erp) {
  const int r = run_of(i);
  if (r < 0) return false;
  erp = element(runs_[r], i - runs_[r].first);
  return true;
}

bool TrialSequence::first_past_element(float value, int64_t& index, float& element) {
  // Not stepped yet, and the answer within the start's binade run: worked
  // out from the start's units, without forming the run.
  BinadeStepping b{};
  Decomposed dv{};
  if (runs_count_ == 0 && end_ == End::NONE && next_index_ == 0 &&
      binade_stepping(next_, step_, upward_, stall_step_, b) && decompose(value, dv) &&
      dv.exponent == b.exponent) {
    // The start not past the value; then the first k past it, as in
    // first_past.
    const int64_t need = upward_ ? dv.units - b.units : b.units - dv.units + 1;
    if (need > 0) {
      const int64_t k = quotient(need + b.delta - 1, b.delta);
      // Element k lies in the run if the k-1 steps before it stay in the
      // binade.
      const int64_t moved = (k - 1) * b.delta;
      if (upward_ ? b.units + moved <= b.bound : b.units - moved >= b.bound) {
        index = k;
        element = compose(b.exponent, upward_ ? b.units + (k * b.delta) : b.units - (k * b.delta));
        return true;
      }
    }
  }
  index = first_past(value);
  return at(index, element);
}

int64_t TrialSequence::first_past(float value) {
  if (!(value == value)) return 0;
  const auto past = [&](float x) { return upward_ ? x >= value : x < value; };
  // The elements run one way, so the runs ending past the value follow
  // those that do not: runs are added until one does, and the first is
  // found among them by bisection.
  int lo = 0;
  while (runs_count_ == 0 || !past(runs_[runs_count_ - 1].last)) {
    lo = runs_count_;
    if (!extend()) return end_ != End::NONE ? last_ : next_index_;
  }
  int hi = runs_count_ - 1;
  while (lo < hi) {
    const int mid = lo + ((hi - lo) / 2);
    if (past(runs_[mid].last)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  last_run_ = lo;
  const TrialRun& run = runs_[lo];
  if (past(element(run, 0))) return run.first;
  // Inside a binade run, so the value lies in its binade, between its
  // first and last elements: the first k with units -/+ k*delta past the
  // value's units (which are the value in the run's units, rounded up).
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const int64_t v = static_cast<int64_t>(bits & 0x7FFFFFu) | UNIT_ONE;
  const int64_t need = upward_ ? v - run.units : run.units - v + 1;
  return run.first + quotient(need + run.delta - 1, run.delta);
}

}  // namespace zamborix
