/*
 * Checks the register table's basic rules: a slot keeps a signed byte, defaults fill both tables
 * alike, register numbers and box ids map to each other, and a mask takes only numbers 1 to 27.
 * The tests share no state, so each builds what it needs; loops over a whole range stand beside
 * hand-picked values.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <set>

#include "registers/RegisterTable.h"

namespace vodaraded {
namespace {

TEST(RegisterTable, StoresLowEightBitsAsSigned) {
  RegisterTable table;
  // Values wrap modulo 256 rather than clamp: 200 - 256 = -56, and -129 + 256 = 127.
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

// Box ids and registers map both ways; every register but the flags has a
// box of its own, the ACC-mix registers included.
TEST(RegisterTable, BoxesAndRegistersMapBothWays) {
  std::set<int> boxes;
  for (int n = 1; n <= kRegisterCount; ++n) {
    auto box = BoxForRegister(n);
    if (n == kFlagsRegister) {
      EXPECT_FALSE(box);
      continue;
    }
    ASSERT_TRUE(box) << n;
    EXPECT_EQ(RegisterForBox(*box), n);
    EXPECT_GE(*box, ids::kFirstBox);
    EXPECT_LE(*box, ids::kLastBox);
    EXPECT_LT(InfoForRegister(n).low, InfoForRegister(n).high);
    boxes.insert(*box);
  }
  // The flags register has no box, so 27 - 1 = 26 distinct ids; a box shared by two registers
  // would make the set smaller.
  EXPECT_EQ(boxes.size(), 26u);
  EXPECT_EQ(RegisterForBox(1021), 19);
  EXPECT_FALSE(RegisterForBox(1029));
  EXPECT_FALSE(RegisterForBox(1002));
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
  // Compared bit for bit: this float is one step above the one nearest to 5/23 (about 0.2173913),
  // a difference the one-decimal captions cannot show.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(BatteryVolts(1)), 0x3E5E9BD4u);
}

TEST(RegisterMask, ChoosesOnlyRegistersOneToTwentySeven) {
  EXPECT_EQ(AllRegisters().count(), 27u);
  EXPECT_FALSE(AllRegisters().test(0));
  // 0, 28 and -1 fall outside the range and are dropped, and the second 3 adds nothing.
  const RegisterMask chosen = MaskOf({0, 3, 27, 28, -1, 3});
  EXPECT_EQ(NumbersIn(chosen), (std::vector<int>{3, 27}));
  EXPECT_EQ(NumbersIn(AllRegisters()).size(), 27u);
}

}  // namespace
}  // namespace vodaraded
