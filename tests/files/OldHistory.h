#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/HistoryIndex.h"
#include "registers/RegisterTable.h"

namespace vodaraded::test {

// The history as the program kept it before the database: a folder of
// channel-set files listed by index.json, written as that program wrote
// them, so the import is tried on the real thing.
class OldHistory {
 public:
  explicit OldHistory(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Keeps one entry; false when it could not.
  bool Record(HistoryKind kind, const RegisterTable& table, const HistoryDetails& details);
  // A write as that program kept it: the board before it, when that read
  // was whole, as "before write"; then the write, its file listing the
  // registers that went out and, for the others, the board as read before
  // (else what was last sent).
  struct Write {
    std::optional<RegisterTable> before;
    RegisterTable sent;
    int registersWritten = kRegisterCount;  // from register 1 on
    int parameterSet = 1;
    Verification verification;
    std::string port;
  };
  void RecordWrite(const Write& write);
  // Oldest first.
  std::vector<HistoryEntry> Entries() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace vodaraded::test
