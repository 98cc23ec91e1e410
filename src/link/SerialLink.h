#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>

#include "link/BytePort.h"
#include "link/Clock.h"
#include "link/LineReceiver.h"
#include "link/LinkSink.h"

namespace vodaraded {

// The one serial line to the board: opens the port, sends single bytes and
// frames the replies into lines. Every wait, the poll's and the board
// commands', goes through the link's clock.
class SerialLink {
 public:
  // A poll that finds no byte stands for one character time at 38400 baud,
  // so a budget of polls spans a known stretch of time.
  static constexpr std::chrono::microseconds kPollWait{260};
  // How long a line of an answer is taken to be, line feed included, until
  // the sequence's own lines show: a register line.
  static constexpr int kTypicalLine = 17;
  // Before a sequence sends its command, the line must have been quiet this
  // long: an answer still on its way would be taken for the new one's.
  static constexpr std::chrono::milliseconds kQuietLine{3};
  // Once the board is heard talking (or the last answer was cut short), the
  // quiet must last this long, and twice the longest pause between the
  // bytes heard meanwhile: neither a slow board's pauses nor a busy board's
  // hiccups may pass for the end of its answer.
  static constexpr std::chrono::milliseconds kTalkingQuiet{20};
  // A line that is not quiet by then refuses the sequence.
  static constexpr std::chrono::milliseconds kMostQuietWait{1000};
  // The longest a write may wait for the line: a second, and 10 ms a byte.
  static constexpr std::chrono::milliseconds kWriteTimeout{1000};
  static constexpr std::chrono::milliseconds kWriteTimeoutPerByte{10};

  // The program's link: a termios port in real time.
  explicit SerialLink(LinkSink& errors);
  // A link over another port and clock, which outlive it.
  SerialLink(LinkSink& errors, BytePort& port, Clock& clock);
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Opens and configures the device; reports one failure when it fails.
  bool OpenPort(const std::string& device);
  // Writes one byte; reports the failure and returns false when it fails.
  bool SendByte(std::uint8_t byte);
  // Writes bytes that go out with no pause between them in one go, so that
  // none is held up behind the other (an adapter sends each write in a
  // packet of its own); shows the send message once when it fails.
  bool SendBytes(std::string_view bytes);

  // How a sequence ended: with the board's whole answer, or before it (a
  // budget ran out, a stop request), when the rest may still be coming.
  enum class AnswerEnd { kWhole, kCut };
  // Starts a board sequence: waits until the line is quiet, dropping what
  // comes and what was left from before, then sends `command`. Returns
  // nothing once it went out. Nothing is sent when the line is not quiet
  // within kMostQuietWait (LinkError::kBoardKeepsSending) or when a stop is
  // requested meanwhile (std::errc::operation_canceled); when the byte
  // fails, its error, after the send message. After a refused or stopped
  // wait the next one waits as after an answer cut short.
  std::error_code BeginSequence(std::uint8_t command, const std::stop_token& stop = {});
  // The wait of BeginSequence alone, for a sequence that sends its first
  // command itself.
  std::error_code AwaitQuietLine(const std::stop_token& stop = {});
  void EndSequence(AnswerEnd end) { answerCut_ = end == AnswerEnd::kCut; }

  // Reads what is waiting into the line receiver; stops when a line
  // completes, and reads nothing while a line is pending. A poll that finds
  // no line waits one character time and reads what came meanwhile; a
  // single poll between fixed pauses need not wait.
  enum class PollWait { kOneCharacter, kNone };
  void PollLine(PollWait wait = PollWait::kOneCharacter);
  // Stands for up to `polls` polls in a row: one poll, and when it finds no
  // line, the waits of several of them in one sleep, after which it reads
  // what came. Returns how many polls it stood for: one when a line was
  // there before it slept. The board's bytes come a character time apart,
  // and waking for each costs more than the line's time; so the sleep lasts
  // half the time the rest of the answer needs at the line's rate, the line
  // awaited and the `linesAfter` lines the sequence awaits after it: few
  // wake-ups, and the answer's last line is read soon after it comes.
  int PollLines(int polls, int linesAfter = 0);
  void ClosePort();

  bool IsOpen() const { return port_.IsOpen(); }
  const std::string& Device() const { return device_; }
  Clock& Waits() { return clock_; }

  bool LineReady() const { return receiver_.lineReady; }
  void ClearLineReady() { receiver_.lineReady = false; }
  std::string LastLine() const { return receiver_.LastLineText(); }

  // Called for every completed line: the window repaints as an answer comes.
  void SetLineCompleted(std::function<void()> hook) { lineCompleted_ = std::move(hook); }
  // Where failures go from now on: the GUI routes them to its own thread
  // while a worker thread drives the link.
  void SetErrorSink(LinkSink& errors) { errors_ = &errors; }

 private:
  // Writes the bytes; shows the send message when it fails.
  std::error_code Send(std::string_view bytes);
  // Frames what was read and not framed yet, then, when `read`, what the
  // port has, until a line completes (true) or the port has no more.
  bool TakeInput(bool read = true);
  // Reads and drops what the port has; true when there was something.
  bool DropWaiting();
  // Waits for the quiet line BeginSequence needs.
  std::error_code AwaitQuiet(const std::stop_token& stop);
  // Forgets what was read and framed: the partial line and a pending one.
  void ForgetInput();

  LinkSink* errors_;
  std::unique_ptr<BytePort> ownPort_;
  std::unique_ptr<Clock> ownClock_;
  BytePort& port_;
  Clock& clock_;
  LineReceiver receiver_;
  std::string device_;
  std::function<void()> lineCompleted_;
  // Bytes read from the port and not yet framed: a read takes a block, the
  // framing stops at each line.
  std::array<std::uint8_t, 4096> input_{};
  std::size_t inputAt_ = 0, inputEnd_ = 0;
  // Where the current run of empty polls stands, so that the polls keep one
  // character time apart instead of adding each call's own overhead.
  Clock::TimePoint idleUntil_{};
  // When a read last came up short: the port had nothing more then.
  Clock::TimePoint drainedAt_{};
  // When the link last heard a byte, or began to listen: the line has been
  // quiet since, as far as the link knows.
  Clock::TimePoint lastHeard_{};
  bool answerCut_ = false;
  // The bytes of the line being framed so far, and how long the sequence's
  // lines have been.
  int lineBytes_ = 0;
  int lineLength_ = kTypicalLine;
};

}  // namespace vodaraded
