#include "dialogs/DialogTemplate.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace vodaraded::detail {

namespace {
// Dialog units of blank between grown text and the dialog's edges.
constexpr int kTextMargin = 4;
}  // namespace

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
  const auto* label = qobject_cast<QLabel*>(&item);
  const bool hasText = (label && !label->text().isEmpty()) || qobject_cast<QAbstractButton*>(&item);
  const int margin = units_.X(kTextMargin);
  // Text never meets the window's edge: the dialog widens if it must.
  auto keepInside = [&] {
    if (rect.left() < margin) rect.moveLeft(margin);
    if (rect.right() >= dialog_.width() - margin) dialog_.setFixedWidth(rect.right() + 1 + margin);
  };
  if (qobject_cast<QPushButton*>(&item)) {
    // A longer caption widens the button about its centre.
    if (item.sizeHint().width() > rect.width()) {
      rect.setWidth(item.sizeHint().width());
      rect.moveCenter(QPoint(place.center().x(), rect.center().y()));
      keepInside();
    }
  } else if (hasText) {
    const QSize hint = item.sizeHint();
    rect.setWidth(std::max(rect.width(), hint.width()));
    rect.setHeight(std::max(rect.height(), hint.height()));
    // Grown into the dialog's margin, it spreads to both sides of its place
    // instead.
    if (rect.right() >= dialog_.width() - margin) {
      rect.moveCenter(QPoint(place.center().x(), rect.center().y()));
      keepInside();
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
