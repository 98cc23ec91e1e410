#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vodaraded {

// Frames the board's bytes into lines. A line feed ends a line; a ">" prompt
// discards the partial line; an over-long line wraps to the buffer's front.
// Carriage returns stay in the line.
struct LineReceiver {
  static constexpr std::size_t kBufferSize = 200;
  static constexpr std::uint8_t kWrapIndex = 198;

  std::array<std::uint8_t, kBufferSize> buffer{};
  std::array<std::uint8_t, kBufferSize> lastLine{};
  std::uint8_t writeIndex = 0;
  bool lineReady = false;

  // Takes one byte; returns true when it completed a line.
  bool Feed(std::uint8_t byte);

  // The last complete line as text: up to its first NUL.
  std::string LastLineText() const;
};

}  // namespace vodaraded
