/*
 * Turns a CLI11 app definition into a roff manual page and a bash completion script, and runs the
 * parse that may print them. Both documents come from walking the app, its nameless option groups
 * and its subcommands through shared helpers, so hidden options and commands get no entry of their
 * own. AddDocumentOptions and AddValueCompletion add hidden flags whose callbacks print and then
 * end the parse by throwing; ParseCommandLine turns that into an exit status. Those callbacks hold
 * a reference to the app, which has to outlive them. The validators at the end check a number and
 * rewrite its text.
 */
#include "commandline/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "files/FileAccess.h"
#include "files/StandardStreams.h"
#include "registers/RegisterTable.h"

namespace vodaraded {
namespace {

using Options = std::vector<const CLI::Option*>;

// The separator depends on the text so far, not on the position: an empty first part leaves no
// separator behind it.
std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : separator) + part;
  return out;
}

// Own options and those of option groups, which CLI11 keeps as nameless
// subcommands. Hidden options (no group) are left out.
Options VisibleOptions(const CLI::App& app) {
  Options options = app.get_options([](const CLI::Option* o) { return !o->get_group().empty(); });
  // Groups may hold groups, hence the recursion. Named subcommands are not entered here; Commands
  // lists those.
  for (const CLI::App* group : app.get_subcommands([](const CLI::App* s) { return s->get_name().empty(); })) {
    Options more = VisibleOptions(*group);
    options.insert(options.end(), more.begin(), more.end());
  }
  return options;
}

// An option with both a dashed and a positional name lands here and not in Positionals, so the two
// lists never share an option.
Options Named(const CLI::App& app) {
  Options named;
  for (const CLI::Option* o : VisibleOptions(app))
    if (o->nonpositional()) named.push_back(o);
  return named;
}

Options Positionals(const CLI::App& app) {
  Options positionals;
  for (const CLI::Option* o : VisibleOptions(app))
    if (!o->nonpositional() && o->get_positional()) positionals.push_back(o);
  return positionals;
}

std::vector<const CLI::App*> Commands(const CLI::App& app) {
  // The nameless ones are option groups, whose options VisibleOptions already delivers. An empty
  // group marks a hidden command.
  return app.get_subcommands([](const CLI::App* s) {
    return !s->get_name().empty() && !s->get_group().empty() && !s->get_disabled();
  });
}

// --help and --version stand alone rather than in a usage line.
bool StandsAlone(const CLI::App& app, const CLI::Option* o) {
  // A pointer the app has not set is null and matches no option.
  return o == app.get_help_ptr() || o == app.get_help_all_ptr() || o == app.get_version_ptr();
}

// Flags expect no values.
bool TakesValue(const CLI::Option& o) { return o.get_expected_max() > 0 && o.get_type_size_max() > 0; }
bool Repeats(const CLI::Option& o) { return o.get_expected_max() > 1; }

// The placeholder of an option's value, as --help shows it.
std::string ValueName(const CLI::Option& o) {
  if (!o.get_option_text().empty()) return o.get_option_text();
  std::string type = o.get_type_name();
  // CLI11 joins the names of validators to the type with colons: "INT:POSITIVE" becomes "INT".
  // Without a colon, find gives npos and the whole name stays.
  type = type.substr(0, type.find(':'));
  return type.empty() ? "VALUE" : type;
}

std::string ProgramName(const CLI::App& app) {
  std::string name = app.get_name();
  // Without a slash, npos + 1 wraps to 0 and the name stays whole; "/usr/bin/tool" gives "tool".
  return name.substr(name.find_last_of('/') + 1);
}

// ---- roff ----

