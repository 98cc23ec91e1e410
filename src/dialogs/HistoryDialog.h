#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QLabel;

namespace vodaraded {

class HistoryModel;

// One entry of the history as the dialog lists it, in the window's words.
struct HistoryRow {
  std::int64_t id = 0;
  QString time;
  QString kind;
  int differing = 0;  // registers that differ from the panel
  QString note;
};

// Which entries the dialog lists: those whose note, kind or port holds the
// text, of one kind or all.
struct HistoryQuery {
  enum class Kind { kAll, kRead, kBeforeWrite, kWrite };
  QString text;
  Kind kind = Kind::kAll;
  bool operator==(const HistoryQuery&) const = default;
};

// Where the dialog gets its rows, a page at a time, and keeps notes. A
// failure is the source's to tell; it then gives no rows.
class HistorySource {
 public:
  virtual ~HistorySource() = default;
  virtual std::size_t Count(const HistoryQuery& query) = 0;
  // Newest first, from `offset` on.
  virtual std::vector<HistoryRow> Rows(const HistoryQuery& query, std::size_t offset, std::size_t limit) = 0;
  // False when the note was not kept.
  virtual bool SetNote(std::int64_t entry, const QString& note) = 0;
};

// The history, newest first: time, kind, how many registers differ from
// the panel, and the note, which can be edited in place. The list follows
// a filter as it is typed, and reads its rows only as they are shown, so
// any number of entries opens at once. Compare (one or two rows), Load
// (one row) and Chart... (the registers ticked) end the dialog accepted;
// Close ends it rejected.
class HistoryDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Action { kCompare, kLoad, kChart };
  struct Choice {
    Action action;
    std::vector<std::int64_t> entries;  // the rows chosen, newest first
    std::vector<int> registers;         // to chart, in register order
  };

  // `registerLabels` names registers 1..27; `charted` are ticked at first.
  HistoryDialog(HistorySource& source, const QStringList& registerLabels, const std::vector<int>& charted,
                QWidget* owner);
  ~HistoryDialog() override;
  std::optional<Choice> Chosen() const { return chosen_; }

 private:
  void Choose(Action action);
  void Filter();
  void Enable();
  std::vector<int> Ticked() const;

  HistoryModel* model_;
  QLineEdit* text_;
  QComboBox* kind_;
  QTableView* table_;
  QLabel* count_;
  QListWidget* registers_;
  QPushButton* compare_;
  QPushButton* load_;
  QPushButton* chart_;
  std::optional<Choice> chosen_;
};

}  // namespace vodaraded
