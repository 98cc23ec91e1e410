#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/FileAccess.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

inline constexpr const char* kChannelSetHeader = "[ChannelSet]";

// The file's text for registers 1..27 of the table.
std::string FormatChannelSet(const RegisterTable& table);
// The same for the chosen registers only: loading it leaves the others as
// they are.
std::string FormatChannelSet(const RegisterTable& table, const RegisterMask& which);

struct SaveResult {
  std::error_code error;  // empty when the file was saved
  explicit operator bool() const { return !error; }
};

// Writes the table's registers (the chosen ones) to the file. The text goes to a temporary
// file beside the target first, which replaces the target only once it is
// complete; a symbolic link keeps pointing at the new file, and the file
// keeps its permissions. Only a regular file is replaced: a device, FIFO or
// folder in its place, or a link to nothing, is refused.
SaveResult SaveChannelSet(const std::filesystem::path& path, const RegisterTable& table,
                          const RegisterMask& which = AllRegisters());

struct LoadResult {
  enum class Status { kLoaded, kNotChannelSet, kFailed };
  Status status = Status::kFailed;
  // Why a load failed or found no channel set.
  std::error_code error;
  // Whether a failed file could be opened: it failed then while being read.
  bool opened = false;
  // Which registers 1..27 the file set, and the values as it wrote them,
  // before they took their low eight bits (index 0 unused).
  std::array<bool, kRegisterCount + 1> set{};
  std::array<int, kRegisterCount + 1> written{};

  bool Loaded() const { return status == Status::kLoaded; }
  std::vector<int> Missing() const;
  // The registers the file set to a value outside low..high as written.
  std::vector<int> WrittenOutside(int low, int high) const;
  // The registers whose written value did not fit eight bits and wrapped.
  std::vector<int> Wrapped() const;
};

// Reads a channel-set text into the table: registers the text sets change,
// the others keep their values. A text whose first word is not the header
// changes nothing.
LoadResult ParseChannelSet(const std::string& text, RegisterTable& table);

// Reads the file into the table as above. Only a regular file is read; a
// file that cannot be read changes nothing.
LoadResult LoadChannelSet(const std::filesystem::path& path, RegisterTable& table);

// The same for a text read from elsewhere (standard input).
LoadResult LoadChannelSetText(const TextRead& read, RegisterTable& table);

}  // namespace vodaraded
