/*
 * Keeps the working, receive and sent tables for one board, along with what the board and files
 * are known to hold. Reads, writes and firmware queries are handed out as closures that run on the
 * link's thread; their outcomes come back through TakeRead, SawBoard, TakeReceived and TakeWrite,
 * which update the tables. While running, a closure touches the history and the reported flag but
 * not the tables. File loads and saves record whole tables per path, and HoldsUnkeptValues
 * compares the panel against these records.
 */
#include "session/BoardSession.h"

#include <utility>

#include "files/ChannelSetFile.h"
#include "registers/Comparison.h"

namespace vodaraded {

namespace {

std::optional<HistoryTrouble> Trouble(const HistoryResult& result) {
  if (result) return std::nullopt;
  return HistoryTrouble{result.error, result.subject.string()};
}

HistoryRecord Entry(HistoryKind kind, const std::string& port, int parameterSet, const RegisterTable& registers) {
  HistoryRecord entry;
  entry.kind = kind;
  entry.port = port;
  entry.parameterSet = parameterSet;
  entry.registers = registers;
  return entry;
}

}  // namespace

// Index 0 stays zero from the initialiser, since register numbers start at 1.
EnteredValues EnteredValuesOf(const RegisterTable& table) {
  EnteredValues values{};
  for (int n = 1; n <= kRegisterCount; ++n) values[static_cast<std::size_t>(n)] = table.Get(n);
  return values;
}

// Values the file set are taken as written, before narrowing to eight bits, so a file's 200 stays
// 200 here and RegistersOutOfRange can catch it; the table would show -56.
EnteredValues EnteredValuesOf(const LoadResult& load, const RegisterTable& table) {
  EnteredValues values = EnteredValuesOf(table);
  for (int n = 1; n <= kRegisterCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (load.set[i]) values[i] = load.written[i];
  }
  return values;
}

// The check needs the values as entered: 256 narrowed to eight bits is 0 and would pass, while
// here it is listed.
std::vector<int> RegistersOutOfRange(const EnteredValues& values, const RegisterMask& chosen) {
  std::vector<int> out;
  for (int n : NumbersIn(chosen)) {
    const int value = values[static_cast<std::size_t>(n)];
    if (value < kLowestWritable || value > kHighestWritable) out.push_back(n);
  }
  return out;
}

BoardSession::BoardSession(HistoryStore& history) : history_(history) {
  registers_.ApplyDefaults();
  // Copied after the defaults are in place, so HoldsUnkeptValues treats an untouched panel as
  // nothing to lose.
  atStart_ = registers_.working;
}

RegisterTable BoardSession::WorkingWith(const RegisterTable& from, const RegisterMask& which) const {
  RegisterTable table = registers_.working;
  for (int n : NumbersIn(which)) table.Set(n, from.Get(n));
  return table;
}

std::optional<RegisterTable> BoardSession::LastRead() const {
  if (!hasRead_) return std::nullopt;
  RegisterTable table = registers_.working;
  CopyBulk(registers_.receive, table);
  return table;
}

RegisterTable BoardSession::LastWritten() const {
  RegisterTable table = registers_.working;
  CopyBulk(registers_.sent, table);
  return table;
}

// The flag is exchanged only when there is trouble, so a success does not use up the one report.
// The exchange is atomic: if two threads fail at once, just one gets the trouble back. An empty
// result therefore does not prove that the entry was kept.
std::optional<HistoryTrouble> BoardSession::Keep(HistoryRecord& entry) {
  auto trouble = Trouble(history_.Record(entry));
  if (!trouble || historyReported_.exchange(true)) return std::nullopt;
  return trouble;
}

Sequence<ReadOutcome> BoardSession::ReadBoard(bool keep) {
  // The closure holds `this`, so the session must outlive its run. The free function needs its
  // namespace because the member of the same name hides it.
  return [this, keep](SerialLink& link, std::stop_token stop, const SequenceProgress& progress) {
    ReadOutcome read = vodaraded::ReadBoard(link, progress, std::move(stop));
    if (keep) read.history = Keep(read);
    return read;
  };
}

std::optional<HistoryTrouble> BoardSession::Keep(ReadOutcome& read) {
  if (!read.Complete()) return std::nullopt;
  // A complete read whose second line gave no parameter set is recorded under set 1.
  HistoryRecord entry = Entry(HistoryKind::kRead, read.port, read.parameterSet.value_or(1), read.table);
  auto trouble = Keep(entry);
  read.keptAs = entry.id;
  return trouble;
}

// The receive table is filled first because the working table is then copied from it. Without a
// parameter set in the read, the session keeps the one it had.
void BoardSession::TakeRead(const ReadOutcome& read) {
  if (!read.Complete()) return;
  registers_.receive = read.table;
  if (read.parameterSet) registers_.parameterSet = *read.parameterSet;
  CopyBulk(registers_.receive, registers_.working);
  hasRead_ = true;
  onBoard_ = read.table;
}

// onBoard_ and hasRead_ stay as they were, so a partial read does not make the quit guard take the
// panel for what the board holds.
void BoardSession::TakeReceived(const ReadOutcome& read) {
  registers_.working = WorkingWith(read.table, read.received);
}

void BoardSession::SawBoard(const ReadOutcome& read) {
  if (read.Complete()) onBoard_ = read.table;
}

BoardSession::WritePlan BoardSession::PlanWrite(const EnteredValues& entered, const RegisterMask& chosen) {
  WritePlan plan;
  plan.outOfRange = RegistersOutOfRange(entered, chosen);
  // A refused plan carries an empty sequence, and calling that would throw, so callers test
  // Refused() first.
  if (plan.Refused()) return plan;
  // Tables, mask and options are copied now, on the session's thread. Edits to the panel while the
  // write runs do not change what it sends.
  WriteRequest request{registers_.working, registers_.sent, registers_.parameterSet, chosen, options};
  plan.sequence = [this, request](SerialLink& link, std::stop_token stop, const SequenceProgress& progress) {
    const std::string port = link.Device();
    WriteKeeping keeping;
    // Both callbacks refer to the local `port`, which lives until CheckedWrite has returned; they
    // must not be kept beyond that call.
    keeping.before = [this, &port](ReadOutcome& before, bool nothingToSend) {
      // With nothing to send the read was just a read.
      HistoryRecord entry = Entry(nothingToSend ? HistoryKind::kRead : HistoryKind::kBeforeWrite, port,
                                  before.parameterSet.value_or(1), before.table);
      auto trouble = Keep(entry);
      before.keptAs = entry.id;
      return trouble;
    };
    keeping.after = [this, &port](WriteOutcome& write) {
      HistoryRecord entry = Entry(HistoryKind::kWrite, port, write.parameterSet, write.written);
      // The mask marks which registers the entry can vouch for; HistoryRows later compares just
      // those.
      entry.known = write.writtenKnown;
      entry.verification = write.verification;
      entry.commandsSent = static_cast<int>(write.sent.count());
      entry.sent = write.sent;
      auto trouble = Keep(entry);
      write.keptAs = entry.id;
      return trouble;
    };
    return CheckedWrite(link, request, keeping, progress, std::move(stop));
  };
  return plan;
}

// The sent table is taken whatever the status, since a stopped or failed write may have sent some
// registers. If nothing went out and the board is not fully known, the earlier memory of it still
// holds and onBoard_ is left alone.
void BoardSession::TakeWrite(const WriteOutcome& write) {
  registers_.sent = write.sentTable;
  if (write.boardKnown == AllRegisters()) {
    onBoard_ = write.boardNow;
  } else if (write.sent.any()) {
    onBoard_.reset();  // some registers went, and what the others hold is not known
  }
}

Sequence<FirmwareInfo> BoardSession::QueryFirmware() const {
  // Captures nothing of the session, and reports no progress.
  return [](SerialLink& link, std::stop_token stop, const SequenceProgress&) {
    return QueryFirmwareInfo(link, std::move(stop));
  };
}

FileOutcome BoardSession::ReadFile(const std::string& path) const {
  FileOutcome file;
  file.path = path;
  file.table = registers_.working;
  file.load = LoadChannelSet(path, file.table);
  // A failed load may have touched the copy, so it is put back to the working table.
  if (!file.Loaded()) file.table = registers_.working;
  return file;
}

void BoardSession::TakeFile(const FileOutcome& file) {
  if (!file.Loaded()) return;
  registers_.working = file.table;
  // A file lacking registers still becomes the working table, but is not remembered: the gaps were
  // filled from the panel, so the file does not hold the whole table.
  if (file.Complete()) inFiles_[file.path] = file.table;
}

std::error_code BoardSession::SaveFile(const std::string& path) {
  auto saved = SaveChannelSet(path, registers_.working);
  // Remembered only after a successful save, so a failed one leaves the quit guard in force. A
  // later save to the same path replaces the earlier table.
  if (saved) inFiles_[path] = registers_.working;
  return saved.error;
}

std::vector<BoardSession::HistoryRow> BoardSession::HistoryRows(const HistoryFilter& filter,
                                                                std::optional<HistoryTrouble>& trouble) const {
  HistoryList list = history_.List(filter);
  trouble = Trouble(list);
  std::vector<HistoryRow> rows;
  rows.reserve(list.entries.size());
  for (auto& entry : list.entries) {
    int differing = 0;
    // Each differing register adds 1. The count must come before the entry is moved into its row.
    for (int n : NumbersIn(entry.known)) differing += entry.registers.Get(n) != registers_.working.Get(n);
    rows.push_back({std::move(entry), differing});
  }
  return rows;
}

std::size_t BoardSession::HistoryCount(const HistoryFilter& filter, std::optional<HistoryTrouble>& trouble) const {
  auto count = history_.Count(filter);
  trouble = Trouble(count);
  return count.count;
}

std::optional<HistoryRecord> BoardSession::HistoryEntry(std::int64_t id, std::optional<HistoryTrouble>& trouble) const {
  auto found = history_.Find(id);
  trouble = Trouble(found);
  return std::move(found.entry);
}

std::vector<std::vector<RegisterStoryPoint>> BoardSession::StoriesOf(const std::vector<int>& registerNumbers,
                                                                     std::optional<HistoryTrouble>& trouble) const {
  std::vector<std::vector<RegisterStoryPoint>> points;
  // Cleared first so that trouble from an earlier call does not linger. The first failing story
  // sets it, and the loop still adds every story's points, keeping the results in step with the
  // stories returned.
  trouble.reset();
  for (auto& story : history_.StoriesOf(registerNumbers)) {
    if (!trouble) trouble = Trouble(story);
    points.push_back(std::move(story.points));
  }
  return points;
}

// Bypasses Keep, so each failure is handed back, even after the run's one report has been given.
std::optional<HistoryTrouble> BoardSession::SetNote(std::int64_t entry, std::string_view note) {
  return Trouble(history_.SetNote(entry, note));
}

// One single table must match the whole panel. Values saved half in one file and half in another
// still count as unkept.
bool BoardSession::HoldsUnkeptValues() const {
  const RegisterTable& working = registers_.working;
  auto keeps = [&working](const RegisterTable& table) { return DifferingRegisters(working, table).empty(); };
  if (keeps(atStart_) || (onBoard_ && keeps(*onBoard_))) return false;
  for (const auto& [path, table] : inFiles_)
    if (keeps(table)) return false;
  return true;
}

}  // namespace vodaraded
