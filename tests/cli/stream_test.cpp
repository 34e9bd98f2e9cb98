// The ordered stream under table and batch: results in input order for any
// number of workers, each handed on before later items are computed, a
// bounded ring of items, workers of the run's own that block the stop
// signals, and a run that goes on when threads cannot be started. And the
// bytes a batch takes: a byte-order mark, NUL bytes, invalid UTF-8,
// over-long lines, a failed read.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/user_text.h"
#include "study/parallel.h"
#include "study/text.h"
#include "terminal/stop_signals.h"
#include "tests/support/case_name.h"

namespace zamborix {
namespace {

// Squares 0 .. count-1; item `count - 1` is computed only once item 0 has
// been delivered, so a run that holds results back until all are computed
// never ends (the wait is bounded so the test fails instead of hanging).
// It notes an item taken into a slot whose item is not yet delivered: the
// ring's bound broken.
class FirstBeforeLast : public OrderedStream {
 public:
  FirstBeforeLast(size_t count, size_t window)
      : count_(count), values_(window), index_(window),
        occupied_(std::make_unique<std::atomic<bool>[]>(window)) {}

  bool take(size_t slot) override {
    if (next_ == count_) return false;
    if (occupied_[slot].exchange(true)) slot_taken_twice = true;
    index_[slot] = next_++;
    return true;
  }
  void compute(size_t slot) override {
    const size_t i = index_[slot];
    if (i == count_ - 1) {
      last_waited_ok = first_delivered_.get_future().wait_for(std::chrono::seconds(60)) ==
                       std::future_status::ready;
    }
    values_[slot] = i * i;
  }
  bool deliver(size_t slot) override {
    if (index_[slot] == 0) first_delivered_.set_value();
    delivered.push_back(values_[slot]);
    occupied_[slot] = false;
    return true;
  }
  // Items taken so far; only once the run has ended.
  size_t taken() const { return next_; }

  std::vector<size_t> delivered;
  bool last_waited_ok = false;
  std::atomic<bool> slot_taken_twice{false};

 private:
  size_t count_;
  size_t next_ = 0;
  std::vector<size_t> values_;
  std::vector<size_t> index_;
  std::unique_ptr<std::atomic<bool>[]> occupied_;
  std::promise<void> first_delivered_;
};

std::vector<size_t> squares(size_t count) {
  std::vector<size_t> s;
  for (size_t i = 0; i < count; ++i) s.push_back(i * i);
  return s;
}

std::atomic<int> threads_granted{0};

// A system that gives two threads, then none.
std::thread two_threads_only(std::function<void()> work) {
  if (threads_granted.fetch_add(1) >= 2) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  return std::thread(std::move(work));
}

std::thread no_thread(std::function<void()>) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST(OrderedStream, HandsTheFirstResultOnBeforeTheLastIsComputed) {
  for (int jobs : {1, 2, 8}) {
    const size_t window = stream_window(jobs);
    FirstBeforeLast stream(500, window);
    EXPECT_TRUE(run_ordered_stream({jobs, "test", {}}, window, 500, stream));
    EXPECT_TRUE(stream.last_waited_ok) << jobs << " jobs";
    EXPECT_EQ(stream.delivered, squares(500)) << jobs << " jobs";
    EXPECT_FALSE(stream.slot_taken_twice) << jobs << " jobs";
  }
}

// The threads of this process, by their kernel ids.
std::vector<pid_t> process_threads() {
  std::vector<pid_t> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  }
  return ids;
}

// Whether a thread of this process blocks SIGINT, SIGTERM and SIGHUP: its
// SigBlk line in /proc, a hexadecimal mask with bit n - 1 for signal n.
bool blocks_stop_signals(pid_t thread) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("SigBlk:")) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    const auto blocked = [&](int signal) { return (mask >> (signal - 1) & 1) != 0; };
    return blocked(SIGINT) && blocked(SIGTERM) && blocked(SIGHUP);
  }
  return false;
}

