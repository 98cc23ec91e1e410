#pragma once

#include <QDialog>

namespace vodaraded {

// The radio receiver's seven channel bars, empty: there is no source of
// channel values yet. Nothing is sent to the board.
class RadioReceiverDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RadioReceiverDialog(QWidget* owner);
};

}  // namespace vodaraded
