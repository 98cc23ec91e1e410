// ParseChannelSet over the fuzz input as file text, and FormatChannelSet
// and back over a table made of the input's last bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Check.h"
#include "files/ChannelSetFile.h"
#include "registers/TextScanner.h"

using namespace vodaraded;
using fuzz::Check;

namespace {

// Every slot, the unused ones included, different from its neighbours.
RegisterTable Pattern(int start) {
  RegisterTable table;
  for (int slot = 0; slot < kSlotCount; ++slot) table.Set(slot, start + 11 * slot);
  return table;
}

bool IsRegister(int slot) { return slot >= 1 && slot <= kRegisterCount; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The same text over two tables: what it sets depends on the text alone,
  // only registers are set, and every other slot keeps its value.
  const RegisterTable first = Pattern(1), second = Pattern(100);
  RegisterTable a = first, b = second;
  const LoadResult loadedA = ParseChannelSet(text, a);
  const LoadResult loadedB = ParseChannelSet(text, b);
  Check(loadedA.status == loadedB.status && loadedA.set == loadedB.set && loadedA.written == loadedB.written);
  Check(!loadedA.set[0]);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto i = static_cast<std::size_t>(slot);
    if (IsRegister(slot) && loadedA.set[i]) {
      // A register holds the low eight bits of the value as written.
      Check(a.Get(slot) == b.Get(slot) && a.Get(slot) == LowEightBits(loadedA.written[i]));
    } else {
      Check(a.Get(slot) == first.Get(slot) && b.Get(slot) == second.Get(slot));
    }
  }
  // Wrapped are the registers set whose value as written did not fit.
  std::vector<int> changedByWrap;
  for (int n = 1; n <= kRegisterCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (loadedA.set[i] && a.Get(n) != loadedA.written[i]) changedByWrap.push_back(n);
  }
  Check(loadedA.Wrapped() == changedByWrap);

  // Only a text whose first word is the header loads; another changes nothing.
  auto word = TextScanner(text).Word();
  const bool header = word && *word == kChannelSetHeader;
  Check(loadedA.Loaded() == header);
  Check(header || (loadedA.status == LoadResult::Status::kNotChannelSet && a == first));

  // Any table saved as text loads back exactly, into registers 1..27 only.
  RegisterTable saved = Pattern(-50);
  for (int n = 1; n <= kRegisterCount && static_cast<std::size_t>(n) <= size; ++n) saved.Set(n, data[size - static_cast<std::size_t>(n)]);
  const std::string savedText = FormatChannelSet(saved);
  RegisterTable back = Pattern(7);
  const LoadResult loadedBack = ParseChannelSet(savedText, back);
  Check(loadedBack.Loaded() && loadedBack.Missing().empty() && loadedBack.Wrapped().empty());
  for (int slot = 0; slot < kSlotCount; ++slot) Check(back.Get(slot) == (IsRegister(slot) ? saved : Pattern(7)).Get(slot));
  return 0;
}
