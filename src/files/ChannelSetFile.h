#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "registers/ErrorSink.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

inline constexpr const char* kChannelSetHeader = "[ChannelSet]";

// The file's text for registers 1..27 of the table.
std::string FormatChannelSet(const RegisterTable& table);

// Writes the table's registers to the file. The text goes to a temporary
// file beside the target first, which replaces the target only once it is
// complete. Reports a failure through the sink and returns false.
bool SaveChannelSet(const std::filesystem::path& path, const RegisterTable& table, ErrorSink& errors);

struct LoadResult {
  enum class Status { kLoaded, kNotChannelSet, kFailed };
  Status status = Status::kFailed;
  // Which registers 1..27 the file set (index 0 unused).
  std::array<bool, kRegisterCount + 1> set{};

  bool Loaded() const { return status == Status::kLoaded; }
  std::vector<int> Missing() const;
};

// Reads a channel-set text into the table: registers the text sets change,
// the others keep their values. A text whose first word is not the header
// changes nothing.
LoadResult ParseChannelSet(const std::string& text, RegisterTable& table);

// Reads the file into the table as above. A file that cannot be read
// changes nothing and is reported through the sink.
LoadResult LoadChannelSet(const std::filesystem::path& path, RegisterTable& table, ErrorSink& errors);

}  // namespace vodaraded
