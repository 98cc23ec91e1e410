/*
 * Turns a register table into channel-set text and back, and moves that text to and from files.
 * Saving formats the chosen registers and hands the text to the atomic writer. Loading reads the
 * file first and parses it only if the read succeeded, so a failed read never touches the table.
 * The parser also records what each register was given, and the queries on the result work from
 * that record alone.
 */
#include "files/ChannelSetFile.h"

#include <unistd.h>

#include "registers/TextScanner.h"

namespace vodaraded {

namespace fs = std::filesystem;

std::string FormatChannelSet(const RegisterTable& table) { return FormatChannelSet(table, AllRegisters()); }

std::string FormatChannelSet(const RegisterTable& table, const RegisterMask& which) {
  std::string text = std::string(kChannelSetHeader) + "\n";
  for (int n : NumbersIn(which)) text += "Register " + std::to_string(n) + "=" + std::to_string(table.Get(n)) + "\n";
  return text;
}

SaveResult SaveChannelSet(const fs::path& path, const RegisterTable& table, const RegisterMask& which) {
  return {WriteFileAtomically(path, FormatChannelSet(table, which))};
}

std::vector<int> LoadResult::Missing() const {
  // After a load that failed or found no header nothing is marked as set, so every register counts
  // as missing.
  std::vector<int> missing;
  for (int n = 1; n <= kRegisterCount; ++n)
    if (!set[static_cast<std::size_t>(n)]) missing.push_back(n);
  return missing;
}

std::vector<int> LoadResult::WrittenOutside(int low, int high) const {
  std::vector<int> outside;
  for (int n = 1; n <= kRegisterCount; ++n) {
    auto i = static_cast<std::size_t>(n);
    // Registers the text left out are skipped, since their written value is a placeholder 0 that
    // could fall outside the range.
    if (set[i] && (written[i] < low || written[i] > high)) outside.push_back(n);
  }
  return outside;
}

// A written 200 is reported because it lies above 127, while -128 still fits and is not.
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
  // Lines are applied to a copy, and the table takes it over in one assignment at the end.
  RegisterTable loaded = table;
  while (!reader.AtEnd()) {
    auto word = reader.Word();
    // The first other word ends the parse, but the registers read up to there still count as
    // loaded.
    if (word && *word != "Register") break;
    auto number = reader.Integer();
    reader.Character();  // the separator, whatever it is
    auto value = reader.Integer();
    // A line without a register number, or with one outside 1..27, sets
    // nothing: values land only in the board's registers.
    if (!word || !number || !value || *number < 1 || *number > kRegisterCount) continue;
    loaded.Set(*number, *value);
    // When a register appears twice, the later line wins in both the table and the record.
    result.set[static_cast<std::size_t>(*number)] = true;
    result.written[static_cast<std::size_t>(*number)] = *value;
  }
  table = loaded;
  result.status = LoadResult::Status::kLoaded;
  return result;
}

LoadResult LoadChannelSet(const fs::path& path, RegisterTable& table) {
  return LoadChannelSetText(ReadFileText(path), table);
}

LoadResult LoadChannelSetText(const TextRead& read, RegisterTable& table) {
  if (!read.error) return ParseChannelSet(read.text, table);
  LoadResult result;
  // The status keeps its default of failed, so the caller tells the cause from the error and the
  // opened flag.
  result.error = read.error;
  result.opened = read.opened;
  return result;
}

}  // namespace vodaraded
