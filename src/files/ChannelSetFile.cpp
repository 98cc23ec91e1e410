#include "files/ChannelSetFile.h"

#include <unistd.h>

#include "registers/TextScanner.h"

namespace vodaraded {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpenFailed = "incapable d'ouvrir le fichier";
constexpr const char* kReadFailed = "lecture impossible du fichier";
constexpr const char* kWriteFailed = "ecriture impossible dans le fichier";
constexpr const char* kCaption = "Erreur";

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
  std::error_code error = WriteFileAtomically(path, FormatChannelSet(table));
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
  return LoadChannelSetText(ReadFileText(path), path, table, errors);
}

LoadResult LoadChannelSetText(const TextRead& read, const fs::path& name, RegisterTable& table, ErrorSink& errors) {
  if (read.error) return Failed(errors, read.opened ? kReadFailed : kOpenFailed, name, read.error);
  return ParseChannelSet(read.text, table);
}

}  // namespace vodaraded
