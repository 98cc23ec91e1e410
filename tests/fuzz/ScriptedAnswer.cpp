/*
 * Splits the fuzz input into chunks of answer bytes parted by pauses, then hooks the port's write
 * callback, so that sending the command schedules them all in virtual time. The constructor leaves
 * the link open for the caller.
 */
#include "ScriptedAnswer.h"

#include "simulator/BoardModel.h"

namespace vodaraded::fuzz {

ScriptedAnswer::ScriptedAnswer(std::span<const std::uint8_t> input, std::uint8_t command) : command_(command) {
  chunks_.push_back({});
  for (std::size_t i = 0; i < input.size(); ++i) {
    // A pause byte at the very end has no count after it and is dropped.
    if (input[i] != kPause) {
      chunks_.back().bytes += static_cast<char>(input[i]);
      bytes_ += static_cast<char>(input[i]);
    } else if (i + 1 < input.size()) {
      std::uint8_t units = input[++i];
      chunks_.push_back({{}, units * kPauseUnit, units == 0});
    }
  }

  const BoardBehaviour line;
  port_.onWrite = [this, line](std::uint8_t byte) {
    // Answers only when the command is the first byte written; later writes get nothing.
    if (byte != command_ || port_.Written().size() != 1) return;
    std::chrono::nanoseconds delay = line.replyDelay;
    for (const Chunk& chunk : chunks_) {
      std::chrono::nanoseconds byteTime = chunk.burst ? std::chrono::nanoseconds{} : line.byteTime;
      delay += chunk.pause;
      port_.Arrive(chunk.bytes, delay, byteTime);
      delay += static_cast<long>(chunk.bytes.size()) * byteTime;
    }
  };
  Check(link_.OpenPort("/dev/ttyFUZZ"));
}

bool ScriptedAnswer::OnlyCommandSent() const {
  return errors_.messages.empty() && port_.Written() == std::string(1, static_cast<char>(command_));
}

}  // namespace vodaraded::fuzz