// Escapes text for roff: backslashes, hyphens as minus signs (so options
// copy and paste), and a leading dot or quote that would start a request.
std::string Roff(const std::string& text) {
  // ".a-b" comes out as "\&.a\-b". The "\&" prints nothing, so it does no harm where the text ends
  // up in the middle of a line. Line breaks pass through, and each one arms the check for the next
  // character.
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// Bold and Italic escape their argument themselves. Hand them plain text: text that went through
// Roff before would show its backslashes.
std::string Bold(const std::string& text) { return "\\fB" + Roff(text) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + Roff(text) + "\\fR"; }

std::string FirstName(const CLI::Option& o) {
  // The option needs at least one dashed name, as the short names are read unchecked when there is
  // no long one.
  return o.get_lnames().empty() ? "-" + o.get_snames().front() : "--" + o.get_lnames().front();
}

// "-p, --port DEVICE" for an option's entry.
std::string EntryName(const CLI::Option& o) {
  std::vector<std::string> names;
  for (const auto& s : o.get_snames()) names.push_back(Bold("-" + s));
  for (const auto& l : o.get_lnames()) names.push_back(Bold("--" + l));
  std::string out = Join(names, ", ");
  if (TakesValue(o)) out += " " + Italic(ValueName(o));
  return out + (Repeats(o) ? " ..." : "");
}

// "--port\ DEVICE" for a usage line; the escaped blank keeps the two together.
std::string UsageName(const CLI::Option& o) {
  std::string out = Bold(FirstName(o));
  if (TakesValue(o)) out += "\\ " + Italic(ValueName(o));
  return out + (Repeats(o) ? "\\ ..." : "");
}

std::string UsagePositional(const CLI::Option& o) {
  std::string out = Italic(o.get_single_name()) + (Repeats(o) ? "\\ ..." : "");
  // Brackets mark an argument that may be left out; OptionNotes therefore does not repeat
  // "Required." for positionals.
  return o.get_required() ? out : "[" + out + "]";
}

// The options of a usage line; options that exclude each other share one
// pair of brackets: [--port DEVICE | --simulate].
std::string UsageOptions(const CLI::App& app) {
  Options options;
  for (const CLI::Option* o : Named(app))
    if (!StandsAlone(app, o)) options.push_back(o);
  // Options already written as an alternative of an earlier one. With --port and --simulate
  // excluding each other, the round for --port writes both and the round for --simulate is
  // skipped.
  std::set<const CLI::Option*> done;
  std::string out;
  for (const CLI::Option* o : options) {
    if (done.count(o)) continue;
    std::vector<std::string> alternatives;
    for (const CLI::Option* other : options) {
      // The cast is needed only because CLI11 keeps its set with non-const pointers; the option is
      // not changed.
      bool excluded = other == o || o->get_excludes().count(const_cast<CLI::Option*>(other)) > 0;
      if (!excluded || done.count(other)) continue;
      alternatives.push_back(UsageName(*other));
      done.insert(other);
    }
    // A required option loses its brackets only when it stands alone; among alternatives they
    // stay, since they hold the group together.
    bool bare = alternatives.size() == 1 && o->get_required();
    out += bare ? " " + alternatives.front() : " [" + Join(alternatives, " | ") + "]";
  }
  for (const CLI::Option* p : Positionals(app)) out += " " + UsagePositional(*p);
  return out;
}

// One usage line per subcommand, down to the innermost ones.
void UsageLines(const CLI::App& app, const std::string& prefix, std::vector<std::string>& lines) {
  std::string usage = prefix + UsageOptions(app);
  auto commands = Commands(app);
  // A command that also works without a subcommand gets a line of its own besides those of its
  // subcommands: `history` and `history show N` make two lines.
  if (commands.empty() || app.get_require_subcommand_min() == 0) lines.push_back(usage);
  // The parent's options are part of the prefix, so an inner command's line shows them at the
  // place where they are typed.
  for (const CLI::App* command : commands) UsageLines(*command, usage + " " + Bold(command->get_name()), lines);
}

std::string OptionNotes(const CLI::Option& o) {
  std::vector<std::string> notes;
  if (o.get_required() && o.nonpositional()) notes.push_back("Required.");
  if (!o.get_default_str().empty()) notes.push_back("Default: " + Roff(o.get_default_str()) + ".");
  if (!o.get_envname().empty()) notes.push_back("Also set by the environment variable " + Bold(o.get_envname()) + ".");
  std::vector<std::string> names;
  for (const CLI::Option* other : o.get_needs()) names.push_back(Bold(FirstName(*other)));
  if (!names.empty()) notes.push_back("Needs " + Join(names, ", ") + ".");
  // The list is used again for the excluded options; left uncleared, it would name the needed ones
  // there too.
  names.clear();
  for (const CLI::Option* other : o.get_excludes()) names.push_back(Bold(FirstName(*other)));
  if (!names.empty()) notes.push_back("Not together with " + Join(names, ", ") + ".");
  return Join(notes, " ");
}

// The name comes in as finished roff, while the description is plain text and is escaped here.
std::string Entry(const std::string& name, const CLI::Option& o) {
  std::string body = Roff(o.get_description());
  std::string notes = OptionNotes(o);
  // The notes go on a line of their own, but without a description they come first and need no
  // break.
  if (!notes.empty()) body += (body.empty() ? "" : "\n.br\n") + notes;
  return ".TP\n" + name + "\n" + body + "\n";
}

std::string Entries(const CLI::App& app, bool withStandalone) {
  std::string out;
  // An argument without a description is left out, since the usage line already shows its name.
  for (const CLI::Option* p : Positionals(app))
    if (!p->get_description().empty()) out += Entry(Italic(p->get_single_name()), *p);
  // The program's own section lists --help and its like; the command sections pass false so as not
  // to repeat them under each command.
  for (const CLI::Option* o : Named(app))
    if (withStandalone || !StandsAlone(app, o)) out += Entry(EntryName(*o), *o);
  return out;
}

void CommandSections(const CLI::App& app, const std::string& prefix, std::string& out) {
  for (const CLI::App* command : Commands(app)) {
    // Nested commands become sections side by side, named by their whole path: "history" is
    // followed by "history show".
    std::string name = prefix.empty() ? command->get_name() : prefix + " " + command->get_name();
    out += ".SS \"" + Roff(name) + "\"\n";
    if (!command->get_description().empty()) out += Roff(command->get_description()) + "\n";
    out += Entries(*command, false);
    CommandSections(*command, name, out);
  }
}

// The NAME line's "program \- what it does": lower case, no full stop.
std::string Summary(std::string description) {
  while (!description.empty() && (description.back() == '.' || description.back() == '\n')) description.pop_back();
  auto upper = [&description](std::size_t i) {
    return i < description.size() && std::isupper(static_cast<unsigned char>(description[i]));
  };
  // "Tunes the board." becomes "tunes the board". A lone capital is lowered as well, because the
  // blank after it is not upper case. An index past the end counts as not upper, which covers an
  // empty description.
  if (upper(0) && !upper(1))  // but "USB ..." stays
    description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
  return description;
}

// ENVIRONMENT and FILES: the name, in `font`, over what it means.
std::string ListEntries(const std::vector<ManPageEntry>& entries, std::string (*font)(const std::string&)) {
  std::string out;
  // The font function escapes the name, so only the text goes through Roff here.
  for (const auto& entry : entries) out += ".TP\n" + font(entry.name) + "\n" + Roff(entry.text) + "\n";
  return out;
}

// ---- bash ----

// The hidden flag that prints the values of an option for the completion:
// --complete-port for --port.
const std::string kCompletePrefix = "--complete-";

std::string ValueSource(const CLI::App& root, const CLI::Option& o) {
  // The flags are looked up on the root app, also for options of a subcommand. Only long names can
  // match; an option with just a short name has no source.
  for (const auto& l : o.get_lnames())
    if (root.get_option_no_throw(kCompletePrefix + l) != nullptr) return kCompletePrefix + l;
  return "";
}

bool IsPlainWord(const std::string& value) {
  // The completion reads one value per line, so a value with a line break would arrive as two.
  // Blanks, control characters and empty values are refused as well.
  return !value.empty() && std::none_of(value.begin(), value.end(), [](char c) {
    return std::iscntrl(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c));
  });
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped one
  // and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What the completion knows of one (sub)command, named by its path of
// subcommand names ("" for the program itself).
struct Context {
  std::string path;
  // `options` holds the one name offered for each option, `valueOptions` every spelling of those
  // that take a value, because the user may type a name that is not offered.
  std::vector<std::string> options, valueOptions, commands;
  // Of the value options, those whose values the program prints: by the
  // flag that prints them.
  std::map<std::string, std::vector<std::string>> sourcedOptions;
};

void AddUnique(std::vector<std::string>& words, const std::string& word) {
  // Keeps the first place of a word. Repeats arise when a subcommand and the parent it falls
  // through to both have --help.
  if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
}

void AddOptionWords(const CLI::App& root, const CLI::App& app, Context& context) {
  for (const CLI::Option* o : Named(app)) {
    // Long names go in first, so front() is a long name where there is one. Named passes only
    // options with a dashed name, so the list is not empty.
    std::vector<std::string> names;
    for (const auto& l : o->get_lnames()) names.push_back("--" + l);
    for (const auto& s : o->get_snames()) names.push_back("-" + s);
    // Offer the long names; a short name only where there is no long one.
    AddUnique(context.options, names.front());
    if (!TakesValue(*o)) continue;
    for (const auto& n : names) AddUnique(context.valueOptions, n);
    if (std::string source = ValueSource(root, *o); !source.empty())
      for (const auto& n : names) AddUnique(context.sourcedOptions[source], n);
  }
  // Options of the parent stay valid after a subcommand that falls through.
  if (app.get_fallthrough() && app.get_parent() != nullptr) AddOptionWords(root, *app.get_parent(), context);
}

void Contexts(const CLI::App& root, const CLI::App& app, const std::string& path, std::vector<Context>& contexts) {
  Context context{path, {}, {}, {}, {}};
  AddOptionWords(root, app, context);
  for (const CLI::App* command : Commands(app)) context.commands.push_back(command->get_name());
  // Stored before its subcommands, so the contexts run from the program inwards.
  contexts.push_back(context);
  for (const CLI::App* command : Commands(app))
    Contexts(root, *command, path.empty() ? command->get_name() : path + " " + command->get_name(), contexts);
}

std::string Patterns(const Context& context, const std::vector<std::string>& words) {
  std::vector<std::string> patterns;
  // The same "path/word" form that the script builds from $command and a typed word. For the
  // program itself the path is empty, giving '/--port'; below that it reads 'history show/--port'.
  // The quotes keep bash from taking a word as a glob pattern.
  for (const auto& word : words) patterns.push_back(ShellQuote(context.path + "/" + word));
  return Join(patterns, "|");
}

// One quoted string with blanks between the words, which compgen -W splits again.
std::string ShellWords(const std::vector<std::string>& words) { return ShellQuote(Join(words, " ")); }

// Says on stderr, as the program, that stdout did not take its text.
void OutputFailed(const CLI::App& app, std::error_code error) {
  const std::string line = app.get_name() + ": " + kStandardOutputName + ": " + error.message() + "\n";
  (void)WriteAll(STDERR_FILENO, line);
}

// Never returns: either exception leaves the parse, so the program does not go on to run a command
// after printing a document. A failed write ends with status 1.
[[noreturn]] void Print(const CLI::App& app, const std::string& document) {
  if (auto error = WriteStandardOutput(document)) {
    OutputFailed(app, error);
    throw CLI::RuntimeError(1);
  }
  throw CLI::Success();
}

// The options as a user reads them: what they take, not how the parser
// ties them to each other ("Excludes: --port").
class PlainFormatter final : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (!option->get_option_text().empty()) return " " + option->get_option_text();
    // A flag has type size 0 and shows nothing after its name.
    if (option->get_type_size() == 0) return {};
    std::string text;
    // An argument's name says what it is already.
    if (option->nonpositional() && !option->get_type_name().empty()) text += " " + get_label(option->get_type_name());
    if (option->get_required()) text += " " + get_label("REQUIRED");
    return text;
  }
};

