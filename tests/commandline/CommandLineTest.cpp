/*
 * Checks the man page, the bash completion script and the hidden options that are generated from
 * one sample CLI11 parser. The generated text is put to use and not just read: groff formats the
 * page, and a real bash sources the script and calls its completion function. Where that function
 * asks the program for port values, a stub on the PATH prints kPortValues, the same words the
 * sample has to print for --complete-port, so both ends of the exchange are held to one constant.
 * Each test builds its own Sample.
 */
#include "commandline/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"

namespace vodaraded {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Wraps text in single quotes for the shell. A quote inside the text closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'. An empty text becomes '' and still
// counts as an argument, which the completion cases with an empty last word rely on.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Standard output of a shell command.
std::string Shell(const std::string& command) {
  std::string out;
  // The pipe carries standard output alone; a caller that wants warnings as well adds 2>&1 to the
  // command.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  // Appends by the count fread returns, so the last, shorter block comes through whole and a null
  // byte does not cut the text.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// The exit status of command -v is 0 when the shell finds the tool. The name goes into the command
// unquoted, so it has to be a plain word.
bool Have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null").c_str()) == 0; }

// A program with what the generator has to cope with: a short and a long
// name, a value placeholder, options that exclude each other, a hidden
// option, subcommands with optional and required arguments, one that takes
// the global options after it, a nested one, text that roff would
// misread, and an option whose values the program lists itself.
struct Sample {
  CLI::App app{"Does things to a board.", "sample"};
  const ManPageText text{.description = {"First paragraph.", "Second one."},
                         .environment = {{"SAMPLE_HOME", "where it lives; -x is no option"}},
                         .files = {{"~/.sample/", "its settings"}, {"/run/sample.lock", "held while it runs"}},
                         .seeAlso = {"other(1)"}};
  // CLI11 keeps references to these and writes into them while parsing, so they have to live as
  // long as the parser is used. Both read and write fill file, which cannot clash because one run
  // takes one subcommand.
  std::string port, file, name;
  bool simulate = false, verify = false, secret = false;
  int level = 0;

  Sample() {
    app.set_version_flag("--version", "sample 1");
    // Exactly one subcommand per run, which is why every synopsis line of the page but the --help
    // one names a command.
    app.require_subcommand(1);
    // The left side of the call is evaluated before its argument, so --port is registered before
    // --simulate, the order that the synopsis and the completion cases expect. The exclusion works
    // both ways.
    app.add_option("-p,--port", port, "serial device")
        ->option_text("DEVICE")
        ->excludes(app.add_flag("--simulate", simulate, "no hardware"));
    // To roff a dot at the start of a line begins a request and a backslash begins an escape, so
    // both need escaping to appear on the page as written here.
    app.add_option("--level", level, ".starts with a dot, has a back\\slash");
    // An empty group hides the option from CLI11's help; the page and the completion have to leave
    // it out as well.
    app.add_flag("--secret", secret, "not for users")->group("");
    auto* read = app.add_subcommand("read", "read the board");
    // Not required, so the synopsis puts it in brackets; write's FILE is required and stands bare.
    read->add_option("FILE", file, "where to put it");
    // Hands options that read does not know to the program, so --port and --level may follow it.
    // The write command lacks this, and completing --le after it offers nothing.
    read->fallthrough();
    auto* write = app.add_subcommand("write", "write the board");
    write->add_option("FILE", file, "what to write")->required();
    write->add_flag("--verify", verify, "read back");
    auto* remote = app.add_subcommand("remote", "manage remotes");
    remote->require_subcommand(1);
    remote->add_subcommand("add", "add one")->add_option("--name", name, "its name")->required();
    AddDocumentOptions(app, text);
    // Only the first and the last of these words may come out. One with a blank would fall apart
    // into two completions, one with an escape character would act on the terminal, and an empty
    // one offers nothing.
    AddValueCompletion(app, "--port", [] {
      return std::vector<std::string>{"/dev/serial/by-id/usb-x", "with blank", "esc\x1b[2J", "", "/dev/ttyS0"};
    });
  }
};

// What the program prints for --port's completion: the plain words above.
const char* const kPortValues = "/dev/serial/by-id/usb-x\n/dev/ttyS0\n";

TEST(CommandLineDocs, ManPageRendersEveryOptionAndCommand) {
  if (!Have("groff")) GTEST_SKIP() << "groff is not installed (Debian: groff-base)";
  Sample sample;
  test::TempDir dir;
  test::WriteFile(dir / "sample.1", ManPage(sample.app, sample.text));
  auto page = Quote((dir / "sample.1").string());
  // With -z groff formats without printing the page and -ww turns on all warnings, so whatever
  // does come out is a complaint.
  EXPECT_EQ(Shell("groff -man -ww -z " + page + " 2>&1"), "") << "roff warnings";
  // The -P option hands -cbou to the terminal driver, which leaves out colour sequences and the
  // overstriking used for bold and underline. The line length of 300n keeps long lines from
  // wrapping in the middle of an expected part.
  std::string text = Shell("groff -man -Tascii -P-cbou -rLL=300n " + page + " 2>&1");

  const char* expected[] = {
      "sample - does things to a board\n",
      "sample [--port DEVICE | --simulate] [--level INT] read [FILE]\n",
      "sample [--port DEVICE | --simulate] [--level INT] write [--verify] FILE\n",
      "sample [--port DEVICE | --simulate] [--level INT] remote add --name TEXT\n",
      "sample --help | --version\n",
      "First paragraph.\n\n       Second one.\n",
      "-p, --port DEVICE\n              serial device\n              Not together with --simulate.\n",
      "--level INT\n              .starts with a dot, has a back\\slash\n",
      "   write\n       write the board\n",
      "FILE   what to write\n",
      "--verify\n              read back\n",
      "   remote add\n       add one\n",
      "--name TEXT\n              its name\n              Required.\n",
      "EXIT STATUS\n       0      success\n",
      "2      usage error\n",
      "ENVIRONMENT\n       SAMPLE_HOME\n              where it lives; -x is no option\n",
      "FILES\n       ~/.sample/\n              its settings\n\n       /run/sample.lock\n              held while it runs\n",
      "SEE ALSO\n       other(1)\n",
  };
  for (const char* part : expected) EXPECT_THAT(text, HasSubstr(part));
  EXPECT_THAT(text, Not(HasSubstr("secret")));
  EXPECT_THAT(text, Not(HasSubstr("generate")));
  EXPECT_THAT(text, Not(HasSubstr("complete")));
  // In the order of the usual sections.
  auto at = [&text](const char* section) { return text.find(std::string("\n") + section + "\n"); };
  // A missing heading gives npos, the largest value, so the order alone does not prove that the
  // last section is there; the parts looked for above do.
  EXPECT_LT(at("EXIT STATUS"), at("ENVIRONMENT"));
  EXPECT_LT(at("ENVIRONMENT"), at("FILES"));
  EXPECT_LT(at("FILES"), at("SEE ALSO"));
}

TEST(CommandLineDocs, BashCompletionOffersWhatFitsWhereTheCursorIs) {
  Sample sample;
  test::TempDir dir;
  test::WriteFile(dir / "completion", BashCompletion(sample.app));
  // The program, as far as the completion runs it.
  test::WriteFile(dir / "sample", std::string("#!/bin/sh\n[ \"$1\" = --complete-port ] && printf '") + kPortValues + "'\n");
  // The completion runs sample by its name, so the stub must be executable and its folder must
  // come first in PATH.
  std::filesystem::permissions(dir / "sample", std::filesystem::perms::owner_all);
  // Calls the completion function as bash's programmable completion would;
  // compopt says what it was asked.
  test::WriteFile(dir / "complete",
                  "source \"$1\"; shift\n"
                  "compopt() { printf 'compopt %s\\n' \"$*\"; }\n"
                  "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMPREPLY=()\n"
                  "_sample\n"
                  "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
  // The words are what follows sample on the line, and the last one is being completed. With an
  // empty COMPREPLY printf still writes one newline, so an offer of "\n" means that nothing was
  // offered.
  struct Case {
    std::vector<std::string> words;
    std::string offered;
  };
  // Bash breaks --port=x at the equals sign, which is why = appears as a word of its own.
  const Case cases[] = {
      {{""}, "read\nwrite\nremote\n"},
      {{"w"}, "write\n"},
      {{"--"}, "--help\n--version\n--port\n--simulate\n--level\n"},
      {{"-p", "read", "--"}, "--help\n--version\n--port\n--simulate\n--level\n"},  // read is the port here
      {{"--port", ""}, kPortValues},  // the program's own list
      {{"--port", "=", ""}, kPortValues},
      {{"-p", "/dev/tty"}, "/dev/ttyS0\n"},
      {{"read", "--port", "/dev/s"}, "/dev/serial/by-id/usb-x\n"},
      {{"--port", "x"}, "compopt +o default\n\n"},  // nothing fits: no file names either
      {{"--port", "./"}, "\n"},                      // a path being typed: file names from bash
      {{"--level", ""}, "\n"},
      {{"--simulate", "write", "--"}, "--help\n--verify\n"},
      {{"read", "--le"}, "--level\n"},  // falls through to the program's options
      {{"write", "--le"}, "\n"},
      {{"write", ""}, "\n"},
      {{"remote", ""}, "add\n"},
      {{"remote", "add", "--"}, "--help\n--name\n"},
  };
  for (const auto& c : cases) {
    // The first argument is the script to source. After the shift the rest become COMP_WORDS, so
    // read --le gives sample, read, --le and a COMP_CWORD of 2.
    std::string command = "PATH=" + Quote(dir.Path().string()) + ":$PATH bash " + Quote((dir / "complete").string()) +
                          " " + Quote((dir / "completion").string()) + " sample";
    std::string line = "sample";
    for (const auto& word : c.words) command += " " + Quote(word), line += " " + word;
    EXPECT_EQ(Shell(command), c.offered) << line;
  }
  // With -o default bash falls back to file names when the function offers nothing; compopt +o
  // default in the cases above switches that off.
  EXPECT_THAT(BashCompletion(sample.app), HasSubstr("complete -o default -F _sample sample\n"));
}

// ParseCommandLine returns an exit status when the run is over and nullopt when the program should
// go on: 0 after a document, 2 for --simulate together with -p, nullopt for a plain read.
TEST(CommandLineDocs, HiddenOptionsPrintTheDocumentsAndEndTheRun) {
  Sample sample;
  EXPECT_THAT(sample.app.help(), Not(HasSubstr("generate")));
  EXPECT_THAT(sample.app.help(), Not(HasSubstr("complete")));
  const std::pair<const char*, std::string> documents[] = {
      {"--generate-man", ManPage(sample.app, sample.text)},
      {"--generate-bash-completion", BashCompletion(sample.app)},
      {"--complete-port", kPortValues},
  };
  for (const auto& [option, document] : documents) {
    char* argv[] = {const_cast<char*>("sample"), const_cast<char*>(option)};
    ::testing::internal::CaptureStdout();
    // The required subcommand does not stand in the way.
    EXPECT_EQ(ParseCommandLine(sample.app, 2, argv), 0) << option;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), document) << option;
  }
  char* usageError[] = {const_cast<char*>("sample"), const_cast<char*>("--simulate"), const_cast<char*>("-p"),
                        const_cast<char*>("x"), const_cast<char*>("read")};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ParseCommandLine(sample.app, 5, usageError), 2);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("--help"));
  char* run[] = {const_cast<char*>("sample"), const_cast<char*>("read")};
  EXPECT_EQ(ParseCommandLine(sample.app, 2, run), std::nullopt);
}

}  // namespace
}  // namespace vodaraded
