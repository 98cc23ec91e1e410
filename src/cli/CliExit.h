#pragma once

namespace vodaraded::cli {

// vodaraded-cli's exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// diff answers as diff(1) does.
inline constexpr int kExitSame = 0;
inline constexpr int kExitDiffer = 1;
inline constexpr int kExitTrouble = 2;

}  // namespace vodaraded::cli
