#include "dialogs/RadioReceiverDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplate.h"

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

RadioReceiverDialog::RadioReceiverDialog(QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, tr("RECEIVER"), 140, 145);

  QPushButton* ok = form.Button(ids::kOk, tr("OK"), 45, 124, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  for (int channel = 1; channel <= 7; ++channel) {
    const int column = 18 * (channel - 1);
    auto* bar = new ChannelBar(this);
    bar->setAccessibleName(tr("Channel %1").arg(channel));
    bar->setOrientation(Qt::Vertical);
    bar->setTextVisible(false);
    bar->setRange(256, 512);
    // No channel value has a source yet; every channel reads as nothing,
    // below the range, so the bar draws empty.
    bar->reset();
    form.Place(*bar, ids::kFirstReceiverBar + channel - 1, 7 + column, 7, 15, 90);
    form.Text(QString::number(channel), 15 + column, 99, 10, 8);
  }
  form.Text(tr("PPM period :"), 27, 110, 41, 8);
}

}  // namespace vodaraded