// The items are computed on the run's own workers and nowhere else: at
// most `jobs` threads besides the calling one, each blocking the stop
// signals (which only the calling thread may act on), none computing on
// the calling thread, and none left once the run is over: no thread pool
// of the library's outlives a run or takes a signal.
TEST(OrderedStream, ComputesOnItsOwnWorkersOnlyWithStopSignalsBlocked) {
  class Watched : public FirstBeforeLast {
   public:
    using FirstBeforeLast::FirstBeforeLast;
    void compute(size_t slot) override {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        computing.insert(std::this_thread::get_id());
      }
      FirstBeforeLast::compute(slot);
    }
    // The first delivery comes before the last item is computed, so every
    // worker is still running then.
    bool deliver(size_t slot) override {
      if (threads_then == 0) {
        for (const pid_t thread : process_threads()) {
          ++threads_then;
          if (thread != gettid() && !blocks_stop_signals(thread)) ++taking_signals;
        }
      }
      return FirstBeforeLast::deliver(slot);
    }
    std::set<std::thread::id> computing;
    size_t threads_then = 0;
    size_t taking_signals = 0;  // threads but the calling one that do not block them

   private:
    std::mutex mutex_;
  };
  const size_t before = process_threads().size();
  for (int jobs : {1, 4}) {
    Watched stream(300, stream_window(jobs));
    // The command line's own: each worker starts with the stop signals
    // blocked.
    const RunHooks hooks{.start_thread = start_thread_without_stop_signals};
    EXPECT_TRUE(run_ordered_stream({jobs, "test", hooks}, stream_window(jobs), 0, stream));
    EXPECT_EQ(stream.delivered, squares(300));
    EXPECT_EQ(stream.threads_then, before + static_cast<size_t>(jobs)) << jobs << " jobs";
    EXPECT_EQ(stream.taking_signals, 0u) << jobs << " jobs";
    EXPECT_LE(stream.computing.size(), static_cast<size_t>(jobs));
    EXPECT_EQ(stream.computing.count(std::this_thread::get_id()), 0u);
  }
  EXPECT_EQ(process_threads().size(), before);
}

TEST(OrderedStream, GoesOnWithTheThreadsThatStartOrOnTheCallingThread) {
  threads_granted = 0;
  for (auto start : {two_threads_only, no_thread}) {
    const size_t window = stream_window(8);
    FirstBeforeLast stream(300, window);
    EXPECT_TRUE(run_ordered_stream({8, "test", {.start_thread = start}}, window, 0, stream));
    EXPECT_EQ(stream.delivered, squares(300));
  }
  // A whole table on no threads at all: the same bytes as on many.
  const std::vector<std::string> words = {"table", "--class", "A,C", "--format", "csv"};
  const CommandOutcome threaded = run_command(words, [] { return std::string(); });
  StringLineSink alone;
  StringLineSource nothing("");
  const CommandEnd end = stream_command(
      words, [&]() -> LineSource& { return nothing; }, alone, RunHooks{.start_thread = no_thread});
  EXPECT_EQ(end.status, EXIT_ANSWERED);
  EXPECT_EQ(alone.text, threaded.out);
}

// A delivery that fails ends the run: nothing is delivered after it.
TEST(OrderedStream, AFailedDeliveryEndsTheRun) {
  class StopAtTen : public FirstBeforeLast {
   public:
    using FirstBeforeLast::FirstBeforeLast;
    bool deliver(size_t slot) override {
      FirstBeforeLast::deliver(slot);
      return delivered.size() < 10;
    }
  };
  StopAtTen stream(100000, stream_window(4));
  EXPECT_FALSE(run_ordered_stream({4, "test", {}}, stream_window(4), 0, stream));
  EXPECT_EQ(stream.delivered, squares(10));
  // Nor is the input read on: at most a window's worth was taken.
  EXPECT_LE(stream.taken(), 10 + stream_window(4));
  EXPECT_FALSE(stream.slot_taken_twice);
}

const char* const NUL_ALLOWED = "allowed: a line of UTF-8 text without NUL bytes";

struct BytesCase {
  const char* name;
  std::string input;
  std::string out;  // text format
};

