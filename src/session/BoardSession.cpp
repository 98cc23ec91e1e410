#include "session/BoardSession.h"

#include <utility>

#include "files/ChannelSetFile.h"
#include "registers/Comparison.h"
#include "registers/ErrorSink.h"

namespace vodaraded {

namespace {

// The history reports through a sink; the session hands on a value.
struct TroubleSink final : ErrorSink {
  std::optional<HistoryTrouble> trouble;
  void ShowError(const std::string&, const std::string&, const std::string& detail) override {
    if (!trouble) trouble = HistoryTrouble{{}, detail};
  }
};

std::optional<HistoryTrouble> Record(History& history, HistoryKind kind, const RegisterTable& table,
                                     const HistoryDetails& details) {
  TroubleSink sink;
  history.Record(kind, table, details, sink);
  return sink.trouble;
}

}  // namespace

EnteredValues EnteredValuesOf(const RegisterTable& table) {
  EnteredValues values{};
  for (int n = 1; n <= kRegisterCount; ++n) values[static_cast<std::size_t>(n)] = table.Get(n);
  return values;
}

EnteredValues EnteredValuesOf(const LoadResult& load, const RegisterTable& table) {
  EnteredValues values = EnteredValuesOf(table);
  for (int n = 1; n <= kRegisterCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (load.set[i]) values[i] = load.written[i];
  }
  return values;
}

std::vector<int> RegistersOutOfRange(const EnteredValues& values, const RegisterMask& chosen) {
  std::vector<int> out;
  for (int n : NumbersIn(chosen)) {
    const int value = values[static_cast<std::size_t>(n)];
    if (value < kLowestWritable || value > kHighestWritable) out.push_back(n);
  }
  return out;
}

BoardSession::BoardSession(History& history) : history_(history) {
  registers_.ApplyDefaults();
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

std::optional<HistoryTrouble> BoardSession::FirstTrouble(std::optional<HistoryTrouble> trouble) {
  if (!trouble || historyReported_.exchange(true)) return std::nullopt;
  return trouble;
}

Sequence<ReadOutcome> BoardSession::ReadBoard(bool keep) {
  return [this, keep](SerialLink& link, std::stop_token stop, const SequenceProgress& progress) {
    ReadOutcome read = vodaraded::ReadBoard(link, progress, std::move(stop));
    if (keep) read.history = Keep(read);
    return read;
  };
}

std::optional<HistoryTrouble> BoardSession::Keep(const ReadOutcome& read) {
  if (!read.Complete()) return std::nullopt;
  return FirstTrouble(Record(history_, HistoryKind::kRead, read.table, {read.port, read.parameterSet.value_or(1), {}}));
}

void BoardSession::TakeRead(const ReadOutcome& read) {
  if (!read.Complete()) return;
  registers_.receive = read.table;
  if (read.parameterSet) registers_.parameterSet = *read.parameterSet;
  CopyBulk(registers_.receive, registers_.working);
  hasRead_ = true;
  onBoard_ = read.table;
}

void BoardSession::SawBoard(const ReadOutcome& read) {
  if (read.Complete()) onBoard_ = read.table;
}

BoardSession::WritePlan BoardSession::PlanWrite(const EnteredValues& entered, const RegisterMask& chosen) {
  WritePlan plan;
  plan.outOfRange = RegistersOutOfRange(entered, chosen);
  if (plan.Refused()) return plan;
  WriteRequest request{registers_.working, registers_.sent, registers_.parameterSet, chosen, options};
  plan.sequence = [this, request](SerialLink& link, std::stop_token stop, const SequenceProgress& progress) {
    const std::string port = link.Device();
    WriteKeeping keeping;
    keeping.before = [this, &port](const ReadOutcome& before, bool nothingToSend) {
      // With nothing to send the read was just a read.
      return FirstTrouble(Record(history_, nothingToSend ? HistoryKind::kRead : HistoryKind::kBeforeWrite, before.table,
                                 {port, before.parameterSet.value_or(1), {}}));
    };
    keeping.after = [this, &port](const WriteOutcome& write) {
      // A whole write counts as all registers written: those not sent held
      // their values already.
      const int written = write.status == WriteStatus::kComplete ? kRegisterCount : static_cast<int>(write.sent.count());
      return FirstTrouble(
          Record(history_, HistoryKind::kWrite, write.written, {port, write.parameterSet, write.verification, written}));
    };
    return CheckedWrite(link, request, keeping, progress, std::move(stop));
  };
  return plan;
}

void BoardSession::TakeWrite(const WriteOutcome& write) {
  registers_.sent = write.sentTable;
  if (write.boardKnown == AllRegisters()) {
    onBoard_ = write.boardNow;
  } else if (write.sent.any()) {
    onBoard_.reset();  // some registers went, and what the others hold is not known
  }
}

Sequence<FirmwareInfo> BoardSession::QueryFirmware() const {
  return [](SerialLink& link, std::stop_token stop, const SequenceProgress&) {
    return QueryFirmwareInfo(link, std::move(stop));
  };
}

FileOutcome BoardSession::ReadFile(const std::string& path) const {
  FileOutcome file;
  file.path = path;
  file.table = registers_.working;
  file.load = LoadChannelSet(path, file.table);
  if (!file.Loaded()) file.table = registers_.working;
  return file;
}

void BoardSession::TakeFile(const FileOutcome& file) {
  if (!file.Loaded()) return;
  registers_.working = file.table;
  if (file.Complete()) inFiles_[file.path] = file.table;
}

std::error_code BoardSession::SaveFile(const std::string& path) {
  auto saved = SaveChannelSet(path, registers_.working);
  if (saved) inFiles_[path] = registers_.working;
  return saved.error;
}

std::vector<BoardSession::HistoryRow> BoardSession::HistoryRows(std::optional<HistoryTrouble>& trouble) const {
  TroubleSink sink;
  std::vector<HistoryRow> rows;
  for (auto& entry : history_.Entries(sink)) {
    HistoryRow row{std::move(entry), std::nullopt};
    std::optional<HistoryTrouble> unreadable;
    if (auto table = HistoryTable(row.entry, unreadable))
      row.differing = static_cast<int>(DifferingRegisters(registers_.working, *table).size());
    rows.push_back(std::move(row));
  }
  trouble = sink.trouble;
  return rows;
}

std::optional<RegisterTable> BoardSession::HistoryTable(const HistoryEntry& entry,
                                                        std::optional<HistoryTrouble>& trouble) const {
  TroubleSink sink;
  auto table = history_.Table(entry, sink);
  trouble = sink.trouble;
  return table;
}

bool BoardSession::HoldsUnkeptValues() const {
  const RegisterTable& working = registers_.working;
  auto keeps = [&working](const RegisterTable& table) { return DifferingRegisters(working, table).empty(); };
  if (keeps(atStart_) || (onBoard_ && keeps(*onBoard_))) return false;
  for (const auto& [path, table] : inFiles_)
    if (keeps(table)) return false;
  return true;
}

}  // namespace vodaraded
