#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/ChannelSetFile.h"
#include "files/HistoryStore.h"
#include "link/LinkSink.h"
#include "session/Outcomes.h"
#include "ui/MessageBoxSink.h"

namespace vodaraded {

// Every sentence the window says, through Qt's translations, and the boxes
// it shows them in. The board session and the link hand over what
// happened; this is the one place that puts it in words.
class Messages final : public LinkSink {
  Q_DECLARE_TR_FUNCTIONS(Messages)

 public:
  explicit Messages(MessageSink& boxes) : boxes_(boxes) {}

  // A failure of the link, one box each.
  void Report(const LinkFailure& failure) override;

  // A read that did not end with the whole configuration, and what it left
  // undone. With the panel unchanged, the registers that came are offered:
  // true when the user takes them.
  enum class Consequence { kPanelUnchanged, kNothingToCompare };
  bool ReadFailed(const ReadOutcome& read, Consequence consequence);
  void WriteRefused(const std::vector<int>& outOfRange);
  // The boxes after a write: registers the board did not take, a write
  // stopped part-way or refused.
  void WriteDiffers(const WriteOutcome& write);
  void WriteFailed(const WriteOutcome& write);
  // A board that keeps sending got no command.
  void BoardKeepsSending(const std::string& device);
  // The status line after a write: how its checks came out.
  QString WriteNotes(const WriteOutcome& write) const;
  void HistoryNotKept(const HistoryTrouble& trouble);
  void HistoryUnreadable(const HistoryTrouble& trouble);
  // An old history brought over goes to the status line; trouble, a box.
  void HistoryNotice(const HistoryNotice& notice);
  // An entry's time and kind as the History dialog lists them: "write,
  // verified, 3 sent", "write, interrupted, incomplete".
  QString HistoryTime(const HistoryRecord& entry) const { return HistoryTime(entry.time); }
  QString HistoryTime(const std::string& time) const;
  QString HistoryKind(const HistoryRecord& entry) const;
  // The kinds whose words, as the list shows them, hold `text` (any case).
  std::vector<vodaraded::HistoryKind> KindsNamedWith(const QString& text) const;
  // An entry as a column of the compare dialog: "2024-05-01 14:03:07, write".
  QString EntryName(const HistoryRecord& entry) const;
  // A point of a register's story: "read", "write, verified", "write, not
  // taken: the board held -2".
  QString StoryKind(const RegisterStoryPoint& point) const;
  // A note the history did not keep, in a box; one it kept, for the status line.
  void NoteNotKept(const HistoryTrouble& trouble);
  QString NoteKept() const;
  // The chart's module could not be loaded: `problem` says why, as the
  // loader does, or `otherVersion` names the version of the module found.
  void ChartNotShown(const QString& problem, const std::optional<QString>& otherVersion);
  // Where notes that need no box go; the window sets it.
  void SetStatusLine(std::function<void(const QString&)> show) { statusLine_ = std::move(show); }
  void FileNotLoaded(const FileOutcome& file);
  void FileNotSaved(const std::string& path, std::error_code error);
  // The status line after a load whose values took their low eight bits.
  QString Wrapped(const FileOutcome& file) const;
  void Unplugged(const std::string& device);
  void SimulatedBoardFailed(std::error_code error);

  // The status line when the settings file is not used.
  QString SettingsNotUsed(const std::string& path, std::error_code problem) const;
  QString PortStatus(const std::string& device, bool simulated, bool unplugged, bool open) const;
  QString QueryingBoard() const;

  // "ROLL / Proportional", in the user's language.
  static QString RegisterLabel(int number);
  // "Register 12 (YAW / Integral)"
  static QString RegisterName(int number);
  // "12 of 27 registers"
  static QString RegisterCount(int done, int of = kRegisterCount);
  // Why something failed: the system's reason, or the program's own.
  static QString Reason(std::error_code error);
  // "DEVICE: reason"
  static QString Detail(const std::string& subject, std::error_code error);
  // A path or device in the system's encoding, for the screen.
  static QString Name(const std::string& path);

 private:
  void Show(const QString& caption, const QString& text, const QString& detail) { boxes_.Show(caption, text, detail); }

  MessageSink& boxes_;
  std::function<void(const QString&)> statusLine_;
};

}  // namespace vodaraded
