#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "link/PortListing.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vodaraded {

// The "Tools" dialogs. Each is modal, owned by the window passed in, and laid
// out from its template in dialog units of its own font. Run them with
// exec(); the caller repaints its window afterwards.

// The program's picture and credit lines. OK accepts.
class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* owner);
};

// The power-off option. Each click on the check box flips the option at
// once; there is nothing to cancel. OK closes.
class OptionsDialog : public QDialog {
 public:
  OptionsDialog(bool& allowPowerOff, QWidget* owner);
};

// Seven channel bars, empty: there is no source of receiver values yet.
// Nothing is sent to the board.
class ReceiverDialog : public QDialog {
 public:
  explicit ReceiverDialog(QWidget* owner);
};

// A page without values. "Write PIC" does nothing; "Cancel", Escape and the
// window's close button end it with result ids::kCancel (2).
class NeutralValuesDialog : public QDialog {
 public:
  explicit NeutralValuesDialog(QWidget* owner);
  // The handheld's Done (command 1) is no way out of this page.
  void accept() override;
  void reject() override;
};

// The six lines of the firmware's description in read-only boxes. The text
// is the board's 8-bit text read as Latin-1, up to its first NUL; the boxes,
// and the dialog with them, widen until the longest line shows whole. The
// caller runs QueryFirmwareInfo first.
class FirmwareInfoDialog : public QDialog {
 public:
  FirmwareInfoDialog(const std::array<std::string, 6>& lines, QWidget* owner);
};

// What ChosenDevice() returns when the owner picks the simulated board. It
// cannot be mistaken for a device path, which always holds a '/'.
inline constexpr const char* kSimulatedPortName = "simulated board";

// Picks the serial port: one entry per listed port, one for the simulated
// board, and a field for any other device path. A typed path wins over the
// list. OK is enabled only once something is chosen.
class PortChooserDialog : public QDialog {
 public:
  PortChooserDialog(const std::vector<PortEntry>& ports, const QString& current, QWidget* owner);
  // A device path, or kSimulatedPortName.
  QString ChosenDevice() const;

 private:
  void UpdateOk();

  QListWidget* list_;
  QLineEdit* path_;
  QPushButton* ok_;
};

}  // namespace vodaraded
