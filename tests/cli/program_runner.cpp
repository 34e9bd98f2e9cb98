/*
 * Starts the program under test as a child process and returns its exit status and texts in a
 * ProgramRun. Both ways of running it make a fresh temporary directory, let the child write its
 * output to files there, wait for it to end, then read the files and delete them. One spawns the
 * program directly with an argument list; the other goes through a shell.
 */
#include "tests/cli/program_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace zamborix {

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& words, const std::string& input,
                       const char* stdout_path) {
  // Files rather than pipes: no deadlock whatever the program writes, and
  // stdin is a plain file, not a terminal.
  char directory[] = "/tmp/zamborix-cli-test-XXXXXX";
  ProgramRun run;
  if (mkdtemp(directory) == nullptr) return run;
  const std::string in_path = std::string(directory) + "/in";
  const std::string out_path = std::string(directory) + "/out";
  const std::string err_path = std::string(directory) + "/err";
  // The unnamed stream closes at the end of this statement, so the input is on disk before the
  // child opens it.
  std::ofstream(in_path, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdout_path ? stdout_path : out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> argument_texts{ZAMBORIX_PROGRAM};
  argument_texts.insert(argument_texts.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // argv points into these strings, so argument_texts must be complete by now: growing it later
  // could move them.
  for (std::string& a : argument_texts) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int wait_status = 0;
    // A child ended by a signal fails WIFEXITED and keeps status -1, but its output is still read.
    if (waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
      run.status = WEXITSTATUS(wait_status);
    }
    run.out = stdout_path ? "" : read_file(out_path);
    run.err = read_file(err_path);
  }
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  // rmdir takes only an empty directory, so the files go first.
  rmdir(directory);
  return run;
}

ProgramRun shell(const std::string& script) {
  char directory[] = "/tmp/zamborix-shell-XXXXXX";
  ProgramRun run;
  if (mkdtemp(directory) == nullptr) return run;
  const std::string out = std::string(directory) + "/out";
  const std::string err = std::string(directory) + "/err";
  const std::string command = "Z='" + std::string(ZAMBORIX_PROGRAM) + "'; { " + script + "; } >'" +
                              out + "' 2>'" + err + "'";
  // The shell that system starts expands $0 to its own name, sh, so the inner sh reads the command
  // from the here-document. The quoted EOF keeps $Z and the like unexpanded until then.
  const int status = std::system(("sh -c \"$0\" <<'EOF'\n" + command + "\nEOF").c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_file(out);
  run.err = read_file(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  rmdir(directory);
  return run;
}

}  // namespace zamborix
