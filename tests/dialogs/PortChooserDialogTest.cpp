/*
 * Drives the port chooser with simulated clicks and key presses and compares its choice with what
 * is selected. A choice comes either from the list or from the path field: typing clears the
 * selection, picking a row empties the field, and OK is enabled only while one of them gives a
 * choice. The tests share a list of two ports, to which the dialog adds the simulated board as its
 * last row.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "FakePorts.h"
#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "dialogs/PortChooserDialog.h"

namespace vodaraded {
namespace {

// The order matters, since the tests address rows by number: the adapter is row 0, the on-board
// port row 1 and the simulated board row 2. The on-board port gets no by-id path here, so choosing
// it gives its device path.
const std::vector<PortEntry> kPorts = [] {
  PortEntry onBoard;
  onBoard.device = onBoard.node = "/dev/ttyS0";
  return std::vector<PortEntry>{test::Adapter("/dev/ttyUSB0", "A50285BI"), onBoard};
}();
// Reads kPorts, so it has to stay below it; globals of one file are initialized in the order they
// are defined.
const QString kAdapterById = QString::fromStdString(kPorts[0].byIdPath);

const PortChoice kSimulated{true, {}};
PortChoice Device(const QString& path) { return {false, path}; }

struct Chooser {
  // Shown at once, because the tests measure and click rows that need a finished layout.
  explicit Chooser(const PortChoice& current) : dialog(kPorts, current, nullptr) { dialog.show(); }
  QListWidget* List() { return FindControl<QListWidget>(&dialog, ids::kPortList); }
  QLineEdit* Path() { return FindControl<QLineEdit>(&dialog, ids::kPortPath); }
  QPushButton* Ok() { return FindControl<QPushButton>(&dialog, ids::kOk); }
  void ClickRow(int row) {
    QListWidget* list = List();
    // A list paints its items on the viewport, and visualItemRect is in the viewport's
    // coordinates, so the click has to go there and not to the list itself.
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
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Acme Serial Bridge (0403:6001) \u2014 /dev/ttyUSB0"));
  // The row names the node; what opens is the path that survives replugging.
  EXPECT_EQ(list->item(0)->toolTip(), kAdapterById);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("Carte simulee"));
  // Nothing chosen yet: nothing to confirm.
  EXPECT_FALSE(chooser.Ok()->isEnabled());

  // In row order. The first is the by-id path, although the text of its row names /dev/ttyUSB0.
  const PortChoice choices[] = {Device(kAdapterById), Device(QStringLiteral("/dev/ttyS0")), kSimulated};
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
    PortChoice chosen;
  };
  // The adapter is found by its by-id path and by its node, and both times the by-id path is what
  // is chosen. A path that no entry has goes into the field and selects no row.
  const Case cases[] = {
      {Device(QStringLiteral("/dev/ttyS0")), 1, Device(QStringLiteral("/dev/ttyS0"))},
      {Device(kAdapterById), 0, Device(kAdapterById)},
      {Device(QStringLiteral("/dev/ttyUSB0")), 0, Device(kAdapterById)},  // the adapter by its node
      {kSimulated, 2, kSimulated},
      {Device(QStringLiteral("/dev/ttyACM0")), -1, Device(QStringLiteral("/dev/ttyACM0"))},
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
    EXPECT_EQ(chooser.dialog.Chosen(), c.chosen);
    EXPECT_TRUE(chooser.Ok()->isEnabled());
  }
}

TEST(PortChooserDialog, ATypedPathWinsOverTheListUntilAnEntryIsPicked) {
  Chooser chooser(Device(QStringLiteral("/dev/ttyS0")));
  // The first key is enough to drop the preselected row, and the blanks around the path do not
  // become part of the choice.
  QTest::keyClicks(chooser.Path(), QStringLiteral(" /dev/ttyUSB3 "));
  EXPECT_TRUE(chooser.List()->selectedItems().isEmpty());
  EXPECT_EQ(chooser.dialog.Chosen(), Device(QStringLiteral("/dev/ttyUSB3")));

  QTest::mouseClick(chooser.Ok(), Qt::LeftButton);
  EXPECT_EQ(chooser.dialog.result(), QDialog::Accepted);
  EXPECT_EQ(chooser.dialog.Chosen(), Device(QStringLiteral("/dev/ttyUSB3")));

  // Accepting has hidden the dialog but kept its choice; it must be visible again before a row can
  // be clicked.
  chooser.dialog.show();
  chooser.ClickRow(2);
  EXPECT_TRUE(chooser.Path()->text().isEmpty());
  EXPECT_EQ(chooser.dialog.Chosen(), kSimulated);

  // Clearing the field again leaves nothing chosen only if no entry is.
  chooser.List()->clearSelection();
  // The click on the row emptied the field and the selection is now cleared, so neither source
  // gives a choice.
  EXPECT_FALSE(chooser.Ok()->isEnabled());
  QTest::mouseClick(FindControl<QPushButton>(&chooser.dialog, ids::kCancel), Qt::LeftButton);
  EXPECT_EQ(chooser.dialog.result(), QDialog::Rejected);
}

// A long product name fits without scrolling sideways, and rows keep apart
// from the frame and from each other.
TEST(PortChooserDialog, RowsFitAndKeepApart) {
  auto ports = kPorts;
  // Works on a copy, so kPorts stays as the other tests need it. The long name lands in row 1,
  // between the adapter and the on-board port.
  ports.insert(ports.begin() + 1, test::Adapter("/dev/ttyUSB1", "X"));
  ports[1].description = "Silicon Labs CP2102 USB to UART Bridge Controller (10c4:ea60)";
  PortChooserDialog dialog(ports, PortChoice{}, nullptr);
  dialog.show();
  // Waits until the window is up, so that the scroll range and the rectangles below belong to the
  // final layout.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QListWidget* list = FindControl<QListWidget>(&dialog, ids::kPortList);
  // A maximum of 0 means there is nothing to scroll to, whether or not the bar is drawn.
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  const QRect first = list->visualItemRect(list->item(0)), second = list->visualItemRect(list->item(1));
  EXPECT_GT(first.left(), 0);
  EXPECT_GT(first.top(), 0);
  // QRect::bottom() is the last pixel row inside, so touching rows would give equality here. If
  // the first row ends at 21, one that touches it starts at 22, and the test asks for 23 or more.
  EXPECT_GT(second.top(), first.bottom() + 1);
}

}  // namespace
}  // namespace vodaraded