void UsePlainFormatter(CLI::App& app, const std::shared_ptr<CLI::Formatter>& formatter) {
  app.formatter(formatter);
  // The empty filter lets every subcommand through, option groups included, and all of them share
  // the one formatter.
  for (CLI::App* command : app.get_subcommands({})) UsePlainFormatter(*command, formatter);
}

}  // namespace

std::string ManPage(const CLI::App& app, const ManPageText& text) {
  const std::string name = ProgramName(app);
  std::string title = name;
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string out = ".TH " + Roff(title) + " 1 \"\" \"vodaraded " VODARADED_VERSION "\" \"User Commands\"\n";
  out += ".SH NAME\n" + Roff(name) + " \\- " + Roff(Summary(app.get_description())) + "\n";

  out += ".SH SYNOPSIS\n";
  std::vector<std::string> usage;
  UsageLines(app, Bold(name), usage);
  std::vector<std::string> standalone;
  for (const CLI::Option* o : Named(app))
    if (StandsAlone(app, o)) standalone.push_back(Bold(FirstName(*o)));
  // The stand-alone options share one last usage line, as alternatives to everything above it.
  if (!standalone.empty()) usage.push_back(Bold(name) + " " + Join(standalone, " | "));
  out += Join(usage, "\n.br\n") + "\n";

  out += ".SH DESCRIPTION\n";
  std::vector<std::string> paragraphs;
  for (const auto& paragraph : text.description) paragraphs.push_back(Roff(paragraph));
  // The NAME line shortens the app's description; here it serves whole when no paragraphs were
  // given.
  if (paragraphs.empty()) paragraphs.push_back(Roff(app.get_description()));
  out += Join(paragraphs, "\n.PP\n") + "\n";

  // Options and commands are collected first, so that a heading is written only when something
  // follows it.
  std::string entries = Entries(app, true);
  if (!entries.empty()) out += ".SH OPTIONS\n" + entries;
  std::string commands;
  CommandSections(app, "", commands);
  if (!commands.empty()) out += ".SH COMMANDS\n" + commands;

  if (!text.exitStatus.empty()) {
    out += ".SH \"EXIT STATUS\"\n";
    // The position in the list is the status itself, so the texts have to be in order, beginning
    // with that of 0.
    for (std::size_t status = 0; status < text.exitStatus.size(); ++status)
      out += ".TP\n.B " + std::to_string(status) + "\n" + Roff(text.exitStatus[status]) + "\n";
  }
  if (!text.environment.empty()) out += ".SH ENVIRONMENT\n" + ListEntries(text.environment, Bold);
  if (!text.files.empty()) out += ".SH FILES\n" + ListEntries(text.files, Italic);
  if (!text.seeAlso.empty()) {
    std::vector<std::string> pages;
    for (const auto& page : text.seeAlso) {
      // "bash(1)" is split into a bold "bash" and a plain "(1)". Without a bracket the whole entry
      // is the name.
      auto open = page.find('(');
      pages.push_back(Bold(page.substr(0, open)) + Roff(open == std::string::npos ? "" : page.substr(open)));
    }
    out += ".SH \"SEE ALSO\"\n" + Join(pages, ",\n") + "\n";
  }
  return out;
}

