/*
 * Feeds plug and unplug events to a PortFollower and checks the step it answers with: close, open,
 * settle or nothing. Use tells it which device is wanted and whether it opened, and Follow
 * compares later events with that device. WaitForAdapter starts another mode, in which arrivals
 * only ask for a settling time and Settled then names the adapter to take, if there is exactly
 * one.
 */
#include <gtest/gtest.h>

#include "FakePorts.h"
#include "link/PortFollower.h"

namespace vodaraded {
namespace {

using Action = PortFollower::Step::Action;
using Step = PortFollower::Step;
using test::Adapter;

PortEvent Plugged(const PortEntry& port) { return {PortEvent::Kind::kAdded, port}; }
PortEvent Unplugged(const PortEntry& port) { return {PortEvent::Kind::kRemoved, port}; }

// Two adapters with different serial numbers, so a test can tell the device from the node it sits
// on.
const PortEntry kA1 = Adapter("/dev/ttyUSB0", "A1");
const PortEntry kB2 = Adapter("/dev/ttyUSB1", "B2");

TEST(PortFollower, TheAdapterInUseLeavesAndComesBackOnAnotherNode) {
  // Opened by its by-id path and by its node alike.
  for (const std::string& device : {kA1.byIdPath, kA1.node}) {
    SCOPED_TRACE(device);
    PortFollower follower;
    follower.Use(device, true);
    EXPECT_EQ(follower.Follow(Unplugged(kB2)), Step{});
    // The event carries the whole port entry, so it matches whether the device was named by its
    // by-id path or by its node.
    EXPECT_EQ(follower.Follow(Unplugged(kA1)), (Step{Action::kClose, {}}));
    EXPECT_TRUE(follower.Disconnected());
    // Another adapter, even on the node the old one had, is not it.
    EXPECT_EQ(follower.Follow(Plugged(Adapter("/dev/ttyUSB0", "B2"))), Step{});
    const PortEntry back = Adapter("/dev/ttyUSB3", "A1");
    EXPECT_EQ(follower.Follow(Plugged(back)), (Step{Action::kOpen, back.byIdPath}));
    // The open step alone does not end the disconnection here; the caller reports the result
    // through Use.
    follower.Use(back.byIdPath, true);
    EXPECT_FALSE(follower.Disconnected());
    EXPECT_EQ(follower.Follow(Plugged(kB2)), Step{});  // nobody is waiting for one
  }
}

TEST(PortFollower, ANamedPortThatDidNotOpenIsOpenedWhenItAppears) {
  PortFollower follower;
  follower.Use(kA1.byIdPath, false);
  EXPECT_EQ(follower.Follow(Plugged(kB2)), Step{});
  EXPECT_EQ(follower.Follow(Plugged(kA1)), (Step{Action::kOpen, kA1.byIdPath}));
  // The port was never open, so its absence does not count as a disconnection.
  EXPECT_FALSE(follower.Disconnected());
}

TEST(PortFollower, WithoutAUsablePortTheOneAdapterThatAppearsIsTaken) {
  struct Case {
    const char* name;
    std::vector<PortEvent> events;
    std::optional<std::string> taken;
  };
  const PortEntry onBoard = [] {
    PortEntry port;
    port.device = port.node = kOnBoardPort;
    return port;
  }();
  const Case cases[] = {
      {"one", {Plugged(kA1)}, kA1.byIdPath},
      {"two at once", {Plugged(kA1), Plugged(kB2)}, std::nullopt},
      {"two, one gone again", {Plugged(kA1), Plugged(kB2), Unplugged(kA1)}, kB2.byIdPath},
      {"no adapter", {Plugged(onBoard)}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PortFollower follower;
    follower.Use(kOnBoardPort, true);
    // This has to follow Use, because Use ends a wait, as the last part of this test shows.
    follower.WaitForAdapter();
    for (const auto& event : c.events) {
      Step step = follower.Follow(event);
      bool appeared = event.kind == PortEvent::Kind::kAdded && event.port.IsUsbAdapter();
      // An unplugged adapter asks for no new settling time, but it does leave the candidates: of
      // A1 and B2 only B2 remains in the third case.
      EXPECT_EQ(step.action, appeared ? Action::kSettle : Action::kNone);
    }
    // Two candidates are ambiguous and give nothing, rather than the first to appear.
    auto taken = follower.Settled();
    EXPECT_EQ(taken ? std::optional(taken->device) : std::nullopt, c.taken);
  }
  // A port the user chose ends the wait.
  PortFollower follower;
  follower.WaitForAdapter();
  follower.Use(kB2.byIdPath, true);
  EXPECT_EQ(follower.Follow(Plugged(kA1)), Step{});
  EXPECT_FALSE(follower.Settled());
}

}  // namespace
}  // namespace vodaraded
