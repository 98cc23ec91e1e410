/*
 * Compares two register tables number by number in ascending order, so slots 0 and 28..31 never
 * count. A verification starts as verified and turns to differing as soon as one mismatch is
 * recorded; an empty mask therefore verifies.
 */
#include "registers/Comparison.h"

namespace vodaraded {

std::vector<int> DifferingRegisters(const RegisterTable& a, const RegisterTable& b) {
  std::vector<int> differing;
  for (int n = 1; n <= kRegisterCount; ++n)
    if (a.Get(n) != b.Get(n)) differing.push_back(n);
  return differing;
}

Verification Verification::Compare(const RegisterTable& expected, const RegisterTable& read, const RegisterMask& among) {
  Verification verification{Outcome::kVerified, {}};
  for (int n : NumbersIn(among))
    if (expected.Get(n) != read.Get(n)) verification.mismatches.push_back({n, expected.Get(n), read.Get(n)});
  if (!verification.mismatches.empty()) verification.outcome = Outcome::kDiffers;
  return verification;
}

}  // namespace vodaraded