std::string BashCompletion(const CLI::App& app) {
  const std::string name = ProgramName(app);
  // A function name cannot hold every character a program name can: "my-tool" gives "_my_tool".
  std::string function = "_" + name;
  for (char& c : function)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  std::vector<Context> contexts;
  Contexts(app, app, "", contexts);

  std::string subcommandCases, valueCases, wordCases;
  // The helper that asks the program for values is written out only when some option uses it.
  bool sourced = false;
  for (const auto& context : contexts) {
    if (!context.valueOptions.empty()) {
      std::string patterns = Patterns(context, context.valueOptions);
      // Steps i onto the value, or onto "=" and then the value. For "--port=X" bash passes --port,
      // = and X: the first step reaches =, the second X, and the loop's own step moves on. Without
      // this, a value spelled like a subcommand would change the path.
      subcommandCases += "            " + patterns + ")\n                ((i++))\n" +
                         "                [[ ${COMP_WORDS[i]} == = ]] && ((i++)) ;;\n";
    }
    // The first matching pattern wins: the options with values of their
    // own before the rest.
    for (const auto& [source, words] : context.sourcedOptions) {
      valueCases += "        " + Patterns(context, words) + ") " + function + "_values " + source + "; return ;;\n";
      sourced = true;
    }
    if (!context.valueOptions.empty()) valueCases += "        " + Patterns(context, context.valueOptions) + ") return ;;\n";
    // Each command extends the path by one name: '/history' sets command to 'history', and from
    // there 'history/show' sets it to 'history show'.
    for (const auto& command : context.commands)
      subcommandCases += "            " + Patterns(context, {command}) + ") command=" +
                         ShellQuote(context.path.empty() ? command : context.path + " " + command) + " ;;\n";
    wordCases += "        " + ShellQuote(context.path) + ") options=" + ShellWords(context.options) +
                 " commands=" + ShellWords(context.commands) + " ;;\n";
  }

  // Values the program prints for an option (the serial ports, say). Where
  // none fits and no path is being typed, nothing is offered rather than
  // the files of the current folder.
  std::string valuesFunction =
      function + "_values()\n{\n"
      "    local program=${COMP_WORDS[0]} value\n"
      "    COMPREPLY=()\n"
      "    [[ $program == \"~/\"* ]] && program=$HOME/${program#\"~/\"}\n"
      "    while IFS= read -r value; do\n"
      "        [[ $value == \"$cur\"* ]] && COMPREPLY+=(\"$value\")\n"
      "    done < <(\"$program\" \"$1\" 2>/dev/null)\n"
      "    ((${#COMPREPLY[@]})) || [[ $cur == */* ]] || compopt +o default 2>/dev/null\n"
      "}\n";
  // The script works in the order of the three case lists. The words before the cursor settle the
  // subcommand path, the previous word then decides whether a value is due, and only after that
  // are the options and commands of that path offered. An empty reply makes "-o default" fall back
  // to file names.
  return "# bash completion for " + name + ", written from its command-line definitions.\n" +
         (sourced ? valuesFunction : "") + function + "()\n{\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "    # --option=value comes as three words: --option, = and the value.\n"
         "    [[ $cur == = ]] && cur=\n"
         "    [[ $prev == = ]] && prev=${COMP_WORDS[COMP_CWORD-2]}\n"
         "    local command= i\n"
         "    # The subcommand path so far, stepping over option values.\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        case \"$command/${COMP_WORDS[i]}\" in\n" +
         subcommandCases +
         "        esac\n"
         "    done\n"
         "    # An option value: what the program offers for it, else no words, so bash\n"
         "    # completes file names; the same for a file argument.\n"
         "    case \"$command/$prev\" in\n" +
         valueCases +
         "    esac\n"
         "    local options= commands=\n"
         "    case \"$command\" in\n" +
         wordCases +
         "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
         "    elif [[ -n $commands ]]; then\n"
         "        mapfile -t COMPREPLY < <(compgen -W \"$commands\" -- \"$cur\")\n"
         "    fi\n"
         "}\n"
         "complete -o default -F " +
         function + " " + name + "\n";
}

