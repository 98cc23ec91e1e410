/*
 * Converts the list of history entries to JSON text and back, and makes and checks the entry
 * files' names. Parsing is all or nothing: EntryFromJson throws at the first field it cannot
 * accept, and ParseHistoryIndex turns that into an error without entries. HistoryEntryFileStem
 * builds the part of a name that the recorder completes with a number and ".ivk", and
 * IsHistoryEntryFileName takes the same pattern apart, so the two must change together.
 */
#include "files/HistoryIndex.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "files/StandardStreams.h"

namespace vodaraded {

using nlohmann::json;

namespace {

// File names use "before-write" with a hyphen, where HistoryKindName has a space.
// IsHistoryEntryFileName spells out the same three words again.
constexpr std::pair<HistoryKind, const char*> kFileWords[] = {
    {HistoryKind::kRead, "read"}, {HistoryKind::kBeforeWrite, "before-write"}, {HistoryKind::kWrite, "write"}};

// The text ends up as the `reason` of the ParsedHistoryIndex.
[[noreturn]] void Refuse(const std::string& why) { throw std::invalid_argument(why); }

// A whole number that fits an int; anything else in the index is damage,
// not a number to convert.
int IntegerField(const json& j, const char* key) {
  const json& field = j.at(key);
  if (!field.is_number_integer()) Refuse(std::string(key) + " is not a whole number");
  // The JSON library holds non-negative parsed numbers as unsigned and negative ones as signed, so
  // each is compared in its own type. Without the check, 4294967297 would pass through the cast
  // below as 1.
  if (field.is_number_unsigned() ? field.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)
                                 : field.get<std::int64_t>() < INT_MIN || field.get<std::int64_t>() > INT_MAX)
    Refuse(std::string(key) + " is out of range");
  return static_cast<int>(field.get<std::int64_t>());
}

// Parses as the index writes; throws on anything else.
HistoryEntry EntryFromJson(const json& j) {
  HistoryEntry entry;
  entry.time = j.at("time").get<std::string>();
  const auto kindName = j.at("kind").get<std::string>();
  const auto kind = HistoryKindNamed(kindName);
  if (!kind) Refuse("unknown kind " + VisibleText(kindName));
  entry.kind = *kind;
  entry.details.port = j.at("port").get<std::string>();
  entry.details.parameterSet = IntegerField(j, "parameterSet");
  entry.file = j.at("file").get<std::string>();
  // Only the entry files themselves: a name such as index.json or .lock,
  // or one outside the folder, would be pruned as an entry.
  if (!IsHistoryEntryFileName(entry.file)) Refuse("file name " + VisibleText(entry.file));
  // ToJson leaves "written" out when every register went out, so its absence keeps the default of
  // kRegisterCount.
  if (j.contains("written")) {
    entry.details.registersWritten = IntegerField(j, "written");
    if (entry.details.registersWritten < 0 || entry.details.registersWritten > kRegisterCount)
      Refuse("written is out of range");
  }
  // Optional as a whole, since only writes carry it; once present, it must hold both "outcome" and
  // "mismatches", or at() throws.
  if (const auto v = j.find("verify"); v != j.end()) {
    const auto outcomeName = v->at("outcome").get<std::string>();
    const auto outcome = OutcomeNamed(outcomeName);
    if (!outcome) Refuse("unknown outcome " + VisibleText(outcomeName));
    entry.details.verification.outcome = *outcome;
    for (const auto& m : v->at("mismatches"))
      entry.details.verification.mismatches.push_back(
          {IntegerField(m, "register"), IntegerField(m, "sent"), IntegerField(m, "read")});
  }
  return entry;
}

// Writes what EntryFromJson reads: a key renamed in one must be renamed in the other, and indexes
// already on disk keep the old key.
json ToJson(const HistoryEntry& entry) {
  json j = {{"time", entry.time},
            {"kind", HistoryKindName(entry.kind)},
            {"port", entry.details.port},
            {"parameterSet", entry.details.parameterSet},
            {"file", entry.file}};
  if (entry.kind == HistoryKind::kWrite) {
    json mismatches = json::array();
    for (const auto& m : entry.details.verification.mismatches)
      mismatches.push_back({{"register", m.number}, {"sent", m.sent}, {"read", m.read}});
    j["verify"] = {{"outcome", OutcomeName(entry.details.verification.outcome)}, {"mismatches", mismatches}};
    if (entry.details.registersWritten < kRegisterCount) j["written"] = entry.details.registersWritten;
  }
  return j;
}

// Consumes `count` digits from the front of the name.
bool Digits(std::string_view& name, std::size_t count) {
  // On failure the name is left untouched. The cast matters because std::isdigit is undefined for
  // negative char values.
  if (name.size() < count || !std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(count),
                                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  name.remove_prefix(count);
  return true;
}

// Leaves the name as it was when the part is not in front, so alternatives can be tried one after
// another.
bool Skip(std::string_view& name, std::string_view part) {
  if (!name.starts_with(part)) return false;
  name.remove_prefix(part.size());
  return true;
}

}  // namespace

ParsedHistoryIndex ParseHistoryIndex(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value; at("entries") then throws on it
  // inside the try, so broken syntax and wrong content end in the same catch.
  const json index = json::parse(text, nullptr, false);
  ParsedHistoryIndex result;
  try {
    for (const auto& entry : index.at("entries")) result.entries.push_back(EntryFromJson(entry));
  } catch (const std::exception& e) {
    // Entries parsed before the bad one go too; a partial list could otherwise be written back as
    // the whole index.
    result.entries.clear();
    result.error = HistoryError::kIndexDamaged;
    result.reason = e.what();
  }
  return result;
}

std::string FormatHistoryIndex(const std::vector<HistoryEntry>& entries) {
  json list = json::array();
  for (const auto& e : entries) list.push_back(ToJson(e));
  return json{{"entries", list}}.dump(1) + "\n";
}

bool IsHistoryEntryFileName(std::string_view name) {
  if (!(Digits(name, 8) && Skip(name, "-") && Digits(name, 6) && Skip(name, "-") && Digits(name, 3) && Skip(name, "-")))
    return false;
  // "before-write" first: "write" alone would leave "before-" unread.
  if (!Skip(name, "before-write") && !Skip(name, "write") && !Skip(name, "read")) return false;
  // For "20240501-120307-250-write-2.ivk", "-2.ivk" is left here: the hyphen is skipped, one digit
  // is counted and removed, and ".ivk" remains. At most nine digits are taken, so a tenth fails
  // the last comparison.
  if (Skip(name, "-")) {
    std::size_t digits = 0;
    while (digits < name.size() && digits < 9 && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    if (digits == 0 || !Digits(name, digits)) return false;
  }
  // The rest must be exactly the extension, which rules out trailing text and path separators.
  return name == ".ivk";
}

std::string HistoryEntryFileStem(std::chrono::system_clock::time_point when, HistoryKind kind) {
  using namespace std::chrono;
  const auto since = duration_cast<milliseconds>(when.time_since_epoch());
  const auto seconds = floor<std::chrono::seconds>(since);
  const std::time_t whole = seconds.count();
  std::tm utc{};
  // In UTC the hour that local clocks repeat when summer time ends does not give two entries the
  // same time.
  gmtime_r(&whole, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  const char* word = "";
  for (const auto& [k, w] : kFileWords)
    if (k == kind) word = w;
  char millis[8];
  // Padded to three digits, 7 ms becomes "-007-": the names then sort correctly and Digits(name,
  // 3) accepts them.
  std::snprintf(millis, sizeof millis, "-%03d-", static_cast<int>((since - seconds).count()));
  // For 12:03:07.250 UTC on 1 May 2024 and kBeforeWrite, the parts "20240501-120307", "-250-" and
  // "before-write" are joined.
  return text + std::string(millis) + word;
}

}  // namespace vodaraded
