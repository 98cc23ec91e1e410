#pragma once

#include <QDialog>

namespace vodaraded {

// The program's picture and credit lines. OK accepts. Like every dialog of
// the Tools menu it is modal, owned by the window passed in, and laid out
// from its template in dialog units of its own font.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* owner);
};

}  // namespace vodaraded
