#include "ui/RegisterBox.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QValidator>
#include <QStyleOption>
#include <QWheelEvent>
#include <algorithm>

#include "dialogs/Controls.h"

namespace vodaraded {

namespace {
const QColor kGreen(0, 255, 0);
// Redo also answers to Ctrl+Y, where the desktop's own redo key is another.
bool IsRedo(const QKeyEvent* key) {
  return key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
}
const QColor kRed(255, 0, 0);
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 80;

// A leading minus and up to three digits, else refused: typing on never
// mends a text that is not one, so no text is half good. Checked by hand
// rather than by a regular expression, which every box would compile.
class NumberValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    const qsizetype sign = input.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (input.size() - sign > 3) return Invalid;
    const bool digits = std::all_of(input.cbegin() + sign, input.cend(),
                                    [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return digits ? Acceptable : Invalid;
  }
};
}  // namespace

RegisterBox::RegisterBox(int boxId, int low, int high, QWidget* parent)
    : QLineEdit(parent), boxId_(boxId), low_(low), high_(high) {
  setObjectName(ControlName(boxId));
  setFrame(false);  // a one-pixel sunken edge is drawn instead, so the text fits the row
  setValidator(new NumberValidator(this));
  setMaxLength(4);
  setFocusPolicy(Qt::StrongFocus);
  // Green, as agreeing with what was last written: the font and the tooltip
  // are the box's own only while it does not.
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, kGreen);
  setPalette(colours);
  SetSpinnerWidth(spinnerWidth_);
  connect(&repeat_, &QTimer::timeout, this, [this] {
    repeat_.setInterval(kRepeatMs);
    if (held_ != 0) Step(held_);
  });
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent changed(this, Value());
    QAccessible::updateAccessibility(&changed);
  });
}

int RegisterBox::Value() const {
  bool ok = false;
  int value = text().toInt(&ok);
  return ok ? value : 0;
}

void RegisterBox::Step(int direction) {
  int value = std::clamp(Value() + direction, low_, high_);
  if (text() != QString::number(value)) setText(QString::number(value));
}

void RegisterBox::SetAgreesWithSent(bool agrees, int lastWritten) {
  // A new palette, font or tooltip each sends the box events and repaints
  // it: only a change of the look sets them.
  if (agrees == agrees_ && (agrees || lastWritten == lastWritten_)) return;
  agrees_ = agrees;
  lastWritten_ = lastWritten;
  QPalette colours = palette();
  colours.setColor(QPalette::Text, agrees ? kGreen : kRed);
  setPalette(colours);
  // Red and green look alike to the colour-blind; the weight tells them
  // apart. Only the weight is the box's own, the rest follows the panel.
  QFont weight;
  if (!agrees) weight.setBold(true);
  setFont(weight);
  setToolTip(agrees ? QString() : tr("last written: %1").arg(lastWritten));
}

void RegisterBox::SetSpinnerWidth(int width) {
  spinnerWidth_ = width;
  setTextMargins(2, 0, spinnerWidth_, 0);
  update();
}

QRect RegisterBox::UpButtonRect() const {
  return QRect(width() - spinnerWidth_, 0, spinnerWidth_, height() / 2);
}

QRect RegisterBox::DownButtonRect() const {
  int top = height() / 2;
  return QRect(width() - spinnerWidth_, top, spinnerWidth_, height() - top);
}

bool RegisterBox::event(QEvent* event) {
  // A box that is disabled, hidden or loses the focus to a message while
  // its spinner is held never sees the button's release: the stepping stops
  // here instead of running on to the end of the range.
  if ((event->type() == QEvent::EnabledChange && !isEnabled()) || event->type() == QEvent::Hide ||
      event->type() == QEvent::FocusOut)
    ReleaseSpinner();
  // The line edit claims select-all, undo and the like before the window's
  // shortcuts; deleting a word belongs to the box as well.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::DeleteStartOfWord) || key->matches(QKeySequence::DeleteEndOfWord)) {
      event->accept();
      return true;
    }
    // The box's own undo and redo come first; with nothing of its own to
    // undo or redo, the key goes on to the window's.
    const bool undo = key->matches(QKeySequence::Undo), redo = IsRedo(key);
    if (undo || redo) {
      event->setAccepted(undo ? isUndoAvailable() : isRedoAvailable());
      return true;
    }
  }
  return QLineEdit::event(event);
}

void RegisterBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    Step(event->key() == Qt::Key_Up ? 1 : -1);
    return;
  }
  if (IsRedo(event) && !event->matches(QKeySequence::Redo)) {
    redo();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void RegisterBox::wheelEvent(QWheelEvent* event) {
  // Scrolling over the window must never edit a setting by accident.
  if (!hasFocus() || event->angleDelta().y() == 0) {
    event->ignore();
    return;
  }
  Step(event->angleDelta().y() > 0 ? 1 : -1);
  event->accept();
}

void RegisterBox::mousePressEvent(QMouseEvent* event) {
  int direction = UpButtonRect().contains(event->pos()) ? 1 : DownButtonRect().contains(event->pos()) ? -1 : 0;
  if (direction == 0 || event->button() != Qt::LeftButton) {
    QLineEdit::mousePressEvent(event);
    return;
  }
  held_ = direction;
  Step(direction);
  repeat_.start(kFirstRepeatMs);
  update();
}

void RegisterBox::mouseReleaseEvent(QMouseEvent* event) {
  if (held_ != 0) {
    ReleaseSpinner();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void RegisterBox::ReleaseSpinner() {
  if (held_ == 0) return;
  held_ = 0;
  repeat_.stop();
  update();
}

void RegisterBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  QAction* history = menu->addAction(tr("History of this value..."));
  connect(history, &QAction::triggered, this, [this] { emit HistoryAsked(boxId_); });
  menu->popup(event->globalPos());
}

void RegisterBox::mouseMoveEvent(QMouseEvent* event) {
  if (held_ == 0) QLineEdit::mouseMoveEvent(event);
}

void RegisterBox::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  const QPalette& colours = QWidget::palette();
  // Sunken edge.
  painter.setPen(colours.color(QPalette::Dark));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
  painter.setPen(colours.color(QPalette::Midlight));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  // The two spinner buttons with their arrows.
  for (int direction : {1, -1}) {
    QRect area = direction > 0 ? UpButtonRect() : DownButtonRect();
    area.adjust(0, direction > 0 ? 1 : 0, -1, direction > 0 ? 0 : -1);
    bool pressed = held_ == direction;
    painter.fillRect(area, colours.color(pressed ? QPalette::Mid : QPalette::Button));
    painter.setPen(colours.color(QPalette::Shadow));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours.color(isEnabled() ? QPalette::ButtonText : QPalette::Mid));
    painter.setPen(Qt::NoPen);
    QPointF centre = QRectF(area).center();
    qreal half = std::max(2.0, std::min(area.width(), area.height()) / 4.0);
    QPolygonF arrow;
    if (direction > 0)
      arrow << QPointF(centre.x() - half, centre.y() + half / 2) << QPointF(centre.x() + half, centre.y() + half / 2)
            << QPointF(centre.x(), centre.y() - half / 2);
    else
      arrow << QPointF(centre.x() - half, centre.y() - half / 2) << QPointF(centre.x() + half, centre.y() - half / 2)
            << QPointF(centre.x(), centre.y() + half / 2);
    painter.drawPolygon(arrow);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
  }
}

}  // namespace vodaraded
