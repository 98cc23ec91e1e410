/*
 * Turns error codes, outcomes and register sets into the English text the commands print. The
 * functions keep no state and print nothing: they return strings, or a WriteReport, for the caller
 * to send on. The small ones build the larger: Detail joins a subject to its reason, RegisterCount
 * and RegisterRanges word how much came or went, and the failure texts wrap these in a sentence.
 */
#include "cli/CliWords.h"

#include "files/FileAccess.h"
#include "files/StandardStreams.h"
#include "link/LinkError.h"
#include "link/PortListing.h"

namespace vodaraded::cli {

namespace {

using Outcome = Verification::Outcome;

}  // namespace

// A code of zero has a message that reads like success, which would make nonsense of a failure
// line, so it gives "unknown reason" instead.
std::string Detail(const std::string& subject, std::error_code error) {
  return Detail(subject, error ? error.message() : std::string("unknown reason"));
}

// Without a subject the reason stands alone, with no stray ": " in front.
std::string Detail(const std::string& subject, const std::string& reason) {
  return subject.empty() ? reason : subject + ": " + reason;
}

std::string LinkFailureText(const LinkFailure& failure, bool windowRunning) {
  // The sentence shows the device through VisibleText, while LooksLikeUsbAdapter below gets the
  // name as it came.
  const std::string detail = Detail(VisibleText(failure.device), failure.error);
  switch (failure.message) {
    case LinkMessage::kOpenFailed: {
      std::string text = "cannot open the serial port: " + detail;
      const std::error_code& error = failure.error;
      // Comparing with std::errc matches by condition, so a system error code such as EACCES is
      // recognised without naming its number.
      if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        text += "; serial devices belong to the dialout group: join it with `sudo usermod -aG dialout $USER`, "
                "then log in again";
      } else if (error == std::errc::device_or_resource_busy) {
        text += "; another program holds the port";
        // The running window is blamed before the adapter is looked at, so a USB adapter held
        // while the window runs gets the window's advice. With neither, the text stops at "another
        // program holds the port".
        if (windowRunning)
          text += ", most likely the vodaraded window: close the port there (Tools, Port...) or close the window";
        else if (LooksLikeUsbAdapter(failure.device))
          text += ", most often ModemManager probing a newly plugged adapter: stop it with "
                  "`sudo systemctl stop ModemManager`, or keep it off the adapter with a udev rule "
                  "(see the README, \"Connecting a real board\")";
      }
      return text;
    }
    case LinkMessage::kConfigureFailed: return "cannot configure the serial port: " + detail;
    case LinkMessage::kTimeoutsFailed: return "cannot set how the serial port reads: " + detail;
    case LinkMessage::kSendFailed: return "cannot write to the serial port: " + detail;
  }
  // Reached when the message is none of the cases above; the device and its reason are still told.
  return detail;
}

std::string RegisterName(int number) {
  return "Register " + std::to_string(number) + " (" + InfoForRegister(number).label + ")";
}

std::string Registers(std::size_t count) { return std::to_string(count) + (count == 1 ? " register" : " registers"); }

// The noun follows the total and not the part: 1 of 27 gives "1 of 27 registers", 1 of 1 gives "1
// of 1 register".
std::string RegisterCount(int registers, int of) {
  return std::to_string(registers) + " of " + Registers(static_cast<std::size_t>(of));
}

