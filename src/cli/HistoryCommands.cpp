/*
 * Declares the history command with its subcommands and runs the one the user chose. The
 * constructor ties options to members, parsing fills them, and Run picks a handler by asking which
 * subcommand was parsed, so it must come after the parse. Handlers that take an entry number turn
 * it into a record through EntryAt. Results leave through CliOutput as JSON or plain text, and the
 * handler's exit status goes back to the caller.
 */
#include "cli/HistoryCommands.h"

#include <algorithm>
#include <climits>

#include "cli/CliExit.h"
#include "cli/CliWords.h"
#include "commandline/CommandLine.h"
#include "files/ChannelSetFile.h"
#include "files/StandardStreams.h"

namespace vodaraded {

namespace {

using namespace cli;
using Json = CliOutput::Json;
using Outcome = Verification::Outcome;

// An entry's number, in one line when it is none (CLI11's own range check
// prints the whole range of an int).
CLI::Validator EntryNumber() {
  // The lower bound of 1 matters to EntryAt, which subtracts one and converts to an unsigned
  // offset: a 0 would wrap to a huge one. The upper bound is what its int parameter can hold.
  return DecimalNumber(1, INT_MAX, "N", [](const std::string& shown) {
    return "'" + shown + "' is not an entry number (1 is the newest)";
  });
}

// How many entries to keep; one larger than any history keeps it all.
CLI::Validator EntryCount() {
  // Zero is allowed here, unlike in an entry number: it asks for no entry to be kept.
  return DecimalNumber(
      0, SIZE_MAX, "N", [](const std::string& shown) { return "'" + shown + "' is not a number of entries (0 or more)"; },
      true);
}

// The names must stay the same as those the --kind option accepts in the constructor; one added
// there alone would come back as nothing and so filter nothing.
std::optional<HistoryKind> KindOf(const std::string& name) {
  if (name == "read") return HistoryKind::kRead;
  if (name == "before-write") return HistoryKind::kBeforeWrite;
  if (name == "write") return HistoryKind::kWrite;
  return std::nullopt;
}

// Entry N of the whole list, 1 the newest; nothing, and why, when there is
// none.
std::optional<HistoryRecord> EntryAt(BoardSession& session, int number, CliOutput& out) {
  std::optional<HistoryTrouble> trouble;
  HistoryFilter one;
  one.limit = 1;
  // Number 1 skips no rows and number 5 skips four; with the limit of one, the store hands back
  // just the entry asked for.
  one.offset = static_cast<std::size_t>(number - 1);
  auto rows = session.HistoryRows(one, trouble);
  if (trouble) {
    out.Fail(HistoryUnreadableText(*trouble));
    return std::nullopt;
  }
  // No row and no trouble means that the list is shorter than the number, so the message gives the
  // length to choose from.
  if (rows.empty()) {
    auto count = session.History().Count();
    out.Fail("there is no entry " + std::to_string(number) + "; the history holds " + std::to_string(count.count));
    return std::nullopt;
  }
  return std::move(rows.front().entry);
}

std::vector<int> MismatchNumbers(const Verification& verification) {
  std::vector<int> numbers;
  for (const auto& mismatch : verification.mismatches) numbers.push_back(mismatch.number);
  return numbers;
}

// Tabs part the fields, so a script can cut them: number, time, kind, port, parameter set, then
// the outcome of a write and the note if there is one. Mismatches, the sent count and the
// "incomplete" remark join the field before them with a colon or comma and open no column. An
// incomplete read thus ends its parameter-set field with ", incomplete (12 of 27 registers
// known)".
std::string EntryLine(int number, const HistoryRecord& entry) {
  std::string line = std::to_string(number) + "\t" + VisibleText(ShownHistoryTime(entry.time)) + "\t" +
                     HistoryKindName(entry.kind) + "\t" + VisibleText(entry.port) + "\tparameter set " +
                     std::to_string(entry.parameterSet);
  if (entry.kind == HistoryKind::kWrite) {
    line += std::string("\t") + OutcomeName(entry.verification.outcome);
    if (auto numbers = MismatchNumbers(entry.verification); !numbers.empty()) line += ": registers " + RegisterList(numbers);
    line += ", " + Registers(static_cast<std::size_t>(entry.commandsSent)) + " sent";
  }
  if (!entry.Complete())
    line += ", incomplete (" + RegisterCount(static_cast<int>(entry.known.count())) + " known)";
  if (!entry.note.empty()) line += "\t" + VisibleText(entry.note);
  return line + "\n";
}

Json NumbersJson(const RegisterMask& mask) {
  Json list = Json::array();
  for (int n : NumbersIn(mask)) list.push_back(n);
  return list;
}

// Strings go in as stored, with no VisibleText, because PrintJson escapes control characters
// itself. The time is the stored one too, not the form EntryLine shows.
Json EntryJson(int number, const HistoryRecord& entry) {
  Json j = {{"number", number},
            {"id", entry.id},
            {"time", entry.time},
            {"kind", HistoryKindName(entry.kind)},
            {"port", entry.port},
            {"parameterSet", entry.parameterSet},
            {"complete", entry.Complete()},
            {"known", NumbersJson(entry.known)},
            {"note", entry.note}};
  // The keys of a write are missing from the other kinds, not null, so a reader must look at
  // "kind" or test for them.
  if (entry.kind == HistoryKind::kWrite) {
    Json mismatches = Json::array();
    for (const auto& m : entry.verification.mismatches) {
      Json one = CliOutput::RegisterJson(m.number);
      one["sent"] = m.sent;
      one["read"] = m.read;
      mismatches.push_back(one);
    }
    j["outcome"] = OutcomeName(entry.verification.outcome);
    j["mismatches"] = mismatches;
    j["commandsSent"] = entry.commandsSent;
    j["sent"] = NumbersJson(entry.sent);
  }
  return j;
}

}  // namespace

// CLI11 writes parsed values straight into the members given to add_option, so this object has to
// stay in place from here until the parse is over. The N of show, export, note and diff all land
// in the same `entry_`.
HistoryCommands::HistoryCommands(CLI::App& app, const bool& json) : json_(json) {
  list_ = app.add_subcommand("history", "list the kept reads and writes, newest first");
  list_->add_option("--grep", grep_, "only the entries whose note, kind or port holds TEXT (any case)")
      ->option_text("TEXT");
  list_->add_option("--kind", kind_, "only the entries of one kind: read, before-write or write")
      ->option_text("KIND")
      ->check(CLI::IsMember({"read", "before-write", "write"}));
  show_ = list_->add_subcommand("show", "print entry N of the list as channel-set text");
  show_->add_option("N", entry_, "1 is the newest")->required()->transform(EntryNumber());
  export_ = list_->add_subcommand("export", "save entry N as a channel-set file");
  export_->add_option("N", entry_, "1 is the newest")->required()->transform(EntryNumber());
  export_->add_option("FILE", exportFile_, "the file to write")->required();
  note_ = list_->add_subcommand("note", "give entry N a note (an empty TEXT takes it away)");
  note_->add_option("N", entry_, "1 is the newest")->required()->transform(EntryNumber());
  // TEXT is required though it may be empty, so that leaving it out is a usage error and does not
  // wipe a note.
  note_->add_option("TEXT", noteText_, "the note")->required();
  diff_ = list_->add_subcommand("diff", "list the registers that differ between entries N and M "
                                        "(exit 0 same, 1 differ, 2 trouble)");
  diff_->add_option("N", entry_, "1 is the newest")->required()->transform(EntryNumber());
  diff_->add_option("M", other_, "1 is the newest")->required()->transform(EntryNumber());
  register_ = list_->add_subcommand("register", "how register R's value went across the entries, oldest first");
  register_->add_option("R", registerNumber_, "the register, 1.." + std::to_string(kRegisterCount))
      ->required()
      ->transform(RegisterNumber());
  prune_ = list_->add_subcommand("prune", "keep only the newest N entries");
  prune_->add_option("--keep", keep_, "how many entries to keep")->option_text("N")->required()->transform(EntryCount());
}

// The plain list is the last branch: `history` with no subcommand ends up there, and a new
// subcommand needs a branch of its own above it or it would list too.
int HistoryCommands::Run(BoardSession& session, CliOutput& out) {
  int status = kExitFailed;
  if (show_->parsed()) {
    status = Show(session, out);
  } else if (export_->parsed()) {
    status = Export(session, out);
  } else if (note_->parsed()) {
    status = Note(session, out);
  } else if (diff_->parsed()) {
    status = Diff(session, out);
  } else if (register_->parsed()) {
    status = Story(session, out);
  } else if (prune_->parsed()) {
    status = Prune(session, out);
  } else {
    status = List(session, out);
  }
  // The notices are taken after the handler has run, so that those its own history calls gave rise
  // to are among them. They go to standard error and leave the exit status as it is.
  for (const auto& notice : session.TakeHistoryNotices()) out.Fail(HistoryNoticeText(notice));
  return status;
}

int HistoryCommands::List(BoardSession& session, CliOutput& out) {
  HistoryFilter filter;
  filter.text = grep_;
  filter.kind = KindOf(kind_);
  // Tells whether a row's place in the result is already its number; a new filter option has to be
  // counted here or its rows would be numbered wrongly.
  const bool filtered = !filter.text.empty() || filter.kind;
  std::optional<HistoryTrouble> trouble;
  auto rows = session.HistoryRows(filter, trouble);
  // Entries keep their numbers in the whole list, so that show N and note N
  // find what a filtered list showed.
  std::vector<std::int64_t> order;
  // The unfiltered case skips this second query. Trouble in either query lands in the same
  // variable and is told once below.
  if (filtered && !trouble) {
    for (const auto& row : session.HistoryRows({}, trouble)) order.push_back(row.entry.id);
  }
  if (trouble) {
    out.Fail(HistoryUnreadableText(*trouble));
    return kExitFailed;
  }
  // With whole-list ids 50, 42, 40, 31 and a filter that leaves only 40, the search stops at index
  // 2 and the entry is number 3, not 1. The comparison is std::greater because lower_bound must be
  // told the order the ids are in; with the default one the search would go astray.
  auto numberOf = [&](std::size_t at, std::int64_t id) {
    if (!filtered) return static_cast<int>(at + 1);
    // Newest first: the ids fall.
    auto found = std::lower_bound(order.begin(), order.end(), id, std::greater<>());
    return static_cast<int>(found - order.begin() + 1);
  };
  if (json_) {
    Json entries = Json::array();
    for (std::size_t at = 0; at < rows.size(); ++at) entries.push_back(EntryJson(numberOf(at, rows[at].entry.id), rows[at].entry));
    // JSON is printed even with no entries, so a parser gets a document with an empty array; the
    // text form prints nothing then, and both succeed.
    return out.PrintJson(Json{{"entries", entries}}) ? kExitOk : kExitFailed;
  }
  std::string listing;
  for (std::size_t at = 0; at < rows.size(); ++at) listing += EntryLine(numberOf(at, rows[at].entry.id), rows[at].entry);
  return listing.empty() || out.Print(listing) ? kExitOk : kExitFailed;
}

int HistoryCommands::Show(BoardSession& session, CliOutput& out) {
  auto entry = EntryAt(session, entry_, out);
  if (!entry) return kExitFailed;
  // The text form passes the known mask along with the values, as Export does, so both leave out
  // what the entry does not know.
  if (!json_) return out.Print(FormatChannelSet(entry->registers, entry->known)) ? kExitOk : kExitFailed;
  Json j = EntryJson(entry_, *entry);
  Json registers = Json::array();
  for (int n : NumbersIn(entry->known)) {
    Json one = CliOutput::RegisterJson(n);
    one["value"] = entry->registers.Get(n);
    registers.push_back(one);
  }
  j["registers"] = registers;
  return out.PrintJson(j) ? kExitOk : kExitFailed;
}

int HistoryCommands::Export(BoardSession& session, CliOutput& out) {
  // The entry is looked up before the file is touched, so a wrong number leaves an existing file
  // alone.
  auto entry = EntryAt(session, entry_, out);
  if (!entry) return kExitFailed;
  // An entry that knows only some registers gives a file with just those:
  // loading it leaves the others as they are.
  if (auto saved = SaveChannelSet(exportFile_, entry->registers, entry->known); !saved) {
    out.Fail(SaveFailureText(VisibleText(exportFile_), saved.error));
    return kExitFailed;
  }
  return kExitOk;
}

int HistoryCommands::Note(BoardSession& session, CliOutput& out) {
  // The note is checked before the history is read: a refused text is a usage error whether or not
  // the entry exists.
  if (auto error = HistoryStore::CheckNote(noteText_)) {
    out.Fail(NoteRefusedText(error));
    return kExitUsage;
  }
  auto entry = EntryAt(session, entry_, out);
  if (!entry) return kExitFailed;
  // The note is set by the entry's id, not its number: numbers count from the newest and shift
  // when an entry is added.
  if (auto trouble = session.SetNote(entry->id, noteText_)) {
    out.Fail(HistoryNotKeptText(*trouble));
    return kExitFailed;
  }
  return kExitOk;
}

// The exit status carries the answer, so a failure must not look like a difference: all failures
// here return kExitTrouble, where the other handlers return kExitFailed.
int HistoryCommands::Diff(BoardSession& session, CliOutput& out) {
  auto a = EntryAt(session, entry_, out);
  // The second entry is looked up only when the first was found, so two bad numbers give one
  // message.
  auto b = a ? EntryAt(session, other_, out) : std::nullopt;
  if (!a || !b) return kExitTrouble;
  Json differences = Json::array();
  std::string text;
  // Registers that just one of the entries knows are passed over, since there is no value to
  // compare with. Two entries with no known register in common therefore count as the same.
  for (int n : NumbersIn(a->known & b->known)) {
    const int was = a->registers.Get(n), is = b->registers.Get(n);
    if (was == is) continue;
    Json one = CliOutput::RegisterJson(n);
    one["a"] = was;
    one["b"] = is;
    differences.push_back(one);
    text += RegisterName(n) + ": " + std::to_string(was) + " -> " + std::to_string(is) + "\n";
  }
  // Equal entries print no text, and that counts as printed; JSON still gives a document with an
  // empty list.
  const bool printed =
      json_ ? out.PrintJson(Json{{"a", entry_}, {"b", other_}, {"differences", differences}}) : text.empty() || out.Print(text);
  if (!printed) return kExitTrouble;
  return differences.empty() ? kExitSame : kExitDiffer;
}

int HistoryCommands::Story(BoardSession& session, CliOutput& out) {
  RegisterStory story = session.History().StoryOf(registerNumber_);
  if (!story) {
    out.Fail(HistoryUnreadableText({story.error, story.subject.string()}));
    return kExitFailed;
  }
  // One line where the value changed, and for a write that did not take.
  Json points = Json::array();
  std::string text;
  // Empty at first, so it equals no value and the oldest point is kept whatever it holds.
  std::optional<int> last;
  for (const auto& point : story.points) {
    if (last == point.value && !point.boardHeld) continue;
    // What the board really held is remembered, not what was sent. Take a read of 10, a write of
    // 20 where the board held 10, then a read of 10: the first two are shown, `last` is 10 again,
    // and the final read is skipped as no change. Had it read 20, it would be shown.
    last = point.boardHeld.value_or(point.value);
    Json one = {{"id", point.id}, {"time", point.time}, {"kind", HistoryKindName(point.kind)}, {"value", point.value}};
    std::string line = VisibleText(ShownHistoryTime(point.time)) + "\t" + HistoryKindName(point.kind) + "\t" +
                       std::to_string(point.value);
    // Only writes have an outcome to tell; for other kinds the key and the column are absent.
    if (point.kind == HistoryKind::kWrite) {
      one["outcome"] = OutcomeName(point.outcome);
      line += std::string("\t") + OutcomeName(point.outcome);
      if (point.boardHeld) {
        one["boardHeld"] = *point.boardHeld;
        line += ": board holds " + std::to_string(*point.boardHeld);
      }
    }
    // Notes of skipped points do not appear, as the loop has moved on before this step.
    one["note"] = point.note;
    if (!point.note.empty()) line += "\t" + VisibleText(point.note);
    points.push_back(one);
    text += line + "\n";
  }
  if (json_) {
    Json j = CliOutput::RegisterJson(registerNumber_);
    j["story"] = points;
    return out.PrintJson(j) ? kExitOk : kExitFailed;
  }
  return text.empty() || out.Print(text) ? kExitOk : kExitFailed;
}

int HistoryCommands::Prune(BoardSession& session, CliOutput& out) {
  // The newest `keep_` entries stay. Success prints nothing in either output form; the exit status
  // alone tells it.
  HistoryPruned pruned = session.History().Prune(keep_);
  if (!pruned) {
    out.Fail(HistoryNotKeptText({pruned.error, pruned.subject.string()}));
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace vodaraded
