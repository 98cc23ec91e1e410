#pragma once

#include <optional>
#include <string>
#include <vector>

#include "registers/RegisterTable.h"

namespace vodaraded {

// Registers 1..27 whose values differ between the two tables.
std::vector<int> DifferingRegisters(const RegisterTable& a, const RegisterTable& b);

// "Register 12 (YAW / Integral)": a register as messages name it.
std::string DescribeRegister(int number);

// A register that reads back other than it was sent.
struct Mismatch {
  int number;
  int sent;
  int read;
  bool operator==(const Mismatch&) const = default;
};

// "Register 12 (YAW / Integral): wrote 55, board holds -2"
std::string DescribeMismatch(const Mismatch& mismatch);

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

  static Verification Compare(const RegisterTable& sent, const RegisterTable& read);
  bool operator==(const Verification&) const = default;
};

// What a write did, as the history keeps it.
struct WriteRecord {
  std::optional<RegisterTable> before;  // the board read just before, when that read was whole
  int beforeParameterSet = 1;
  RegisterTable sent;                   // the sent table after the write
  int registersWritten = 0;             // from register 1 on
  int parameterSet = 1;                 // as read back, else as the program last knew it
  Verification verification;
  std::string port;
};

}  // namespace vodaraded
