#include "dialogs/FirmwareInfoDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplate.h"

namespace vodaraded {

using detail::DialogTemplate;

FirmwareInfoDialog::FirmwareInfoDialog(const std::array<std::string, 6>& lines, QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, tr("Ivokar software PIC version"), 140, 145);

  QPushButton* ok = form.Button(ids::kOk, tr("OK"), 45, 124, 50, 14);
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
    box->setAccessibleName(tr("Firmware line %1").arg(slot + 1));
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
