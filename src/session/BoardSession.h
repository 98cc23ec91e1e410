#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/HistoryStore.h"
#include "registers/RegisterTable.h"
#include "session/BoardSequences.h"
#include "session/Outcomes.h"
#include "session/Sequence.h"

namespace vodaraded {

// One owner's session with the board: the register tables, the history and
// the options of the board sequences, and every use case both faces offer.
// The faces decide when; the session does it and hands back what happened.
//
// The session lives on one thread. A board sequence is made there
// (ReadBoard, PlanWrite, QueryFirmware), run on whichever thread drives the
// link, and its outcome taken back there (TakeRead, TakeWrite). While it
// runs it works on what it captured and on the history, never on the
// session's tables.
class BoardSession {
 public:
  // The session keeps its reads and writes in `history`, which outlives it.
  explicit BoardSession(HistoryStore& history);
  BoardSession(const BoardSession&) = delete;
  BoardSession& operator=(const BoardSession&) = delete;

  SequenceOptions options;

  // ---- The tables ----
  const RegisterSet& Registers() const { return registers_; }
  const RegisterTable& Working() const { return registers_.working; }
  // An edit of the panel, a step undone or redone.
  void SetWorking(const RegisterTable& table) { registers_.working = table; }
  // The working table with registers 1..27 of `from` where `which` says.
  RegisterTable WorkingWith(const RegisterTable& from, const RegisterMask& which = AllRegisters()) const;
  // The board's values as last read, slots 0..29 over the working table;
  // nothing before the first read.
  std::optional<RegisterTable> LastRead() const;
  // The values last written, slots 0..29 over the working table.
  RegisterTable LastWritten() const;

  // ---- Read and keep ----
  // Reads the board and, with `keep`, keeps a complete read in the history
  // there and then (the window does; the command line keeps it after it has
  // shown the answer, with Keep).
  Sequence<ReadOutcome> ReadBoard(bool keep = true);
  // Keeps a complete read, and notes where (read.keptAs).
  std::optional<HistoryTrouble> Keep(ReadOutcome& read);
  // A complete read becomes the receive table, the parameter set and slots
  // 0..29 of the working table; anything less changes nothing.
  void TakeRead(const ReadOutcome& read);
  // A complete read shown beside the panel: the board holds it, nothing else
  // changes.
  void SawBoard(const ReadOutcome& read);
  // The registers an incomplete read got, onto the working table; nothing
  // else changes, and nothing is kept.
  void TakeReceived(const ReadOutcome& read);

  // ---- Checked write and keep ----
  struct WritePlan {
    // Chosen registers whose values as entered the wire form cannot carry:
    // nothing is sent then, and there is no sequence.
    std::vector<int> outOfRange;
    Sequence<WriteOutcome> sequence;
    bool Refused() const { return !outOfRange.empty(); }
  };
  // A write of the chosen registers of the working table, with the checks
  // the options ask for; `entered` are the values as the user entered them.
  WritePlan PlanWrite(const EnteredValues& entered, const RegisterMask& chosen = AllRegisters());
  WritePlan PlanWrite() { return PlanWrite(EnteredValuesOf(Working())); }
  // The sent table becomes what went out, and what the board holds is
  // remembered.
  void TakeWrite(const WriteOutcome& write);

  // ---- Firmware ----
  Sequence<FirmwareInfo> QueryFirmware() const;

  // ---- Files ----
  // Reads a channel-set file onto a copy of the working table.
  FileOutcome ReadFile(const std::string& path) const;
  // A file read for the panel becomes the working table.
  void TakeFile(const FileOutcome& file);
  // Saves the working table.
  std::error_code SaveFile(const std::string& path);

  // ---- History ----
  struct HistoryRow {
    HistoryRecord entry;
    int differing = 0;  // registers that differ from the panel, among those the entry knows
  };
  // Newest first; `trouble` tells why the list could not be read.
  std::vector<HistoryRow> HistoryRows(const HistoryFilter& filter, std::optional<HistoryTrouble>& trouble) const;
  // How many entries the filter matches, whatever its limit and offset.
  std::size_t HistoryCount(const HistoryFilter& filter, std::optional<HistoryTrouble>& trouble) const;
  std::optional<HistoryRecord> HistoryEntry(std::int64_t id, std::optional<HistoryTrouble>& trouble) const;
  // Registers 1..27 across the entries that know each, oldest first: a
  // story for each register asked.
  std::vector<std::vector<RegisterStoryPoint>> StoriesOf(const std::vector<int>& registerNumbers,
                                                         std::optional<HistoryTrouble>& trouble) const;
  // The entry's registers, where it knows them, over the working table.
  RegisterTable WorkingWith(const HistoryRecord& entry) const { return WorkingWith(entry.registers, entry.known); }
  std::optional<HistoryTrouble> SetNote(std::int64_t entry, std::string_view note);
  // What the history did of its own accord (an old history brought over, a
  // damaged one set aside), for the face to tell once.
  std::vector<HistoryNotice> TakeHistoryNotices() { return history_.TakeNotices(); }
  HistoryStore& History() { return history_; }

  // ---- The quit guard ----
  // The panel holds values that are neither on the board (as last read or
  // written) nor in a file (as last saved or loaded), nor the values it
  // started with.
  bool HoldsUnkeptValues() const;

 private:
  // Keeps an entry and gives it its id; the first failure of the run comes
  // back.
  std::optional<HistoryTrouble> Keep(HistoryRecord& entry);

  HistoryStore& history_;
  RegisterSet registers_;
  bool hasRead_ = false;
  RegisterTable atStart_;
  std::optional<RegisterTable> onBoard_;
  std::map<std::string, RegisterTable> inFiles_;
  // Only the first failure to keep the history is handed on; sequences on
  // the link's thread ask too.
  std::atomic<bool> historyReported_{false};
};

}  // namespace vodaraded
