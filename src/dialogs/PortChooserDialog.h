#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "link/PortListing.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace vodaraded {

// Which board to talk to: a serial device, or the simulated board inside
// the program.
struct PortChoice {
  bool simulated = false;
  QString device;  // empty for the simulated board

  bool IsEmpty() const { return !simulated && device.isEmpty(); }
  bool operator==(const PortChoice&) const = default;
};

// Picks the serial port: one entry per listed port, one for the simulated
// board, and a field for any other device path. A typed path wins over the
// list. OK is enabled only once something is chosen.
class PortChooserDialog : public QDialog {
  Q_OBJECT
 public:
  PortChooserDialog(const std::vector<PortEntry>& ports, const PortChoice& current, QWidget* owner);
  PortChoice Chosen() const;

 private:
  void UpdateOk();

  QListWidget* list_;
  QLineEdit* path_;
  QPushButton* ok_;
};

}  // namespace vodaraded
