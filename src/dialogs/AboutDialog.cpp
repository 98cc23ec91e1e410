#include "dialogs/AboutDialog.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplate.h"

namespace vodaraded {

using detail::DialogTemplate;

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
  // The template's 207 x 252 never showed on the handheld, which sized every
  // dialog to the screen; here the box fits the picture and the OK button.
  const DialogTemplate form(*this, QStringLiteral("A propos d'Vodaraded"), 151, 180);

  // The picture fills its template place, so the credit lines keep their
  // spot on its pale band whatever the font.
  auto* picture = new QLabel(this);
  form.Place(*picture, ids::kAboutPicture, 0, 0, 151, 152);
  picture->setPixmap(QPixmap(QStringLiteral(":/pictures/110.png")));
  picture->setScaledContents(true);

  // The credit lines sit on the picture, centred on the template's lines.
  struct Credit {
    QString text;
    int x, y, width;
  };
  const Credit credits[] = {
      {QStringLiteral("Vodaraded %1").arg(QStringLiteral(VODARADED_VERSION)), 48, 124, 50},
      {QStringLiteral(VODARADED_YEAR), 46, 131, 56},
      {QStringLiteral(VODARADED_HOMEPAGE), 27, 143, 92},
  };
  for (const auto& credit : credits) {
    QLabel* line = form.Text(credit.text, credit.x, credit.y, credit.width, 8);
    line->setAlignment(Qt::AlignCenter);
    const int centre = form.Units().X(credit.x + credit.width / 2);
    line->move(centre - line->width() / 2, line->y());
    // Dark on the picture's band, whatever the desktop's colours.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, QColor(0x1a, 0x1a, 0x1a));
    line->setPalette(palette);
  }

  // The handheld's title-bar OK becomes a button below the picture.
  QPushButton* ok = form.Button(ids::kOk, QStringLiteral("OK"), 50, 159, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vodaraded
