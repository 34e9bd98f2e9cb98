// The built program in a pipeline: a batch answers each line before the
// next one arrives, a closed pipe ends a table quietly with SIGPIPE's
// status, a stop signal ends it between whole lines, a plot whose write
// fails leaves the old file as it was, closed or unreadable standard
// streams are failures with one line, and threads that cannot be started
// do not abort the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "tests/cli/program_runner.h"

extern char** environ;

namespace zamborix {
namespace {

// The program with pipes on its stdin and stdout; stderr goes to a file.
class Piped {
 public:
  explicit Piped(const std::vector<std::string>& words) {
    int in[2];
    int out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> texts{ZAMBORIX_PROGRAM};
    texts.insert(texts.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Piped() {
    close_input();
    close_output();
    if (pid_ > 0) wait_status();
    std::remove(err_path_.c_str());
  }

  void write_input(const std::string& text) {
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_input() {
    if (in_ != -1) close(in_);
    in_ = -1;
  }
  void close_output() {
    if (out_ != -1) close(out_);
    out_ = -1;
  }

  // The next line of stdout with its end, or what came before the end of
  // the stream. A program that never writes fails the test after a minute
  // instead of hanging it.
  std::string read_line() {
    std::string line;
    while (line.empty() || line.back() != '\n') {
      const size_t end = held_.find('\n');
      if (end != std::string::npos) {
        line = held_.substr(0, end + 1);
        held_.erase(0, end + 1);
        return line;
      }
      if (!fill()) {
        line = held_;
        held_.clear();
        return line;
      }
    }
    return line;
  }

  std::string read_rest() {
    while (fill()) {}
    std::string rest = held_;
    held_.clear();
    return rest;
  }

  void signal(int number) { kill(pid_, number); }

  int wait_status() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  std::string err() const {
    std::ifstream file(err_path_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  bool fill() {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 60000) != 1) {
      ADD_FAILURE() << "no output for a minute";
      return false;
    }
    char block[4096];
    const ssize_t n = read(out_, block, sizeof block);
    if (n <= 0) return false;
    held_.append(block, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string held_;
  std::string err_path_ = testing::TempDir() + "zamborix-piped-err-" + std::to_string(getpid());
};

// Runs `script` in sh with $Z the program; its stdout, stderr and status.

// On one job as on several: no thread waits for the next line while one
// it has read is still unanswered.
TEST(CliStreaming, BatchAnswersEachLineBeforeTheNextArrives) {
  for (const char* jobs : {"1", "2", "15"}) {
    Piped batch({"batch", "--jobs", jobs});
    batch.write_input("erp A\n");
    EXPECT_EQ(batch.read_line(),
              "line 1: Class A, HAAT 100 m, 60 dBu contour at 28.3 km: ERP 6.005 kW, rounded "
              "6.00 kW\n")
        << jobs << " jobs";
    batch.write_input("# not a command\ncontour --erp 6 --haat 100\n");
    EXPECT_EQ(batch.read_line(),
              "line 3: 6 kW at HAAT 100 m, channel 265, F(50,50): 60 dBu at 28.294931 km\n")
        << jobs << " jobs";
    batch.close_input();
    EXPECT_EQ(batch.read_rest(), "");
    const int status = batch.wait_status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << jobs << " jobs";
  }
}

// 162,902 searches on one job take a minute and more: the table is cut
// short long before its end.
TEST(CliStreaming, AClosedPipeEndsATableQuietlyWithSigpipe) {
  Piped table({"table", "--haat", "30:1600:0.1", "--jobs", "1"});
  EXPECT_EQ(table.read_line(), "Class        HAAT m  Dist km  ERP kW  Rounded  Status\n");
  EXPECT_EQ(table.read_line(), "A               100     28.3   6.005     6.00\n");
  table.close_output();
  const int status = table.wait_status();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_EQ(table.err(), "");
}

TEST(CliStreaming, AStopSignalEndsATableBetweenWholeLines) {
  for (int stop : {SIGTERM, SIGINT}) {
    Piped table({"table", "--haat", "30:1600:0.1", "--jobs", "2", "--format", "csv"});
    std::string out = table.read_line() + table.read_line();
    table.signal(stop);
    out += table.read_rest();
    const int status = table.wait_status();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      EXPECT_EQ(std::count(line.begin(), line.end(), ','), 9) << line;
    }
    EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 162903);
    EXPECT_EQ(table.err(), "");
  }
}

std::string file_text(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(CliPlotFile, AFailedWriteLeavesTheOldFileAsItWas) {
  const std::filesystem::path folder = testing::TempDir() + "zamborix-plot-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "precious.svg").string();
  std::ofstream(path) << "the old picture\n";
  // Files larger than 1 KiB cannot be written (EFBIG; SIGXFSZ ignored).
  const ProgramRun run =
      shell("trap '' XFSZ; ulimit -f 1; exec \"$Z\" plot --class A --output '" + path + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zamborix: cannot write to \"" + path + "\": File too large\n");
  EXPECT_EQ(file_text(path), "the old picture\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind

  // A plot that succeeds replaces the file and keeps its permissions.
  chmod(path.c_str(), 0640);
  const ProgramRun replaced = run_program({"plot", "--class", "A", "--output", path});
  EXPECT_EQ(replaced.status, 0);
  EXPECT_TRUE(file_text(path).starts_with("<svg "));
  struct stat written {};
  stat(path.c_str(), &written);
  EXPECT_EQ(written.st_mode & 0777, 0640u);
  std::filesystem::remove_all(folder);
}

TEST(CliPlotFile, DashIsStandardOutputAndOtherExtensionsAreUsageErrors) {
  const ProgramRun svg = run_program({"plot", "--class", "A", "--output", "-"});
  EXPECT_EQ(svg.status, 0);
  EXPECT_TRUE(svg.out.starts_with("<svg ") && svg.out.ends_with("</svg>\n"));
  EXPECT_EQ(svg.err, "");
  const std::string png = testing::TempDir() + "zamborix-plot.png";
  const ProgramRun wrong = run_program({"plot", "--output", png});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "zamborix: --output \"" + png +
                           "\": not a file name ending in .svg; allowed: a file name ending in "
                           ".svg, or - for standard output\n");
  EXPECT_FALSE(std::filesystem::exists(png));
}

// Standard input is read in blocks of 64 KiB: lines that straddle blocks,
// an over-long line across several, and a last line without its end are
// read as from a string.
TEST(CliStandardStreams, InputReadInBlocksGivesTheAnswersOfTheWholeText) {
  std::string input = "\xEF\xBB\xBF# lines across block ends\n";
  for (int i = 0; i < 3000; ++i) {
    input += "contour --erp " + std::to_string(1 + i % 40) + " --haat " +
             std::to_string(30 + i % 1500) + (i % 7 == 0 ? "\r\n" : "\n");
    if (i == 1500) input += "erp A " + std::string(150000, 'y') + "\n";
  }
  input += "erp C";
  const ProgramRun run = run_program({"batch", "--format", "csv"}, input);
  EXPECT_EQ(run.status, 1);  // the over-long line
  EXPECT_EQ(run.err, "zamborix: 1 of 3002 lines failed; first: line 1503\n");
  EXPECT_EQ(run.out, run_batch(input, OutputFormat::CSV, {2, "batch", {}}).text);
}

TEST(CliStandardStreams, UnreadableOrClosedStreamsAreFailuresWithOneLine) {
  struct Case {
    const char* script;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"printf 'erp A\\n' | \"$Z\" batch < /", 1,
       "zamborix: cannot read standard input: Is a directory\n"},
      {"\"$Z\" batch <&-", 1, "zamborix: cannot read standard input: Bad file descriptor\n"},
      {"\"$Z\" erp A >&-", 1, "zamborix: cannot write to standard output: Bad file descriptor\n"},
      {"\"$Z\" erp A 2>&- 0<&-", 0, ""},
  };
  for (const Case& c : cases) {
    const ProgramRun run = shell(c.script);
    EXPECT_EQ(run.status, c.status) << c.script;
    EXPECT_EQ(run.err, c.err) << c.script;
  }
}

// Each thread asks for a 1 GB stack in a 3 GB address space: most of the
// 64 cannot start. The run goes on with those that did. AddressSanitizer
// reserves terabytes of shadow memory at start, which the address-space
// limit forbids, so a sanitizer build cannot run it (CliStream's tests of
// the thread hook show the same fallback in this process).
TEST(CliThreads, ThreadsThatCannotStartDoNotAbortTheRun) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address-space limit leaves no room for a sanitizer's shadow memory";
#endif
  const ProgramRun free_run = run_program({"table", "--class", "A,C", "--format", "csv"});
  ASSERT_EQ(free_run.status, 0);
  const ProgramRun run =
      shell("ulimit -s 1000000; ulimit -v 3000000; exec \"$Z\" table --class A,C --format csv "
            "--jobs 64");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, free_run.out);
  const ProgramRun batch =
      shell("printf 'erp A\\nerp C\\n' | (ulimit -s 1000000; ulimit -v 3000000; exec \"$Z\" "
            "batch --jobs 64)");
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(std::count(batch.out.begin(), batch.out.end(), '\n'), 2);
}

}  // namespace
}  // namespace zamborix
