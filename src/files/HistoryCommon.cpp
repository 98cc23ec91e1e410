/*
 * Defines the text forms the history is stored in, together with its data folder and its error
 * codes. One table per enum serves both directions, so a word written is read back as the same
 * value. HistoryTime writes a moment as local time with its offset, and HistoryTimePoint subtracts
 * that offset again, so the text names the same moment in whichever time zone it is read.
 * HistoryError values become std::error_code through make_error_code and a single shared category.
 */
#include "files/HistoryCommon.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <utility>

namespace vodaraded {

namespace fs = std::filesystem;
using Outcome = Verification::Outcome;

namespace {

// These words are stored: ToJson writes them to index.json and the database's CHECK on `kind`
// lists the same three. Changing one makes existing indexes unreadable to EntryFromJson.
constexpr std::pair<HistoryKind, const char*> kKinds[] = {
    {HistoryKind::kRead, "read"}, {HistoryKind::kBeforeWrite, "before write"}, {HistoryKind::kWrite, "write"}};

// Stored as well, and repeated in the CHECK on the database's `outcome` column, which refuses a
// word added only here.
constexpr std::pair<Outcome, const char*> kOutcomes[] = {{Outcome::kNotChecked, "not checked"},
                                                         {Outcome::kVerified, "verified"},
                                                         {Outcome::kDiffers, "differs"},
                                                         {Outcome::kUnreadable, "unreadable"},
                                                         {Outcome::kInterrupted, "interrupted"}};

// A value that is not in the table gives an empty string, not a null pointer.
template <typename Value, std::size_t size>
const char* NameIn(const std::pair<Value, const char*> (&names)[size], Value value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  return "";
}

// The match is exact, case included. What an unknown word means is left to the caller:
// EntryFromJson refuses it, while RecordFrom falls back to a default.
template <typename Value, std::size_t size>
std::optional<Value> ValueIn(const std::pair<Value, const char*> (&names)[size], std::string_view name) {
  for (const auto& [v, n] : names)
    if (name == n) return v;
  return std::nullopt;
}

class HistoryCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "vodaraded-history"; }
  std::string message(int value) const override {
    // Without a default label the compiler can warn of an enumerator left out; numbers outside the
    // enum reach the return below the switch.
    switch (static_cast<HistoryError>(value)) {
      case HistoryError::kNoFolder: return "neither XDG_DATA_HOME nor HOME names a folder for the history";
      case HistoryError::kBusy: return "another program holds the history";
      case HistoryError::kReadOnly: return "the history's folder or database is read-only";
      case HistoryError::kDamaged: return "the history's database is damaged";
      case HistoryError::kNewerVersion: return "the history was kept by a newer version of this program";
      case HistoryError::kPlantedLink: return "a symbolic link where the history keeps a file of its own";
      case HistoryError::kNoSuchEntry: return "no such entry in the history";
      case HistoryError::kNoSuchRegister: return "no such register";
      case HistoryError::kNoteTooLong: return "the note is too long";
      case HistoryError::kNoteNotUtf8: return "the note is not UTF-8 text";
      case HistoryError::kIndexDamaged: return "not a history index";
    }
    return "unknown history error";
  }
};

}  // namespace

const char* HistoryKindName(HistoryKind kind) { return NameIn(kKinds, kind); }
std::optional<HistoryKind> HistoryKindNamed(std::string_view name) { return ValueIn(kKinds, name); }
const char* OutcomeName(Outcome outcome) { return NameIn(kOutcomes, outcome); }
std::optional<Outcome> OutcomeNamed(std::string_view name) { return ValueIn(kOutcomes, name); }

std::string HistoryTime(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // For 1 ms before the epoch, `since` is -1, the floor gives -1 second and the remainder is 999;
  // plain truncation would give 0 and -1.
  const auto since = duration_cast<milliseconds>(when.time_since_epoch());
  // Whole seconds rounded down, so that the milliseconds are never negative.
  const auto seconds = floor<std::chrono::seconds>(since);
  const std::time_t whole = seconds.count();
  std::tm local{};
  // The offset is the one in force at that moment, so summer and winter entries can carry
  // different ones.
  localtime_r(&whole, &local);
  char text[40], zone[8];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  std::strftime(zone, sizeof zone, "%z", &local);  // +0200
  char result[64];
  // From a zone of "+0200", "%.3s" takes "+02" and "%.2s" at zone + 3 takes "00", joined as
  // "+02:00". The zero-padded "%03d" keeps the length at the 29 characters HistoryTimePoint asks
  // for.
  std::snprintf(result, sizeof result, "%s.%03d%.3s:%.2s", text, static_cast<int>((since - seconds).count()), zone,
                zone + 3);
  return result;
}

// Cuts after the seconds without checking the text: a shorter string comes back whole, and an
// empty one stays empty.
std::string ShownHistoryTime(const std::string& time) {
  std::string shown = time.substr(0, 19);
  if (shown.size() > 10 && shown[10] == 'T') shown[10] = ' ';
  return shown;
}

std::optional<std::chrono::system_clock::time_point> HistoryTimePoint(std::string_view time) {
  using namespace std::chrono;
  // 2024-05-01T14:03:07.250+02:00
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.ddd+dd:dd";
  if (time.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const char c = time[i];
    // In the shape, 'd' stands for a digit and '+' for either sign; other characters must match
    // themselves.
    const bool fits = kShape[i] == 'd' ? c >= '0' && c <= '9' : kShape[i] == '+' ? c == '+' || c == '-' : c == kShape[i];
    if (!fits) return std::nullopt;
  }
  // Does no checking of its own: the loop above has already shown that these places hold digits.
  auto number = [time](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (time[i] - '0');
    return value;
  };
  // The shape lets through dates such as 30 February; date.ok() below refuses them.
  const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                            day{static_cast<unsigned>(number(8, 2))}};
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  const int offsetHours = number(24, 2), offsetMinutes = number(27, 2);
  // 60 seconds: a leap second as the clock may show it.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60 || offsetHours > 23 || offsetMinutes > 59)
    return std::nullopt;
  // The sign applies to hours and minutes together: "-03:30" is -210 minutes, not -180 + 30.
  const minutes offset = (time[23] == '-' ? -1 : 1) * (hours{offsetHours} + minutes{offsetMinutes});
  // Local time minus offset is UTC: 14:03:07.250 at +02:00 gives 12:03:07.250. A second of 60 runs
  // over into the next minute.
  return sys_days{date} + hours{hour} + minutes{minute} + seconds{second} + milliseconds{number(20, 3)} - offset;
}

fs::path HistoryDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An empty XDG_DATA_HOME is not absolute either, so it falls through to HOME just as an unset
  // one does.
  if (data && fs::path(data).is_absolute()) return fs::path(data) / "vodaraded";
  if (home && *home) return fs::path(home) / ".local" / "share" / "vodaraded";
  return {};
}

// Error categories compare by address, so every code must refer to this one object.
const std::error_category& HistoryCategory() {
  static const HistoryCategoryImpl category;
  return category;
}

// Found by argument-dependent lookup when a HistoryError is assigned to or compared with a
// std::error_code. The enum starts at 1 because 0 would read as success.
std::error_code make_error_code(HistoryError error) { return {static_cast<int>(error), HistoryCategory()}; }

}  // namespace vodaraded
