/*
 * Writes the working table to the board, with an optional read before it as a backup and an
 * optional read after it to compare with what was sent. The range check comes before any traffic,
 * and the read-back follows only a complete write. The result can then be turned into a record of
 * the write.
 */
#include "link/CheckedWrite.h"

namespace vodaraded {

BoardSnapshot ReadSnapshot(SerialLink& link, const RegisterSet& registers, const Progress& progress,
                           std::stop_token stop) {
  // A complete read overwrites the receive and working tables, so it runs on a copy; otherwise the
  // backup would replace the very values about to be written.
  RegisterSet copy = registers;
  BoardSnapshot snapshot;
  snapshot.read = ReadConfiguration(link, copy, progress, std::move(stop));
  snapshot.table = copy.receive;
  snapshot.parameterSet = copy.parameterSet;
  return snapshot;
}

CheckedWriteResult CheckedWrite(SerialLink& link, RegisterSet& registers, const CheckedWriteOptions& options,
                                const Progress& progress, std::stop_token stop) {
  CheckedWriteResult result;
  result.write.outOfRange = RegistersOutOfRange(registers.working);
  if (!result.write.outOfRange.empty()) return result;

  if (options.backup) {
    result.backup = ReadSnapshot(link, registers, progress, stop);
    // A failed send or a stop ends the operation here; a backup that is merely incomplete still
    // lets the write go ahead.
    if (result.backup->read.sendFailed) {
      result.write.sendFailed = true;
      return result;
    }
    if (result.backup->read.cancelled) return result;
  }

  link.ClearLineReady();
  result.write = WriteConfiguration(link, registers, progress, stop);
  if (result.write.cancelled) result.verification.outcome = Verification::Outcome::kInterrupted;
  if (!result.write.complete || !options.verify) return result;

  result.readBack = ReadSnapshot(link, registers, progress, stop);
  if (result.readBack->Complete()) {
    result.verification = Verification::Compare(registers.sent, result.readBack->table);
  } else {
    // The user's own stop is no fault of the board.
    result.verification.outcome =
        result.readBack->read.cancelled ? Verification::Outcome::kInterrupted : Verification::Outcome::kUnreadable;
  }
  return result;
}

WriteRecord CheckedWriteResult::Record(const RegisterSet& registers, const std::string& port) const {
  WriteRecord record;
  if (backup && backup->Complete()) {
    record.before = backup->table;
    record.beforeParameterSet = backup->parameterSet;
  }
  // After a partial write this table still has its older values for the registers that did not go
  // out.
  record.sent = registers.sent;
  record.registersWritten = write.registersWritten;
  // A complete read-back gives the board's own number; without one, the number already held is
  // used.
  record.parameterSet = readBack && readBack->Complete() ? readBack->parameterSet : registers.parameterSet;
  record.verification = verification;
  record.port = port;
  return record;
}

}  // namespace vodaraded
