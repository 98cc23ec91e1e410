/*
 * Runs the board's read and write as sequences of up to three parts: a backup read, the write, and
 * a verifying read-back. The backup decides which chosen registers still need sending, and the
 * read-back is compared with what the board should hold by then. One outcome object is filled in
 * along the way, so an early return still carries what was learned up to that point. Progress is
 * counted across the parts through a shared offset and total, and the same stop token goes to each
 * part.
 */
#include "session/BoardSequences.h"

namespace vodaraded {

namespace {

using Outcome = Verification::Outcome;

// Progress of one part of a sequence, counted on from where the parts
// before it ended.
Progress Counting(const SequenceProgress& progress, const int& offset, const int& total) {
  // An empty progress gives an empty callback. Otherwise the callback refers to the caller's
  // variables instead of copying them, so it must not outlive them.
  if (!progress) return {};
  return [&progress, &offset, &total](int done) { progress(offset + done, total); };
}

ReadOutcome Read(SerialLink& link, const Progress& progress, const std::stop_token& stop) {
  // The read goes into a scratch set, so a partial read leaves no trace in the caller's registers.
  // Only a complete read takes its table and parameter set from there; otherwise the table holds
  // the result's own values.
  RegisterSet scratch;
  const ReadResult result = ReadConfiguration(link, scratch, progress, stop);
  ReadOutcome read;
  read.port = link.Device();
  read.received = result.received;
  read.table = result.values;
  // The order decides when several flags are set: a refusal outranks a failed send, and that
  // outranks a cancellation.
  if (result.refused) {
    read.status = ReadStatus::kRefused;
  } else if (result.sendFailed) {
    read.status = ReadStatus::kNotSent;
  } else if (result.cancelled) {
    read.status = ReadStatus::kCancelled;
  } else if (result.complete) {
    read.status = ReadStatus::kComplete;
    read.table = scratch.receive;
    read.parameterSet = scratch.parameterSet;
  }
  return read;
}

// The registers 1..27 that differ between the two tables, among `among`.
RegisterMask Differing(const RegisterTable& a, const RegisterTable& b, const RegisterMask& among) {
  RegisterMask differing;
  for (int n : NumbersIn(among))
    if (a.Get(n) != b.Get(n)) differing.set(static_cast<std::size_t>(n));
  return differing;
}

}  // namespace

ReadOutcome ReadBoard(SerialLink& link, const SequenceProgress& progress, std::stop_token stop) {
  const int offset = 0, total = kRegisterCount;
  return Read(link, Counting(progress, offset, total), stop);
}

WriteOutcome CheckedWrite(SerialLink& link, const WriteRequest& request, const WriteKeeping& keeping,
                          const SequenceProgress& progress, std::stop_token stop) {
  const SequenceOptions& options = request.options;
  WriteOutcome outcome;
  outcome.port = link.Device();
  outcome.chosen = request.chosen;
  outcome.sentTable = request.sent;
  outcome.parameterSet = request.parameterSet;
  int done = 0;
  const int backupCount = options.backup ? kRegisterCount : 0;
  const int verifyCount = options.verify ? kRegisterCount : 0;
  // Provisional, as the backup may show that fewer registers need sending.
  int total = backupCount + static_cast<int>(request.chosen.count()) + verifyCount;

  // Stays the whole choice when there is no complete backup or when sendEvery is set.
  outcome.due = request.chosen;
  if (options.backup) {
    outcome.before = Read(link, Counting(progress, done, total), stop);
    done = backupCount;
    ReadOutcome& before = *outcome.before;
    if (before.status == ReadStatus::kNotSent) return outcome;  // kFailed: the line refuses bytes
    if (before.status == ReadStatus::kRefused) {
      // A board that keeps talking gets no command at all.
      outcome.status = WriteStatus::kRefused;
      return outcome;
    }
    if (before.status == ReadStatus::kCancelled) {
      outcome.status = WriteStatus::kStopped;
      return outcome;
    }
    // An incomplete backup that matched none of the cases above does not stop the write: every
    // chosen register goes out, and keeping.before is not called.
    if (before.Complete()) {
      if (!options.sendEvery) outcome.due = Differing(request.working, before.table, request.chosen);
      outcome.boardNow = before.table;
      outcome.boardKnown = AllRegisters();
      if (before.parameterSet) outcome.parameterSet = *before.parameterSet;
      // What the write replaces is kept before anything of it goes out.
      if (keeping.before) outcome.history = keeping.before(before, outcome.due.none());
    }
  }
  // With backup and verify on, 3 registers chosen and 1 of them differing, the total falls from 27
  // + 3 + 27 = 57 to 27 + 1 + 27 = 55.
  total = backupCount + static_cast<int>(outcome.due.count()) + verifyCount;
  // Returns before the write and the read-back, so keeping.after is not called either.
  if (outcome.due.none()) {
    outcome.status = WriteStatus::kNothingToSend;
    // The board holds what was chosen: those are green now.
    for (int n : NumbersIn(request.chosen)) outcome.sentTable.Set(n, request.working.Get(n));
    return outcome;
  }

  RegisterSet registers;
  registers.working = request.working;
  registers.sent = request.sent;
  link.ClearLineReady();
  const WriteResult write = WriteConfiguration(link, registers, outcome.due, Counting(progress, done, total), stop);
  // Moved on only after the write has returned, because its progress callback reads this variable
  // by reference.
  done += static_cast<int>(outcome.due.count());
  // Taken from what was written rather than what was due, so a write that ended early records just
  // the registers that went out.
  outcome.sent = write.written;
  for (int n : NumbersIn(outcome.sent)) {
    outcome.sentTable.Set(n, request.working.Get(n));
    outcome.boardNow.Set(n, request.working.Get(n));
  }
  outcome.boardKnown |= outcome.sent;
  // Kept apart from boardNow, which the read-back overwrites below; the verification needs the
  // state expected after the write.
  outcome.written = outcome.boardNow;
  outcome.writtenKnown = outcome.boardKnown;
  // The board now holds what it held before wherever nothing went out, so
  // those registers are as green as the ones that did.
  if (outcome.before && outcome.before->Complete())
    for (int n : NumbersIn(AllRegisters() & ~outcome.sent)) outcome.sentTable.Set(n, outcome.before->table.Get(n));

  // A write that fails leaves the verification as it was, while a cancelled one marks it
  // interrupted even if no check was asked for.
  if (write.refused) {
    outcome.status = WriteStatus::kRefused;
  } else if (write.cancelled) {
    outcome.status = WriteStatus::kStopped;
    outcome.verification.outcome = Outcome::kInterrupted;
  } else if (!write.complete) {
    outcome.status = WriteStatus::kFailed;
  } else {
    outcome.status = WriteStatus::kComplete;
    if (options.verify) {
      outcome.readBack = Read(link, Counting(progress, done, total), stop);
      const ReadOutcome& readBack = *outcome.readBack;
      if (readBack.Complete()) {
        // After a complete backup all 27 registers are compared, so a change in one that was not
        // sent shows up too. Without it only the sent ones are known and compared.
        outcome.verification = Verification::Compare(outcome.written, readBack.table, outcome.writtenKnown);
        outcome.boardNow = readBack.table;
        outcome.boardKnown = AllRegisters();
        if (readBack.parameterSet) outcome.parameterSet = *readBack.parameterSet;
      } else {
        // The user's own stop is no fault of the board.
        outcome.verification.outcome =
            readBack.status == ReadStatus::kCancelled ? Outcome::kInterrupted : Outcome::kUnreadable;
      }
    }
  }
  // Runs for stopped and failed writes too, provided at least one register went out.
  if (keeping.after && outcome.sent.any()) {
    auto trouble = keeping.after(outcome);
    // Trouble reported by keeping.before comes first and is not replaced.
    if (!outcome.history) outcome.history = std::move(trouble);
  }
  return outcome;
}

}  // namespace vodaraded
