// History::Entries over the fuzz input as the history's index.json: the
// index is a file in the user's data folder, which any program may have
// written. Whatever it holds, reading it never throws, names only files
// inside the folder, and a damaged index is reported once and gives nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Check.h"
#include "files/History.h"

using namespace vodaraded;
using fuzz::Check;
namespace fs = std::filesystem;

namespace {

struct CountingSink final : ErrorSink {
  int messages = 0;
  void ShowError(const std::string&, const std::string&, const std::string&) override { ++messages; }
};

// One folder for the whole run, removed when the fuzzer ends.
const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "vodaraded-fuzz-history-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  {
    std::ofstream index(folder / "index.json", std::ios::binary | std::ios::trunc);
    index.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const History history(folder);
  CountingSink errors;
  const auto entries = history.Entries(errors);
  Check(errors.messages <= 1);
  Check(errors.messages == 0 || entries.empty());
  for (const auto& entry : entries) {
    Check(!entry.file.empty() && entry.file.front() != '.' && entry.file.find('/') == std::string::npos);
    Check(fs::path(entry.file).filename() == fs::path(entry.file));
    Check(entry.ShownTime().size() <= 19);
    // No entry file exists here: each is reported, none gives a table.
    CountingSink tableErrors;
    Check(!history.Table(entry, tableErrors) && tableErrors.messages == 1);
  }
  std::error_code ignored;
  fs::remove(folder / "index.json.damaged", ignored);
  return 0;
}