void AddDocumentOptions(CLI::App& app, ManPageText text) {
  // The page is built when the flag is met, not here, so options added to the app later are still
  // in it. The empty group hides the flag from --help and from both documents.
  app.add_flag_callback("--generate-man", [&app, text] { Print(app, ManPage(app, text)); })->group("");
  app.add_flag_callback("--generate-bash-completion", [&app] { Print(app, BashCompletion(app)); })->group("");
  // --help reads as the manual does.
  UsePlainFormatter(app, std::make_shared<PlainFormatter>());
}

ParseEnd EndParse(const CLI::App& app, const CLI::Error& error) {
  std::ostringstream out, err;
  // Braced initializers are evaluated from left to right, so exit() has filled `out` by the time
  // its text is taken.
  ParseEnd end{app.exit(error, out, err), out.str(), {}};
  // CLI11 echoes arguments in its messages; a terminal shows them, it does
  // not obey them.
  std::istringstream lines(err.str());
  // Each line gets the program's name in front, so a message of several lines stays recognisable
  // among other output.
  for (std::string line; std::getline(lines, line);) end.err += app.get_name() + ": " + VisibleText(line) + "\n";
  return end;
}

void AddValueCompletion(CLI::App& app, const std::string& name, std::function<std::vector<std::string>()> values) {
  // "--port" gives "--complete-port", the name ValueSource looks for. The name needs a character
  // other than a hyphen.
  std::string flag = kCompletePrefix + name.substr(name.find_first_not_of('-'));
  // The values are asked for only when the flag is given, so a normal run does not pay for finding
  // them.
  app.add_flag_callback(flag, [&app, values = std::move(values)] {
    std::string lines;
    for (const auto& value : values())
      if (IsPlainWord(value)) lines += value + "\n";
    Print(app, lines);
  })->group("");
}

