// The same typed lines give the same screens in plain mode (the built
// zamborix with its keys on a pipe) and through the scripted keyboard
// (run_zamborix in this process): every screen the program waited on, and
// the final one, row for row as UTF-8 code page 437 text with trailing
// blanks removed, and the same exit status.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "terminal/screen_text.h"
#include "console/text_screen.h"
#include "front/driver.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_device.h"

extern char** environ;

namespace zamborix {
namespace {

using Screens = std::vector<std::vector<std::string>>;

struct Session {
  const char* name;
  std::vector<std::string> lines;
  bool last_line_ended;     // false: the input ends inside the last line
  const char* plain_enter;  // how a line ends on the pipe: "\n" or "\r\n"
};

struct Outcome {
  int status = -1;
  Screens screens;
};

std::string typed_keys(const Session& session, const std::string& enter) {
  std::string keys;
  for (size_t i = 0; i < session.lines.size(); ++i) {
    keys += session.lines[i];
    if (i + 1 < session.lines.size() || session.last_line_ended) keys += enter;
  }
  return keys;
}

// Runs the built program with `keys` on a pipe and splits its output into
// screens of 25 lines.
Outcome run_plain(const std::string& keys) {
  Outcome run;
  int to_program[2];
  int from_program[2];
  if (pipe(to_program) != 0 || pipe(from_program) != 0) {
    ADD_FAILURE() << "pipe: " << errno;
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_program[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_program[1], 1);
  posix_spawn_file_actions_addclose(&actions, to_program[1]);
  posix_spawn_file_actions_addclose(&actions, from_program[0]);
  char program[] = ZAMBORIX_PROGRAM;
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(to_program[0]);
  close(from_program[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << spawned;
    close(to_program[1]);
    close(from_program[0]);
    return run;
  }
  // Every session is far below a pipe's capacity, so this never blocks.
  size_t sent = 0;
  while (sent < keys.size()) {
    const ssize_t n = write(to_program[1], keys.data() + sent, keys.size() - sent);
    if (n <= 0) break;  // the program ended before it read everything
    sent += static_cast<size_t>(n);
  }
  close(to_program[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(from_program[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, static_cast<size_t>(n));
  }
  close(from_program[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1000 + WTERMSIG(wait_status);

  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(output.substr(start, end - start));
  }
  EXPECT_EQ(start, output.size()) << "output does not end with a whole line";
  EXPECT_EQ(lines.size() % SCREEN_ROWS, 0u) << "output is not whole screens";
  for (size_t first = 0; first + SCREEN_ROWS <= lines.size(); first += SCREEN_ROWS) {
    run.screens.emplace_back(lines.begin() + static_cast<long>(first),
                             lines.begin() + static_cast<long>(first + SCREEN_ROWS));
  }
  return run;
}

// The scripted keyboard keeps raw cell bytes: shown through the same
// conversion the plain device prints with.
std::vector<std::string> as_plain_text(const std::vector<std::string>& cell_rows) {
  TextScreen screen = {};
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) {
    for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
      screen.cell[row][column].character = static_cast<uint8_t>(cell_rows[row][column]);
    }
  }
  std::vector<std::string> rows;
  char text[ROW_TEXT_CAPACITY];
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) {
    rows.emplace_back(text, static_cast<size_t>(screen_row_utf8(screen, row, text)));
  }
  return rows;
}

void run_program() { run_zamborix(); }

Outcome run_in_process(const std::string& keys) {
  ScriptedDevice device(keys);
  Outcome run;
  run.status = run_scripted(device, run_program);
  for (const auto& rows : device.screens()) run.screens.push_back(as_plain_text(rows));
  return run;
}

const std::string NUL(1, '\0');

const Session SESSIONS[] = {
    {"class_c_with_entries", {"", "7", "h", "1000", "x", "80", "x", "50", "", "q"}, true, "\n"},
    {"every_class_key", {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "a", "A", "q"},
     true, "\n"},
    {"rejected_entries_and_bounds",
     {"", "h", "50", "1600.1", "1600", "x", "100", "14", "0", "x", "77.85", "q"}, true, "\r\n"},
    {"entry_forms", {"", "h", "  150", "h", "150m", "h", "0000000150", "h", "1.5.0", "", "q"},
     true, "\n"},
    {"fatal_conversion", {"", "h", "1-50"}, true, "\n"},
    {"exponent_overflow", {"", "x", "1.5-2"}, true, "\n"},
    {"control_bytes",
     {"", "\x01\x02\x03\x1b[A\x7f" + NUL + "\x0c", "h", "\x07\x08\x08\x08\x09" "12", "x",
      "\x0c" "20", "q"},
     true, "\n"},
    {"bytes_above_127", {"\xe9\xc4\xb0", "\x9b\xfe\xff", "h", "\xc4" "150", "\xb0\xb1\xb2", "q"},
     true, "\n"},
    {"long_lines",
     {std::string(300, 'x'), std::string(200, '7'), "h", std::string(126, ' ') + "150",
      "x", std::string(90, '3') + std::string(60, '\x08'), "Q"},
     true, "\n"},
    {"end_inside_an_entry", {"", "h", "12"}, false, "\n"},
    {"end_at_the_prompt", {"", "5"}, true, "\n"},
    {"end_before_the_first_enter", {"abc"}, false, "\n"},
    {"no_input_at_all", {}, false, "\n"},
    {"ctrl_z_in_a_line", {"", "7\x1a" "8"}, true, "\n"},
};

class Differential : public ::testing::TestWithParam<Session> {};

TEST_P(Differential, PlainModeShowsTheScriptedScreens) {
  const Session& session = GetParam();
  const Outcome plain = run_plain(typed_keys(session, session.plain_enter));
  const Outcome scripted = run_in_process(typed_keys(session, "\r"));
  EXPECT_EQ(plain.status, scripted.status);
  ASSERT_EQ(plain.screens.size(), scripted.screens.size());
  ASSERT_GE(plain.screens.size(), 1u);
  for (size_t s = 0; s < plain.screens.size(); ++s) {
    for (int row = 0; row < SCREEN_ROWS; ++row) {
      ASSERT_EQ(plain.screens[s][row], scripted.screens[s][row])
          << "screen " << s << " of " << plain.screens.size() << ", row " << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Differential, ::testing::ValuesIn(SESSIONS), test::CaseName());

}  // namespace
}  // namespace zamborix
