#include "study/coverage_run.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "study/text.h"

namespace zamborix {

namespace {

// The terrain readers of a run, each held by one computation at a time:
// a worker takes one (or opens one, the first time) and gives it back, so
// the run opens as many as it has workers at once and no reader is shared.
class ReaderPool {
 public:
  explicit ReaderPool(const TerrainFiles& files) : files_(files) {}

  std::unique_ptr<Terrain> take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        std::unique_ptr<Terrain> t = std::move(free_.back());
        free_.pop_back();
        return t;
      }
    }
    return files_.reader();
  }

  void give_back(std::unique_ptr<Terrain> terrain) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(terrain));
  }

 private:
  const TerrainFiles& files_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Terrain>> free_;
};

class StationStream : public OrderedStream {
 public:
  StationStream(const StationListRun& list, int64_t line, size_t window)
      : list_(list), pool_(list.terrain), line_(line), items_(window) {}

  bool take(size_t slot) override {
    std::string text;
    bool too_long = false;
    for (;;) {
      const Result<bool> read = list_.next_line(text, too_long);
      if (!read) {
        failure = read.error();
        return false;
      }
      if (!*read) return false;
      ++line_;
      if (!too_long && trimmed(text).empty()) continue;
      // Rows are parsed here, in order, one at a time: the parser's
      // patterns are read once for the whole list.
      items_[slot] = StationResult{list_.parser.row(line_, text, too_long)};
      return true;
    }
  }

  bool can_take_now() override { return !list_.line_in_hand || list_.line_in_hand(); }

  void compute(size_t slot) override {
    StationResult& item = items_[slot];
    if (!item.row.station) {
      item.coverage = Error::failed(item.row.error);
      return;
    }
    std::unique_ptr<Terrain> terrain = pool_.take();
    item.coverage = compute_coverage(*terrain, *item.row.station);
    pool_.give_back(std::move(terrain));
  }

  bool deliver(size_t slot) override {
    const bool go_on = list_.deliver(items_[slot]);
    items_[slot] = StationResult{};
    return go_on;
  }

  std::optional<Error> failure;

 private:
  const StationListRun& list_;
  ReaderPool pool_;
  int64_t line_;
  std::vector<StationResult> items_;
};

}  // namespace

Status run_station_list(const StationListRun& list) {
  std::string text;
  bool too_long = false;
  int64_t line = 0;
  for (;;) {
    const Result<bool> read = list.next_line(text, too_long);
    if (!read) return read.error();
    if (!*read) return list.parser.no_header();
    ++line;
    if (too_long || !trimmed(text).empty()) break;
  }
  if (too_long) {
    return Error::usage("--stations: its header line is longer than " +
                        std::to_string(STATION_LINE_MOST_BYTES) + " bytes");
  }
  if (Status header = list.parser.header(line, text); !header) return header;
  const size_t window = stream_window(list.run.jobs);
  StationStream stream(list, line, window);
  run_ordered_stream(list.run, window, 0, stream);
  if (stream.failure) return *stream.failure;
  return {};
}

}  // namespace zamborix
