#include "files/History.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "files/ChannelSetFile.h"
#include "files/FileAccess.h"
#include "files/StandardStreams.h"

namespace vodaraded {

namespace fs = std::filesystem;
using nlohmann::json;
using Outcome = Verification::Outcome;

namespace {

constexpr const char* kIndexName = "index.json";
constexpr const char* kLockName = ".lock";
// A thousand entries take some 200 KiB.
constexpr std::size_t kMaxIndexSize = 64 << 20;

struct KindNames {
  HistoryKind kind;
  const char* shown;
  const char* inFileName;
};
constexpr KindNames kKinds[] = {{HistoryKind::kRead, "read", "read"},
                                {HistoryKind::kBeforeWrite, "before write", "before-write"},
                                {HistoryKind::kWrite, "write", "write"}};

constexpr std::pair<Outcome, const char*> kOutcomes[] = {{Outcome::kNotChecked, "not checked"},
                                                         {Outcome::kVerified, "verified"},
                                                         {Outcome::kDiffers, "differs"},
                                                         {Outcome::kUnreadable, "unreadable"},
                                                         {Outcome::kInterrupted, "interrupted"}};

const KindNames& NamesOf(HistoryKind kind) {
  return *std::find_if(std::begin(kKinds), std::end(kKinds), [kind](const auto& k) { return k.kind == kind; });
}

[[noreturn]] void Refuse(const std::string& why) { throw std::invalid_argument(why); }

// A whole number that fits an int; anything else in the index is damage,
// not a number to convert.
int IntegerField(const json& j, const char* key) {
  const json& field = j.at(key);
  if (!field.is_number_integer()) Refuse(std::string(key) + " is not a whole number");
  if (field.is_number_unsigned() ? field.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)
                                 : field.get<std::int64_t>() < INT_MIN || field.get<std::int64_t>() > INT_MAX)
    Refuse(std::string(key) + " is out of range");
  return static_cast<int>(field.get<std::int64_t>());
}

// Parses as the index writes; throws on anything else.
HistoryEntry EntryFromJson(const json& j) {
  HistoryEntry entry;
  entry.time = j.at("time").get<std::string>();
  const auto kind = j.at("kind").get<std::string>();
  auto k = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const auto& n) { return kind == n.shown; });
  if (k == std::end(kKinds)) Refuse("unknown kind " + VisibleText(kind));
  entry.kind = k->kind;
  entry.details.port = j.at("port").get<std::string>();
  entry.details.parameterSet = IntegerField(j, "parameterSet");
  entry.file = j.at("file").get<std::string>();
  // The index names files in its own folder only.
  if (entry.file.empty() || entry.file.find('/') != std::string::npos || entry.file[0] == '.')
    Refuse("file name " + VisibleText(entry.file));
  if (j.contains("written")) {
    entry.details.registersWritten = IntegerField(j, "written");
    if (entry.details.registersWritten < 0 || entry.details.registersWritten > kRegisterCount)
      Refuse("written is out of range");
  }
  if (const auto v = j.find("verify"); v != j.end()) {
    const auto outcome = v->at("outcome").get<std::string>();
    auto o = std::find_if(std::begin(kOutcomes), std::end(kOutcomes), [&](const auto& n) { return outcome == n.second; });
    if (o == std::end(kOutcomes)) Refuse("unknown outcome " + VisibleText(outcome));
    entry.details.verification.outcome = o->first;
    for (const auto& m : v->at("mismatches"))
      entry.details.verification.mismatches.push_back(
          {IntegerField(m, "register"), IntegerField(m, "sent"), IntegerField(m, "read")});
  }
  return entry;
}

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

struct Index {
  std::vector<HistoryEntry> entries;  // oldest first
  std::string problem;                // why the index could not be used; empty when it could
};

Index ReadIndex(const fs::path& folder) {
  const fs::path path = folder / kIndexName;
  TextRead read = ReadFileText(path, kMaxIndexSize);
  if (!read.opened && read.error == std::errc::no_such_file_or_directory) return {};
  if (read.error) return {{}, FailureDetail(path.string(), read.error)};
  const json index = json::parse(read.text, nullptr, false);
  try {
    Index result;
    for (const auto& entry : index.at("entries")) result.entries.push_back(EntryFromJson(entry));
    return result;
  } catch (const std::exception& e) {
    return {{}, path.string() + ": not a history index (" + e.what() + ")"};
  }
}

std::string Text(const char* format, const std::tm& time) {
  char text[64];
  std::strftime(text, sizeof text, format, &time);
  return text;
}

// Several processes may record at once: the window and the command-line
// tool. The index is read, extended and replaced under this lock.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder) : fd_(::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

