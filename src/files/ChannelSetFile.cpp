#include "files/ChannelSetFile.h"

#include "files/FileText.h"
#include "registers/TextScanner.h"

namespace vodaraded {

namespace fs = std::filesystem;

namespace {

// A channel-set file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxFileSize = 1 << 20;

}  // namespace

std::string FormatChannelSet(const RegisterTable& table) {
  std::string text = std::string(kChannelSetHeader) + "\n";
  for (int n = 1; n <= kRegisterCount; ++n)
    text += "Register " + std::to_string(n) + "=" + std::to_string(table.Get(n)) + "\n";
  return text;
}

bool SaveChannelSet(const fs::path& path, const RegisterTable& table, ErrorSink& errors) {
  if (auto error = WriteFileAtomically(path, FormatChannelSet(table))) {
    errors.ShowError("ecriture impossible dans le fichier", "Erreur", FailureDetail(path.string(), error));
    return false;
  }
  return true;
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
  TextRead read = ReadFileText(path, kMaxFileSize);
  if (read.error) {
    errors.ShowError(read.opened ? "lecture impossible du fichier" : "incapable d'ouvrir le fichier", "Erreur",
                     FailureDetail(path.string(), read.error));
    return {};
  }
  return ParseChannelSet(read.text, table);
}

}  // namespace vodaraded
