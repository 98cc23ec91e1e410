/*
 * Reads a history kept as index.json and channel-set files into HistoryRecords, without changing
 * the folder. ReadOldHistory opens the folder once and reaches the index and the listed files
 * through that descriptor, so they come from one directory even if its path is renamed meanwhile.
 * A listed file with a lasting fault is counted as skipped. A fault that may pass ends the whole
 * read with no entries, so that a later attempt can bring over everything together.
 */
#include "files/HistoryImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/ChannelSetFile.h"
#include "files/FileAccess.h"
#include "files/HistoryIndex.h"

namespace vodaraded {

namespace fs = std::filesystem;
using Status = OldHistory::Status;

namespace {

// Owns one descriptor and cannot be copied, so it is closed once. A negative value owns nothing.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Reads a regular file of the folder itself: a symbolic link is not
// followed (ELOOP), and a FIFO does not hold the open.
std::error_code ReadInFolder(int folder, const std::string& name, std::size_t limit, std::string& text,
                             struct stat& info) {
  Descriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return SystemError(errno);
  // Asked of the open descriptor rather than the name, so the file checked is the one that is then
  // read.
  if (::fstat(fd.Get(), &info) != 0) return SystemError(errno);
  if (!S_ISREG(info.st_mode)) return FileError::kNotRegularFile;
  return ReadAll(fd.Get(), text, limit);
}

// O_NOFOLLOW makes openat answer ELOOP when the name itself is a symbolic link.
bool IsLink(std::error_code error) { return error == std::errc::too_many_symbolic_link_levels; }

// An entry file that is gone, refused or too large stays so; anything else
// (no permission, an I/O error, no descriptors left) may pass.
bool Lasting(std::error_code error) {
  // True makes ReadOldHistory skip the entry for good; false makes it give up with kFailed. An
  // error wrongly listed here would lose entries that a later run could still read.
  return error == std::errc::no_such_file_or_directory || IsLink(error) || error == FileError::kNotRegularFile ||
         error == FileError::kTooLarge;
}

// The store saves this text in `imported_index` and compares it as a string, so with another
// format an index already brought over would no longer be recognised.
std::string Identity(const struct stat& info) {
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
         std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

// Reads and before-write entries keep the record's defaults for verification, commands and sent
// registers.
HistoryRecord RecordOf(const HistoryEntry& old, const RegisterTable& registers, const RegisterMask& known) {
  HistoryRecord entry;
  entry.time = old.time;
  entry.kind = old.kind;
  entry.port = old.details.port;
  entry.parameterSet = old.details.parameterSet;
  entry.registers = registers;
  entry.known = known;
  if (old.kind == HistoryKind::kWrite) {
    entry.verification = old.details.verification;
    entry.commandsSent = old.details.registersWritten;
    // A write went out from register 1 on; its file also lists registers
    // never sent, which the board may not hold.
    for (int n = 1; n <= old.details.registersWritten; ++n) entry.sent.set(static_cast<std::size_t>(n));
    // With 3 registers written, `sent` holds 1, 2 and 3, and a file listing all registers is known
    // only for those. If the file lacks register 2, only 1 and 3 remain.
    entry.known &= entry.sent;
  }
  return entry;
}

}  // namespace

OldHistory ReadOldHistory(const fs::path& folder) {
  OldHistory old;
  const fs::path indexPath = folder / kHistoryIndexName;
  old.subject = indexPath;
  // Drops entries gathered so far, so that a failed read does not look like a short history. `old`
  // is captured by reference, hence the explicit move.
  auto fail = [&](Status status, std::error_code error, const fs::path& subject) {
    old.status = status;
    old.error = error;
    old.subject = subject;
    old.entries.clear();
    return std::move(old);
  };

  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) {
    // No folder means no old history: the status stays kNone and no error is set.
    if (errno == ENOENT || errno == ENOTDIR) return old;
    return fail(Status::kUnreadable, SystemError(errno), folder);
  }
  std::string text;
  struct stat info {};
  if (auto error = ReadInFolder(dir.Get(), kHistoryIndexName, kMaxHistoryIndexSize, text, info)) {
    if (error == std::errc::no_such_file_or_directory) return old;
    if (IsLink(error)) return fail(Status::kRefused, HistoryError::kPlantedLink, indexPath);
    if (error == FileError::kNotRegularFile) return fail(Status::kRefused, error, indexPath);
    // An index over the limit counts as damage, not as unreadable: trying again would not help.
    if (error == FileError::kTooLarge) return fail(Status::kDamaged, HistoryError::kIndexDamaged, indexPath);
    return fail(Status::kUnreadable, error, indexPath);
  }
  // Comes from the fstat of the descriptor the text was read through, so it describes the very
  // file parsed below.
  old.identity = Identity(info);
  ParsedHistoryIndex index = ParseHistoryIndex(text);
  if (index.error) return fail(Status::kDamaged, index.error, indexPath);

  for (const HistoryEntry& listed : index.entries) {
    struct stat fileInfo {};
    auto error = ReadInFolder(dir.Get(), listed.file, kMaxFileSize, text, fileInfo);
    if (error && !Lasting(error)) return fail(Status::kFailed, error, folder / listed.file);
    RegisterTable registers;
    LoadResult loaded;
    if (!error) loaded = ParseChannelSet(text, registers);
    RegisterMask known;
    for (int n = 1; n <= kRegisterCount; ++n)
      known.set(static_cast<std::size_t>(n), loaded.set[static_cast<std::size_t>(n)]);
    // A file that sets only some registers is still brought over, with `known` telling which; one
    // that sets none is skipped.
    if (error || !loaded.Loaded() || known.none()) {
      ++old.skipped;
      continue;
    }
    old.entries.push_back(RecordOf(listed, registers, known));
  }
  // Reached as well when the index lists nothing or all its files were skipped, so such an index
  // also counts as read.
  old.status = Status::kRead;
  return old;
}

}  // namespace vodaraded
