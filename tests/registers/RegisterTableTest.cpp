#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <set>

#include "registers/CommandIds.h"
#include "registers/RegisterTable.h"

namespace vodaraded {
namespace {

TEST(RegisterTable, StoresLowEightBitsAsSigned) {
  RegisterTable table;
  const std::pair<long long, int> cases[] = {{200, -56}, {130, -126}, {-12, -12}, {256, 0}, {-129, 127}, {99, 99}};
  for (auto [in, stored] : cases) {
    table.Set(3, in);
    EXPECT_EQ(table.Get(3), stored) << in;
  }
}

TEST(RegisterTable, DefaultsAgreeAndBulkCopyMovesSlotsZeroToTwentyNine) {
  RegisterSet set;
  set.ApplyDefaults();
  EXPECT_EQ(set.working, set.sent);
  EXPECT_EQ(set.parameterSet, 1);
  for (int n = 0; n < kSlotCount; ++n) {
    int expected = (n == 4 || n == 5 || n == 9 || n == 10 || n == 14 || n == 15 || n == 17) ? 1 : n == 23 ? 5 : 0;
    EXPECT_EQ(set.sent.Get(n), expected) << n;
  }

  RegisterTable from, to;
  for (int n = 0; n < kSlotCount; ++n) from.Set(n, n + 1), to.Set(n, -1);
  CopyBulk(from, to);
  for (int n = 0; n < kSlotCount; ++n) EXPECT_EQ(to.Get(n), n < 30 ? n + 1 : -1) << n;
}

TEST(RegisterTable, BoxesMapBothWaysAndMatchTheirLayout) {
  std::set<int> boxes;
  for (const auto& box : BoxCreationOrder()) {
    const auto& info = box.Info();
    EXPECT_EQ(RegisterForBox(info.boxId), box.registerNumber);
    EXPECT_EQ(BoxForRegister(box.registerNumber), info.boxId);
    EXPECT_GE(info.boxId, ids::kFirstBox);
    EXPECT_LE(info.boxId, ids::kLastBox);
    EXPECT_LT(info.low, info.high);
    boxes.insert(info.boxId);
  }
  // Every register but the flags has its own box, ACC-mix included.
  EXPECT_EQ(boxes.size(), 26u);
  EXPECT_FALSE(BoxForRegister(16));
  EXPECT_EQ(RegisterForBox(1021), 19);
  EXPECT_EQ(RegisterForBox(1023), 21);
  EXPECT_EQ(RegisterForBox(1012), 4);
  EXPECT_FALSE(RegisterForBox(1029));
  EXPECT_FALSE(RegisterForBox(ids::kReadButton));
}

TEST(RegisterTable, FlagCaptions) {
  ASSERT_EQ(Flags().size(), 5u);
  EXPECT_STREQ(FlagCaption(Flags()[0], true), "Fly as x");
  EXPECT_STREQ(FlagCaption(Flags()[0], false), "Fly as +");
  EXPECT_STREQ(FlagCaption(Flags()[2], true), "LEDs");
  EXPECT_STREQ(FlagCaption(Flags()[4], false), "receiver impulse positive");
  EXPECT_EQ(BitForToggle(1038), 3);
  EXPECT_FALSE(BitForToggle(1040));
}

TEST(RegisterTable, VoltageCaption) {
  const std::pair<int, const char*> cases[] = {{0, "0.0V"}, {46, "10.0V"}, {99, "21.5V"}, {-1, "-0.2V"},
                                               {45, "9.8V"}, {-128, "-27.8V"}, {127, "27.6V"}};
  for (auto [value, caption] : cases) EXPECT_EQ(VoltageCaption(static_cast<std::int8_t>(value)), caption) << value;

  // Every value captions as with 5/23 exactly.
  for (int v = -128; v <= 127; ++v) {
    char exact[16];
    std::snprintf(exact, sizeof exact, "%2.1fV", v * 5.0 / 23.0);
    EXPECT_EQ(VoltageCaption(static_cast<std::int8_t>(v)), exact) << v;
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(BatteryVolts(1)), 0x3E5E9BD4u);
}

}  // namespace
}  // namespace vodaraded

#include <chrono>

#include "registers/ErrorSink.h"

namespace vodaraded {
namespace {

// The clock asks the system for less than the wait to make up for late
// wake-ups; the board must still never get a shorter pause than asked.
TEST(SystemClock, WaitsNeverEndEarly) {
  SystemClock clock;
  for (int i = 0; i < 30; ++i) {
    auto duration = std::chrono::milliseconds(i % 3 == 0 ? 5 : 10);
    auto start = std::chrono::steady_clock::now();
    clock.Sleep(duration);
    EXPECT_GE(std::chrono::steady_clock::now() - start, duration) << i;
  }
}

}  // namespace
}  // namespace vodaraded
