#include "dialogs/DialogTemplate.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace vodaraded::detail {

DialogTemplate::DialogTemplate(QDialog& dialog, const QString& caption, int width, int height)
    : dialog_(dialog), units_(dialog.fontMetrics()) {
  dialog_.setWindowTitle(caption);
  dialog_.setModal(true);
  dialog_.setFixedSize(units_.X(width), units_.Y(height));
}

void DialogTemplate::Place(QWidget& item, int id, int x, int y, int width, int height) const {
  if (id != kNoId) item.setObjectName(ControlName(id));
  const QRect place = units_.Rect(x, y, width, height);
  QRect rect = place;
  const bool hasText = qobject_cast<QLabel*>(&item) || qobject_cast<QAbstractButton*>(&item);
  if (hasText && !qobject_cast<QPushButton*>(&item)) {
    const QSize hint = item.sizeHint();
    rect.setWidth(std::max(rect.width(), hint.width()));
    rect.setHeight(std::max(rect.height(), hint.height()));
    // Grown past the dialog's edge, it spreads to both sides of its place
    // instead, and the dialog widens only if even that is not enough.
    if (rect.right() >= dialog_.width()) {
      rect.moveCenter(QPoint(place.center().x(), rect.center().y()));
      if (rect.left() < 0) rect.moveLeft(0);
      if (rect.right() >= dialog_.width()) dialog_.setFixedWidth(rect.right() + 1);
    }
  }
  item.setGeometry(rect);
}

QPushButton* DialogTemplate::Button(int id, const QString& text, int x, int y, int width, int height) const {
  auto* button = new QPushButton(text, &dialog_);
  Place(*button, id, x, y, width, height);
  return button;
}

QLabel* DialogTemplate::Text(const QString& text, int x, int y, int width, int height) const {
  auto* label = new QLabel(text, &dialog_);
  Place(*label, kNoId, x, y, width, height);
  return label;
}

}  // namespace vodaraded::detail
