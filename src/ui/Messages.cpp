/*
 * Turns outcomes of the serial link, board reads and writes, the history store and channel-set
 * files into translated sentences. Methods returning nothing show their text in a box through
 * Show, or on the status line for an imported history; the others hand text back to the caller.
 * Most failures pass through Detail, which joins a path or device to the wording Reason picks for
 * the error code. ReadFailed alone also brings back an answer from the user. Methods that take a
 * whole outcome look at its status first and stay silent for the cases they have no words for.
 */
#include "ui/Messages.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <cerrno>

#include "files/FileAccess.h"
#include "link/LinkError.h"
#include "link/PortListing.h"

namespace vodaraded {

namespace {

using Outcome = Verification::Outcome;

// How a port that did not open can be mended, for the two usual reasons.
QString Remedy(const LinkFailure& failure) {
  // Comparing with std::errc tests for an equivalent condition, so a raw system code such as
  // EACCES matches without naming its number here.
  const std::error_code& error = failure.error;
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
    return Messages::tr("serial devices belong to the dialout group: join it with `sudo usermod -aG dialout $USER`, "
                        "then log in again");
  // An empty string means there is no advice; Report then leaves the detail as it was. A missing
  // device, for one, ends here.
  if (error != std::errc::device_or_resource_busy) return {};
  // Only a USB adapter is what ModemManager probes.
  if (!LooksLikeUsbAdapter(failure.device)) return Messages::tr("another program holds the port");
  return Messages::tr("another program holds the port, most often ModemManager probing a newly plugged adapter: "
                      "stop it with `sudo systemctl stop ModemManager`, or keep it off the adapter with the udev rule "
                      "in the README, \"Connecting a real board\"");
}

// "1-8, 12, 14-27"
QString Ranges(const RegisterMask& registers) {
  // Works only on ascending numbers, since a run is found by comparing neighbours. For 1, 2, 3, 5
  // the first pass stretches end to index 2 and adds "1-3", the next starts at index 3 and adds
  // "5", giving "1-3, 5". An empty mask gives an empty string.
  QStringList parts;
  const std::vector<int> numbers = NumbersIn(registers);
  for (std::size_t at = 0; at < numbers.size();) {
    std::size_t end = at;
    while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
    // A run of two is written as a range as well: 4, 5 becomes "4-5". Only a number without a
    // neighbour stands alone.
    parts << (end > at ? QStringLiteral("%1-%2").arg(numbers[at]).arg(numbers[end]) : QString::number(numbers[at]));
    at = end + 1;
  }
  return parts.join(QStringLiteral(", "));
}

// The system's reasons the window meets, worded as the C library words them
// in English, so that a catalog says them in its own language too; any
// other keeps the library's own words.
struct SystemReason {
  // An errno value, compared in Reason with the value of a system or generic error code.
  int number;
  // The untranslated English text, which serves as the key for the catalog lookup.
  const char* text;
};
// QT_TRANSLATE_NOOP only marks the text for the translation tools; the lookup happens when Reason
// calls tr, so the language in use at that moment counts. The context "Messages" has to equal the
// one given to Q_DECLARE_TR_FUNCTIONS, or tr would not find the translations.
constexpr SystemReason kSystemReasons[] = {
    {EPERM, QT_TRANSLATE_NOOP("Messages", "Operation not permitted")},
    {ENOENT, QT_TRANSLATE_NOOP("Messages", "No such file or directory")},
    {EIO, QT_TRANSLATE_NOOP("Messages", "Input/output error")},
    {ENXIO, QT_TRANSLATE_NOOP("Messages", "No such device or address")},
    {EBADF, QT_TRANSLATE_NOOP("Messages", "Bad file descriptor")},
    {EAGAIN, QT_TRANSLATE_NOOP("Messages", "Resource temporarily unavailable")},
    {EACCES, QT_TRANSLATE_NOOP("Messages", "Permission denied")},
    {EBUSY, QT_TRANSLATE_NOOP("Messages", "Device or resource busy")},
    {EEXIST, QT_TRANSLATE_NOOP("Messages", "File exists")},
    {ENODEV, QT_TRANSLATE_NOOP("Messages", "No such device")},
    {ENOTDIR, QT_TRANSLATE_NOOP("Messages", "Not a directory")},
    {EISDIR, QT_TRANSLATE_NOOP("Messages", "Is a directory")},
    {EINVAL, QT_TRANSLATE_NOOP("Messages", "Invalid argument")},
    {EMFILE, QT_TRANSLATE_NOOP("Messages", "Too many open files")},
    {ENOTTY, QT_TRANSLATE_NOOP("Messages", "Inappropriate ioctl for device")},
    {EFBIG, QT_TRANSLATE_NOOP("Messages", "File too large")},
    {ENOSPC, QT_TRANSLATE_NOOP("Messages", "No space left on device")},
    {EROFS, QT_TRANSLATE_NOOP("Messages", "Read-only file system")},
    {EPIPE, QT_TRANSLATE_NOOP("Messages", "Broken pipe")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("Messages", "File name too long")},
    {ELOOP, QT_TRANSLATE_NOOP("Messages", "Too many levels of symbolic links")},
    {EDQUOT, QT_TRANSLATE_NOOP("Messages", "Disk quota exceeded")},
};

// The words are translated, and KindsNamedWith searches these same words, so a change here also
// changes what a search finds.
QString KindWord(HistoryKind kind) {
  switch (kind) {
    case HistoryKind::kRead: return Messages::tr("read");
    case HistoryKind::kBeforeWrite: return Messages::tr("before write");
    case HistoryKind::kWrite: return Messages::tr("write");
  }
  // Reached only by a value outside the enumeration. With no default case above, a compiler that
  // warns about switches can point at a newly added kind.
  return {};
}

// Gives the bare word for lists of parts, as HistoryKind and StoryKind build them; the sentences
// on the status line come from WriteNotes instead.
QString OutcomeWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::kNotChecked: return Messages::tr("not checked");
    case Outcome::kVerified: return Messages::tr("verified");
    case Outcome::kDiffers: return Messages::tr("differs");
    case Outcome::kUnreadable: return Messages::tr("unreadable");
    case Outcome::kInterrupted: return Messages::tr("interrupted");
  }
  return {};
}

