/*
 * Holds the fixed metadata of the registers and flag bits, and the helpers that work on tables and
 * masks. Lookups by register number index the table directly, while lookups by box or toggle id
 * search it from the front. Defaults, spinner ranges and labels come from the same rows, so a
 * change to a row reaches each of these uses. Masks and tables are both indexed by the register
 * number itself, with position 0 standing for no register.
 */
#include "registers/RegisterTable.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "registers/Translatable.h"

namespace vodaraded {

// Slots 30 and 31 of the target keep their old values, so the tables need not be equal afterwards.
void CopyBulk(const RegisterTable& from, RegisterTable& to) {
  std::copy_n(from.values.begin(), kBulkCopySlots, to.values.begin());
}

// Turns on all 28 bits, then clears bit 0. Masking a complement with this also removes the bit 0
// that the complement sets.
RegisterMask AllRegisters() { return RegisterMask{}.set().reset(0); }

RegisterMask MaskOf(const std::vector<int>& numbers) {
  RegisterMask mask;
  // A number given twice sets the same bit again, and the range check keeps set() from throwing on
  // a position outside the mask.
  for (int n : numbers)
    if (n >= 1 && n <= kRegisterCount) mask.set(static_cast<std::size_t>(n));
  return mask;
}

// Counting from 1 passes over bit 0 even if a caller has set it.
std::vector<int> NumbersIn(const RegisterMask& mask) {
  std::vector<int> numbers;
  for (int n = 1; n <= kRegisterCount; ++n)
    if (mask.test(static_cast<std::size_t>(n))) numbers.push_back(n);
  return numbers;
}

namespace {

// Stands in the rows without a spinner box: the placeholder at index 0 and register 16.
constexpr int kNoBox = 0;

// Register number = 1 + row + 5 * column for the grid of registers 1..15.
constexpr std::array<RegisterInfo, kRegisterCount + 1> kRegisters{{
    {0, kNoBox, 0, 0, 0, ""},
    {1, 1003, -99, 99, 0, VODARADED_TR_NOOP("Register", "ROLL / Proportional")},
    {2, 1006, -99, 99, 0, VODARADED_TR_NOOP("Register", "ROLL / Integral")},
    {3, 1009, -99, 99, 0, VODARADED_TR_NOOP("Register", "ROLL / Differential")},
    {4, 1012, 1, 99, 1, VODARADED_TR_NOOP("Register", "ROLL / Limiter")},
    {5, 1015, 1, 99, 1, VODARADED_TR_NOOP("Register", "ROLL / integral-limit")},
    {6, 1004, -99, 99, 0, VODARADED_TR_NOOP("Register", "PITCH / Proportional")},
    {7, 1007, -99, 99, 0, VODARADED_TR_NOOP("Register", "PITCH / Integral")},
    {8, 1010, -99, 99, 0, VODARADED_TR_NOOP("Register", "PITCH / Differential")},
    {9, 1013, 1, 99, 1, VODARADED_TR_NOOP("Register", "PITCH / Limiter")},
    {10, 1016, 1, 99, 1, VODARADED_TR_NOOP("Register", "PITCH / integral-limit")},
    {11, 1005, -99, 99, 0, VODARADED_TR_NOOP("Register", "YAW / Proportional")},
    {12, 1008, -99, 99, 0, VODARADED_TR_NOOP("Register", "YAW / Integral")},
    {13, 1011, -99, 99, 0, VODARADED_TR_NOOP("Register", "YAW / Differential")},
    {14, 1014, 1, 99, 1, VODARADED_TR_NOOP("Register", "YAW / Limiter")},
    {15, 1017, 1, 99, 1, VODARADED_TR_NOOP("Register", "YAW / integral-limit")},
    {16, kNoBox, 0, 0, 0, VODARADED_TR_NOOP("Register", "flag bits")},
    {17, 1024, 1, 10, 1, VODARADED_TR_NOOP("Register", "Impulse cycle")},
    {18, 1028, 0, 99, 0, VODARADED_TR_NOOP("Register", "Low Batt")},
    {19, 1021, -99, 99, 0, VODARADED_TR_NOOP("Register", "ACC-mix / left/right")},
    {20, 1022, -99, 99, 0, VODARADED_TR_NOOP("Register", "ACC-mix / fore/aft")},
    {21, 1023, -99, 99, 0, VODARADED_TR_NOOP("Register", "ACC-mix / up/down")},
    {22, 1020, -99, 99, 0, VODARADED_TR_NOOP("Register", "YAW / horizontal-offset")},
    {23, 1025, 5, 99, 5, VODARADED_TR_NOOP("Register", "Throttle idle")},
    {24, 1018, -99, 99, 0, VODARADED_TR_NOOP("Register", "ROLL / horizontal-offset")},
    {25, 1019, -99, 99, 0, VODARADED_TR_NOOP("Register", "PITCH / horizontal-offset")},
    {26, 1026, -99, 99, 0, VODARADED_TR_NOOP("Register", "factor for the camera")},
    {27, 1027, -16, 16, 0, VODARADED_TR_NOOP("Register", "compass")},
}};

// In each row the caption for a set bit comes before the one for a clear bit: bit 0 set reads "Fly
// as x", clear "Fly as +".
constexpr std::array<FlagInfo, 5> kFlags{{
    {0, 1035, VODARADED_TR_NOOP("Flag", "Flight as +/x"), VODARADED_TR_NOOP("Flag", "Fly as x"),
     VODARADED_TR_NOOP("Flag", "Fly as +")},
    {1, 1036, VODARADED_TR_NOOP("Flag", "Grp/Futaba"), VODARADED_TR_NOOP("Flag", "Futaba/Robbe"),
     VODARADED_TR_NOOP("Flag", "Graupner")},
    {2, 1037, VODARADED_TR_NOOP("Flag", "LEDs"), VODARADED_TR_NOOP("Flag", "LEDs"), VODARADED_TR_NOOP("Flag", "LEDs")},
    {3, 1038, VODARADED_TR_NOOP("Flag", "Roll/Pitch 100% or decreased by half"),
     VODARADED_TR_NOOP("Flag", "Roll/Pitch decreased by half"), VODARADED_TR_NOOP("Flag", "Roll/Pitch 100%")},
    {4, 1039, VODARADED_TR_NOOP("Flag", "receiver impulse pos/neg"),
     VODARADED_TR_NOOP("Flag", "receiver impulse negative"), VODARADED_TR_NOOP("Flag", "receiver impulse positive")},
}};

}  // namespace

// Clearing the sent table first leaves slots 0 and 28..31 at zero; the loop then fills 1..27, for
// example 1 in register 4 and 5 in register 23. The receive table is left as it was.
void RegisterSet::ApplyDefaults() {
  sent = RegisterTable{};
  for (int n = 1; n <= kRegisterCount; ++n) sent.Set(n, kRegisters[static_cast<std::size_t>(n)].defaultValue);
  working = sent;
  parameterSet = 1;
}

const RegisterInfo& InfoForRegister(int number) {
  // A number outside 1..27 yields the placeholder row with an empty label and the range 0..0, so
  // at() does not throw: 28 becomes index 0.
  return kRegisters.at(static_cast<std::size_t>(number < 1 || number > kRegisterCount ? 0 : number));
}

std::optional<int> RegisterForBox(int boxId) {
  // Without the kNoBox test, box id 0 would match the placeholder row and return register 0.
  for (const auto& info : kRegisters)
    if (info.boxId != kNoBox && info.boxId == boxId) return info.number;
  return std::nullopt;
}

// Register 16 and numbers outside 1..27 both end up at a row without a box, and so give nothing.
std::optional<int> BoxForRegister(int number) {
  const auto& info = InfoForRegister(number);
  if (info.boxId == kNoBox) return std::nullopt;
  return info.boxId;
}

std::span<const FlagInfo> Flags() { return kFlags; }

std::optional<int> BitForToggle(int toggleId) {
  for (const auto& flag : kFlags)
    if (flag.toggleId == toggleId) return flag.bit;
  return std::nullopt;
}

const char* FlagCaption(const FlagInfo& flag, bool bitSet) {
  return bitSet ? flag.captionWhenSet : flag.captionWhenClear;
}

// The scale is linear through zero: a value of 50 gives about 10.87 volts, which the caption
// rounds to "10.9V". A negative value gives negative volts.
float BatteryVolts(std::int8_t registerValue) {
  // One unit in the last place above the float nearest 5/23; the captions
  // come out as with 5/23 exactly.
  constexpr float kVoltsPerStep = std::bit_cast<float>(0x3E5E9BD4u);
  return static_cast<float>(registerValue) * kVoltsPerStep;
}

std::string VoltageCaption(std::int8_t registerValue) {
  // The longest caption comes from -128, "-27.8V", which fits with room for the terminating zero.
  char text[16];
  std::snprintf(text, sizeof text, "%2.1fV", static_cast<double>(BatteryVolts(registerValue)));
  return text;
}

}  // namespace vodaraded