const BytesCase BYTES_CASES[] = {
    {"byte_order_mark_before_line_1", "\xEF\xBB\xBF" "erp A\n",
     "line 1: Class A, HAAT 100 m, 60 dBu contour at 28.3 km: ERP 6.005 kW, rounded 6.00 kW\n"},
    {"byte_order_mark_on_line_2_is_invalid_as_a_word", "\n\xEF\xBB\xBF" "erp A\n",
     "line 2: error: command \"\xEF\xBB\xBF" "erp\": unknown command; allowed: erp, contour, "
     "field, haat\n"},
    {"nul_byte_inside_a_line", std::string("erp C\0X\nerp A", 13),
     std::string("line 1: error: line \"erp C\\x00X\": holds a NUL byte; ") + NUL_ALLOWED +
         "\nline 2: Class A, HAAT 100 m, 60 dBu contour at 28.3 km: ERP 6.005 kW, rounded "
         "6.00 kW\n"},
    {"invalid_utf8", "erp \xFF\xFE\n",
     std::string("line 1: error: line \"erp \\xff\\xfe\": not valid UTF-8; ") + NUL_ALLOWED +
         "\n"},
    {"cut_utf8_sequence_and_escape", "erp A\x1B[31m \xC3\n",
     std::string("line 1: error: line \"erp A\\x1b[31m \\xc3\": not valid UTF-8; ") +
         NUL_ALLOWED + "\n"},
    {"comments_and_blank_lines_with_any_bytes_are_skipped",
     std::string("# caf\xE9\0\n\r\n\t \n", 13) + "haat C1 --erp 50\r\n",
     "line 4: Class C1, 50 kW: greatest HAAT 396.7 m, 60 dBu contour at 72.29616 km (class "
     "distance 72.3 km)\n"},
    {"over_long_line", "erp A " + std::string(5000, 'x') + "\nerp A\n",
     "line 1: error: line \"erp A " + std::string(34, 'x') + "...\": longer than 4096 bytes; " +
         NUL_ALLOWED + ", at most 4096 bytes\n"
         "line 2: Class A, HAAT 100 m, 60 dBu contour at 28.3 km: ERP 6.005 kW, rounded 6.00 "
         "kW\n"},
};

class BatchBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(BatchBytes, AnswersEveryLineAndQuotesBadBytesEscaped) {
  const BytesCase& c = GetParam();
  EXPECT_EQ(run_batch(c.input, OutputFormat::TEXT, {3, "batch", {}}).text, c.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchBytes, testing::ValuesIn(BYTES_CASES),
                         test::CaseName());

// Every answer's bytes are valid UTF-8 without control bytes but the line
// ends, whatever came in (checked in CSV and JSON, where errors are quoted).
TEST(BatchBytes, OutputIsValidUtf8WithoutControlBytes) {
  std::string hostile;
  for (int b = 0; b < 256; ++b) {
    hostile += "erp " + std::string(1, static_cast<char>(b)) + " --haat 1\xC0\xAF\n";
  }
  for (OutputFormat format : {OutputFormat::TEXT, OutputFormat::CSV, OutputFormat::JSON}) {
    const std::string out = run_batch(hostile, format, {4, "batch", {}}).text;
    for (size_t i = 0; i < out.size();) {
      const auto byte = static_cast<unsigned char>(out[i]);
      ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "byte " << i;
      const size_t length = utf8_sequence_length(std::string_view(out).substr(i));
      ASSERT_NE(length, 0u) << "byte " << i;
      i += length;
    }
  }
}

// A read that fails after two lines: both are answered, then the failure.
class FailingSource : public LineSource {
 public:
  Read read_line(std::string& line, size_t, bool& too_long) override {
    too_long = false;
    if (lines_ == 2) return Read::FAILED;
    line = lines_++ == 0 ? "erp A" : "erp Q";
    return Read::LINE;
  }
  std::string failure() const override { return "cannot read standard input: Input/output error"; }

 private:
  int lines_ = 0;
};

TEST(BatchBytes, AReadErrorEndsTheBatchAfterTheLinesBefore) {
  FailingSource in;
  StringLineSink out;
  const BatchSummary summary = run_batch(in, OutputFormat::JSON, {2, "batch", {}}, out);
  EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 2);
  EXPECT_EQ(summary.read_failure, "cannot read standard input: Input/output error");
  EXPECT_EQ(batch_failure_summary(summary), "1 of 2 lines failed; first: line 2");
}

}  // namespace
}  // namespace zamborix
