// Build-time tool: the man page and the bash and zsh completions of
// zamborix, made from its command table (cli/command_table), so they name
// every command and option the program takes.
//
//   zamborix_command_docs OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/zamborix.1, OUTPUT_FOLDER/zamborix.bash-completion
// and OUTPUT_FOLDER/_zamborix. Exit status 0, or 1 with a line on stderr.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_table.h"
#include "model/station_classes.h"

namespace zamborix {
namespace {

// ---- The man page (roff, man macros) ----

// Text for a roff line: backslashes escaped, a line that would start with
// a control character made plain, dashes kept as typed, and long words
// given places to break (after a comma or a bar) so that groff need not
// overrun the line.
std::string roff(std::string_view text) {
  // Builds the escaped text in one pass. `word` counts input characters, not the escapes written,
  // and a break point does not reset it. In "text|csv|json|svg" the bars come at 5, 9 and 14, so
  // only the one after json is followed by a break point.
  std::string out;
  size_t word = 0;  // the length of the word so far
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // A minus, not a hyphen: options and class names ("B-PRVI") are
      // typed as they are shown, and groff never breaks a line there.
      out += "\\-";
    } else {
      out += c;
    }
    word = c == ' ' ? 0 : word + 1;
    if ((c == ',' || c == '|') && word > 12) out += "\\:";
  }
  // A leading dot or apostrophe would make groff read the line as a request; \& prints nothing and
  // hides it. Only the first character is looked at, so the text should be a single line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Escapes the minus signs of an option name and nothing else: --haat becomes \-\-haat. Running
// text goes through roff() instead.
std::string dashes(std::string_view option) {
  std::string out;
  for (char c : option) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// Lists what a call cannot do without, in table order: positional words in italics, and required
// options with their value. The rest are summed up as [OPTIONS]; option_entry() describes each one
// later.
std::string synopsis(const CommandSpec& command) {
  std::string s = ".B zamborix " + std::string(command.name) + "\n";
  for (const ListedOption& listed : command_options(command)) {
    const OptionSpec& option = *listed.option;
    if (option.positional()) {
      s += ".I " + std::string(option.name) + "\n";
    } else if (option.required) {
      s += ".B " + dashes(option.name) + "\n.I " + std::string(option.value_name) + "\n";
    }
  }
  s += "[\\fIOPTIONS\\fR]\n";
  return s;
}

// .TP takes the next line as the tag and what follows as its indented text, so the name must be
// written before the help.
void option_entry(std::ostream& out, const OptionSpec& option) {
  out << ".TP\n";
  if (option.positional()) {
    out << ".I " << option.name << "\n";
  } else if (option.kind == ValueKind::FLAG) {
    out << ".B " << dashes(option.name) << "\n";
  } else {
    // .BI sets its arguments in bold and italics by turns and joins them without a space, so the
    // space before the value name sits inside the quotes.
    out << ".BI " << dashes(option.name) << " \" " << option.value_name << "\"\n";
  }
  std::string help = option_help(option);
  if (option.required) help += " (required)";
  if (option.repeatable && help.find("repeated") == std::string::npos) help += " (may be repeated)";
  out << roff(help) << "\n";
}

// The fixed parts are roff already and go out as they stand; summaries, titles, footers and help
// come from the table as plain text and pass through roff().
std::string man_page() {
  std::ostringstream out;
  // Cuts the 9 characters of "zamborix " off the front, so PROGRAM_VERSION must begin with them; a
  // shorter string would make substr throw.
  const std::string version =
      std::string(PROGRAM_VERSION).substr(std::string_view("zamborix ").size());
  out << ".\\\" The man page of zamborix, made from its command table at build time.\n"
      << ".TH ZAMBORIX 1 \"" << PROGRAM_DATE << "\" \"zamborix " << version
      << "\" \"User Commands\"\n"
      << ".SH NAME\n"
      << "zamborix \\- FM station ERP, contour, field and HAAT from the FCC F(50,50) and "
         "F(50,10) curves\n"
      << ".SH SYNOPSIS\n"
      << ".B zamborix\n.br\n"
      << ".B zamborix\n.I COMMAND\n[\\fIOPTIONS\\fR]\n.br\n"
      << ".B zamborix\n.RB [ \\-\\-help | \\-\\-version ]\n"
      << ".SH DESCRIPTION\n"
      << roff(PROGRAM_SUMMARY) << "\n"
      << ".PP\n"
      << "Each command prints its answer on standard output as text (the default), CSV or "
         "JSON\n(\\fB\\-\\-format\\fR), and one line on standard error for a usage error. "
         "Every\ncommand has \\fB\\-\\-help\\fR.\n"
      << ".SH COMMANDS\n";
  for (const CommandSpec& command : command_table()) {
    out << ".SS " << command.name << "\n" << synopsis(command) << ".PP\n"
        << roff(command.summary) << ".\n";
    // A title is printed when the group pointer changes, so the options of a group must stand
    // together in the list, or its title appears again. Options with a null group get no title.
    const OptionGroup* group = nullptr;
    for (const ListedOption& listed : command_options(command)) {
      if (listed.group != group && listed.group != nullptr) {
        out << ".PP\n" << roff(listed.group->title) << ":\n";
      }
      group = listed.group;
      option_entry(out, *listed.option);
    }
    if (*command.footer != '\0') out << ".PP\n" << roff(command.footer) << "\n";
  }
  out << ".SH OPTIONS\n"
      << ".TP\n.BR \\-h \", \" \\-\\-help\nThe help of zamborix, or of the command it follows.\n"
      << ".TP\n.B \\-\\-version\nThe version of zamborix.\n"
      << ".SH ENVIRONMENT\n"
      << ".TP\n.B ZAMBORIX_TERRAIN\nThe terrain files or folders, colon-separated, of the "
         "terrain commands when\nno \\fB\\-\\-terrain\\fR is given.\n"
      << ".SH EXIT STATUS\n"
      << ".TP\n.B 0\nAnswered.\n"
      << ".TP\n.B 1\nNot found, or a fatal report; for the terrain commands also a terrain "
         "file that\ncannot be used or no terrain data; for batch, a line that failed.\n"
      << ".TP\n.B 2\nA usage error: one line on standard error names the argument, the value "
         "and\nwhat is allowed.\n"
      << ".SH EXAMPLES\n"
      << ".EX\nzamborix erp C2 \\-\\-haat 250\nzamborix contour \\-\\-erp 6 \\-\\-haat 100 "
         "\\-\\-format json\nzamborix table \\-\\-class A,C3 \\-\\-haat 100:600:100 "
         "\\-\\-format csv\nprintf 'erp A\\en' | zamborix batch\n.EE\n";
  return out.str();
}

// ---- Completions ----

std::string class_words() {
  // Separated by single spaces because compgen -W and the zsh (...) action both split on them; a
  // name with a space in it would become two words.
  std::string words;
  for (const StationClass& c : STATION_CLASSES) {
    words += (words.empty() ? "" : " ") + std::string(c.name);
  }
  return words;
}

std::string values_of(const OptionSpec& option) {
  return option.kind == ValueKind::CLASS ? class_words() : std::string(option.choices);
}

// The script has a case over the commands, and in each a case over the word before the cursor. A
// branch there offers the values of that option and returns; otherwise the code after both cases
// chooses between positional values and option names.
std::string bash_completion() {
  std::ostringstream out;
  out << "# bash completion for zamborix, made from its command table at build time.\n"
         "# Offers the commands, their options, the values of an option that has a few,\n"
         "# and file names where a file is asked for.\n"
         "_zamborix() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
         "  (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  # --option=value: bash splits the word at the equals sign.\n"
         "  if [[ $cur == = ]]; then cur=; fi\n"
         "  if [[ $prev == = ]] && (( COMP_CWORD > 1 )); then\n"
         "    prev=${COMP_WORDS[COMP_CWORD-2]}\n"
         "  fi\n"
         "  COMPREPLY=()\n"
         "  if (( COMP_CWORD == 1 )); then\n"
         "    COMPREPLY=($(compgen -W '";
  for (const CommandSpec& command : command_table()) out << command.name << " ";
  out << "--help --version' -- \"$cur\"))\n"
         "    return 0\n"
         "  fi\n"
         "  local options= positionals=0 positional_values=\n"
         "  case ${COMP_WORDS[1]} in\n";
  for (const CommandSpec& command : command_table()) {
    out << "    " << command.name << ")\n      case $prev in\n";
    // Options with a list of values get their branch as they are met. File and number options are
    // gathered first, since each sort shares one branch, written after the loop with a pattern
    // such as --a|--b.
    std::string files, numbers, options;
    int positionals = 0;
    std::string positional_values;
    for (const ListedOption& listed : command_options(command)) {
      const OptionSpec& option = *listed.option;
      if (option.positional()) {
        ++positionals;
        positional_values = values_of(option);
        continue;
      }
      options += std::string(option.name) + " ";
      if (option.kind == ValueKind::FLAG) continue;
      if (option.kind == ValueKind::FILE) {
        files += (files.empty() ? "" : "|") + std::string(option.name);
      } else if (option.kind != ValueKind::CLASS && option.kind != ValueKind::CHOICE) {
        numbers += (numbers.empty() ? "" : "|") + std::string(option.name);
      } else {
        out << "        " << option.name << ") COMPREPLY=($(compgen -W '" << values_of(option)
            << "' -- \"$cur\")); return 0 ;;\n";
      }
    }
    if (!files.empty()) {
      out << "        " << files
          << ") compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "
             "\"$cur\"); return 0 ;;\n";
    }
    // A number or a list: nothing to offer but the user's own typing.
    if (!numbers.empty()) out << "        " << numbers << ") return 0 ;;\n";
    out << "      esac\n      options='" << options << "--help'\n";
    if (positionals > 0) {
      out << "      positionals=" << positionals << " positional_values='" << positional_values
          << "'\n";
    }
    out << "      ;;\n";
  }
  // The loop counts the positional words before the cursor. For `zamborix erp --haat 250 C`,
  // --haat skips 250, given stays 0 and C is completed as a positional word. Bash splits
  // --haat=250 into three words: --haat skips the equals sign, and 250 is not counted because an
  // equals sign stands before it.
  out << "    *) return 0 ;;\n"
         "  esac\n"
         "  # The positional words already given: every option takes a value.\n"
         "  local i given=0\n"
         "  for (( i = 2; i < COMP_CWORD; ++i )); do\n"
         "    case ${COMP_WORDS[i]} in\n"
         "      --*=*) ;;\n"
         "      -*) (( ++i )) ;;\n"
         "      =) ;;\n"
         "      *) [[ ${COMP_WORDS[i-1]} == = ]] || (( ++given )) ;;\n"
         "    esac\n"
         "  done\n"
         "  if [[ $cur != -* ]] && (( given < positionals )); then\n"
         "    COMPREPLY=($(compgen -W \"$positional_values\" -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "  fi\n"
         "  return 0\n"
         "}\n"
         "complete -F _zamborix zamborix\n";
  return out.str();
}

// Text inside single quotes.
std::string zsh_quoted(std::string_view text) {
  // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes it'\''s.
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out;
}

// Text inside an _arguments description: brackets and colons escaped,
// single quotes closed and reopened.
std::string zsh_description(std::string_view text) {
  // [x:y] becomes \[x\:y\]; without the escapes _arguments would end the description at the
  // closing bracket.
  std::string out;
  for (char c : text) {
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    if (c == '\'') {
      out += "'\\''";
      continue;
    }
    out += c;
  }
  return out;
}

// At the second word the script offers the commands. After that it drops the program's name from
// words and lowers CURRENT by one to match, so that _arguments sees the command as the first word
// and counts the positional words from there.
std::string zsh_completion() {
  std::ostringstream out;
  out << "#compdef zamborix\n"
         "# zsh completion for zamborix, made from its command table at build time.\n"
         "_zamborix() {\n"
         "  local -a commands\n"
         "  commands=(\n";
  for (const CommandSpec& command : command_table()) {
    // _describe takes the description as it stands after the first colon.
    out << "    '" << command.name << ":" << zsh_quoted(command.summary) << "'\n";
  }
  out << "  )\n"
         "  if (( CURRENT == 2 )); then\n"
         "    if [[ $PREFIX == -* ]]; then\n"
         "      _arguments '(- *)'{-h,--help}'[the help]' '(- *)--version[the version]'\n"
         "    else\n"
         "      _describe -t commands 'zamborix command' commands\n"
         "    fi\n"
         "    return\n"
         "  fi\n"
         "  local command=${words[2]}\n"
         "  shift words\n"
         "  (( CURRENT-- ))\n"
         "  case $command in\n";
  for (const CommandSpec& command : command_table()) {
    out << "    " << command.name << ")\n      _arguments -S \\\n"
        << "        '(- *)'{-h,--help}'[the help of " << command.name << "]' \\\n";
    int position = 0;
    for (const ListedOption& listed : command_options(command)) {
      const OptionSpec& option = *listed.option;
      const std::string description = zsh_description(option_help(option));
      // A single space tells _arguments that a value is expected but that there is nothing to
      // offer for it.
      std::string action = " ";
      if (option.kind == ValueKind::FILE) action = "_files";
      if (option.kind == ValueKind::CLASS || option.kind == ValueKind::CHOICE) {
        action = "(" + values_of(option) + ")";
      }
      if (option.positional()) {
        out << "        '" << ++position << ":" << option.name << ":" << action << "' \\\n";
      } else if (option.kind == ValueKind::FLAG) {
        out << "        '" << option.name << "[" << description << "]' \\\n";
      } else {
        // The star lets an option be given again; without it _arguments stops offering it once
        // used. The equals sign accepts the value in the same word or in the next.
        out << "        '" << (option.repeatable ? "*" : "") << option.name << "=["
            << description << "]:" << option.value_name << ":" << action << "' \\\n";
      }
    }
    out << "        && return\n      ;;\n";
  }
  out << "  esac\n"
         "  return 1\n"
         "}\n"
         "_zamborix \"$@\"\n";
  return out.str();
}

bool write(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Closing flushes the last bytes, so a full disk shows up in the check below. A file that could
  // not be opened fails the same check.
  file.close();
  if (!file) {
    std::cerr << "zamborix_command_docs: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace
}  // namespace zamborix

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zamborix_command_docs OUTPUT_FOLDER\n";
    return 1;
  }
  const std::string folder = argv[1];
  using namespace zamborix;
  // Each text is made only when its turn comes, and && stops at the first failure, so the later
  // files are then not written. The folder must exist, as ofstream creates none.
  const bool written = write(folder + "/zamborix.1", man_page()) &&
                       write(folder + "/zamborix.bash-completion", bash_completion()) &&
                       write(folder + "/_zamborix", zsh_completion());
  return written ? 0 : 1;
}
