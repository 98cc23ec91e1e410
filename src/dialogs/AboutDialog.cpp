#include "dialogs/AboutDialog.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cmath>
#include <vector>

#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplate.h"

namespace vodaraded {

using detail::DialogTemplate;

namespace {
// The pale band for the credits, in the picture's own pixels.
constexpr QRect kBand(10, 192, 206, 51);
}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
  // The template's 207 x 252 never showed on the handheld, which sized every
  // dialog to the screen; here the box fits the picture and the OK button.
  const DialogTemplate form(*this, tr("A propos d'Vodaraded"), 151, 180);

  // The picture fills its template place, so the credit lines keep their
  // spot on its pale band whatever the font.
  auto* picture = new QLabel(this);
  form.Place(*picture, ids::kAboutPicture, 0, 0, 151, 152);
  const QPixmap art(QStringLiteral(":/pictures/110.png"));
  picture->setPixmap(art);
  picture->setScaledContents(true);

  // The credit lines share the band evenly: the template's lines, 7 and 12
  // units apart, overlapped in one place and left a hole in the other. Each
  // keeps its template column; the blank is the same above, between and
  // below them.
  struct Credit {
    QString text;
    int x, width;
  };
  const Credit credits[] = {
      {QStringLiteral("Vodaraded %1").arg(QStringLiteral(VODARADED_VERSION)), 48, 50},
      {QStringLiteral(VODARADED_YEAR), 46, 56},
      {QStringLiteral(VODARADED_HOMEPAGE), 27, 92},
  };
  std::vector<QLabel*> lines;
  for (const auto& credit : credits) {
    QLabel* line = form.Text(credit.text, credit.x, 0, credit.width, 8);
    line->setAlignment(Qt::AlignCenter);
    const int centre = form.Units().X(credit.x + credit.width / 2);
    line->move(centre - line->width() / 2, 0);
    // Dark on the picture's band, whatever the desktop's colours.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, QColor(0x1a, 0x1a, 0x1a));
    line->setPalette(palette);
    lines.push_back(line);
  }
  const QSize artSize = art.isNull() ? picture->size() : art.size();
  const double scale = static_cast<double>(picture->height()) / artSize.height();
  int textHeight = 0;
  for (const auto* line : lines) textHeight += line->height();
  const double blank = (kBand.height() * scale - textHeight) / static_cast<double>(lines.size() + 1);
  double top = picture->y() + kBand.top() * scale;
  for (auto* line : lines) {
    top += blank;
    line->move(line->x(), static_cast<int>(std::lround(top)));
    top += line->height();
  }

  // The handheld's title-bar OK becomes a button below the picture.
  QPushButton* ok = form.Button(ids::kOk, tr("OK"), 50, 159, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vodaraded
