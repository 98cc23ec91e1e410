#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "dialogs/PortChooserDialog.h"

namespace vodaraded {
namespace {

const std::vector<PortEntry> kPorts = {
    {"/dev/serial/by-id/usb-Acme_Serial_Bridge_A50285BI-if00-port0", "Acme Serial Bridge A50285BI"},
    {"/dev/ttyS0", ""},
};

const PortChoice kSimulated{true, {}};
PortChoice Device(const QString& path) { return {false, path}; }

struct Chooser {
  explicit Chooser(const PortChoice& current) : dialog(kPorts, current, nullptr) { dialog.show(); }
  QListWidget* List() { return FindControl<QListWidget>(&dialog, ids::kPortList); }
  QLineEdit* Path() { return FindControl<QLineEdit>(&dialog, ids::kPortPath); }
  QPushButton* Ok() { return FindControl<QPushButton>(&dialog, ids::kOk); }
  void ClickRow(int row) {
    QListWidget* list = List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  PortChooserDialog dialog;
};

TEST(PortChooserDialog, ListsThePortsWithTheirAdaptersAndTheSimulatedBoard) {
  Chooser chooser{PortChoice{}};
  EXPECT_EQ(chooser.dialog.windowTitle(), QStringLiteral("Port serie"));
  QListWidget* list = chooser.List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  EXPECT_TRUE(list->item(0)->text().contains(QString::fromStdString(kPorts[0].device)));
  EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("Acme Serial Bridge")));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("Carte simulee"));
  // Nothing chosen yet: nothing to confirm.
  EXPECT_FALSE(chooser.Ok()->isEnabled());

  const PortChoice choices[] = {Device(QString::fromStdString(kPorts[0].device)), Device(QStringLiteral("/dev/ttyS0")),
                                kSimulated};
  for (int row = 0; row < 3; ++row) {
    chooser.ClickRow(row);
    EXPECT_EQ(chooser.dialog.Chosen(), choices[row]);
    EXPECT_TRUE(chooser.Ok()->isEnabled());
  }
}

// Every row shows whole, without scrolling sideways, with air above and
// below its text.
TEST(PortChooserDialog, RowsShowWholeWithRoomAroundTheirText) {
  Chooser chooser{PortChoice{}};
  QListWidget* list = chooser.List();
  EXPECT_TRUE(chooser.dialog.rect().contains(list->geometry()));
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  const QFontMetrics metrics(list->font());
  for (int row = 0; row < list->count(); ++row) {
    const QRect rect = list->visualItemRect(list->item(row));
    EXPECT_TRUE(list->viewport()->rect().contains(rect)) << row;
    EXPECT_GE(rect.width(), metrics.horizontalAdvance(list->item(row)->text())) << row;
    EXPECT_GE(rect.height(), metrics.height() + 4) << row;
  }
}

TEST(PortChooserDialog, PreselectsTheCurrentPort) {
  struct Case {
    PortChoice current;
    int selectedRow;  // -1: shown in the path field instead
  };
  const Case cases[] = {
      {Device(QStringLiteral("/dev/ttyS0")), 1},
      {kSimulated, 2},
      {Device(QStringLiteral("/dev/ttyACM0")), -1},
  };
  for (const auto& c : cases) {
    Chooser chooser(c.current);
    SCOPED_TRACE(c.current.device.toStdString());
    const auto selected = chooser.List()->selectedItems();
    if (c.selectedRow < 0) {
      EXPECT_TRUE(selected.isEmpty());
      EXPECT_EQ(chooser.Path()->text(), c.current.device);
    } else {
      ASSERT_EQ(selected.size(), 1);
      EXPECT_EQ(chooser.List()->row(selected[0]), c.selectedRow);
      EXPECT_TRUE(chooser.Path()->text().isEmpty());
    }
    EXPECT_EQ(chooser.dialog.Chosen(), c.current);
    EXPECT_TRUE(chooser.Ok()->isEnabled());
  }
}

TEST(PortChooserDialog, ATypedPathWinsOverTheListUntilAnEntryIsPicked) {
  Chooser chooser(Device(QStringLiteral("/dev/ttyS0")));
  QTest::keyClicks(chooser.Path(), QStringLiteral(" /dev/ttyUSB3 "));
  EXPECT_TRUE(chooser.List()->selectedItems().isEmpty());
  EXPECT_EQ(chooser.dialog.Chosen(), Device(QStringLiteral("/dev/ttyUSB3")));

  QTest::mouseClick(chooser.Ok(), Qt::LeftButton);
  EXPECT_EQ(chooser.dialog.result(), QDialog::Accepted);
  EXPECT_EQ(chooser.dialog.Chosen(), Device(QStringLiteral("/dev/ttyUSB3")));

  chooser.dialog.show();
  chooser.ClickRow(2);
  EXPECT_TRUE(chooser.Path()->text().isEmpty());
  EXPECT_EQ(chooser.dialog.Chosen(), kSimulated);

  // Clearing the field again leaves nothing chosen only if no entry is.
  chooser.List()->clearSelection();
  EXPECT_FALSE(chooser.Ok()->isEnabled());
  QTest::mouseClick(FindControl<QPushButton>(&chooser.dialog, ids::kCancel), Qt::LeftButton);
  EXPECT_EQ(chooser.dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace vodaraded
