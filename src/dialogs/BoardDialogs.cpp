#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <vector>

#include "dialogs/DialogTemplate.h"
#include "dialogs/Dialogs.h"
#include "registers/CommandIds.h"

namespace vodaraded {

using detail::DialogTemplate;

namespace {

// A channel bar. Below its range it draws the bare groove: some styles
// still draw a sliver of chunk at the bottom of an empty vertical bar.
class ChannelBar final : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (value() >= minimum()) {
      QProgressBar::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_ProgressBarGroove, option);
  }
};

}  // namespace

ReceiverDialog::ReceiverDialog(QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, QStringLiteral("RECEIVER"), 140, 145);

  QPushButton* ok = form.Button(ids::kOk, QStringLiteral("OK"), 45, 124, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  for (int channel = 1; channel <= 7; ++channel) {
    const int column = 18 * (channel - 1);
    auto* bar = new ChannelBar(this);
    bar->setOrientation(Qt::Vertical);
    bar->setTextVisible(false);
    bar->setRange(256, 512);
    // No channel value has a source yet; every channel reads as nothing,
    // below the range, so the bar draws empty.
    bar->reset();
    form.Place(*bar, ids::kFirstReceiverBar + channel - 1, 7 + column, 7, 15, 90);
    form.Text(QString::number(channel), 15 + column, 99, 10, 8);
  }
  form.Text(QStringLiteral("PPM period :"), 27, 110, 41, 8);
}

NeutralValuesDialog::NeutralValuesDialog(QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, QStringLiteral("Neutral values"), 140, 145);

  // Has no action yet; as the default button it also takes Enter, so Enter
  // does not leave the page either.
  QPushButton* write = form.Button(ids::kNeutralWrite, QStringLiteral("Write PIC"), 7, 124, 50, 14);
  write->setDefault(true);

  QPushButton* cancel = form.Button(ids::kCancel, QStringLiteral("Cancel"), 83, 124, 50, 14);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &NeutralValuesDialog::reject);

  form.Text(QStringLiteral("Neutrals values read from the PIC"), 15, 26, 110, 8);
}

void NeutralValuesDialog::accept() {}

void NeutralValuesDialog::reject() { done(ids::kCancel); }

FirmwareInfoDialog::FirmwareInfoDialog(const std::array<std::string, 6>& lines, QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, QStringLiteral("Ivokar software PIC version"), 140, 145);

  QPushButton* ok = form.Button(ids::kOk, QStringLiteral("OK"), 45, 124, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  const int boxIds[] = {ids::kFirmwareFirstBox,       ids::kFirmwareOtherBoxes,     ids::kFirmwareOtherBoxes + 1,
                        ids::kFirmwareOtherBoxes + 2, ids::kFirmwareOtherBoxes + 3, ids::kFirmwareOtherBoxes + 4,
                        ids::kFirmwareOtherBoxes + 5};
  std::vector<QLineEdit*> boxes;
  int widest = 0;
  for (std::size_t slot = 0; slot < std::size(boxIds); ++slot) {
    auto* box = new QLineEdit(this);
    box->setReadOnly(true);
    form.Place(*box, boxIds[slot], 20, 7 + 16 * static_cast<int>(slot), 100, 14);
    boxes.push_back(box);
    if (slot >= lines.size()) continue;  // the last box has no line
    // The board's text is 8-bit; the handheld read it in its ANSI code page.
    const QString text = QString::fromLatin1(lines[slot].c_str());
    box->setText(text);
    box->setCursorPosition(0);
    widest = std::max(widest, box->fontMetrics().horizontalAdvance(text));
  }
  // Widen the boxes, and the dialog with them, until every line shows whole.
  const auto& units = form.Units();
  const int boxWidth = std::max(units.X(100), widest + units.X(6));
  for (auto* box : boxes) box->resize(boxWidth, box->height());
  const int width = std::max(units.X(140), 2 * units.X(20) + boxWidth);
  setFixedSize(width, height());
  ok->move((width - ok->width()) / 2, ok->y());
}

}  // namespace vodaraded
