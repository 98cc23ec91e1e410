/*
 * Checks what assistive technology gets from the main window and its dialogs through Qt's
 * accessibility interfaces: names, roles, values, ranges and descriptions. The fixture opens a
 * window on a simulated board, and the tests then change values by typing, through the accessible
 * interfaces, or by reading and writing the board. Two register tables carry the state: the
 * working values being edited and the values last sent. A box whose two values differ must show it
 * by colour, weight, tooltip and accessible description together, and the cue helpers compare all
 * four with the tables.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTest>
#include <functional>
#include <map>
#include <set>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "VirtualTime.h"
#include "dialogs/DialogIds.h"
#include "ui/CommandIds.h"
#include "ui/MainWindow.h"

namespace vodaraded {
namespace {

const QColor kGreen(0, 255, 0), kRed(255, 0, 0);

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Every interface under `root`, depth first, as a screen reader walks them.
void Walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit) {
  // The parent is visited before its children, and a child index that yields no interface is
  // passed over.
  visit(root);
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* child = root->child(i)) Walk(child, visit);
}

// The things a user acts on or reads must say what they are.
void ExpectEveryControlNamed(QWidget* window) {
  // Roles outside this set, such as plain containers, pass without a check, so a new kind of
  // control has to be added here to be covered.
  static const std::set<QAccessible::Role> kNamed = {
      QAccessible::SpinBox,     QAccessible::EditableText, QAccessible::CheckBox, QAccessible::PushButton,
      QAccessible::ProgressBar, QAccessible::List,         QAccessible::ListItem, QAccessible::StaticText,
      QAccessible::Table};
  Walk(Accessible(window), [&](QAccessibleInterface* iface) {
    // Hidden controls may go unnamed, since a user does not meet them.
    if (!kNamed.count(iface->role()) || iface->state().invisible) return;
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty())
        << window->windowTitle().toStdString() << ": role " << iface->role() << " "
        << (iface->object() ? iface->object()->objectName().toStdString() : std::string("(painted)"));
  });
}

class AccessibilityTest : public ::testing::Test, protected test::WindowOnVirtualBoard {
 protected:
  // The result of the wait is dropped on purpose: if the window is not exposed within two seconds
  // the test still goes on. Opening the port here means that each test starts with a board to read
  // from and write to.
  AccessibilityTest() {
    window.show();
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 2000);
    window.OpenPort("/dev/ttyVIRTUAL");
  }

  ParameterPanel* Panel() { return window.Panel(); }
  RegisterBox* Box(int id) { return Panel()->Box(id); }
  QAccessibleValueInterface* Value(int id) { return Accessible(Box(id))->valueInterface(); }
  // The panel's painted texts as a screen reader gets them, by name.
  std::map<QString, QAccessibleInterface*> PaintedTexts() {
    // Keyed by name, so two captions with the same text count once. The map is a snapshot: after a
    // register changes, call this again to see the new texts.
    std::map<QString, QAccessibleInterface*> texts;
    QAccessibleInterface* panel = Accessible(Panel());
    for (int i = 0; i < panel->childCount(); ++i) {
      QAccessibleInterface* child = panel->child(i);
      if (child->role() == QAccessible::StaticText) texts[child->text(QAccessible::Name)] = child;
    }
    return texts;
  }
  // Both cues of a box against the sent table: colour and weight, and the
  // tooltip that names the value last written.
  void ExpectCues(int boxId) {
    auto* box = Box(boxId);
    // Dereferenced unchecked, so the id must be that of a box that stands for a register.
    const int n = *RegisterForBox(boxId);
    // With 5 in the working table and 0 in the sent one, the box must be red and bold, with "last
    // written: 0" in its tooltip and description. When both hold the same number it must be green
    // and plain, with an empty tooltip.
    const bool agrees = registers.working.Get(n) == registers.sent.Get(n);
    EXPECT_EQ(box->palette().color(QPalette::Text), agrees ? kGreen : kRed) << boxId;
    EXPECT_EQ(box->font().bold(), !agrees) << boxId;
    const QString lastWritten = QStringLiteral("last written: %1").arg(registers.sent.Get(n));
    EXPECT_EQ(box->toolTip(), agrees ? QString() : lastWritten) << boxId;
    EXPECT_EQ(Accessible(box)->text(QAccessible::Description).contains(lastWritten), !agrees) << boxId;
  }
  void ExpectAllCues() {
    for (auto* box : Panel()->Boxes()) ExpectCues(box->BoxId());
  }
  // Clicks a button and waits for the board sequence it started.
  void Press(int id) {
    // The sequence may end in an error and still count as ended, so callers that rely on its
    // result check errors.messages afterwards.
    QTest::mouseClick(Panel()->Button(id), Qt::LeftButton);
    EXPECT_TRUE(test::WaitForSequence(window));
  }

};

TEST_F(AccessibilityTest, EveryBoxIsASpinButtonNamedByItsCaptions) {
  const std::pair<int, const char*> names[] = {
      {1003, "ROLL Proportional"},  {1007, "PITCH Integral"},       {1017, "YAW integral-limit"},
      {1019, "PITCH horizontal-offset"}, {1021, "ACC-mix left/right"}, {1023, "ACC-mix up/down"},
      {1024, "Impulse cycle"},      {1025, "Throttle idle"},        {1026, "factor for the camera"},
      {1027, "compass"},            {1028, "Low Batt"},
  };
  for (auto [id, name] : names) EXPECT_EQ(Accessible(Box(id))->text(QAccessible::Name), name) << id;
  std::set<QString> seen;
  for (auto* box : Panel()->Boxes()) {
    QAccessibleInterface* iface = Accessible(box);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox) << box->BoxId();
    // insert reports false for a name already present, so two boxes that sound alike to a screen
    // reader fail here. The size check after the loop then pins the number of different names at
    // 26.
    EXPECT_TRUE(seen.insert(iface->text(QAccessible::Name)).second) << box->BoxId();
    // Fatal, unlike the checks around it, because the lines below call through the interface.
    ASSERT_NE(iface->valueInterface(), nullptr) << box->BoxId();
    ASSERT_NE(iface->textInterface(), nullptr) << box->BoxId();
    EXPECT_EQ(iface->valueInterface()->minimumValue().toInt(), box->Low());
    EXPECT_EQ(iface->valueInterface()->maximumValue().toInt(), box->High());
    // Compared by its start, since a box that differs from the last written value adds that value
    // to its description.
    EXPECT_TRUE(iface->text(QAccessible::Description)
                    .startsWith(QStringLiteral("range %1 to %2").arg(box->Low()).arg(box->High())));
  }
  EXPECT_EQ(seen.size(), 26u);
}

TEST_F(AccessibilityTest, AScreenReaderReadsAndSetsABoxLikeItsSpinner) {
  Box(1027)->setText("-7");  // compass, -16..16
  EXPECT_EQ(Value(1027)->currentValue().toInt(), -7);
  EXPECT_EQ(Accessible(Box(1027))->text(QAccessible::Value), "-7");
  EXPECT_EQ(Accessible(Box(1027))->textInterface()->text(0, 2), "-7");
  // Setting the value goes through the box: the register follows, within the range.
  Value(1027)->setCurrentValue(40);
  // 40 lies above the compass range of -16 to 16 and is cut to 16 instead of being refused.
  EXPECT_EQ(Box(1027)->text(), "16");
  EXPECT_EQ(registers.working.Get(27), 16);
  auto* actions = Accessible(Box(1027))->actionInterface();
  ASSERT_NE(actions, nullptr);
  // The steps go from 16 to 15, back to 16, and then against the upper limit, where the second
  // increase changes nothing.
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  EXPECT_EQ(registers.working.Get(27), 15);
  actions->doAction(QAccessibleActionInterface::increaseAction());
  actions->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_EQ(registers.working.Get(27), 16);
  // Typing through the text interface keeps the box's own rules.
  auto* editable = Accessible(Box(1003))->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  // The insertion is taken or refused as a whole: the "x" keeps the 4 out too, and the box stays
  // empty. The plain "42" then goes in and reaches register 1.
  editable->insertText(0, "4x");
  EXPECT_EQ(Box(1003)->text(), "");
  editable->insertText(0, "42");
  EXPECT_EQ(registers.working.Get(1), 42);
  // Replacing the whole value follows the same rule: refused text leaves the old 42 in place,
  // while "-3" takes its place.
  Accessible(Box(1003))->setText(QAccessible::Value, "x");
  EXPECT_EQ(Box(1003)->text(), "42");
  Accessible(Box(1003))->setText(QAccessible::Value, "-3");
  EXPECT_EQ(registers.working.Get(1), -3);
}

TEST_F(AccessibilityTest, ThePaintedCaptionsAreText) {
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n));
  // Set after the loop, which gave this register 18. The value 52 is what the caption "11.3V"
  // below is worked out from. All of this has to be on the board before the read button fetches
  // it.
  board.model.SetRegister(18, 52);
  board.model.SetParameterSet(2);
  Press(ids::kReadButton);
  ASSERT_TRUE(errors.messages.empty());
  auto texts = PaintedTexts();
  for (const char* caption : {"parameter set: 2", "11.3V", "ROLL", "Proportional", "Low Batt", "left/right"})
    EXPECT_EQ(texts.count(caption), 1u) << caption;
  // Counts different texts, as the map holds a repeated caption once.
  EXPECT_EQ(texts.size(), 20u);
  // Each lies where it is painted, inside the panel.
  const QRect panel(Panel()->mapToGlobal(QPoint(0, 0)), Panel()->size());
  for (const auto& [text, iface] : texts) {
    // Accessible rectangles are in screen coordinates, which is why the panel's corner was mapped
    // to global ones.
    EXPECT_TRUE(panel.contains(iface->rect())) << text.toStdString();
    EXPECT_EQ(iface->parent()->object(), Panel());
    // indexOfChild gives -1 for a stranger, so this proves that the panel finds its painted child
    // again by the way back.
    EXPECT_EQ(Accessible(Panel())->indexOfChild(iface) >= 0, true);
  }
  // They follow the registers.
  Box(1028)->setText("46");
  // Collected anew, because the earlier map still has the old voltage as its key.
  EXPECT_EQ(PaintedTexts().count("10.0V"), 1u);
  ExpectEveryControlNamed(&window);
}

TEST_F(AccessibilityTest, EveryDialogControlHasAName) {
  // The callback ends with a click on a button that closes the dialog, as do the ones below, apart
  // from the step that leads from the history to its chart.
  test::WithDialog(window, ids::kRadioReceiver, [](QDialog* dialog) {
    for (int channel = 1; channel <= 7; ++channel)
      EXPECT_EQ(Accessible(FindControl(dialog, ids::kFirstReceiverBar + channel - 1))->text(QAccessible::Name),
                QStringLiteral("Channel %1").arg(channel));
    ExpectEveryControlNamed(dialog);
    test::Click(dialog, ids::kOk);
  });
  test::WithDialog(window, ids::kFirmwareInfo, [](QDialog* dialog) {
    const int boxes[] = {1031, 1051, 1052, 1053, 1054, 1055, 1056};
    for (int line = 1; line <= 7; ++line)
      EXPECT_EQ(Accessible(FindControl(dialog, boxes[line - 1]))->text(QAccessible::Name),
                QStringLiteral("Firmware line %1").arg(line));
    ExpectEveryControlNamed(dialog);
    test::Click(dialog, ids::kOk);
  });
  test::WithDialog(window, ids::kChoosePort, [](QDialog* dialog) {
    EXPECT_EQ(Accessible(FindControl(dialog, ids::kPortList))->text(QAccessible::Name), "Port");
    ExpectEveryControlNamed(dialog);
    test::Click(dialog, ids::kCancel);
  });
  for (int command : {ids::kAbout, ids::kOptions}) {
    test::WithDialog(window, command, [](QDialog* dialog) {
      ExpectEveryControlNamed(dialog);
      test::Click(dialog, ids::kOk);
    });
  }
  test::WithDialog(window, ids::kNeutral, [](QDialog* dialog) {
    ExpectEveryControlNamed(dialog);
    test::Click(dialog, ids::kCancel);
  });
  // The tables, which a screen reader announces first, and the chart of the
  // history, with an entry to list and to draw.
  Box(1003)->setText("5");
  test::WithDialog(window, ids::kCompareWithBoard, [](QDialog* dialog) {
    EXPECT_EQ(Accessible(FindControl(dialog, ids::kCompareTable))->role(), QAccessible::Table);
    ExpectEveryControlNamed(dialog);
    test::Click(dialog, ids::kCancel);
  });
  HistoryRecord entry;
  entry.note = "calm";
  ASSERT_TRUE(history.Record(entry));
  // The same callback serves two dialogs. The history has the chart button, so its list is checked
  // and the button clicked; the chart dialog lacks that button and takes the other branch, which
  // checks the table and the chart's description and then cancels.
  test::WithDialog(window, ids::kHistory, [](QDialog* dialog) {
    ExpectEveryControlNamed(dialog);
    if (FindControl(dialog, ids::kHistoryChart)) {
      EXPECT_EQ(Accessible(FindControl(dialog, ids::kHistoryList))->role(), QAccessible::Table);
      EXPECT_EQ(Accessible(FindControl(dialog, ids::kHistoryList))->text(QAccessible::Name), "History entries");
      test::Click(dialog, ids::kHistoryChart);
    } else {
      EXPECT_EQ(Accessible(FindControl(dialog, ids::kChartTable))->role(), QAccessible::Table);
      EXPECT_FALSE(Accessible(FindControl(dialog, ids::kChartView))->text(QAccessible::Description).isEmpty());
      test::Click(dialog, ids::kCancel);
    }
  });
}

// Beside red and green, a value that differs from the last written one is
// drawn bold and names that value in its tooltip, through every way a
// value changes.
TEST_F(AccessibilityTest, TheSecondCueFollowsEditsReadsAndWrites) {
  ExpectAllCues();
  QTest::keyClicks(Box(1003), "5");
  ExpectCues(1003);
  EXPECT_EQ(Box(1003)->toolTip(), "last written: 0");
  // An empty box counts as 0, which is also the value last written, so the cue has to go away
  // again.
  Box(1003)->clear();
  ExpectCues(1003);
  EXPECT_FALSE(Box(1003)->font().bold());
  Box(1012)->setText("7");  // limiter, last written 1
  EXPECT_EQ(Box(1012)->toolTip(), "last written: 1");

  // Gives registers 1, 2 and 3 the values 1, 2 and 0, so that after the read some boxes differ
  // from the sent table and others agree. Reading fills the working table and leaves the sent one
  // alone.
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n % 3));
  Press(ids::kReadButton);
  ASSERT_TRUE(errors.messages.empty());
  ExpectAllCues();
  EXPECT_TRUE(Box(1006)->font().bold());   // register 2 read as 2, 0 last written
  EXPECT_FALSE(Box(1009)->font().bold());  // register 3 read as 0, as written

  // Writing brings the sent table level with the working one, so no box may keep a tooltip.
  Press(ids::kWriteButton);
  ASSERT_TRUE(errors.messages.empty());
  ExpectAllCues();
  for (auto* box : Panel()->Boxes()) EXPECT_TRUE(box->toolTip().isEmpty()) << box->BoxId();

  // A step away from the written value and back.
  Box(1027)->setFocus();
  // Register 27 holds 0 after the read and write above, as 27 divides by 3. Up makes it 1, well
  // inside the range, and Down returns it to the written 0.
  QTest::keyClick(Box(1027), Qt::Key_Up);
  EXPECT_EQ(Box(1027)->toolTip(), QStringLiteral("last written: %1").arg(registers.sent.Get(27)));
  QTest::keyClick(Box(1027), Qt::Key_Down);
  ExpectCues(1027);
  EXPECT_TRUE(Box(1027)->toolTip().isEmpty());
}

}  // namespace
}  // namespace vodaraded
