#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "link/BoardCommands.h"
#include "files/HistoryStore.h"
#include "link/LinkSink.h"
#include "session/Outcomes.h"

namespace vodaraded::cli {

// Every sentence vodaraded-cli says, in English whatever the locale: the
// commands hand over what happened, these put it in words. Each is one
// line without the program's name in front.

// "DEVICE: reason", the one way a failure names what it concerns.
std::string Detail(const std::string& subject, std::error_code error);
std::string Detail(const std::string& subject, const std::string& reason);

// The link's failures; a port that did not open also says what to do about
// the two usual reasons, a missing group and a busy port (held by the
// window, when it runs, else by ModemManager when it is a USB adapter).
std::string LinkFailureText(const LinkFailure& failure, bool windowRunning = false);

// "Register 12 (YAW / Integral)"
std::string RegisterName(int number);
// "1 register", "3 registers"
std::string Registers(std::size_t count);
// "12 of 27 registers"
std::string RegisterCount(int registers, int of = kRegisterCount);
// "3, 9, 27"
std::string RegisterList(const std::vector<int>& numbers);
// "Register 12 (YAW / Integral): wrote 55, board holds -2"
std::string MismatchText(const Mismatch& mismatch);

// A channel-set file that could not be used; `name` is how the file is
// shown ("standard input" for stdin).
std::string FileFailureText(const std::string& name, const LoadResult& load);
std::string SaveFailureText(const std::string& name, std::error_code error);
std::string MissingRegistersText(const std::string& name, const std::vector<int>& missing);
std::string OutOfRangeText(const std::string& name, const std::vector<int>& registers, const EnteredValues& values);

// "1-8, 12, 14-27"
std::string RegisterRanges(const RegisterMask& registers);
// A read that did not end with the whole configuration; nothing when the
// link has said why already.
std::string ReadFailureText(const ReadOutcome& read);
// A read kept as far as it came (read --partial).
std::string PartialReadText(const ReadOutcome& read);
// A board that never fell quiet got no command.
std::string RefusedText();

// What a checked write tells: the registers the board did not take, for
// standard output, and the notes and failures, for standard error.
struct WriteReport {
  std::string listing;
  std::vector<std::string> notes;
  bool succeeded = false;
};
WriteReport ReportWrite(const WriteOutcome& write);

// The history could not keep something, or could not be read.
std::string HistoryNotKeptText(const HistoryTrouble& trouble);
std::string HistoryUnreadableText(const HistoryTrouble& trouble);
// What the history did of its own accord.
std::string HistoryNoticeText(const HistoryNotice& notice);
std::string NoteRefusedText(std::error_code error);
// A note given for a run that kept no entry.
std::string NoteNotKeptText();

}  // namespace vodaraded::cli
