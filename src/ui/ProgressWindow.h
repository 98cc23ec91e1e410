#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vodaraded {

// The small window shown while a read or a write runs on the worker
// thread: its picture, how many registers are done, and a "Cancel" button
// (Escape too), which asks once and then waits for the sequence to stop.
class ProgressWindow : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { kReading, kWriting };
  ProgressWindow(Kind kind, QWidget* owner, QPoint clientOrigin);

  // How far the sequence has got, in registers read or written.
  void SetProgress(int done, int total);
  QString CountText() const;
  QPushButton* CancelButton() const { return cancel_; }

 signals:
  void CancelRequested();

 protected:
  // Escape: the window stays until the sequence has stopped.
  void reject() override;

 private:
  QLabel* count_;
  QPushButton* cancel_;
};

}  // namespace vodaraded
