// A build without terrain support: the terrain commands say that they are
// not built.
#include <algorithm>

#include "cli/command_table.h"
#include "cli/site_command.h"

namespace zamborix {

namespace {

// A site option of erp (the same as class's), by the command table.
bool site_option(const std::string& word) {
  for (const OptionSpec& option : find_command("erp")->options) {
    if (!option.site_option) continue;
    const std::string o = option.name;
    if (word == o || word.starts_with(o + "=")) return true;
  }
  return false;
}

}  // namespace

std::optional<CommandOutcome> run_terrain_command(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  const bool site = words.front() == "site";
  const bool erp_at_site = (words.front() == "erp" || words.front() == "class") &&
                           std::any_of(words.begin(), words.end(), site_option);
  if (!site && !erp_at_site) return std::nullopt;
  return CommandOutcome{EXIT_USAGE, "",
                        "zamborix: " + words.front() +
                            (site ? "" : " with the site options") +
                            ": not built: this zamborix was built without terrain support "
                            "(ZAMBORIX_TERRAIN=OFF)\n"};
}

}  // namespace zamborix
