#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "TestSupport.h"
#include "link/SerialLink.h"

namespace vodaraded {
namespace {

using test::PtyPeer;
using test::RecordingSink;

TEST(SerialLink, OpenFailuresShowTheMessageWithDeviceAndReason) {
  test::TempDir dir;
  test::WriteFile(dir / "plain-file", "not a tty");
  for (std::string device : {(dir / "missing").string(), (dir / "plain-file").string()}) {
    RecordingSink errors;
    SerialLink link(errors);
    EXPECT_FALSE(link.OpenPort(device));
    EXPECT_FALSE(link.IsOpen());
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, "incapable d'ouvrir le port serie Com1");
    EXPECT_EQ(errors.messages[0].caption, "Erreur");
    EXPECT_EQ(errors.messages[0].detail.rfind(device + ": ", 0), 0u) << errors.messages[0].detail;
  }
}

TEST(SerialLink, PortIsExclusive) {
  PtyPeer peer;
  RecordingSink errors;
  SerialLink first(errors), second(errors);
  ASSERT_TRUE(first.OpenPort(peer.DevicePath()));
  EXPECT_FALSE(second.OpenPort(peer.DevicePath()));
  ASSERT_EQ(errors.messages.size(), 1u);
  first.ClosePort();
  EXPECT_TRUE(second.OpenPort(peer.DevicePath()));
}

TEST(SerialLink, PollLineFramesAndLeavesLaterBytesInThePort) {
  PtyPeer peer;
  RecordingSink errors;
  SerialLink link(errors);
  int repaints = 0;
  link.SetRepaintRequest([&repaints] { ++repaints; });
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));

  peer.Send("ab>cd\nsecond\r\nthi");
  link.PollLine();
  ASSERT_TRUE(link.LineReady());
  EXPECT_EQ(link.LastLine(), "cd");
  // A pending line blocks further reads: "second" stays in the port.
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
  peer.Send("rd\n");
  link.PollLine();
  EXPECT_EQ(link.LastLine(), "third");
  EXPECT_EQ(repaints, 3);
  EXPECT_TRUE(errors.messages.empty());
}

TEST(SerialLink, SendsBytesAndReportsEachFailedByte) {
  PtyPeer peer;
  RecordingSink errors;
  SerialLink link(errors);
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
  EXPECT_TRUE(link.SendByte('L'));
  EXPECT_EQ(peer.Drain(), "L");

  peer.HangUp();
  EXPECT_FALSE(link.SendByte('S'));
  link.ClosePort();
  EXPECT_FALSE(link.SendByte('S'));
  ASSERT_EQ(errors.messages.size(), 2u);
  EXPECT_EQ(errors.messages[0].text, " ecriture impossible sur le port serie");
  EXPECT_EQ(errors.messages[0].caption, "erreur");
  EXPECT_EQ(errors.messages[0].detail, peer.DevicePath() + ": " + std::strerror(EIO));
  EXPECT_NE(errors.messages[1].detail.find(peer.DevicePath()), std::string::npos);
}

TEST(SerialLink, AnotherPortStartsWithAnEmptyLine) {
  PtyPeer first, second;
  RecordingSink errors;
  SerialLink link(errors);
  ASSERT_TRUE(link.OpenPort(first.DevicePath()));
  first.Send("half a li");
  link.PollLine();
  ASSERT_TRUE(link.OpenPort(second.DevicePath()));
  second.Send("whole\n");
  link.PollLine();
  ASSERT_TRUE(link.LineReady());
  EXPECT_EQ(link.LastLine(), "whole");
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
