// LineReceiver fed the fuzz input byte by byte, against a plain model of
// its framing: a line feed ends a line, a ">" drops the partial line, and
// the 199th byte of a line without either starts it again from empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Check.h"
#include "link/LineReceiver.h"

using namespace vodaraded;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LineReceiver receiver;
  std::string partial;  // the model's line so far
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    const bool completed = receiver.Feed(byte);
    Check(completed == (byte == '\n'));
    Check(receiver.writeIndex <= LineReceiver::kWrapIndex);
    Check(receiver.buffer.back() == 0 && receiver.lastLine.back() == 0);
    if (completed) {
      const std::string line = receiver.LastLineText();
      Check(receiver.lineReady && receiver.writeIndex == 0);
      Check(line.size() <= LineReceiver::kWrapIndex && line.find('\n') == std::string::npos);
      // The text ends at the first NUL.
      Check(line == partial.substr(0, partial.find('\0')));
      partial.clear();
    } else if (byte == '>' || partial.size() == LineReceiver::kWrapIndex) {
      Check(receiver.writeIndex == 0);
      partial.clear();
    } else {
      partial += static_cast<char>(byte);
      Check(receiver.writeIndex == partial.size());
    }
  }
  return 0;
}
