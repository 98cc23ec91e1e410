/*
 * Turns the ttys of a DeviceSource into the ports to offer, and picks a default among them.
 * ListSerialPorts drops what IsOfferedPort rejects, has DescribeTty build an entry from each
 * remaining tty, then sorts. A non-empty vendorId marks a USB adapter for the description, the
 * order and the default alike.
 */
#include "link/PortListing.h"

#include <string.h>

#include <algorithm>

namespace vodaraded {

namespace {

constexpr std::string_view kByIdFolder = "/dev/serial/by-id/";

std::string Joined(std::initializer_list<const std::string*> parts) {
  std::string text;
  for (const std::string* part : parts) {
    if (part->empty()) continue;
    if (!text.empty()) text += ' ';
    text += *part;
  }
  return text;
}

}  // namespace

std::string PortEntry::RowText() const {
  const std::string& path = node.empty() ? device : node;
  return description.empty() ? path : description + " \u2014 " + path;
}

bool PortEntry::Names(const std::string& path) const {
  // An entry without a by-id path holds an empty string there, which an empty path would otherwise
  // match.
  return !path.empty() && (path == node || path == byIdPath || path == device);
}

bool PortEntry::IsSameAdapter(const PortEntry& other) const {
  if (!byIdPath.empty() && byIdPath == other.byIdPath) return true;
  // Without a serial number, two adapters of one model cannot be told apart, so they do not count
  // as the same.
  return !serial.empty() && serial == other.serial && vendorId == other.vendorId && productId == other.productId;
}

PortEntry DescribeTty(const TtyDevice& tty) {
  PortEntry port;
  port.node = tty.node;
  // Of several by-id links the alphabetically first wins, so the choice does not depend on the
  // order they are listed in.
  for (const auto& link : tty.links)
    if (link.starts_with(kByIdFolder) && (port.byIdPath.empty() || link < port.byIdPath)) port.byIdPath = link;
  port.device = port.byIdPath.empty() ? port.node : port.byIdPath;
  port.vendorId = tty.vendorId;
  port.productId = tty.productId;
  port.maker = tty.maker;
  port.product = tty.product;
  port.serial = tty.serial;
  // Needs vendorId filled in above. With no maker, product "Cable" and IDs 12ab and 34cd, the text
  // is "Cable (12ab:34cd)"; with neither name, just the bracketed part.
  if (port.IsUsbAdapter()) {
    port.description = Joined({&port.maker, &port.product});
    if (!port.description.empty()) port.description += ' ';
    port.description += "(" + port.vendorId + ":" + port.productId + ")";
  } else {
    port.description = tty.driver;
  }
  return port;
}

// A tty that reports no uartType passes, since an empty optional is unequal to 0.
bool IsOfferedPort(const TtyDevice& tty) {
  // The kernel lists every possible 8250 port; type 0 means no UART there.
  return tty.hasHardware && !tty.node.empty() && tty.uartType != 0;
}

std::vector<PortEntry> ListSerialPorts(DeviceSource& source) {
  std::vector<PortEntry> ports;
  for (const auto& tty : source.Ttys())
    if (IsOfferedPort(tty)) ports.push_back(DescribeTty(tty));
  // ttyUSB2 before ttyUSB10.
  std::sort(ports.begin(), ports.end(), [](const PortEntry& a, const PortEntry& b) {
    if (a.IsUsbAdapter() != b.IsUsbAdapter()) return a.IsUsbAdapter();
    // Compares runs of digits as numbers, where a plain string comparison would put ttyUSB10
    // first.
    return strverscmp(a.node.c_str(), b.node.c_str()) < 0;
  });
  return ports;
}

std::vector<PortEntry> ListSerialPorts() {
  UdevDevices udev;
  return ListSerialPorts(udev);
}

// Judges by the name alone, so it also works for a device that is not plugged in.
bool LooksLikeUsbAdapter(const std::string& device) {
  return device.starts_with("/dev/serial/by-id/usb-") || device.starts_with("/dev/ttyUSB") ||
         device.starts_with("/dev/ttyACM");
}

std::string DefaultPortDevice(const std::vector<PortEntry>& ports) {
  for (const auto& port : ports)
    if (port.IsUsbAdapter()) return port.device;
  // A fixed path, returned even when the list is empty.
  return kOnBoardPort;
}

std::string DefaultPortDevice() { return DefaultPortDevice(ListSerialPorts()); }

}  // namespace vodaraded
