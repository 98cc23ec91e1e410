#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace vodaraded {

// One entry of the history as the dialog lists it.
struct HistoryRow {
  QString time;
  QString kind;
  std::optional<int> differing;  // registers that differ from the panel; none when its file is unreadable
};

// The history, newest first: time, kind and how many registers differ from
// the panel. Compare and Load end the dialog accepted with the chosen row;
// Close ends it rejected.
class HistoryDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Action { kCompare, kLoad };
  struct Choice {
    Action action;
    int row;
  };

  HistoryDialog(const std::vector<HistoryRow>& rows, QWidget* owner);
  std::optional<Choice> Chosen() const { return chosen_; }

 private:
  void Choose(Action action);

  QTableWidget* table_;
  QPushButton* compare_;
  QPushButton* load_;
  std::optional<Choice> chosen_;
};

}  // namespace vodaraded
