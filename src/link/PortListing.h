#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vodaraded {

struct PortEntry {
  std::string device;       // what to open, e.g. /dev/serial/by-id/usb-...
  std::string description;  // maker, product and serial where known
};

// The serial ports of this machine: the adapters under /dev/serial/by-id
// first, then the other ttys under /sys/class/tty that have a device behind
// them. The roots are parameters so tests can hand in a fake tree.
std::vector<PortEntry> ListSerialPorts(const std::filesystem::path& byIdDir = "/dev/serial/by-id",
                                       const std::filesystem::path& sysClassTty = "/sys/class/tty",
                                       const std::filesystem::path& devDir = "/dev");

// The port used when none is named: the first adapter, else the first
// on-board serial port.
std::string DefaultPortDevice(const std::filesystem::path& byIdDir = "/dev/serial/by-id");

}  // namespace vodaraded
