#pragma once

#include <vector>

#include "registers/RegisterTable.h"

namespace vodaraded {

// Registers 1..27 whose values differ between the two tables.
std::vector<int> DifferingRegisters(const RegisterTable& a, const RegisterTable& b);

// A register that reads back other than it was sent.
struct Mismatch {
  int number;
  int sent;
  int read;
  bool operator==(const Mismatch&) const = default;
};

// What reading the board back after a write showed.
struct Verification {
  enum class Outcome {
    kNotChecked,  // no read-back was asked for
    kVerified,    // the board holds every register as sent
    kDiffers,     // some registers did not take
    kUnreadable,   // the read-back was incomplete, so nothing is known
    kInterrupted,  // the write or its read-back was stopped before the check
  };
  Outcome outcome = Outcome::kNotChecked;
  std::vector<Mismatch> mismatches;  // with kDiffers, in register order

  // The chosen registers of what the board should hold against what it
  // was read to hold.
  static Verification Compare(const RegisterTable& expected, const RegisterTable& read,
                              const RegisterMask& among = AllRegisters());
  bool operator==(const Verification&) const = default;
};

}  // namespace vodaraded
