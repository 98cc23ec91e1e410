#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Check.h"
#include "TestSupport.h"
#include "VirtualTime.h"
#include "link/SerialLink.h"

namespace vodaraded::fuzz {

// The fuzz input as a board's answer to one command, on a scripted port in
// virtual time. The bytes come at the line's pace once the command is out.
// A byte 0xFE and the byte after it are no part of the answer: 0xFE n holds
// the line silent for n * 5 ms (up to past a whole poll budget), and 0xFE 0
// lets what follows arrive all at once, as a block the link reads in one go.
class ScriptedAnswer {
 public:
  static constexpr std::uint8_t kPause = 0xFE;
  static constexpr std::chrono::milliseconds kPauseUnit{5};

  ScriptedAnswer(std::span<const std::uint8_t> input, std::uint8_t command);
  ScriptedAnswer(const ScriptedAnswer&) = delete;
  ScriptedAnswer& operator=(const ScriptedAnswer&) = delete;

  // The bytes the board sends, without the pauses.
  const std::string& Bytes() const { return bytes_; }
  // True when nothing failed on the link and only the command went out.
  bool OnlyCommandSent() const;
  std::chrono::nanoseconds Elapsed() const { return clock_.Elapsed(); }

  SerialLink& Link() { return link_; }

 private:
  struct Chunk {
    std::string bytes;
    std::chrono::nanoseconds pause;
    bool burst;
  };

  std::vector<Chunk> chunks_;
  std::string bytes_;
  std::uint8_t command_;
  test::VirtualClock clock_;
  test::ScriptedPort port_{clock_};
  test::RecordingSink errors_;
  SerialLink link_{errors_, port_, clock_};
};

}  // namespace vodaraded::fuzz
