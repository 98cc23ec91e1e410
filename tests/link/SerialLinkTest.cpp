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
#include "link/SerialLink.h"
#include "link/TermiosPort.h"

namespace vodaraded {
namespace {

using test::PtyPeer;
using test::RecordingSink;

TEST(SerialLink, OpenFailuresShowTheMessageWithDeviceAndReason) {
  test::TempDir dir;
  test::WriteFile(dir / "plain-file", "not a tty");
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "missing").string(), std::strerror(ENOENT)},
      {(dir / "plain-file").string(), "not a serial device"},
  };
  for (const auto& [device, reason] : cases) {
    RecordingSink errors;
    SerialLink link(errors);
    EXPECT_FALSE(link.OpenPort(device));
    EXPECT_FALSE(link.IsOpen());
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, "incapable d'ouvrir le port serie Com1");
    EXPECT_EQ(errors.messages[0].caption, "Erreur");
    EXPECT_EQ(errors.messages[0].detail, device + ": " + reason);
  }
}

// The two failures a user can mend say how; the others only why.
TEST(SerialLink, OpenFailuresSayWhatToDoAboutPermissionsAndABusyPort) {
  struct Case {
    std::errc error;
    std::vector<std::string> hints;
  };
  const Case cases[] = {
      {std::errc::permission_denied, {"dialout group", "`sudo usermod -aG dialout $USER`, then log in again"}},
      {std::errc::device_or_resource_busy,
       {"another program holds the port", "ModemManager", "sudo systemctl stop ModemManager", "README"}},
      {std::errc::no_such_device, {}},
  };
  for (const auto& c : cases) {
    test::VirtualClock clock;
    test::ScriptedPort port(clock);
    RecordingSink errors;
    SerialLink link(errors, port, clock);
    const auto error = std::make_error_code(c.error);
    port.openResult = {BytePort::OpenStage::kOpenFailed, error};
    EXPECT_FALSE(link.OpenPort("/dev/ttyUSB0"));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, "incapable d'ouvrir le port serie Com1");
    const std::string& detail = errors.messages[0].detail;
    EXPECT_EQ(detail.rfind("/dev/ttyUSB0: " + error.message(), 0), 0u) << detail;
    for (const auto& hint : c.hints) EXPECT_NE(detail.find(hint), std::string::npos) << detail;
    if (c.hints.empty()) {
      EXPECT_EQ(detail, "/dev/ttyUSB0: " + error.message());
    }
  }
}

// Each step of opening has its own message; after a failed configuration
// the port stays open.
TEST(SerialLink, ConfigureAndTimeoutFailuresHaveTheirOwnMessages) {
  test::VirtualClock clock;
  test::ScriptedPort port(clock);
  RecordingSink errors;
  SerialLink link(errors, port, clock);
  port.openResult = {BytePort::OpenStage::kConfigureFailed, std::error_code(EINVAL, std::system_category())};
  EXPECT_FALSE(link.OpenPort("/dev/ttyX"));
  port.openResult = {BytePort::OpenStage::kTimeoutsFailed, std::error_code(EINVAL, std::system_category())};
  EXPECT_FALSE(link.OpenPort("/dev/ttyX"));
  ASSERT_EQ(errors.messages.size(), 2u);
  EXPECT_EQ(errors.messages[0].text, " Impossible de configurer le port serie");
  EXPECT_EQ(errors.messages[0].caption, "erreur");
  EXPECT_EQ(errors.messages[1].text, "Incapable de modifier les parametres de time-out");
  EXPECT_EQ(errors.messages[1].caption, "Error");
  EXPECT_TRUE(link.IsOpen());
}

TEST(SerialLink, PortIsExclusiveAndGetsItsSettingsBackOnClose) {
  PtyPeer peer;
  int slave = ::open(peer.DevicePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  tcgetattr(slave, &before);
  before.c_lflag |= ECHO | ICANON;
  cfsetospeed(&before, B9600);
  tcsetattr(slave, TCSANOW, &before);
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
  EXPECT_NE(errors.messages[0].detail.find(std::strerror(EBUSY)), std::string::npos);
  EXPECT_NE(errors.messages[0].detail.find("another program holds the port"), std::string::npos);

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
  int repaints = 0;
  link.SetRepaintRequest([&repaints] { ++repaints; });
  ASSERT_TRUE(link.OpenPort("/dev/ttyX"));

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
  port.Arrive("rd\n\n");
  link.PollLine();
  EXPECT_EQ(link.LastLine(), "third");
  link.ClearLineReady();
  link.PollLine();
  EXPECT_TRUE(link.LineReady());
  EXPECT_EQ(link.LastLine(), "");
  EXPECT_EQ(repaints, 4);
  EXPECT_TRUE(errors.messages.empty());
}

// An empty poll waits one character time for a byte, counted from the
// previous empty poll, so a budget of polls spans a known silence.
TEST(SerialLink, EmptyPollsKeepOneCharacterTimeApart) {
  test::VirtualClock clock;
  test::ScriptedPort port(clock);
  RecordingSink errors;
  SerialLink link(errors, port, clock);
  ASSERT_TRUE(link.OpenPort("/dev/ttyX"));
  auto start = clock.Now();
  for (int i = 0; i < 1000; ++i) link.PollLine();
  EXPECT_EQ(clock.Now() - start, 1000 * SerialLink::kPollWait);
  // A byte that comes during the wait ends it at once.
  port.Arrive("x\n", std::chrono::microseconds(100));
  start = clock.Now();
  link.PollLine();
  EXPECT_TRUE(link.LineReady());
  EXPECT_EQ(clock.Now() - start, std::chrono::microseconds(100));

  // A poll told not to wait takes what has come, and no time.
  link.ClearLineReady();
  port.Arrive("late\n", std::chrono::microseconds(100));
  start = clock.Now();
  link.PollLine(SerialLink::PollWait::kNone);
  EXPECT_FALSE(link.LineReady());
  EXPECT_EQ(clock.Now(), start);
  clock.AdvanceTo(start + std::chrono::milliseconds(1));
  link.PollLine(SerialLink::PollWait::kNone);
  EXPECT_TRUE(link.LineReady());
  EXPECT_EQ(link.LastLine(), "late");
}

TEST(SerialLink, SendsBytesAndReportsEachFailedByte) {
  PtyPeer peer;
  RecordingSink errors;
  SerialLink link(errors);
  EXPECT_FALSE(link.SendByte('S'));
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
  EXPECT_TRUE(link.SendByte('L'));
  EXPECT_EQ(peer.Drain(), "L");

  peer.HangUp();
  EXPECT_FALSE(link.SendByte('S'));
  link.ClosePort();
  EXPECT_FALSE(link.SendByte('S'));
  ASSERT_EQ(errors.messages.size(), 3u);
  EXPECT_EQ(errors.messages[0].text, " ecriture impossible sur le port serie");
  EXPECT_EQ(errors.messages[0].caption, "erreur");
  EXPECT_EQ(errors.messages[0].detail, "no serial port chosen");
  EXPECT_EQ(errors.messages[1].detail, peer.DevicePath() + ": " + std::strerror(EIO));
  EXPECT_EQ(errors.messages[2].detail, peer.DevicePath() + ": the port is not open");
}

TEST(SerialLink, WithoutPortPollReadsNothing) {
  RecordingSink errors;
  SerialLink link(errors);
  for (int i = 0; i < 100; ++i) link.PollLine();
  EXPECT_FALSE(link.LineReady());
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace vodaraded
