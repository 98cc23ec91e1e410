/*
 * Checks which ttys are offered as serial ports, in what order and under what text, and when two
 * entries mean the same adapter. The first tests use made-up devices, so their results do not
 * depend on the machine. The udev tests run against the real system: one compares the listing with
 * a separate walk through sysfs, the other starts the hot-plug monitor and is skipped where no
 * udev daemon runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakePorts.h"
#include "link/PortListing.h"

namespace vodaraded {
namespace {

namespace fs = std::filesystem;
using test::AdapterTty;

TtyDevice OnBoard(const std::string& node, std::optional<int> uartType) {
  TtyDevice tty;
  tty.node = node;
  tty.hasHardware = true;
  tty.uartType = uartType;
  tty.driver = "serial8250";
  return tty;
}

TEST(PortListing, AdaptersFirstThenOnBoardPortsWithoutWhatIsNoPort) {
  test::FakeDevices devices;
  // Without a by-id link the device falls back to the node, and without maker and product the text
  // starts with the bare ids.
  TtyDevice bare = AdapterTty("/dev/ttyACM0", "");  // no strings, no by-id link
  bare.links.clear();
  bare.maker = bare.product = "";
  bare.vendorId = "1a86";
  bare.productId = "7523";
  // No hardware is set for this one, which keeps it out of the list.
  TtyDevice console;
  console.node = "/dev/tty1";
  devices.ttys = {OnBoard("/dev/ttyS1", 0),  // an 8250 entry without a UART
                  OnBoard("/dev/ttyS0", 4), AdapterTty("/dev/ttyUSB10", "B2"), console, AdapterTty("/dev/ttyUSB2", "A1"),
                  bare};

  const auto ports = ListSerialPorts(devices);
  struct Row {
    std::string device, text;
  };
  // The order is not plain text order: that would put ttyUSB10 before ttyUSB2 by node, and the
  // by-id paths before /dev/ttyACM0 by device.
  const Row expected[] = {
      {"/dev/ttyACM0", "(1a86:7523) \u2014 /dev/ttyACM0"},
      {"/dev/serial/by-id/usb-Acme_Serial_Bridge_A1-if00-port0", "Acme Serial Bridge (0403:6001) \u2014 /dev/ttyUSB2"},
      {"/dev/serial/by-id/usb-Acme_Serial_Bridge_B2-if00-port0", "Acme Serial Bridge (0403:6001) \u2014 /dev/ttyUSB10"},
      {"/dev/ttyS0", "serial8250 \u2014 /dev/ttyS0"},
  };
  ASSERT_EQ(ports.size(), std::size(expected));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    EXPECT_EQ(ports[i].device, expected[i].device) << i;
    EXPECT_EQ(ports[i].RowText(), expected[i].text) << i;
  }
  EXPECT_EQ(ports[1].node, "/dev/ttyUSB2");
  EXPECT_EQ(ports[1].byIdPath, ports[1].device);
  EXPECT_EQ(ports[1].serial, "A1");
  EXPECT_FALSE(ports[3].IsUsbAdapter());
  EXPECT_TRUE(ports[1].Names("/dev/ttyUSB2") && ports[1].Names(ports[1].byIdPath) && !ports[1].Names("/dev/ttyUSB10"));

  EXPECT_EQ(DefaultPortDevice(ports), "/dev/ttyACM0");
  // From index 3 on only the on-board port is left, so it becomes the default; an empty list still
  // yields a name to try.
  EXPECT_EQ(DefaultPortDevice(std::vector<PortEntry>(ports.begin() + 3, ports.end())), "/dev/ttyS0");
  EXPECT_EQ(DefaultPortDevice(std::vector<PortEntry>{}), "/dev/ttyS0");
}

TEST(PortListing, TheSameAdapterByItsByIdPathOrItsSerialNumber) {
  const PortEntry a1 = test::Adapter("/dev/ttyUSB0", "A1");
  PortEntry elsewhere = test::Adapter("/dev/ttyUSB3", "A1");  // replugged, another node
  // With the serial number gone, the by-id path alone has to match.
  PortEntry byIdOnly = a1;
  byIdOnly.serial.clear();
  // The reverse case: the path differs in its interface part (if01), so the serial number has to
  // match, together with the vendor id that the next entry changes.
  PortEntry serialOnly = test::Adapter("/dev/ttyUSB1", "A1");
  serialOnly.byIdPath = "/dev/serial/by-id/usb-Acme_Serial_Bridge_A1-if01-port0";
  PortEntry otherMaker = serialOnly;
  otherMaker.vendorId = "10c4";
  // Only the node agrees here, and a node passes from one adapter to another, so it proves
  // nothing.
  PortEntry noSerial = test::Adapter("/dev/ttyUSB0", "");
  noSerial.byIdPath.clear();
  const std::pair<PortEntry, bool> cases[] = {
      {elsewhere, true},  {byIdOnly, true},
      {serialOnly, true}, {otherMaker, false},
      {test::Adapter("/dev/ttyUSB0", "B2"), false},  // another adapter on the node it had
      {noSerial, false},
  };
  for (const auto& [other, same] : cases) {
    SCOPED_TRACE(other.byIdPath + " " + other.serial);
    EXPECT_EQ(a1.IsSameAdapter(other), same);
  }
}

// udev reads sysfs even where no udev daemon runs: the ports it lists are
// the ttys with hardware behind them, less the 8250 entries without a UART.
TEST(UdevPorts, ListsTheTtysOfThisMachine) {
  std::set<std::string> fromSysfs;
  std::error_code error;
  // The error-code forms keep a missing or changing directory from throwing; the walk just ends.
  for (fs::directory_iterator it("/sys/class/tty", error), end; !error && it != end; it.increment(error)) {
    if (!fs::exists(it->path() / "device")) continue;
    int type = -1;
    // A tty whose type file is missing or unreadable is kept; only a type that reads as 0 is left
    // out.
    if (std::ifstream typeFile{it->path() / "type"}; typeFile >> type && type == 0) continue;
    fromSysfs.insert("/dev/" + it->path().filename().string());
  }
  std::set<std::string> listed;
  for (const auto& port : ListSerialPorts()) {
    listed.insert(port.node);
    if (!port.byIdPath.empty()) {
      // The by-id path is a link and must resolve to the listed node. On failure canonical returns
      // an empty path, which fails the comparison.
      EXPECT_EQ(fs::canonical(port.byIdPath, error), fs::path(port.node)) << port.byIdPath;
    }
  }
  EXPECT_EQ(listed, fromSysfs);
}

TEST(UdevPorts, MonitorStartsWhereUdevRuns) {
  if (!fs::exists("/run/udev/control"))
    GTEST_SKIP() << "no udev daemon on this machine (no /run/udev/control, as in a container): no hot-plug events to "
                    "follow";
  std::error_code failure;
  auto monitor = StartUdevMonitor(failure);
  // Asserted, not expected, because the monitor is dereferenced below.
  ASSERT_NE(monitor, nullptr) << failure.message();
  EXPECT_GE(monitor->Descriptor(), 0);
  // Nothing was plugged: taking the events returns at once with whatever
  // came, and only ttys worth offering are told as added.
  for (const auto& event : monitor->TakeEvents())
    if (event.kind == PortEvent::Kind::kAdded) {
      EXPECT_FALSE(event.port.node.empty());
    }
}

}  // namespace
}  // namespace vodaraded
