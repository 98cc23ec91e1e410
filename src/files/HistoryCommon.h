#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "registers/Comparison.h"

namespace vodaraded {

// What every form of the history shares: the kinds of entry, the words
// they are kept under, their times, the folder and the ways keeping fails.

enum class HistoryKind { kRead, kBeforeWrite, kWrite };

// "read", "before write", "write"
const char* HistoryKindName(HistoryKind kind);
std::optional<HistoryKind> HistoryKindNamed(std::string_view name);
// "not checked", "verified", "differs", "unreadable", "interrupted"
const char* OutcomeName(Verification::Outcome outcome);
std::optional<Verification::Outcome> OutcomeNamed(std::string_view name);

// Local time with milliseconds and its offset, "2024-05-01T14:03:07.250+02:00".
std::string HistoryTime(std::chrono::system_clock::time_point when);
// "2024-05-01 14:03:07" of such a time.
std::string ShownHistoryTime(const std::string& time);
// The moment such a time names; none for any other text.
std::optional<std::chrono::system_clock::time_point> HistoryTimePoint(std::string_view time);

// $XDG_DATA_HOME/vodaraded, else ~/.local/share/vodaraded (a relative
// XDG_DATA_HOME is ignored); empty when the environment names neither.
std::filesystem::path HistoryDataFolder();

// Why the history could not be kept or read, where the system's own
// errno does not say it.
enum class HistoryError {
  kNoFolder = 1,  // neither XDG_DATA_HOME nor HOME names a folder
  kBusy,          // another program held the database past the time-out
  kReadOnly,      // the database or its folder is read-only
  kDamaged,       // the database is damaged, even one begun afresh
  kNewerVersion,  // made by a newer version of this program: left as it is
  kPlantedLink,   // a symbolic link where one of the history's files belongs
  kNoSuchEntry,
  kNoSuchRegister,
  kNoteTooLong,
  kNoteNotUtf8,
  kIndexDamaged,  // the old history's index is not one this program wrote
};

const std::error_category& HistoryCategory();
std::error_code make_error_code(HistoryError error);

}  // namespace vodaraded

template <>
struct std::is_error_code_enum<vodaraded::HistoryError> : std::true_type {};