std::string RegisterList(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

std::string MismatchText(const Mismatch& mismatch) {
  return RegisterName(mismatch.number) + ": wrote " + std::to_string(mismatch.sent) + ", board holds " +
         std::to_string(mismatch.read);
}

std::string FileFailureText(const std::string& name, const LoadResult& load) {
  // Here the file's content was turned down, so the error speaks for itself; the other failures
  // are told apart by whether the file had been opened.
  if (load.status == LoadResult::Status::kNotChannelSet) return Detail(name, load.error);
  return std::string(load.opened ? "cannot read the file: " : "cannot open the file: ") + Detail(name, load.error);
}

std::string SaveFailureText(const std::string& name, std::error_code error) {
  return "cannot write the file: " + Detail(name, error);
}

std::string MissingRegistersText(const std::string& name, const std::vector<int>& missing) {
  return Detail(name, "registers missing from the file: " + RegisterList(missing));
}

std::string OutOfRangeText(const std::string& name, const std::vector<int>& registers, const EnteredValues& values) {
  std::string list;
  // The register number itself is the index into `values`, with no shift by one, so each number in
  // `registers` must be a valid index there.
  for (int n : registers)
    list += (list.empty() ? "" : ", ") + std::to_string(n) + " (" + std::to_string(values[static_cast<std::size_t>(n)]) + ")";
  return Detail(name, "values outside " + std::to_string(kLowestWritable) + ".." + std::to_string(kHighestWritable) +
                          " in registers " + list + "; nothing was sent");
}

std::string RegisterRanges(const RegisterMask& registers) {
  std::string text;
  const std::vector<int> numbers = NumbersIn(registers);
  for (std::size_t at = 0; at < numbers.size();) {
    // Each pass takes one run of neighbours, from `at` to `end`. For 1, 2, 3, 5 the first pass
    // stops with end at index 2 and writes "1-3"; the next starts at index 3, finds no neighbour
    // and writes ", 5". This needs the numbers in rising order. An empty mask gives an empty
    // string.
    std::size_t end = at;
    while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
    text += (text.empty() ? "" : ", ") + std::to_string(numbers[at]);
    if (end > at) text += "-" + std::to_string(numbers[end]);
    at = end + 1;
  }
  return text;
}

std::string ReadFailureText(const ReadOutcome& read) {
  switch (read.status) {
    // An empty string tells the caller there is no line to print; it does not by itself mean that
    // the read succeeded.
    case ReadStatus::kComplete:
    case ReadStatus::kNotSent: return {};
    case ReadStatus::kCancelled: return "interrupted; nothing was read";
    case ReadStatus::kRefused: return RefusedText();
    case ReadStatus::kIncomplete: break;
  }
  // With nothing received the range list would be empty, so the clause is left out and the count
  // alone says "0 of" the total.
  std::string came = read.received.none() ? "" : ": registers " + RegisterRanges(read.received) + " came";
  return "the board gave no complete answer (" + RegisterCount(read.Received()) + came +
         "); nothing was read (--partial keeps what came)";
}

std::string PartialReadText(const ReadOutcome& read) {
  // The complement sets the bits of whatever did not come; masking it with AllRegisters keeps a
  // bit that is no register out of the list.
  return "the board gave no complete answer (" + RegisterCount(read.Received()) + "); kept only those, missing: " +
         RegisterRanges(AllRegisters() & ~read.received);
}

std::string RefusedText() {
  return "the board keeps sending and never fell quiet; nothing was sent to it";
}

// Notes gather in the order things happened: the read before the write, the history, then the
// write and its check. `succeeded` starts false and is set in two places, so an early return
// counts as a failure unless it sets the flag itself.
WriteReport ReportWrite(const WriteOutcome& write) {
  WriteReport report;
  // Neither an incomplete earlier read nor history trouble decides success; a write can carry both
  // notes and still succeed.
  if (const auto& before = write.before; before && before->status == ReadStatus::kIncomplete) {
    report.notes.push_back("the read before the write was incomplete (" + RegisterCount(before->Received()) +
                           "); wrote all the same");
  }
  if (write.history) report.notes.push_back(HistoryNotKeptText(*write.history));
  // Counts here are measured against the registers due in this write, not the whole configuration:
  // 3 sent of 5 due reads "3 of 5 registers".
  const int due = static_cast<int>(write.due.count());
  const int sent = static_cast<int>(write.sent.count());
  switch (write.status) {
    case WriteStatus::kNothingToSend:
      report.notes.push_back("the board already holds these values; nothing was sent");
      report.succeeded = true;
      return report;
    case WriteStatus::kRefused: report.notes.push_back(RefusedText()); return report;
    case WriteStatus::kStopped:
    case WriteStatus::kFailed:
      // An interruption and a failure share the sentence and differ in the prefix. The failure's
      // own reason is not part of this note.
      report.notes.push_back(std::string(write.status == WriteStatus::kStopped ? "interrupted; " : "") +
                             "the write stopped after " + RegisterCount(sent, due));
      return report;
    // Only a write that went out whole goes on to the verification below.
    case WriteStatus::kComplete: break;
  }
  const Verification& verification = write.verification;
  switch (verification.outcome) {
    case Outcome::kInterrupted:
      report.notes.push_back("interrupted; the write went out whole (" + RegisterCount(sent, due) +
                             ") but was not read back");
      return report;
    case Outcome::kUnreadable:
      // `readBack` is dereferenced without a test, so whoever sets kUnreadable must also fill it
      // in, even when no register came.
      report.notes.push_back("the board could not be read back (" + RegisterCount(write.readBack->Received()) +
                             "); the write is not verified");
      return report;
    case Outcome::kDiffers:
      // The mismatches go line by line into the listing, while their number goes into the notes,
      // because the caller sends the two to different streams.
      for (const auto& mismatch : verification.mismatches) report.listing += MismatchText(mismatch) + "\n";
      report.notes.push_back("the board differs from the file in " + Registers(verification.mismatches.size()));
      return report;
    case Outcome::kVerified:
    // A write that was not checked counts as a success just as a verified one does, and no note
    // tells them apart.
    case Outcome::kNotChecked: break;
  }
  report.succeeded = true;
  return report;
}

std::string HistoryNotKeptText(const HistoryTrouble& trouble) {
  return "cannot keep the history: " + Detail(VisibleText(trouble.subject), trouble.error);
}

std::string HistoryUnreadableText(const HistoryTrouble& trouble) {
  return "cannot read the history: " + Detail(VisibleText(trouble.subject), trouble.error);
}

// Each case picks the fields it needs from the notice: the ones that name a kept copy use
// `keptAs`, the ones that report an error use `error` with the subject.
std::string HistoryNoticeText(const HistoryNotice& notice) {
  using What = HistoryNotice::What;
  const std::string subject = VisibleText(notice.subject.string()), keptAs = VisibleText(notice.keptAs.string());
  switch (notice.what) {
    case What::kImported: {
      std::string text = "the history of an earlier version came over: " + std::to_string(notice.entries) +
                         (notice.entries == 1 ? " entry" : " entries");
      // The skipped entries are told beside the imported ones and not subtracted: 5 entries and 2
      // skipped reads "5 entries (2 whose files were missing or refused left out)".
      if (notice.skipped > 0) text += " (" + std::to_string(notice.skipped) + " whose files were missing or refused left out)";
      return text + "; its index is kept as " + keptAs;
    }
    case What::kImportFailed:
      return "the history of an earlier version cannot come over now: " + Detail(subject, notice.error) +
             "; it is tried again next time";
    case What::kIndexUnreadable:
      return "cannot read the earlier history's index: " + Detail(subject, notice.error) + "; it is left as it is";
    case What::kIndexRefused:
      return "the earlier history's index " + subject + " is not a regular file of its own; it is left alone";
    case What::kIndexDamaged: return "the earlier history's index " + subject + " is damaged; it is kept as " + keptAs;
    case What::kDatabaseSetAside:
      return "the history " + subject + " was damaged; it is kept as " + keptAs + " and a new one begun";
  }
  return subject;
}

std::string NoteRefusedText(std::error_code error) { return "the note is refused: " + error.message(); }

std::string NoteNotKeptText() { return "the note was not kept: this run kept no entry in the history"; }


}  // namespace vodaraded::cli