// No value means the parse succeeded and the program should go on; a value is the status to exit
// with.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
  constexpr int kExitUsage = 2;
  constexpr int kExitFailed = 1;
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    const ParseEnd end = EndParse(app, e);
    // With no text for standard output nothing is written, so a closed output cannot hide a usage
    // error.
    if (auto error = end.out.empty() ? std::error_code{} : WriteStandardOutput(end.out)) {
      OutputFailed(app, error);
      return kExitFailed;
    }
    (void)WriteAll(STDERR_FILENO, end.err);
    // A document that did not get out is a failure, not a usage error.
    if (e.get_exit_code() == 0 || dynamic_cast<const CLI::RuntimeError*>(&e)) return end.status;
    // Left for real usage errors: an unknown option ends with 2 whatever code CLI11 gives it,
    // while --help keeps 0 and Print's failure keeps 1.
    return kExitUsage;
  }
}

CLI::Validator RegisterNumber() {
  return DecimalNumber(1, kRegisterCount, "R", [](const std::string& shown) {
    return "'" + shown + "' is not a register (1.." + std::to_string(kRegisterCount) + ")";
  });
}

CLI::Validator DecimalNumber(std::uint64_t lowest, std::uint64_t highest, std::string name,
                             std::function<std::string(const std::string& shown)> refusal, bool highestAbove) {
  // The lambda copies the limits and the refusal, as the validator is used long after this call
  // has returned.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::uint64_t number = 0;
        // from_chars alone would read "12x" as 12, so every character has to be a digit. An empty
        // text is refused too.
        const bool digits =
            !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // On overflow from_chars leaves the number at 0, which would look too low; the largest
        // value makes it count as too high instead.
        if (digits && error == std::errc::result_out_of_range) number = UINT64_MAX;
        if (!digits || number < lowest || (number > highest && !highestAbove)) return refusal(VisibleText(text));
        // The option receives the rewritten text: "007" becomes "7". With limits 1 and 100 and
        // highestAbove set, "250" becomes "100", while "0" has been refused already.
        text = std::to_string(std::min(number, highest));
        return {};
      },
      std::move(name));
}

}  // namespace vodaraded
