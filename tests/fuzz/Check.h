#pragma once

#include <cstdlib>

namespace vodaraded::fuzz {

// A broken invariant stops the fuzzer, which keeps the input that broke it.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace vodaraded::fuzz
