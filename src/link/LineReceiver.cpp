/*
 * Collects incoming bytes into a line and keeps the last finished one apart from the one being
 * filled.
 */
#include "link/LineReceiver.h"

#include <algorithm>

namespace vodaraded {

bool LineReceiver::Feed(std::uint8_t byte) {
  if (byte == '\n') {
    buffer[writeIndex] = 0;
    lastLine = buffer;
    writeIndex = 0;
    lineReady = true;
    return true;
  }
  buffer[writeIndex] = byte;
  // Index 198 still takes a byte before the wrap, so a 205-byte line ends up as its last 6.
  writeIndex = writeIndex < kWrapIndex ? static_cast<std::uint8_t>(writeIndex + 1) : 0;
  if (byte == '>') writeIndex = 0;
  return false;
}

std::string LineReceiver::LastLineText() const {
  auto end = std::find(lastLine.begin(), lastLine.end(), std::uint8_t{0});
  return std::string(lastLine.begin(), end);
}

}  // namespace vodaraded
