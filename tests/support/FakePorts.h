#pragma once

#include <string>
#include <vector>

#include "link/PortListing.h"

namespace vodaraded::test {

// A fixed set of ttys in place of udev's.
struct FakeDevices final : DeviceSource {
  std::vector<TtyDevice> ttys;
  std::vector<TtyDevice> Ttys() override { return ttys; }
};

// A USB adapter as udev describes it: an Acme bridge (0403:6001) whose
// by-id name carries its serial number.
TtyDevice AdapterTty(const std::string& node, const std::string& serial);
PortEntry Adapter(const std::string& node, const std::string& serial);

// Hot-plug events handed in by the test. Its descriptor becomes readable
// while events wait, as the udev monitor's does.
class FakePortMonitor final : public PortMonitor {
 public:
  FakePortMonitor();
  ~FakePortMonitor() override;
  FakePortMonitor(const FakePortMonitor&) = delete;
  FakePortMonitor& operator=(const FakePortMonitor&) = delete;

  void Plug(const PortEntry& port) { Push({PortEvent::Kind::kAdded, port}); }
  void Unplug(const PortEntry& port) { Push({PortEvent::Kind::kRemoved, port}); }

  int Descriptor() const override { return fd_; }
  std::vector<PortEvent> TakeEvents() override;

 private:
  void Push(PortEvent event);
  int fd_;
  std::vector<PortEvent> events_;
};

}  // namespace vodaraded::test
