/*
 * Builds a small non-modal window that shows a picture, a line of text, a running count and a
 * Cancel button while the PIC is read or written. The constructor picks one of two templates in
 * dialog units and places the parts from top to bottom, each measured from the one before, so a
 * larger font or longer translation pushes the rest along. Cancelling only emits a signal; the
 * window stays open until its user closes it.
 */
#include "ui/ProgressWindow.h"

#include <QPixmap>

#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

namespace {

// The progress pictures' resource ids.
constexpr int kReadingPicture = 119;
constexpr int kWritingPicture = 120;

struct Template {
  const char* caption;
  const char* text;
  int picture;
  QRect frame, textArea, pictureArea;  // dialog units
};

// The context given here must match the class's full name, because tr() looks the texts up under
// it in the constructor.
const Template kReading{QT_TRANSLATE_NOOP("vodaraded::ProgressWindow", "Reading PIC"),
                        QT_TRANSLATE_NOOP("vodaraded::ProgressWindow", "Reading PIC values"), kReadingPicture,
                        QRect(20, 50, 99, 49), QRect(18, 34, 63, 8), QRect(33, 7, 33, 35)};
const Template kWriting{QT_TRANSLATE_NOOP("vodaraded::ProgressWindow", "Wrting PIC"),
                        QT_TRANSLATE_NOOP("vodaraded::ProgressWindow", "Writing PIC values"), kWritingPicture,
                        QRect(20, 50, 105, 52), QRect(23, 37, 60, 8), QRect(35, 7, 32, 30)};
constexpr int kCountLineHeight = 10;
constexpr int kButtonHeight = 14;
constexpr int kButtonWidth = 50;

}  // namespace

ProgressWindow::ProgressWindow(Kind kind, QWidget* owner, QPoint clientOrigin)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  const Template& t = kind == Kind::kReading ? kReading : kWriting;
  setObjectName(kind == Kind::kReading ? QStringLiteral("ReadingProgress") : QStringLiteral("WritingProgress"));
  setWindowTitle(tr(t.caption));
  setModal(false);
  DialogUnits units(fontMetrics());

  auto* text = new QLabel(tr(t.text), this);
  QRect textArea = units.Rect(t.textArea.x(), t.textArea.y(), t.textArea.width(), t.textArea.height());
  // The template's size is a minimum: a text that needs more room grows to the right and
  // downwards.
  textArea.setWidth(std::max(textArea.width(), text->sizeHint().width()));
  textArea.setHeight(std::max(textArea.height(), text->sizeHint().height()));
  text->setGeometry(textArea);

  // The picture keeps its own proportions and stays clear of the text.
  QPixmap pixmap(QStringLiteral(":/pictures/%1.png").arg(t.picture));
  QRect pictureArea = units.Rect(t.pictureArea.x(), t.pictureArea.y(), t.pictureArea.width(), t.pictureArea.height());
  // For reading, the picture would span 7 to 42 units while the text starts at 34, so its height
  // is cut to leave one blank pixel row above the text.
  pictureArea.setBottom(std::min(pictureArea.bottom(), textArea.top() - 2));
  // A picture that fails to load has no proportions to keep, so its label takes the whole area.
  QSize size = pixmap.isNull() ? pictureArea.size() : pixmap.size().scaled(pictureArea.size(), Qt::KeepAspectRatio);
  auto* picture = new QLabel(this);
  picture->setObjectName(ControlName(t.picture));
  picture->setPixmap(pixmap);
  picture->setScaledContents(true);
  picture->setGeometry(QRect(QPoint(textArea.center().x() - size.width() / 2, pictureArea.top()), size));

  count_ = new QLabel(this);
  count_->setAlignment(Qt::AlignHCenter);
  // The reading text ends at 18 + 63 = 81 units, and 8 more make 89, so the template's 99 holds
  // until a wider text exceeds it.
  int width = std::max(units.X(t.frame.width()), textArea.right() + units.X(8));
  count_->setGeometry(0, textArea.bottom() + units.Y(2), width, units.Y(kCountLineHeight));
  SetProgress(0, kRegisterCount);

  cancel_ = new QPushButton(tr("Cancel"), this);
  cancel_->setObjectName(ControlName(ids::kCancel));
  // Keeps Enter from pressing Cancel.
  cancel_->setAutoDefault(false);
  QSize button(std::max(units.X(kButtonWidth), cancel_->sizeHint().width()),
               std::max(units.Y(kButtonHeight), cancel_->sizeHint().height()));
  cancel_->setGeometry(QRect(QPoint((width - button.width()) / 2, count_->geometry().bottom() + units.Y(3)), button));
  connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);

  setFixedSize(width, cancel_->geometry().bottom() + units.Y(5));
  move(clientOrigin + QPoint(units.X(t.frame.x()), units.Y(t.frame.y())));
}

void ProgressWindow::SetProgress(int done, int total) {
  count_->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
}

// Escape and the window's close request arrive here as well as the button. The base class is not
// called, so the dialog stays visible, and the disabled button marks a request already made, so
// CancelRequested goes out once.
void ProgressWindow::reject() {
  if (!cancel_->isEnabled()) return;
  cancel_->setEnabled(false);
  emit CancelRequested();
}

QString ProgressWindow::CountText() const { return count_->text(); }

}  // namespace vodaraded
