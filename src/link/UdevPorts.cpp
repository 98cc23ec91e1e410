// The ttys and their hot-plug events, as udev tells them.
#include <libudev.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "link/PortListing.h"

namespace vodaraded {

namespace {

// The errno of a failed system call as an error code.
std::error_code SystemError(int error) { return {error, std::system_category()}; }

struct UdevFree {
  void operator()(udev* context) const { udev_unref(context); }
  void operator()(udev_device* device) const { udev_device_unref(device); }
  void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
  void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
};
template <typename T>
using Owned = std::unique_ptr<T, UdevFree>;

std::string Text(const char* text) { return text ? text : ""; }

// udev's "_ENC" properties escape bytes as \xNN: "FT232R\x20USB\x20UART".
std::string Decoded(const std::string& text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    unsigned value = 0;
    if (text.compare(at, 2, "\\x") == 0 && at + 4 <= text.size()) {
      auto [end, error] = std::from_chars(text.data() + at + 2, text.data() + at + 4, value, 16);
      if (error == std::errc{} && end == text.data() + at + 4) {
        plain += static_cast<char>(value);
        at += 3;
        continue;
      }
    }
    plain += text[at];
  }
  return plain;
}

// An attribute of the hardware, else the property udev stored for it:
// after a removal only the properties are left.
std::string Attribute(udev_device* hardware, const char* attribute, udev_device* tty, const char* property) {
  if (hardware) {
    if (const char* value = udev_device_get_sysattr_value(hardware, attribute); value && *value) return value;
  }
  return Text(udev_device_get_property_value(tty, property));
}

TtyDevice ReadTty(udev_device* tty) {
  TtyDevice device;
  device.node = Text(udev_device_get_devnode(tty));
  udev_list_entry* link;
  udev_list_entry_foreach(link, udev_device_get_devlinks_list_entry(tty)) {
    device.links.push_back(Text(udev_list_entry_get_name(link)));
  }
  device.hasHardware = udev_device_get_parent(tty) != nullptr;
  if (const char* type = udev_device_get_sysattr_value(tty, "type")) {
    int value = 0;
    if (std::from_chars(type, type + std::strlen(type), value).ec == std::errc{}) device.uartType = value;
  }
  // The serial core puts port devices of its own between a tty and its
  // hardware; the driver that matters is above them.
  for (udev_device* up = udev_device_get_parent(tty); up; up = udev_device_get_parent(up)) {
    if (Text(udev_device_get_subsystem(up)) == "serial-base") continue;
    if (const char* driver = udev_device_get_driver(up)) {
      device.driver = driver;
      break;
    }
  }
  // The parent belongs to the tty and goes with it.
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
  device.vendorId = Attribute(usb, "idVendor", tty, "ID_VENDOR_ID");
  device.productId = Attribute(usb, "idProduct", tty, "ID_MODEL_ID");
  device.serial = Attribute(usb, "serial", tty, "ID_SERIAL_SHORT");
  device.maker = Decoded(Attribute(usb, "manufacturer", tty, "ID_VENDOR_ENC"));
  device.product = Decoded(Attribute(usb, "product", tty, "ID_MODEL_ENC"));
  // Without strings of its own, the names from udev's hardware database.
  if (device.maker.empty()) device.maker = Text(udev_device_get_property_value(tty, "ID_VENDOR_FROM_DATABASE"));
  if (device.product.empty()) device.product = Text(udev_device_get_property_value(tty, "ID_MODEL_FROM_DATABASE"));
  return device;
}

class UdevMonitor final : public PortMonitor {
 public:
  UdevMonitor(Owned<udev> context, Owned<udev_monitor> monitor)
      : context_(std::move(context)), monitor_(std::move(monitor)) {}

  int Descriptor() const override { return udev_monitor_get_fd(monitor_.get()); }

  std::vector<PortEvent> TakeEvents() override {
    std::vector<PortEvent> events;
    // The socket does not block: an empty receive means none is left.
    while (Owned<udev_device> device{udev_monitor_receive_device(monitor_.get())}) {
      std::string action = Text(udev_device_get_action(device.get()));
      TtyDevice tty = ReadTty(device.get());
      if (action == "add" && IsOfferedPort(tty)) {
        events.push_back({PortEvent::Kind::kAdded, DescribeTty(tty)});
      } else if (action == "remove" && !tty.node.empty()) {
        events.push_back({PortEvent::Kind::kRemoved, DescribeTty(tty)});
      }
    }
    return events;
  }

 private:
  Owned<udev> context_;
  Owned<udev_monitor> monitor_;
};

}  // namespace

std::vector<TtyDevice> UdevDevices::Ttys() {
  std::vector<TtyDevice> ttys;
  Owned<udev> context{udev_new()};
  if (!context) return ttys;
  Owned<udev_enumerate> enumerate{udev_enumerate_new(context.get())};
  if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
      udev_enumerate_scan_devices(enumerate.get()) < 0)
    return ttys;
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    Owned<udev_device> device{udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry))};
    if (device) ttys.push_back(ReadTty(device.get()));
  }
  return ttys;
}

std::unique_ptr<PortMonitor> StartUdevMonitor(std::error_code& failure) {
  Owned<udev> context{udev_new()};
  if (!context) {
    failure = SystemError(errno);
    return nullptr;
  }
  // Events from the udev daemon, once it has made the device's links.
  Owned<udev_monitor> monitor{udev_monitor_new_from_netlink(context.get(), "udev")};
  if (!monitor) {
    failure = SystemError(errno);
    return nullptr;
  }
  int result = udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "tty", nullptr);
  if (result >= 0) result = udev_monitor_enable_receiving(monitor.get());
  if (result < 0 || udev_monitor_get_fd(monitor.get()) < 0) {
    failure = SystemError(result < 0 ? -result : EBADF);
    return nullptr;
  }
  return std::make_unique<UdevMonitor>(std::move(context), std::move(monitor));
}

}  // namespace vodaraded