// Lists every number singly and in the order given, unlike Ranges, which joins neighbours: 4, 5, 6
// stays "4, 5, 6".
QString Numbers(const std::vector<int>& numbers) {
  QStringList list;
  for (int n : numbers) list << QString::number(n);
  return list.join(QStringLiteral(", "));
}

}  // namespace

// The label from the register table is itself the lookup key, under the context "Register" and not
// "Messages". Without a matching translation Qt returns the label unchanged.
QString Messages::RegisterLabel(int number) {
  return QCoreApplication::translate("Register", InfoForRegister(number).label);
}

QString Messages::RegisterName(int number) {
  return tr("Register %1 (%2)").arg(number).arg(RegisterLabel(number));
}

// The total goes in as %n, so it also chooses the plural form, while the number done fills %1.
// With 3 and 5 the text is "3 of 5 registers".
QString Messages::RegisterCount(int done, int of) { return tr("%1 of %n registers", nullptr, of).arg(done); }

QString Messages::Reason(std::error_code error) {
  // An error code tests false when its value is zero, whatever its category, so no wording is
  // looked up for it.
  if (!error) return tr("unknown reason");
  // The category is settled before the value is cast, because the same number can mean different
  // things in different categories. A value that none of the cases knows falls through to the
  // library's message at the end.
  if (error.category() == HistoryCategory()) {
    switch (static_cast<HistoryError>(error.value())) {
      case HistoryError::kNoFolder: return tr("neither XDG_DATA_HOME nor HOME names a folder for it");
      case HistoryError::kBusy: return tr("another program holds it");
      case HistoryError::kReadOnly: return tr("it is read-only");
      case HistoryError::kDamaged: return tr("it is damaged");
      case HistoryError::kNewerVersion: return tr("a newer version of the program made it");
      case HistoryError::kPlantedLink: return tr("a symbolic link stands where its file belongs");
      case HistoryError::kNoSuchEntry: return tr("there is no such entry");
      case HistoryError::kNoSuchRegister: return tr("there is no such register");
      case HistoryError::kNoteTooLong: return tr("the note is too long");
      case HistoryError::kNoteNotUtf8: return tr("the note is not UTF-8 text");
      case HistoryError::kIndexDamaged: return tr("it is damaged");
    }
  } else if (error.category() == LinkCategory()) {
    switch (static_cast<LinkError>(error.value())) {
      case LinkError::kNotASerialDevice: return tr("not a serial device");
      case LinkError::kNoPortChosen: return tr("no serial port chosen");
      case LinkError::kPortNotOpen: return tr("the port is not open");
      case LinkError::kLineStalled: return tr("the line took no byte for a second");
      case LinkError::kBoardKeepsSending: return tr("the board keeps sending");
    }
  } else if (error.category() == FileCategory()) {
    switch (static_cast<FileError>(error.value())) {
      case FileError::kNotRegularFile: return tr("not a regular file");
      case FileError::kTooLarge: return tr("too large: a channel-set file is a few hundred bytes");
      case FileError::kDanglingLink: return tr("a symbolic link to a file that does not exist");
      case FileError::kNotChannelSet: return tr("not a channel-set file (its first line is not [ChannelSet])");
      case FileError::kClosedAtStart: return tr("was closed when the program started");
    }
  }
  // Both categories carry errno values on a POSIX system, so one table serves the two.
  if (error.category() == std::system_category() || error.category() == std::generic_category())
    for (const auto& reason : kSystemReasons)
      if (reason.number == error.value()) return tr(reason.text);
  // The message arrives as bytes in the locale's encoding, hence the conversion from local 8-bit
  // text.
  return QString::fromLocal8Bit(error.message().c_str());
}

