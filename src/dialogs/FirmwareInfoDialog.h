#pragma once

#include <QDialog>
#include <array>
#include <string>

namespace vodaraded {

// The six lines of the firmware's description in read-only boxes. The text
// is the board's 8-bit text read as Latin-1, up to its first NUL; the boxes,
// and the dialog with them, widen until the longest line shows whole. The
// caller runs QueryFirmwareInfo first.
class FirmwareInfoDialog : public QDialog {
  Q_OBJECT
 public:
  FirmwareInfoDialog(const std::array<std::string, 6>& lines, QWidget* owner);
};

}  // namespace vodaraded