const char* HistoryKindName(HistoryKind kind) { return NamesOf(kind).shown; }

const char* OutcomeName(Outcome outcome) {
  for (const auto& [o, name] : kOutcomes)
    if (o == outcome) return name;
  return "";
}

std::string HistoryEntry::ShownTime() const {
  std::string shown = time.substr(0, 19);
  if (shown.size() > 10 && shown[10] == 'T') shown[10] = ' ';
  return shown;
}

History::History(fs::path folder, std::size_t limit) : folder_(std::move(folder)), limit_(std::max<std::size_t>(limit, 1)) {}

fs::path History::DefaultFolder() {
  fs::path base;
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_DATA_HOME is to be ignored.
  if (data && fs::path(data).is_absolute()) {
    base = data;
  } else if (home && *home) {
    base = fs::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return base / "vodaraded" / "history";
}

bool History::Fail(ErrorSink& errors, const std::string& detail) {
  if (!reported_) errors.ShowError("historique impossible a garder", "Erreur", detail);
  reported_ = true;
  return false;
}

bool History::Record(HistoryKind kind, const RegisterTable& table, const HistoryDetails& details, ErrorSink& errors) {
  if (folder_.empty()) return Fail(errors, "neither XDG_DATA_HOME nor HOME names a folder for the history");
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return Fail(errors, FailureDetail(folder_.string(), error));
  FolderLock lock(folder_);
  if (!lock.Held()) return Fail(errors, FailureDetail((folder_ / kLockName).string(), {errno, std::system_category()}));

  Index index = ReadIndex(folder_);
  if (!index.problem.empty()) {
    // A damaged index is kept aside for a look and a new one begun, so the
    // history goes on.
    Fail(errors, index.problem);
    fs::rename(folder_ / kIndexName, folder_ / (std::string(kIndexName) + ".damaged"), error);
  }

  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const int millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{}, utc{};
  localtime_r(&seconds, &local);
  gmtime_r(&seconds, &utc);
  char ms[8];
  std::snprintf(ms, sizeof ms, ".%03d", millis);
  std::string zone = Text("%z", local);  // +0200
  HistoryEntry entry;
  entry.time = Text("%Y-%m-%dT%H:%M:%S", local) + ms + zone.substr(0, 3) + ":" + zone.substr(3);
  entry.kind = kind;
  entry.details = details;
  // Named by the time in UTC, so the names sort as the entries were made.
  const std::string stem = Text("%Y%m%d-%H%M%S", utc) + "-" + std::string(ms + 1) + "-" + NamesOf(kind).inFileName;
  entry.file = stem + ".ivk";
  for (int n = 2; fs::exists(folder_ / entry.file, error); ++n) entry.file = stem + "-" + std::to_string(n) + ".ivk";

  if (auto failed = WriteFileAtomically(folder_ / entry.file, FormatChannelSet(table)))
    return Fail(errors, FailureDetail((folder_ / entry.file).string(), failed));
  index.entries.push_back(entry);
  const std::size_t excess = index.entries.size() > limit_ ? index.entries.size() - limit_ : 0;
  std::vector<HistoryEntry> pruned(index.entries.begin(), index.entries.begin() + static_cast<std::ptrdiff_t>(excess));
  index.entries.erase(index.entries.begin(), index.entries.begin() + static_cast<std::ptrdiff_t>(excess));

  json entries = json::array();
  for (const auto& e : index.entries) entries.push_back(ToJson(e));
  const json document = {{"entries", entries}};
  if (auto failed = WriteFileAtomically(folder_ / kIndexName, document.dump(1) + "\n")) {
    fs::remove(folder_ / entry.file, error);
    return Fail(errors, FailureDetail((folder_ / kIndexName).string(), failed));
  }
  for (const auto& old : pruned) fs::remove(folder_ / old.file, error);
  return true;
}

std::vector<HistoryEntry> History::Entries(ErrorSink& errors) const {
  if (folder_.empty()) return {};
  Index index = ReadIndex(folder_);
  if (!index.problem.empty()) errors.ShowError("historique illisible", "Erreur", index.problem);
  std::reverse(index.entries.begin(), index.entries.end());
  return index.entries;
}

std::optional<RegisterTable> History::Table(const HistoryEntry& entry, ErrorSink& errors) const {
  RegisterTable table;
  const fs::path path = folder_ / entry.file;
  auto loaded = LoadChannelSet(path, table);
  if (loaded.Loaded() && loaded.Missing().empty()) return table;
  errors.ShowError("fichier ivk invalide", "Erreur",
                   loaded.status == LoadResult::Status::kFailed ? FailureDetail(path.string(), loaded.error)
                                                                : path.string() + ": not every register is in it");
  return std::nullopt;
}

}  // namespace vodaraded
