#pragma once

#include <QLineEdit>
#include <QTimer>

namespace vodaraded {

// A register's edit box with its spinner inside against the right edge.
// Typing takes digits and a leading minus; the spinner and the arrow keys
// step within the range and stop at its ends; a value from a read or a load
// is shown as it is, even outside the range. Its context menu adds the
// value's history to the usual editing.
class RegisterBox : public QLineEdit {
  Q_OBJECT
 public:
  RegisterBox(int boxId, int low, int high, QWidget* parent);

  int BoxId() const { return boxId_; }
  int Low() const { return low_; }
  int High() const { return high_; }
  // The box's number; empty or unreadable text counts as 0.
  int Value() const;
  void Step(int direction);
  // Green when the register equals what was last written; else red, in
  // bold digits, with the value last written in the tooltip.
  void SetAgreesWithSent(bool agrees, int lastWritten);
  void SetSpinnerWidth(int width);
  // True while a spinner button is held down and steps the value on.
  bool SpinnerHeld() const { return held_ != 0; }
  QRect UpButtonRect() const;
  QRect DownButtonRect() const;

 signals:
  // "History of this value..." in the box's context menu.
  void HistoryAsked(int boxId);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void ReleaseSpinner();

  int boxId_;
  int low_, high_;
  int spinnerWidth_ = 20;
  int held_ = 0;  // +1 or -1 while a spinner button is held down
  bool agrees_ = true;  // as the box looks now
  int lastWritten_ = 0;  // in the tooltip while it does not agree
  QTimer repeat_;
};

}  // namespace vodaraded
