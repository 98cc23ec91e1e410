// The window as adapters are plugged in and out: ports from a fixed device
// set, events through a monitor's descriptor on the event loop, the board in
// virtual time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "FakePorts.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "VirtualTime.h"
#include "ui/CommandIds.h"

namespace vodaraded {
namespace {

using test::Adapter;
using test::AdapterTty;

// What must outlive the window: it may wait for a worker passing the hold
// point, and it listens to the devices and their monitor.
struct HotPlugParts {
  test::HoldPoint hold;
  test::FakeDevices devices;
  test::FakePortMonitor monitor;
};

class HotPlugTest : public ::testing::Test, protected HotPlugParts, protected test::WindowOnVirtualBoard {
 protected:
  HotPlugTest() {
    window.WatchPorts(devices, &monitor, kAdapterSettle);
    window.show();
  }
  ~HotPlugTest() override { hold.Release(); }

  bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 2000); }
  // Lets a delivered event take effect, where the test expects none.
  void Settle() { QTest::qWait(static_cast<int>((kAdapterSettle + std::chrono::milliseconds(30)).count())); }
  // The window's wait for more adapters, shortened: the tests wait it out
  // many times.
  static constexpr std::chrono::milliseconds kAdapterSettle{20};
  std::size_t Messages() const { return errors.messages.size(); }

  const PortEntry a1 = Adapter("/dev/ttyUSB0", "A1");
};

TEST_F(HotPlugTest, AnUnpluggedAdapterSaysSoOnceAndReopensWhenItComesBack) {
  devices.ttys = {AdapterTty(a1.node, "A1")};
  window.OpenStartPort("");
  ASSERT_EQ(link.Device(), a1.byIdPath);
  ASSERT_TRUE(link.IsOpen());

  monitor.Unplug(a1);
  ASSERT_TRUE(WaitFor([&] { return test::PortStatus(window).contains(QStringLiteral("deconnecte")); }));
  EXPECT_FALSE(link.IsOpen());
  // The firmware dialog must not come up; if it does, it fails the test
  // instead of blocking it.
  QTimer closeDialogs;
  QObject::connect(&closeDialogs, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "a dialog came up";
      dialog->reject();
    }
  });
  closeDialogs.start(10);
  for (int command : {ids::kReadButton, ids::kWriteButton, ids::kFirmwareInfo, ids::kCompareWithBoard}) {
    SCOPED_TRACE(command);
    errors.messages.clear();
    window.Dispatch(command);
    ASSERT_EQ(Messages(), 1u);
    EXPECT_EQ(errors.messages[0].text, "carte deconnectee");
    EXPECT_NE(errors.messages[0].detail.find(a1.byIdPath + ": the USB serial adapter was unplugged"), std::string::npos);
  }
  closeDialogs.stop();
  EXPECT_EQ(board.port.Written(), "");

  // Another adapter is not the one; the same one on another node is.
  monitor.Plug(Adapter("/dev/ttyUSB1", "B2"));
  Settle();
  EXPECT_FALSE(link.IsOpen());
  monitor.Plug(Adapter("/dev/ttyUSB2", "A1"));
  ASSERT_TRUE(WaitFor([&] { return link.IsOpen(); }));
  EXPECT_EQ(link.Device(), a1.byIdPath);
  EXPECT_EQ(test::PortStatus(window), QStringLiteral("Port : %1").arg(QString::fromStdString(a1.byIdPath)));

  errors.messages.clear();
  board.model.SetRegister(1, 42);
  window.Dispatch(ids::kReadButton);
  ASSERT_TRUE(test::WaitForSequence(window));
  EXPECT_EQ(Messages(), 0u);
  EXPECT_EQ(registers.working.Get(1), 42);
}

// Without a named port or an adapter, or when the default does not open,
// the one adapter plugged in next is taken; two are not guessed between.
TEST_F(HotPlugTest, WithoutAUsablePortTheOneAdapterPluggedInIsTaken) {
  struct Case {
    const char* name;
    std::string named;
    bool adapterAtStart;
    bool startFails;
    std::vector<PortEntry> plugged;
    std::string expected;  // the port in use at the end
  };
  const PortEntry b2 = Adapter("/dev/ttyUSB1", "B2");
  const Case cases[] = {
      {"none found", "", false, false, {a1}, a1.byIdPath},
      {"two plugged at once", "", false, false, {a1, b2}, kOnBoardPort},
      {"the default failed", "", true, true, {b2}, b2.byIdPath},
      {"an adapter in use", "", true, false, {b2}, a1.byIdPath},
      {"a port named", "/dev/ttyS1", false, false, {a1}, "/dev/ttyS1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    devices.ttys.clear();
    if (c.adapterAtStart) devices.ttys.push_back(AdapterTty(a1.node, "A1"));
    board.port.openResult = {c.startFails ? BytePort::OpenStage::kOpenFailed : BytePort::OpenStage::kOpened,
                             std::make_error_code(std::errc::device_or_resource_busy)};
    window.OpenStartPort(c.named);
    board.port.openResult = {BytePort::OpenStage::kOpened, {}};
    for (const auto& port : c.plugged) monitor.Plug(port);
    // The port it is to take, and then no other.
    EXPECT_TRUE(WaitFor([&] { return link.Device() == c.expected; }));
    Settle();
    EXPECT_EQ(link.Device(), c.expected);
    EXPECT_TRUE(link.IsOpen());
  }
}

// The window's event loop runs while the worker has the link: an unplug
// seen then waits for the sequence to end before it closes the port.
TEST_F(HotPlugTest, AnUnplugDuringASequenceTakesEffectAfterIt) {
  devices.ttys = {AdapterTty(a1.node, "A1")};
  window.OpenStartPort("");
  board.model.SetRegister(1, 17);
  // The worker is held at its first poll, once "L" is out.
  board.port.onRead = [this] { hold.Pass(); };
  hold.Arm(1);
  window.Dispatch(ids::kReadButton);
  ASSERT_TRUE(WaitFor([&] { return hold.Held(); }));
  monitor.Unplug(a1);
  Settle();
  EXPECT_TRUE(link.IsOpen());
  hold.Release();
  ASSERT_TRUE(test::WaitForSequence(window));
  EXPECT_EQ(Messages(), 0u);
  EXPECT_EQ(registers.working.Get(1), 17);
  ASSERT_TRUE(WaitFor([&] { return !link.IsOpen(); }));
  EXPECT_TRUE(test::PortStatus(window).contains(QStringLiteral("deconnecte")));
}

}  // namespace
}  // namespace vodaraded
