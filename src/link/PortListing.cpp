#include "link/PortListing.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

namespace vodaraded {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> SortedEntries(const fs::path& dir) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// "usb-Acme_Serial_Bridge_A12345-if00-port0" -> "Acme Serial Bridge A12345"
std::string DescribeById(const std::string& name) {
  std::string text = name;
  if (text.rfind("usb-", 0) == 0) text.erase(0, 4);
  for (const char* suffix : {"-port0", "-if00"}) {
    auto at = text.rfind(suffix);
    if (at != std::string::npos && at + std::string(suffix).size() == text.size()) text.erase(at);
  }
  auto at = text.rfind("-if");
  if (at != std::string::npos) text.erase(at);
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

}  // namespace

std::vector<PortEntry> ListSerialPorts(const fs::path& byIdDir, const fs::path& sysClassTty,
                                       const fs::path& devDir) {
  std::vector<PortEntry> ports;
  std::set<std::string> seenNames;
  std::error_code error;
  for (const auto& link : SortedEntries(byIdDir)) {
    fs::path target = fs::canonical(link, error);
    if (error) continue;
    seenNames.insert(target.filename().string());
    ports.push_back({link.string(), DescribeById(link.filename().string()) + " (" + target.string() + ")"});
  }
  for (const auto& entry : SortedEntries(sysClassTty)) {
    // Virtual consoles and pseudo-terminals have no device behind them.
    if (!fs::exists(entry / "device", error)) continue;
    std::string name = entry.filename().string();
    if (seenNames.count(name)) continue;
    // The kernel lists every possible 8250 port; type 0 means no UART there.
    if (std::ifstream typeFile{entry / "type"}; typeFile) {
      int type = -1;
      if (typeFile >> type && type == 0) continue;
    }
    std::string driver;
    fs::path driverLink = fs::read_symlink(entry / "device" / "driver", error);
    if (!error) driver = driverLink.filename().string();
    ports.push_back({(devDir / name).string(), driver.empty() ? name : name + " (" + driver + ")"});
  }
  return ports;
}

std::string DefaultPortDevice(const fs::path& byIdDir) {
  auto adapters = SortedEntries(byIdDir);
  if (!adapters.empty()) return adapters.front().string();
  return "/dev/ttyS0";
}

}  // namespace vodaraded
