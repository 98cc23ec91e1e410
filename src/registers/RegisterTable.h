#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vodaraded {

inline constexpr int kSlotCount = 32;
inline constexpr int kRegisterCount = 27;
// Bulk copies move values 0..29; values 28 and 29 ride along unused.
inline constexpr int kBulkCopySlots = 30;
inline constexpr int kFlagsRegister = 16;
inline constexpr int kBatteryRegister = 18;
// The wire form carries two digits of magnitude.
inline constexpr int kLowestWritable = -99;
inline constexpr int kHighestWritable = 99;

// A value always enters a slot as its low eight bits, read as signed.
constexpr std::int8_t LowEightBits(long long value) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF));
}

struct RegisterTable {
  std::array<std::int8_t, kSlotCount> values{};

  std::int8_t Get(int slot) const { return values.at(static_cast<std::size_t>(slot)); }
  void Set(int slot, long long value) { values.at(static_cast<std::size_t>(slot)) = LowEightBits(value); }
  bool operator==(const RegisterTable&) const = default;
};

// Copies values 0..29.
void CopyBulk(const RegisterTable& from, RegisterTable& to);

// A choice among registers 1..27: bit n stands for register n, bit 0 is
// never set.
using RegisterMask = std::bitset<kRegisterCount + 1>;
RegisterMask AllRegisters();
// Numbers outside 1..27 choose nothing.
RegisterMask MaskOf(const std::vector<int>& numbers);
// The chosen register numbers, in ascending order.
std::vector<int> NumbersIn(const RegisterMask& mask);

// The program's register state: what the panel edits, what was last sent to
// the board, what the last read brought, and the active parameter set.
struct RegisterSet {
  RegisterTable working;
  RegisterTable sent;
  RegisterTable receive;
  std::uint8_t parameterSet = 1;

  // The state at window creation: defaults in the sent table, the working
  // table equal to it, parameter set 1.
  void ApplyDefaults();
};

// ---- Metadata: one table for the panel, the CLI and the files. ----

namespace ids {
// Register boxes carry ids 1003..1028 (see RegisterInfo for their
// registers), the flag toggles of register 16 ids 1035..1039.
inline constexpr int kFirstBox = 1003;
inline constexpr int kLastBox = 1028;
inline constexpr int kFirstToggle = 1035;
inline constexpr int kLastToggle = 1039;
}  // namespace ids

struct RegisterInfo {
  int number;          // 1..27
  int boxId;           // 0 for register 16, which has toggles instead
  int low, high;       // spinner range
  int defaultValue;
  // How the panel labels it, e.g. "ROLL / Proportional"; the window shows
  // it translated (context "Register"), the command line as it is.
  const char* label;
};

// Indexed by register number 1..27 (entry 0 unused).
const RegisterInfo& InfoForRegister(int number);
std::optional<int> RegisterForBox(int boxId);
std::optional<int> BoxForRegister(int number);

// The captions are translated in the window (context "Flag").
struct FlagInfo {
  int bit;
  int toggleId;
  const char* captionAtCreation;
  const char* captionWhenSet;
  const char* captionWhenClear;
};
std::span<const FlagInfo> Flags();
std::optional<int> BitForToggle(int toggleId);
const char* FlagCaption(const FlagInfo& flag, bool bitSet);

// Register 18 as a battery-voltage threshold.
float BatteryVolts(std::int8_t registerValue);
std::string VoltageCaption(std::int8_t registerValue);  // "%2.1fV"

}  // namespace vodaraded
