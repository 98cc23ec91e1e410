#include "files/ChannelSetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "files/StandardStreams.h"
#include "registers/TextScanner.h"

namespace vodaraded {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpenFailed = "incapable d'ouvrir le fichier";
constexpr const char* kReadFailed = "lecture impossible du fichier";
constexpr const char* kWriteFailed = "ecriture impossible dans le fichier";
constexpr const char* kCaption = "Erreur";

// Where a save puts its text: the named file, or the file a link names.
// Anything but a regular file or a new name is refused: renaming over a
// device node or a FIFO would replace it with a plain file.
struct SaveTarget {
  fs::path path;
  std::optional<mode_t> mode;  // the permissions of the file it replaces
};

std::error_code FindSaveTarget(const fs::path& path, SaveTarget& target) {
  target.path = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? std::error_code{} : SystemError(errno);
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    target.path = fs::canonical(path, error);
    if (error == std::errc::no_such_file_or_directory) return FileError::kDanglingLink;
    if (error) return error;
    if (::stat(target.path.c_str(), &info) != 0) return SystemError(errno);
  }
  if (!S_ISREG(info.st_mode)) return FileError::kNotRegularFile;
  target.mode = info.st_mode & 07777;
  return {};
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes the text to a temporary file beside the target and renames it
// over the target once it is on the disk.
std::error_code ReplaceFile(const SaveTarget& target, const std::string& text) {
  fs::path dir = target.path.parent_path().empty() ? fs::path(".") : target.path.parent_path();
  std::string name = target.path.filename().string();
  name.insert(0, 1, '.');
  name += ".XXXXXX";
  std::string temp = (dir / name).string();
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return SystemError(errno);
  std::error_code error;
  if (::fchmod(fd, target.mode.value_or(NewFileMode())) != 0) error = SystemError(errno);
  if (!error) error = WriteAll(fd, text);
  if (!error && ::fsync(fd) != 0) error = SystemError(errno);
  if (::close(fd) != 0 && !error) error = SystemError(errno);
  if (!error && ::rename(temp.c_str(), target.path.c_str()) != 0) error = SystemError(errno);
  if (error) ::unlink(temp.c_str());
  return error;
}

LoadResult Failed(ErrorSink& errors, const char* text, const fs::path& name, std::error_code error) {
  errors.ShowError(text, kCaption, FailureDetail(name, error));
  LoadResult result;
  result.error = error;
  return result;
}

}  // namespace

std::string FormatChannelSet(const RegisterTable& table) {
  std::string text = std::string(kChannelSetHeader) + "\n";
  for (int n = 1; n <= kRegisterCount; ++n)
    text += "Register " + std::to_string(n) + "=" + std::to_string(table.Get(n)) + "\n";
  return text;
}

SaveResult SaveChannelSet(const fs::path& path, const RegisterTable& table, ErrorSink& errors) {
  SaveTarget target;
  std::error_code error = FindSaveTarget(path, target);
  if (!error) error = ReplaceFile(target, FormatChannelSet(table));
  if (error) errors.ShowError(kWriteFailed, kCaption, FailureDetail(path, error));
  return {error};
}

std::vector<int> LoadResult::Missing() const {
  std::vector<int> missing;
  for (int n = 1; n <= kRegisterCount; ++n)
    if (!set[static_cast<std::size_t>(n)]) missing.push_back(n);
  return missing;
}

std::vector<int> LoadResult::WrittenOutside(int low, int high) const {
  std::vector<int> outside;
  for (int n = 1; n <= kRegisterCount; ++n) {
    auto i = static_cast<std::size_t>(n);
    if (set[i] && (written[i] < low || written[i] > high)) outside.push_back(n);
  }
  return outside;
}

std::vector<int> LoadResult::Wrapped() const { return WrittenOutside(INT8_MIN, INT8_MAX); }

LoadResult ParseChannelSet(const std::string& text, RegisterTable& table) {
  LoadResult result;
  TextScanner reader(text);
  auto header = reader.Word();
  if (!header || *header != kChannelSetHeader) {
    result.status = LoadResult::Status::kNotChannelSet;
    result.error = FileError::kNotChannelSet;
    return result;
  }
  RegisterTable loaded = table;
  while (!reader.AtEnd()) {
    auto word = reader.Word();
    if (word && *word != "Register") break;
    auto number = reader.Integer();
    reader.Character();  // the separator, whatever it is
    auto value = reader.Integer();
    // A line without a register number, or with one outside 1..27, sets
    // nothing: values land only in the board's registers.
    if (!word || !number || !value || *number < 1 || *number > kRegisterCount) continue;
    loaded.Set(*number, *value);
    result.set[static_cast<std::size_t>(*number)] = true;
    result.written[static_cast<std::size_t>(*number)] = *value;
  }
  table = loaded;
  result.status = LoadResult::Status::kLoaded;
  return result;
}

LoadResult LoadChannelSet(const fs::path& path, RegisterTable& table, ErrorSink& errors) {
  int fd = -1;
  if (auto error = OpenRegularFileForReading(path, fd)) return Failed(errors, kOpenFailed, path, error);
  std::string text;
  auto error = ReadAll(fd, text);
  ::close(fd);
  if (error) return Failed(errors, kReadFailed, path, error);
  return ParseChannelSet(text, table);
}

LoadResult LoadChannelSetFromStandardInput(RegisterTable& table, ErrorSink& errors) {
  std::string text;
  if (auto error = ReadStandardInput(text)) return Failed(errors, kReadFailed, kStandardInputName, error);
  return ParseChannelSet(text, table);
}

}  // namespace vodaraded