// Decodes the bytes the way Qt decodes file names. The result is meant for display; the
// std::string stays the form to open files with.
QString Messages::Name(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QString Messages::Detail(const std::string& subject, std::error_code error) {
  // The two texts go into a single arg call, which fills both places in one pass. Chained calls
  // would search the inserted path again, so a file name containing "%2" would be mistaken for a
  // place marker.
  return subject.empty() ? Reason(error) : tr("%1: %2").arg(Name(subject), Reason(error));
}

void Messages::Report(const LinkFailure& failure) {
  // Built once for all four messages; only a failed opening may lengthen it with a remedy.
  QString detail = Detail(failure.device, failure.error);
  switch (failure.message) {
    case LinkMessage::kOpenFailed:
      if (QString remedy = Remedy(failure); !remedy.isEmpty()) detail = tr("%1; %2").arg(detail, remedy);
      Show(tr("Erreur"), tr("incapable d'ouvrir le port serie Com1"), detail);
      return;
    // The leading space belongs to the source text and so to the key that catalogs match. Trimming
    // it here alone would lose the existing translation.
    case LinkMessage::kConfigureFailed: Show(tr("erreur"), tr(" Impossible de configurer le port serie"), detail); return;
    case LinkMessage::kTimeoutsFailed:
      Show(tr("Error"), tr("Incapable de modifier les parametres de time-out"), detail);
      return;
    case LinkMessage::kSendFailed: Show(tr("erreur"), tr(" ecriture impossible sur le port serie"), detail); return;
  }
}

// The result is true only if the user accepts the partial registers in the last step. Each earlier
// return is false, so a caller may take registers over on true without looking at the status
// again.
bool Messages::ReadFailed(const ReadOutcome& read, Consequence consequence) {
  if (read.status == ReadStatus::kRefused) {
    // A refused read has no registers to tell of, so the consequence plays no part here.
    BoardKeepsSending(read.port);
    return false;
  }
  if (read.status != ReadStatus::kIncomplete) return false;  // a stop is no failure; a send failure is told already
  QString received = RegisterCount(read.Received());
  // The list is added only when something came, which avoids empty brackets. Registers 1 to 8 and
  // 12 give a count of 9 followed by "(1-8, 12)".
  if (read.received.any()) received = tr("%1 (%2)").arg(received, Ranges(read.received));
  // A comparison has no use for part of the registers, so this case only informs and offers
  // nothing, even when some came.
  if (consequence == Consequence::kNothingToCompare) {
    Show(tr("Erreur"), tr("pas de reponse complete de la carte"), tr("%1 received; nothing to compare").arg(received));
    return false;
  }
  const QString detail = tr("%1 received; the panel is unchanged").arg(received);
  // With no register received there is nothing to take, so a plain box replaces the offer.
  if (read.received.none()) {
    Show(tr("Erreur"), tr("pas de reponse complete de la carte"), detail);
    return false;
  }
  return boxes_.Offer(tr("Erreur"), tr("pas de reponse complete de la carte"), detail,
                      tr("Take the %n received", nullptr, read.Received()));
}

// Shared by ReadFailed and WriteFailed for their refused status, so both tell it in the same
// words.
void Messages::BoardKeepsSending(const std::string& device) {
  Show(tr("Erreur"), tr("The board keeps sending"),
       tr("%1: the line never fell quiet, so nothing was sent to the board; try again once it is quiet")
           .arg(Name(device)));
}

// The count goes to tr only to choose between singular and plural, as the text holds no %n; the
// numbers themselves fill %1. The limits are written into the text and do not follow a change of
// the range elsewhere.
void Messages::WriteRefused(const std::vector<int>& outOfRange) {
  Show(tr("Erreur"), tr("valeurs hors limites (-99..99) : registres %1", nullptr, static_cast<int>(outOfRange.size()))
                     .arg(Numbers(outOfRange)),
       tr("nothing was sent to the board"));
}

void Messages::WriteDiffers(const WriteOutcome& write) {
  // Any other outcome is passed over, so this may be called after a write without checking its
  // result first.
  if (write.verification.outcome != Outcome::kDiffers) return;
  QStringList lines;
  for (const auto& mismatch : write.verification.mismatches)
    lines << tr("%1: wrote %2, board holds %3").arg(RegisterName(mismatch.number)).arg(mismatch.sent).arg(mismatch.read);
  Show(tr("Erreur"), tr("la carte n'a pas pris toutes les valeurs"), lines.join(QLatin1Char('\n')));
}

// Tells of writes that were refused or stopped. A completed write whose values differ belongs to
// WriteDiffers, and the remaining results to WriteNotes.
void Messages::WriteFailed(const WriteOutcome& write) {
  if (write.status == WriteStatus::kRefused) {
    BoardKeepsSending(write.port);
    return;
  }
  if (write.status != WriteStatus::kStopped) return;
  // The count is measured against the registers due to be sent, not the whole configuration: with
  // five due and three sent it says 3 of 5.
  Show(tr("Erreur"), tr("ecriture interrompue"),
       tr("%1 written; the board keeps its old values for the others")
           .arg(RegisterCount(static_cast<int>(write.sent.count()), static_cast<int>(write.due.count()))));
}

// Gathers the notes that apply, in the order of the events: the backup read before the write, then
// the write, then its check. The result is empty when none applies, as after a verified
// backup-less stop.
QString Messages::WriteNotes(const WriteOutcome& write) const {
  QStringList notes;
  if (const auto& before = write.before; before && before->status == ReadStatus::kIncomplete)
    notes << tr("Sauvegarde avant ecriture incomplete : %n registres sur %1", nullptr, before->Received())
                 .arg(kRegisterCount);
  if (write.status == WriteStatus::kNothingToSend) notes << tr("Nothing sent: the board already holds these values");
  // The check is worth reporting only for a write that ran to its end. A difference adds no note
  // because WriteDiffers shows it in a box.
  if (write.status == WriteStatus::kComplete) {
    switch (write.verification.outcome) {
      case Outcome::kVerified: notes << tr("Ecriture verifiee"); break;
      case Outcome::kInterrupted: notes << tr("Verification interrompue"); break;
      case Outcome::kUnreadable:
        // The read-back is optional, and a missing one counts as zero registers received.
        notes << tr("Verification impossible : relecture incomplete, %n registres sur %1", nullptr,
                    write.readBack ? write.readBack->Received() : 0)
                     .arg(kRegisterCount);
        break;
      case Outcome::kDiffers:
      case Outcome::kNotChecked: break;
    }
  }
  return notes.join(tr(" ; "));
}

void Messages::HistoryNotKept(const HistoryTrouble& trouble) {
  Show(tr("Erreur"), tr("historique impossible a garder"), Detail(trouble.subject, trouble.error));
}

void Messages::HistoryUnreadable(const HistoryTrouble& trouble) {
  Show(tr("Erreur"), tr("historique illisible"), Detail(trouble.subject, trouble.error));
}

// The parameter type needs its namespace, because inside the class the plain name HistoryNotice
// means this method.
void Messages::HistoryNotice(const vodaraded::HistoryNotice& notice) {
  using What = vodaraded::HistoryNotice::What;
  const QString subject = Name(notice.subject.string()), keptAs = Name(notice.keptAs.string());
  switch (notice.what) {
    case What::kImported:
      // Calling an empty std::function throws, so until SetStatusLine has been called this note is
      // dropped. The other cases do not depend on it, since they use boxes.
      if (statusLine_)
        statusLine_(tr("The history of an earlier version came over: %n entries", nullptr,
                       static_cast<int>(notice.entries)));
      return;
    case What::kImportFailed:
      Show(tr("Erreur"), tr("historique illisible"),
           tr("%1; the history of an earlier version is brought over next time").arg(Detail(notice.subject, notice.error)));
      return;
    case What::kIndexUnreadable:
      Show(tr("Erreur"), tr("historique illisible"),
           tr("%1; the earlier history's index is left as it is").arg(Detail(notice.subject, notice.error)));
      return;
    case What::kIndexRefused:
      Show(tr("Erreur"), tr("historique illisible"),
           tr("%1: not a regular file of its own; the earlier history's index is left alone").arg(subject));
      return;
    case What::kIndexDamaged:
      Show(tr("Erreur"), tr("historique illisible"), tr("%1 is damaged; it is kept as %2").arg(subject, keptAs));
      return;
    case What::kDatabaseSetAside:
      Show(tr("Erreur"), tr("historique illisible"),
           tr("%1 was damaged; it is kept as %2 and a new history begun").arg(subject, keptAs));
      return;
  }
}

QString Messages::HistoryTime(const std::string& time) const {
  return QString::fromStdString(ShownHistoryTime(time));
}

QString Messages::HistoryKind(const HistoryRecord& entry) const {
  QStringList parts{KindWord(entry.kind)};
  // Only a write has an outcome and a number of commands. An incomplete backup therefore reads
  // "before write, incomplete".
  if (entry.kind == vodaraded::HistoryKind::kWrite)
    parts << OutcomeWord(entry.verification.outcome) << tr("%n sent", nullptr, entry.commandsSent);
  if (!entry.Complete()) parts << tr("incomplete");
  return parts.join(QStringLiteral(", "));
}

std::vector<HistoryKind> Messages::KindsNamedWith(const QString& text) const {
  // The qualified name is needed, since inside the class HistoryKind alone means the method.
  std::vector<vodaraded::HistoryKind> kinds;
  // The match is on part of the translated words. In the untranslated texts "write" finds both the
  // write and the read before it, and an empty text finds all three kinds.
  for (auto kind : {HistoryKind::kRead, HistoryKind::kBeforeWrite, HistoryKind::kWrite})
    if (KindWord(kind).contains(text, Qt::CaseInsensitive)) kinds.push_back(kind);
  return kinds;
}

QString Messages::EntryName(const HistoryRecord& entry) const {
  return tr("%1, %2").arg(HistoryTime(entry), KindWord(entry.kind));
}

QString Messages::StoryKind(const RegisterStoryPoint& point) const {
  if (point.kind != vodaraded::HistoryKind::kWrite) return KindWord(point.kind);
  // A held value means that this very register kept something other than what was written. It has
  // to be tested first, because below this line a differing outcome is worded as verified: if
  // register 7 refused and register 5 took its value, the story of 5 says "write, verified".
  if (point.boardHeld) return tr("write, not taken: the board held %1").arg(*point.boardHeld);
  // Another register that did not take is no concern of this one's story.
  const Outcome outcome = point.outcome == Outcome::kDiffers ? Outcome::kVerified : point.outcome;
  return tr("%1, %2").arg(KindWord(point.kind), OutcomeWord(outcome));
}

// The two faults of the note itself are told without a path; any other trouble names its subject
// through Detail. The length limit counts bytes, so accented letters in UTF-8 use it up faster
// than plain ones.
void Messages::NoteNotKept(const HistoryTrouble& trouble) {
  // The store's file is no concern of a note refused for itself.
  QString detail = trouble.error == HistoryError::kNoteTooLong
                       ? tr("the note is longer than %n bytes", nullptr, static_cast<int>(kMaxNoteBytes))
                   : trouble.error == HistoryError::kNoteNotUtf8 ? Reason(trouble.error)
                                                                 : Detail(trouble.subject, trouble.error);
  Show(tr("Error"), tr("The note was not kept"), detail);
}

QString Messages::NoteKept() const { return tr("Note kept in the history"); }

void Messages::FileNotLoaded(const FileOutcome& file) {
  const LoadResult& load = file.load;
  const QString detail = Detail(file.path, load.error);
  if (load.status == LoadResult::Status::kNotChannelSet) {
    Show(tr("Erreur"), tr("fichier ivk invalide"), detail);
  } else if (load.status == LoadResult::Status::kFailed) {
    // The opened flag separates a file that could not be opened from one that opened but could not
    // be read. A status other than these two shows nothing.
    Show(tr("Erreur"), load.opened ? tr("lecture impossible du fichier") : tr("incapable d'ouvrir le fichier"), detail);
  }
}

void Messages::FileNotSaved(const std::string& path, std::error_code error) {
  Show(tr("Erreur"), tr("ecriture impossible dans le fichier"), Detail(path, error));
}

// Pairs each number as written in the file with the value the table now holds. A written 300 keeps
// its low eight bits, 300 - 256 = 44, and shows as "300 -> 44". With nothing wrapped the result is
// empty.
QString Messages::Wrapped(const FileOutcome& file) const {
  QStringList wrapped;
  for (int n : file.load.Wrapped())
    wrapped << tr("%1 (%2 -> %3)").arg(n).arg(file.load.written[static_cast<std::size_t>(n)]).arg(file.table.Get(n));
  if (wrapped.isEmpty()) return {};
  return tr("valeurs ramenees sur huit bits : registres %1", nullptr, static_cast<int>(wrapped.size()))
      .arg(wrapped.join(QStringLiteral(", ")));
}

void Messages::Unplugged(const std::string& device) {
  Show(tr("Erreur"), tr("carte deconnectee"),
       tr("%1: the USB serial adapter was unplugged; the port reopens by itself once it is plugged in again")
           .arg(Name(device)));
}

// A version mismatch wins over the loader's text: when otherVersion is set, problem is not shown.
void Messages::ChartNotShown(const QString& problem, const std::optional<QString>& otherVersion) {
  Show(tr("Error"), tr("The chart could not be shown"),
       otherVersion ? tr("its module is of version %1 and this program of %2, as after an upgrade; start the "
                         "program again")
                          .arg(*otherVersion, QStringLiteral(VODARADED_VERSION))
                    : problem);
}

// Uses the same heading as a real port that fails to open; only the detail says that the board was
// a simulated one.
void Messages::SimulatedBoardFailed(std::error_code error) {
  Show(tr("Erreur"), tr("incapable d'ouvrir le port serie Com1"), tr("simulated board: %1").arg(Reason(error)));
}

// The order of the tests decides: no device comes first, and unplugged outranks open or not. The
// simulated wording wraps only the name, so both can appear together, as in "Port : carte simulee
// (NAME) (non ouvert)".
QString Messages::PortStatus(const std::string& device, bool simulated, bool unplugged, bool open) const {
  if (device.empty()) return tr("Port : aucun");
  QString name = Name(device);
  if (simulated) name = tr("carte simulee (%1)").arg(name);
  if (unplugged) return tr("Port : %1 (deconnecte)").arg(name);
  return open ? tr("Port : %1").arg(name) : tr("Port : %1 (non ouvert)").arg(name);
}

QString Messages::SettingsNotUsed(const std::string& path, std::error_code problem) const {
  return tr("Settings not read: %1; running with the defaults").arg(Detail(path, problem));
}

QString Messages::QueryingBoard() const { return tr("Interrogation de la carte..."); }

}  // namespace vodaraded
