// ParseHistoryIndex over the fuzz input as the old history's index.json:
// the index is a file in the user's data folder, which any program may
// have written, and it is read once to be brought over into the database.
// Whatever it holds, parsing never throws, gives entries or an error and
// never both, and names only entry files of the folder itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Check.h"
#include "files/HistoryIndex.h"

using namespace vodaraded;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ParsedHistoryIndex index = ParseHistoryIndex(std::string_view(reinterpret_cast<const char*>(data), size));
  Check(!index.error || (index.entries.empty() && index.error == HistoryError::kIndexDamaged && !index.reason.empty()));
  for (const auto& entry : index.entries) {
    Check(IsHistoryEntryFileName(entry.file));
    Check(entry.file.front() != '.' && entry.file.find('/') == std::string::npos);
    Check(entry.details.registersWritten >= 0 && entry.details.registersWritten <= kRegisterCount);
    Check(HistoryKindNamed(HistoryKindName(entry.kind)) == entry.kind);
    Check(entry.ShownTime().size() <= 19);
  }
  // What the program writes, it reads back as it was.
  if (!index.error) {
    const ParsedHistoryIndex again = ParseHistoryIndex(FormatHistoryIndex(index.entries));
    Check(!again.error && again.entries.size() == index.entries.size());
  }
  return 0;
}
