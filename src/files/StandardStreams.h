#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace vodaraded {

// The standard streams a channel-set text or a board's answer travels on.

inline constexpr const char* kStandardInputName = "standard input";
inline constexpr const char* kStandardOutputName = "standard output";

// Opens whichever of descriptors 0, 1 and 2 is closed on /dev/null, so that
// nothing opened later (a serial port, a file) takes its number and gets
// what was meant for the stream. Call it first thing in main. Ends the
// program with status 1 when /dev/null cannot be opened.
void OpenStandardStreams();

// Whether descriptor 0, 1 or 2 was closed when OpenStandardStreams ran.
bool StandardStreamWasClosed(int fd);

// An error when standard output was closed at start: a result printed
// there would be lost.
std::error_code StandardOutputUsable();

// Writes the text to standard output; reports a stream that was closed at
// start or a write that failed (a full disk, a closed pipe).
std::error_code WriteStandardOutput(std::string_view text);

// Reads standard input to its end, at most a file's greatest size.
std::error_code ReadStandardInput(std::string& text);

// Text from outside (a board's lines) as it may be shown on a terminal:
// control characters, bytes beyond ASCII and the backslash itself come out
// as \xNN or \\, so the text cannot move the cursor, retitle or clear the
// terminal, or pass itself off as an escape.
std::string VisibleText(std::string_view text);

}  // namespace vodaraded
