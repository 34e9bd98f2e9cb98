// The scripted keyboard: a device for tests. Keys come from a script; when
// the script is used up the keyboard reports end of input. Every present()
// keeps a text copy of the screen, so a test can read each screen the
// program waited on. end() does not exit the process: it throws
// ProgramEnded, which run_scripted catches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/text_screen.h"

namespace zamborix {

struct ProgramEnded {
  int status;
};

class ScriptedDevice : public Device {
 public:
  explicit ScriptedDevice(std::string_view keys);
  void present() override;
  int read_key() override;
  [[noreturn]] void end(int status) override;
  void notice(const char* text) override { notices_.emplace_back(text); }

  // The texts given to notice(), in order.
  const std::vector<std::string>& notices() const { return notices_; }
  // The 25 rows of text of each screen presented, in order (the screen at
  // program end included), each row 80 characters, cell bytes as they are.
  const std::vector<std::vector<std::string>>& screens() const { return screens_; }
  size_t keys_left() const { return keys_.size() - next_; }

 private:
  std::string keys_;
  size_t next_ = 0;
  std::vector<std::vector<std::string>> screens_;
  std::vector<std::string> notices_;
};

// The 80 character bytes of one row of the screen.
std::string screen_row_text(int16_t row);

// Runs `program` from a fresh start (test::start_fresh: screen, writer,
// reader and program state reset) with the scripted keyboard `device`, and returns the exit status it ended with,
// or -1 when `program` returned. Afterwards the device in force is a guard
// that aborts with a message when used, so no call reaches a device that has
// gone out of scope; the screen stays as the run left it.
int run_scripted(ScriptedDevice& device, void (*program)());

}  // namespace zamborix
