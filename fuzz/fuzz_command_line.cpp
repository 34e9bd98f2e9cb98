// The command line on any text: the input is read as the standard input
// of `zamborix batch` (at most 12 lines, each command costing a search at
// the most), in the format its first byte picks, and its first line once
// more as the words of a whole command. Whatever the text, every line gets
// an answer or an error naming it, nothing crashes, and a usage error
// writes nothing on stdout.
//
// plot, table and batch are left out of the whole-command run: plot would
// write a file of the fuzzer's naming, and a table of every HAAT runs for
// seconds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/commands.h"

namespace {

constexpr int MOST_LINES = 12;

std::string first_lines(const uint8_t* data, size_t size, int most) {
  std::string text;
  int lines = 0;
  for (size_t i = 0; i < size && lines < most; ++i) {
    text += static_cast<char>(data[i]);
    if (data[i] == '\n') ++lines;
  }
  return text;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto format = static_cast<zamborix::OutputFormat>(data[0] % 3);
  const std::string input = first_lines(data + 1, size - 1, MOST_LINES);

  const zamborix::BatchOutput batch = zamborix::run_batch(input, format, {1, "batch", {}});
  if (!batch.text.empty() && batch.text.back() != '\n') std::abort();

  const std::string line = input.substr(0, input.find('\n'));
  const std::vector<std::string> words = words_of(line);
  if (words.empty()) return 0;
  for (const char* slow : {"plot", "table", "batch"}) {
    for (const std::string& w : words) {
      if (w == slow) return 0;
    }
  }
  // Terrain files are read from the disk: a fuzzed path could name any
  // folder. The site options are read and checked all the same; without
  // terrain paths they end in a usage error before any file is opened.
  unsetenv("ZAMBORIX_TERRAIN");
  // Likewise the files that coverage reads (a station list, a pattern)
  // and the file it or plot writes.
  for (const std::string& w : words) {
    for (const char* file_option : {"--terrain", "--stations", "--pattern", "--output"}) {
      if (w.starts_with(file_option)) return 0;
    }
  }
  const zamborix::CommandOutcome outcome = zamborix::run_command(words, [] { return std::string(); });
  if (outcome.status == zamborix::EXIT_USAGE && !outcome.out.empty()) std::abort();
  if (outcome.status != zamborix::EXIT_USAGE && outcome.status != zamborix::EXIT_ANSWERED &&
      outcome.status != zamborix::EXIT_FAILED) {
    std::abort();
  }
  return 0;
}
