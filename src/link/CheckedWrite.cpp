#include "link/CheckedWrite.h"

namespace vodaraded {

BoardSnapshot ReadSnapshot(SerialLink& link, const RegisterSet& registers, const Progress& progress,
                           std::stop_token stop) {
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
    if (result.backup->read.sendFailed) {
      result.write.sendFailed = true;
      return result;
    }
    if (result.backup->read.cancelled) return result;
  }

  link.ClearLineReady();
  result.write = WriteConfiguration(link, registers, progress, stop);
  if (!result.write.complete || !options.verify) return result;

  result.readBack = ReadSnapshot(link, registers, progress, stop);
  result.verification = result.readBack->Complete() ? Verification::Compare(registers.sent, result.readBack->table)
                                                    : Verification{Verification::Outcome::kUnreadable, {}};
  return result;
}

}  // namespace vodaraded
