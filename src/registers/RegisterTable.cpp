#include "registers/RegisterTable.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace vodaraded {

void CopyBulk(const RegisterTable& from, RegisterTable& to) {
  std::copy_n(from.values.begin(), kBulkCopySlots, to.values.begin());
}

namespace {

constexpr int kNoBox = 0;

// Register number = 1 + row + 5 * column for the grid of registers 1..15.
constexpr std::array<RegisterInfo, kRegisterCount + 1> kRegisters{{
    {0, kNoBox, 0, 0, 0, 0, ""},
    {1, 1003, 40012, -99, 99, 0, "ROLL / Proportional"},
    {2, 1006, 40015, -99, 99, 0, "ROLL / Integral"},
    {3, 1009, 40018, -99, 99, 0, "ROLL / Differential"},
    {4, 1012, 40021, 1, 99, 1, "ROLL / Limiter"},
    {5, 1015, 40024, 1, 99, 1, "ROLL / integral-limit"},
    {6, 1004, 40013, -99, 99, 0, "PITCH / Proportional"},
    {7, 1007, 40016, -99, 99, 0, "PITCH / Integral"},
    {8, 1010, 40019, -99, 99, 0, "PITCH / Differential"},
    {9, 1013, 40022, 1, 99, 1, "PITCH / Limiter"},
    {10, 1016, 40025, 1, 99, 1, "PITCH / integral-limit"},
    {11, 1005, 40014, -99, 99, 0, "YAW / Proportional"},
    {12, 1008, 40017, -99, 99, 0, "YAW / Integral"},
    {13, 1011, 40020, -99, 99, 0, "YAW / Differential"},
    {14, 1014, 40023, 1, 99, 1, "YAW / Limiter"},
    {15, 1017, 40026, 1, 99, 1, "YAW / integral-limit"},
    {16, kNoBox, 0, 0, 0, 0, "flag bits"},
    {17, 1024, 40033, 1, 10, 1, "Impulse cycle"},
    {18, 1028, 40038, 0, 99, 0, "Low Batt"},
    {19, 1021, 40030, -99, 99, 0, "ACC-mix / left/right"},
    {20, 1022, 40031, -99, 99, 0, "ACC-mix / fore/aft"},
    {21, 1023, 40032, -99, 99, 0, "ACC-mix / up/down"},
    {22, 1020, 40029, -99, 99, 0, "YAW / horizontal-offset"},
    {23, 1025, 40034, 5, 99, 5, "Throttle idle"},
    {24, 1018, 40027, -99, 99, 0, "ROLL / horizontal-offset"},
    {25, 1019, 40028, -99, 99, 0, "PITCH / horizontal-offset"},
    {26, 1026, 40035, -99, 99, 0, "factor for the camera"},
    {27, 1027, 40037, -16, 16, 0, "compass"},
}};

// The ACC-mix boxes (19..21) sit on their heading line, after the
// horizontal-offset line, so they take their place in the tab order there.
constexpr std::array<BoxLayout, 26> kBoxes{{
    {1, 99, 14, false},  // box 1003
    {6, 147, 14, false},  // box 1004
    {11, 195, 14, false},  // box 1005
    {2, 99, 30, false},  // box 1006
    {7, 147, 30, false},  // box 1007
    {12, 195, 30, false},  // box 1008
    {3, 99, 46, false},  // box 1009
    {8, 147, 46, false},  // box 1010
    {13, 195, 46, false},  // box 1011
    {4, 99, 62, true},  // box 1012
    {9, 147, 62, true},  // box 1013
    {14, 195, 62, true},  // box 1014
    {5, 99, 78, true},  // box 1015
    {10, 147, 78, true},  // box 1016
    {15, 195, 78, true},  // box 1017
    {24, 99, 94, false},  // box 1018
    {25, 147, 94, false},  // box 1019
    {22, 195, 94, false},  // box 1020
    {19, 75, 127, false},  // box 1021
    {20, 135, 127, false},  // box 1022
    {21, 190, 127, false},  // box 1023
    {17, 77, 190, true},  // box 1024
    {23, 193, 190, true},  // box 1025
    {26, 128, 206, false},  // box 1026
    {27, 51, 222, false},  // box 1027
    {18, 159, 222, false},  // box 1028
}};

constexpr std::array<FlagInfo, 5> kFlags{{
    {0, 1035, "Flight as +/x", "Fly as x", "Fly as +"},
    {1, 1036, "Grp/Futaba", "Futaba/Robbe", "Graupner"},
    {2, 1037, "LEDs", "LEDs", "LEDs"},
    {3, 1038, "Roll/Pitch 100% or decreased by half", "Roll/Pitch decreased by half",
     "Roll/Pitch 100%"},
    {4, 1039, "receiver impulse pos/neg", "receiver impulse negative",
     "receiver impulse positive"},
}};

}  // namespace

void RegisterSet::ApplyDefaults() {
  sent = RegisterTable{};
  for (int n = 1; n <= kRegisterCount; ++n) sent.Set(n, kRegisters[static_cast<std::size_t>(n)].defaultValue);
  working = sent;
  parameterSet = 1;
}

const RegisterInfo& InfoForRegister(int number) {
  return kRegisters.at(static_cast<std::size_t>(number < 1 || number > kRegisterCount ? 0 : number));
}

std::optional<int> RegisterForBox(int boxId) {
  for (const auto& info : kRegisters)
    if (info.boxId != kNoBox && info.boxId == boxId) return info.number;
  return std::nullopt;
}

std::optional<int> BoxForRegister(int number) {
  const auto& info = InfoForRegister(number);
  if (info.boxId == kNoBox) return std::nullopt;
  return info.boxId;
}

std::span<const BoxLayout> BoxCreationOrder() { return kBoxes; }
std::span<const FlagInfo> Flags() { return kFlags; }

std::optional<int> BitForToggle(int toggleId) {
  for (const auto& flag : kFlags)
    if (flag.toggleId == toggleId) return flag.bit;
  return std::nullopt;
}

const char* FlagCaption(const FlagInfo& flag, bool bitSet) {
  return bitSet ? flag.captionWhenSet : flag.captionWhenClear;
}

std::string RegisterList(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

float BatteryVolts(std::int8_t registerValue) {
  // One unit in the last place above the float nearest 5/23; the captions
  // come out as with 5/23 exactly.
  constexpr float kVoltsPerStep = std::bit_cast<float>(0x3E5E9BD4u);
  return static_cast<float>(registerValue) * kVoltsPerStep;
}

std::string VoltageCaption(std::int8_t registerValue) {
  char text[16];
  std::snprintf(text, sizeof text, "%2.1fV", static_cast<double>(BatteryVolts(registerValue)));
  return text;
}

}  // namespace vodaraded
