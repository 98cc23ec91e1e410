/*
 * Builds made-up USB serial adapters and a port monitor that tests feed by hand. Push queues an
 * event and then raises an eventfd counter, which makes the descriptor readable; TakeEvents resets
 * it and hands the queue over.
 */
#include "FakePorts.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace vodaraded::test {

TtyDevice AdapterTty(const std::string& node, const std::string& serial) {
  TtyDevice tty;
  tty.node = node;
  tty.links = {"/dev/serial/by-id/usb-Acme_Serial_Bridge_" + serial + "-if00-port0",
               "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"};
  tty.hasHardware = true;
  tty.driver = "ftdi_sio";
  tty.vendorId = "0403";
  tty.productId = "6001";
  tty.maker = "Acme";
  tty.product = "Serial Bridge";
  tty.serial = serial;
  return tty;
}

PortEntry Adapter(const std::string& node, const std::string& serial) { return DescribeTty(AdapterTty(node, serial)); }

FakePortMonitor::FakePortMonitor() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error("eventfd failed");
}

FakePortMonitor::~FakePortMonitor() { ::close(fd_); }

void FakePortMonitor::Push(PortEvent event) {
  events_.push_back(std::move(event));
  std::uint64_t one = 1;
  if (::write(fd_, &one, sizeof one) != sizeof one) throw std::runtime_error("eventfd write failed");
}

std::vector<PortEvent> FakePortMonitor::TakeEvents() {
  // One read sets the counter back to zero however many pushes raised it, so the whole queue must
  // go out with it; with nothing pushed, the non-blocking read returns at once.
  std::uint64_t count;
  (void)::read(fd_, &count, sizeof count);
  return std::exchange(events_, {});
}

}  // namespace vodaraded::test
