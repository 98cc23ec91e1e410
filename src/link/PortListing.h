#pragma once

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vodaraded {

// A serial port of this machine.
struct PortEntry {
  std::string device;       // what to open: the by-id path where there is one (stable across replugging), else the node
  std::string description;  // "Maker Product (VID:PID)" for a USB adapter, the driver for an on-board port
  std::string node;         // /dev/ttyUSB0
  std::string byIdPath;     // /dev/serial/by-id/usb-...; empty where udev made none
  // Of a USB adapter; empty for other ports.
  std::string vendorId, productId;  // four hex digits each, as the adapter reports them
  std::string maker, product, serial;

  bool IsUsbAdapter() const { return !vendorId.empty(); }
  // What the lists show: "Maker Product (VID:PID) — /dev/ttyUSB0".
  std::string RowText() const;
  // Whether `path` is this port's by-id path or its node.
  bool Names(const std::string& path) const;
  // The same adapter plugged in again: the same by-id path, or the same
  // serial number on the same vendor and product.
  bool IsSameAdapter(const PortEntry& other) const;
};

// One tty as the device manager reports it, before it is judged a port.
struct TtyDevice {
  std::string node;                // /dev/ttyUSB0
  std::vector<std::string> links;  // its symbolic links under /dev
  bool hasHardware = false;        // a device stands behind it: not a console or pseudo-terminal
  std::optional<int> uartType;     // the serial core's "type"; 0: no UART at that address
  std::string driver;              // of the hardware behind it
  // Of the USB device above it, where there is one.
  std::string vendorId, productId, maker, product, serial;
};

// Where the ttys come from: udev on the real machine, a fixed set in tests.
class DeviceSource {
 public:
  virtual ~DeviceSource() = default;
  virtual std::vector<TtyDevice> Ttys() = 0;
};

// The ttys udev knows of; with no udev daemon running, what sysfs shows
// (then without by-id paths).
class UdevDevices final : public DeviceSource {
 public:
  std::vector<TtyDevice> Ttys() override;
};

// The port a tty stands for, whether or not it is one to offer.
PortEntry DescribeTty(const TtyDevice& tty);
// Whether a tty is a serial port worth offering: virtual consoles,
// pseudo-terminals and the kernel's 8250 entries without a UART are not.
bool IsOfferedPort(const TtyDevice& tty);

// The serial ports to offer: USB adapters first, then on-board ports, each
// group in the order of their nodes.
std::vector<PortEntry> ListSerialPorts(DeviceSource& source);
std::vector<PortEntry> ListSerialPorts();  // through udev

inline constexpr const char* kOnBoardPort = "/dev/ttyS0";

// Whether a device name is that of a USB serial adapter, by the names the
// kernel and udev give them (/dev/serial/by-id/usb-..., ttyUSB, ttyACM).
bool LooksLikeUsbAdapter(const std::string& device);

// The port used when none is named: the first USB adapter, else the first
// on-board serial port.
std::string DefaultPortDevice(const std::vector<PortEntry>& ports);
std::string DefaultPortDevice();  // among the ports udev lists

// A port that came or went.
struct PortEvent {
  enum class Kind { kAdded, kRemoved };
  Kind kind;
  PortEntry port;  // of a removed one, what udev still knew of it
};

// Tells of ports that come and go: its descriptor becomes readable when
// events wait, and the program takes them on its event loop.
class PortMonitor {
 public:
  virtual ~PortMonitor() = default;
  virtual int Descriptor() const = 0;
  // The events that came, oldest first; never waits. Only ports worth
  // offering are told as added.
  virtual std::vector<PortEvent> TakeEvents() = 0;
};

// udev's monitor of the ttys; empty, with the reason in `failure`, when it
// cannot start.
std::unique_ptr<PortMonitor> StartUdevMonitor(std::error_code& failure);

}  // namespace vodaraded
