#pragma once
// The man page and the bash completion of a program, written from its CLI11
// definitions, so --help, the manual and the completion name the same
// options.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vodaraded {

// One entry of a list section: a name and what it means for the program.
struct ManPageEntry {
  std::string name, text;
};

// What a man page says beyond the options themselves.
struct ManPageText {
  // Paragraphs of DESCRIPTION; without them, the program's own description.
  std::vector<std::string> description;
  // EXIT STATUS, one entry per status from 0 on.
  std::vector<std::string> exitStatus{
      "success",
      "the board or a file failed; a one-line reason is printed on standard error",
      "usage error",
  };
  // The environment variables the program reads, and the files and
  // folders it reads or writes.
  std::vector<ManPageEntry> environment{}, files{};
  // Other pages, e.g. "vodaraded-board(1)".
  std::vector<std::string> seeAlso;
};

// A section-1 man page in roff: name, synopsis, description, the options,
// every subcommand with its options and arguments, exit status,
// environment, files, see also.
std::string ManPage(const CLI::App& app, const ManPageText& text);

// A bash completion script: subcommands, the options valid where the cursor
// is, and file names for option values and arguments; for an option given
// values with AddValueCompletion, those values.
std::string BashCompletion(const CLI::App& app);

// Lets the completion offer `values()` for the option `name` ("--port"):
// adds the hidden flag --complete-port, which prints them one a line and
// ends the parse with CLI::Success, and which the completion script runs.
// Values that are not one plain word (blanks, control characters) are
// left out: the shell could not offer them whole.
void AddValueCompletion(CLI::App& app, const std::string& name, std::function<std::vector<std::string>()> values);

// Adds the hidden flags --generate-man and --generate-bash-completion. Each
// prints its document for the whole app on stdout and ends the parse with
// CLI::Success, so the program exits 0 as it does after --help.
void AddDocumentOptions(CLI::App& app, ManPageText text);

// What a parse that ends before the program's work has to say: help,
// version or a document for standard output, a usage error for standard
// error (each line starting with the program's name, the arguments it
// echoes made visible), and the exit status.
struct ParseEnd {
  int status;
  std::string out, err;
};
ParseEnd EndParse(const CLI::App& app, const CLI::Error& error);

// Parses the command line. Returns the exit status when the program is to
// end here: 0 after --help, --version or a document option, 1 when standard
// output did not take them, 2 after a usage error (printed with a hint at
// --help); nothing when it is to run on.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

// A whole number written in decimal digits, lowest..highest, handed on in
// its plain form: CLI11 itself reads "010" as octal 8 and "0x10" as 16.
// One above `highest` is refused, or taken as `highest` where
// `highestAbove`. `refusal` says what is wrong with the text (as shown).
CLI::Validator DecimalNumber(std::uint64_t lowest, std::uint64_t highest, std::string name,
                             std::function<std::string(const std::string& shown)> refusal,
                             bool highestAbove = false);
// A register's number, 1..27.
CLI::Validator RegisterNumber();

}  // namespace vodaraded
