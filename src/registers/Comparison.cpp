#include "registers/Comparison.h"

namespace vodaraded {

std::vector<int> DifferingRegisters(const RegisterTable& a, const RegisterTable& b) {
  std::vector<int> differing;
  for (int n = 1; n <= kRegisterCount; ++n)
    if (a.Get(n) != b.Get(n)) differing.push_back(n);
  return differing;
}

std::string DescribeRegister(int number) {
  return "Register " + std::to_string(number) + " (" + InfoForRegister(number).label + ")";
}

std::string DescribeMismatch(const Mismatch& mismatch) {
  return DescribeRegister(mismatch.number) + ": wrote " + std::to_string(mismatch.sent) + ", board holds " +
         std::to_string(mismatch.read);
}

Verification Verification::Compare(const RegisterTable& sent, const RegisterTable& read) {
  Verification verification{Outcome::kVerified, {}};
  for (int n : DifferingRegisters(sent, read)) verification.mismatches.push_back({n, sent.Get(n), read.Get(n)});
  if (!verification.mismatches.empty()) verification.outcome = Outcome::kDiffers;
  return verification;
}

}  // namespace vodaraded
