#pragma once

#include <QDialog>
#include <QLabel>

namespace vodaraded {

// The small window shown while a read or a write runs. It leaves the main
// window enabled and is painted before the sequence starts, since nothing
// services the event loop while the sequence runs.
class ProgressWindow : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { kReading, kWriting };
  ProgressWindow(Kind kind, QWidget* owner, QPoint clientOrigin);

  // Shows how many of the registers are done, painted at once.
  void SetRegistersDone(int done);
  QString CountText() const;

 private:
  QLabel* count_;
};

}  // namespace vodaraded
