/*
 * Checks SerialLink from opening a port to framing lines and sending bytes, along with the
 * failures it reports to its sink. Tests of real device behaviour let the link use its own port on
 * a pseudo-terminal or on files. Those of timing and framing pass in a scripted port and a virtual
 * clock, where waiting costs no real time and elapsed time can be compared exactly. Polling moves
 * received bytes into one pending line, which must be cleared before the next is framed.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "link/LinkError.h"
#include "link/BoardCommands.h"
#include "link/SerialLink.h"
#include "link/TermiosPort.h"

namespace vodaraded {
namespace {

using test::PtyPeer;
using test::RecordingSink;

TEST(SerialLink, OpenFailuresReportTheDeviceAndReason) {
  test::TempDir dir;
  // A path that exists but is no terminal must give the link's own error, while a missing one
  // passes on the system's ENOENT.
  test::WriteFile(dir / "plain-file", "not a tty");
  const std::pair<std::string, std::error_code> cases[] = {
      {(dir / "missing").string(), std::error_code(ENOENT, std::system_category())},
      {(dir / "plain-file").string(), LinkError::kNotASerialDevice},
  };
  for (const auto& [device, reason] : cases) {
    RecordingSink errors;
    SerialLink link(errors);
    EXPECT_FALSE(link.OpenPort(device));
    EXPECT_FALSE(link.IsOpen());
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], (LinkFailure{LinkMessage::kOpenFailed, device, reason}));
  }
}

// Each step of opening has its own failure; after a failed configuration
// the port stays open.
TEST(SerialLink, ConfigureAndTimeoutFailuresHaveTheirOwnIds) {
  test::VirtualClock clock;
  test::ScriptedPort port(clock);
  RecordingSink errors;
  SerialLink link(errors, port, clock);
  const std::error_code invalid(EINVAL, std::system_category());
  // The scripted result picks the stage that fails, so the two calls differ only in the message
  // they must report.
  port.openResult = {BytePort::OpenStage::kConfigureFailed, invalid};
  EXPECT_FALSE(link.OpenPort("/dev/ttyX"));
  port.openResult = {BytePort::OpenStage::kTimeoutsFailed, invalid};
  EXPECT_FALSE(link.OpenPort("/dev/ttyX"));
  EXPECT_EQ(errors.messages, (std::vector<LinkFailure>{{LinkMessage::kConfigureFailed, "/dev/ttyX", invalid},
                                                        {LinkMessage::kTimeoutsFailed, "/dev/ttyX", invalid}}));
  EXPECT_TRUE(link.IsOpen());
}

TEST(SerialLink, PortIsExclusiveAndGetsItsSettingsBackOnClose) {
  PtyPeer peer;
  // The test's own descriptor, opened before the link claims the port, lets it read the settings
  // while the link holds it. O_NOCTTY keeps the terminal from becoming the controlling one.
  int slave = ::open(peer.DevicePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  tcgetattr(slave, &before);
  // Echo, line mode and 9600 baud all differ from what the link sets, so a restore that did
  // nothing would show.
  before.c_lflag |= ECHO | ICANON;
  cfsetospeed(&before, B9600);
  tcsetattr(slave, TCSANOW, &before);
  // Read back because tcsetattr reports success even if only part of the request was applied; the
  // later comparison needs what really took effect.
  tcgetattr(slave, &before);

  RecordingSink errors;
  SerialLink first(errors), second(errors);
  ASSERT_TRUE(first.OpenPort(peer.DevicePath()));
  termios during{};
  tcgetattr(slave, &during);
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B38400));
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON), 0u);
  EXPECT_FALSE(second.OpenPort(peer.DevicePath()));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].error, std::errc::device_or_resource_busy);

  first.ClosePort();
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_TRUE(second.OpenPort(peer.DevicePath()));
  ::close(slave);
}

// The bytes arrive in one block; the link frames one line per poll and
// keeps the rest for the polls after.
TEST(SerialLink, PollLineFramesOneLineAtATime) {
  test::VirtualClock clock;
  test::ScriptedPort port(clock);
  RecordingSink errors;
  SerialLink link(errors, port, clock);
  int completed = 0;
  // Counts completed lines apart from the pending flag. The total at the end is four: cd, second,
  // third and the empty line.
  link.SetLineCompleted([&completed] { ++completed; });
  ASSERT_TRUE(link.OpenPort("/dev/ttyX"));

  // One block holds two whole lines and the start of a third; the prompt character drops the ab
  // before it.
  port.Arrive("ab>cd\nsecond\r\nthi");
  link.PollLine();
  ASSERT_TRUE(link.LineReady());
  EXPECT_EQ(link.LastLine(), "cd");
  // A pending line stops the framing: "second" waits.
  link.PollLine();
  EXPECT_EQ(link.LastLine(), "cd");
  link.ClearLineReady();
  link.PollLine();
  ASSERT_TRUE(link.LineReady());
  EXPECT_EQ(link.LastLine(), "second\r");
  link.ClearLineReady();
  // The partial line waits for the rest of its bytes.
  link.PollLine();
  EXPECT_FALSE(link.LineReady());
  // This completes "thi" to "third" and adds an empty line, which must be reported as a line too.
  port.Arrive("rd\n\n");
  link.PollLine();
  EXPECT_EQ(link.LastLine(), "third");
  link.ClearLineReady();
  link.PollLine();
  EXPECT_TRUE(link.LineReady());
  EXPECT_EQ(link.LastLine(), "");
  EXPECT_EQ(completed, 4);
  EXPECT_TRUE(errors.messages.empty());
}

// An empty poll stands for one character time, counted from the previous
// empty poll, so a budget of polls spans a known silence. Polls slept
// through together last as long as they would one by one, and what came
// meanwhile is read at the end.
TEST(SerialLink, EmptyPollsKeepOneCharacterTimeApart) {
  test::VirtualClock clock;
  test::ScriptedPort port(clock);
  RecordingSink errors;
  SerialLink link(errors, port, clock);
  ASSERT_TRUE(link.OpenPort("/dev/ttyX"));
  auto start = clock.Now();
  for (int i = 0; i < 1000; ++i) link.PollLine();
  EXPECT_EQ(clock.Now() - start, 1000 * SerialLink::kPollWait);
  // The budgets run from the full one down to a single poll. With nothing arriving, the time
  // passed must equal the polls reported as spent, however they were grouped into sleeps.
  const std::pair<int, int> batches[] = {{kPollBudget, 0}, {kPollBudget, 28}, {3, 28}, {1, 28}};
  for (const auto& [polls, linesAfter] : batches) {
    start = clock.Now();
    const int spent = link.PollLines(polls, linesAfter);
    EXPECT_GE(spent, 1);
    EXPECT_LE(spent, polls);
    EXPECT_EQ(clock.Now() - start, spent * SerialLink::kPollWait) << polls << ", " << linesAfter;
  }
  // The line arrives 100 microseconds from now, in the middle of the waiting, and the time must
  // still be a whole number of polls.
  port.Arrive("x\n", std::chrono::microseconds(100));
  start = clock.Now();
  const int spent = link.PollLines(kPollBudget, 28);
  EXPECT_TRUE(link.LineReady());
  EXPECT_EQ(clock.Now() - start, spent * SerialLink::kPollWait);

  // A poll told not to wait takes what has come, and no time.
  link.ClearLineReady();
  port.Arrive("late\n", std::chrono::microseconds(100));
  start = clock.Now();
  link.PollLine(SerialLink::PollWait::kNone);
  EXPECT_FALSE(link.LineReady());
  EXPECT_EQ(clock.Now(), start);
  // One millisecond is well past the 100 microseconds of the arrival. The clock has to be moved by
  // hand, since a poll without waiting does not advance it.
  clock.AdvanceTo(start + std::chrono::milliseconds(1));
  link.PollLine(SerialLink::PollWait::kNone);
  EXPECT_TRUE(link.LineReady());
  EXPECT_EQ(link.LastLine(), "late");
}

TEST(SerialLink, SendsBytesAndReportsEachFailedByte) {
  PtyPeer peer;
  RecordingSink errors;
  SerialLink link(errors);
  // No port was ever named, so the failure carries an empty device.
  EXPECT_FALSE(link.SendByte('S'));
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
  EXPECT_TRUE(link.SendByte('L'));
  EXPECT_EQ(peer.Drain(), "L");

  peer.HangUp();
  // The link still counts as open here, so the error is the system's EIO from the write itself.
  EXPECT_FALSE(link.SendByte('S'));
  link.ClosePort();
  // After closing, the device name is still known and goes into the message, unlike in the first
  // failure.
  EXPECT_FALSE(link.SendByte('S'));
  const std::vector<LinkFailure> expected{
      {LinkMessage::kSendFailed, "", LinkError::kNoPortChosen},
      {LinkMessage::kSendFailed, peer.DevicePath(), std::error_code(EIO, std::system_category())},
      {LinkMessage::kSendFailed, peer.DevicePath(), LinkError::kPortNotOpen},
  };
  EXPECT_EQ(errors.messages, expected);
}

TEST(SerialLink, WithoutPortPollReadsNothing) {
  RecordingSink errors;
  SerialLink link(errors);
  // Polling without a port is quiet, whereas sending a byte without one reports a failure.
  for (int i = 0; i < 100; ++i) link.PollLine();
  EXPECT_FALSE(link.LineReady());
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace vodaraded
