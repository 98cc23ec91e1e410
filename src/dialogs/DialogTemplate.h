#pragma once

#include <QRect>
#include <QString>

#include "dialogs/Controls.h"

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace vodaraded::detail {

// Builds a dialog from its template: the dialog's size and every item's
// place are in dialog units of the dialog's own font.
class DialogTemplate {
 public:
  DialogTemplate(QDialog& dialog, const QString& caption, int width, int height);

  const DialogUnits& Units() const { return units_; }

  // Puts an item at its template place. Items with text grow to their text
  // when the desktop's font is wider than the handheld's, so nothing is cut.
  void Place(QWidget& item, int id, int x, int y, int width, int height) const;
  QPushButton* Button(int id, const QString& text, int x, int y, int width, int height) const;
  QLabel* Text(const QString& text, int x, int y, int width, int height) const;

 private:
  QDialog& dialog_;
  DialogUnits units_;
};

// The id every item without one carries in the templates.
inline constexpr int kNoId = -1;

}  // namespace vodaraded::detail
