#include <gtest/gtest.h>

#include "TestSupport.h"
#include "link/PortListing.h"

namespace vodaraded {
namespace {

namespace fs = std::filesystem;

TEST(PortListing, AdaptersFirstThenTtysWithADevice) {
  test::TempDir root;
  fs::create_directories(root / "dev");
  fs::create_directories(root / "by-id");
  test::WriteFile(root / "dev/ttyUSB0", "");
  fs::create_symlink(root / "dev/ttyUSB0", root / "by-id/usb-Acme_Serial_Bridge_A12345-if00-port0");
  for (const char* tty : {"ttyUSB0", "ttyS0", "ttyS1", "tty1"}) fs::create_directories(root / "sys" / tty);
  for (const char* tty : {"ttyUSB0", "ttyS0", "ttyS1"}) fs::create_directories(root / "sys" / tty / "device");
  test::WriteFile(root / "sys/ttyS0/type", "4\n");
  test::WriteFile(root / "sys/ttyS1/type", "0\n");  // no UART behind it

  auto ports = ListSerialPorts(root / "by-id", root / "sys", root / "dev");
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0].device, (root / "by-id/usb-Acme_Serial_Bridge_A12345-if00-port0").string());
  EXPECT_NE(ports[0].description.find("Acme Serial Bridge A12345"), std::string::npos);
  EXPECT_EQ(ports[1].device, (root / "dev/ttyS0").string());

  EXPECT_EQ(DefaultPortDevice(root / "by-id"), ports[0].device);
  EXPECT_EQ(DefaultPortDevice(root / "nothing-here"), "/dev/ttyS0");
}

}  // namespace
}  // namespace vodaraded
