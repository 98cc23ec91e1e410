#include "files/ChannelSetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "registers/TextScanner.h"

namespace vodaraded {

namespace fs = std::filesystem;

namespace {

// A channel-set file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxFileSize = 1 << 20;

std::string Detail(const fs::path& path, int error) { return path.string() + ": " + std::strerror(error); }

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t NewFileMode(const fs::path& target) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string FormatChannelSet(const RegisterTable& table) {
  std::string text = std::string(kChannelSetHeader) + "\n";
  for (int n = 1; n <= kRegisterCount; ++n)
    text += "Register " + std::to_string(n) + "=" + std::to_string(table.Get(n)) + "\n";
  return text;
}

bool SaveChannelSet(const fs::path& path, const RegisterTable& table, ErrorSink& errors) {
  const std::string text = FormatChannelSet(table);
  // A link keeps pointing at the file: the new text replaces its target.
  std::error_code linkError;
  fs::path target = fs::is_symlink(path, linkError) ? fs::weakly_canonical(path, linkError) : path;
  if (linkError || target.empty()) target = path;
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string temp = (dir / ("." + target.filename().native() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    errors.ShowError("ecriture impossible dans le fichier", "Erreur", Detail(path, errno));
    return false;
  }
  bool ok = ::fchmod(fd, NewFileMode(target)) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    errors.ShowError("ecriture impossible dans le fichier", "Erreur", Detail(path, error));
  }
  return ok;
}

std::vector<int> LoadResult::Missing() const {
  std::vector<int> missing;
  for (int n = 1; n <= kRegisterCount; ++n)
    if (!set[static_cast<std::size_t>(n)]) missing.push_back(n);
  return missing;
}

LoadResult ParseChannelSet(const std::string& text, RegisterTable& table) {
  LoadResult result;
  TextScanner reader(text);
  auto header = reader.Word();
  if (!header || *header != kChannelSetHeader) {
    result.status = LoadResult::Status::kNotChannelSet;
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
  }
  table = loaded;
  result.status = LoadResult::Status::kLoaded;
  return result;
}

LoadResult LoadChannelSet(const fs::path& path, RegisterTable& table, ErrorSink& errors) {
  LoadResult failed;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errors.ShowError("incapable d'ouvrir le fichier", "Erreur", Detail(path, errno));
    return failed;
  }
  std::string text;
  char chunk[4096];
  int error = 0;
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > kMaxFileSize) {
      error = EFBIG;
      break;
    }
  }
  ::close(fd);
  if (error != 0) {
    errors.ShowError("lecture impossible du fichier", "Erreur", Detail(path, error));
    return failed;
  }
  return ParseChannelSet(text, table);
}

}  // namespace vodaraded
