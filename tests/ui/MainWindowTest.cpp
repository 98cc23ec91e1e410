#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <algorithm>
#include <optional>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "VirtualTime.h"
#include "dialogs/Controls.h"
#include "files/ChannelSetFile.h"
#include "ui/CommandIds.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"

namespace vodaraded {
namespace {

using test::RecordingSink;

using test::CountingIdle;
using test::GivenFiles;

const QColor kGreen(0, 255, 0), kRed(255, 0, 0);

QColor TextColour(RegisterBox* box) { return box->palette().color(QPalette::Text); }

class MainWindowTest : public ::testing::Test, protected test::WindowOnVirtualBoard {
 protected:
  MainWindowTest() {
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus and shortcuts need an active window; the tests that use them
    // check it.
    [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&window, 2000);
  }

  RegisterBox* Box(int id) { return window.Panel()->Box(id); }
  FlagToggle* Toggle(int id) { return window.Panel()->Toggle(id); }
  QString CaptionText(const QString& startsWith) {
    for (const auto& place : window.Panel()->Captions())
      if (place.text.startsWith(startsWith)) return place.text;
    return {};
  }
  // Clicks a button and waits for the board sequence it started.
  void Press(int id) {
    QTest::mouseClick(window.Panel()->Button(id), Qt::LeftButton);
    EXPECT_TRUE(test::WaitForSequence(window));
  }

  // The board in virtual time: its answers take no real time at all.
  test::TempDir dir;
  const std::string device = "/dev/ttyVIRTUAL";
};

TEST_F(MainWindowTest, StartsWithDefaultsAllGreen) {
  EXPECT_EQ(window.windowTitle(), "VorerivazUD");
  for (auto* box : window.Panel()->Boxes()) {
    int n = *RegisterForBox(box->BoxId());
    bool fromSent = n == 4 || n == 5 || n == 9 || n == 10 || n == 14 || n == 15 || n == 17 || n == 23;
    EXPECT_EQ(box->text(), fromSent ? QString::number(registers.sent.Get(n)) : QString()) << box->BoxId();
    EXPECT_EQ(TextColour(box), kGreen) << box->BoxId();
  }
  EXPECT_EQ(Box(1025)->text(), "5");
  EXPECT_EQ(Box(1024)->text(), "1");
  EXPECT_EQ(registers.working, registers.sent);
  EXPECT_EQ(CaptionText("parameter set"), "parameter set: 1");
  EXPECT_EQ(CaptionText("0.0V"), "0.0V");
  for (const auto& flag : Flags()) {
    EXPECT_FALSE(Toggle(flag.toggleId)->isChecked());
    EXPECT_EQ(Toggle(flag.toggleId)->text(), flag.captionAtCreation);
  }
}

TEST_F(MainWindowTest, TypingSetsTheRegisterAndTurnsRed) {
  auto* box = Box(1003);
  QTest::keyClicks(box, "5");
  EXPECT_EQ(registers.working.Get(1), 5);
  EXPECT_EQ(TextColour(box), kRed);
  box->clear();
  EXPECT_EQ(registers.working.Get(1), 0);
  EXPECT_EQ(TextColour(box), kGreen);
  // Three digits go in as their low eight bits; letters do not go in.
  QTest::keyClicks(box, "2x00");
  EXPECT_EQ(box->text(), "200");
  EXPECT_EQ(registers.working.Get(1), -56);
  box->clear();
  QTest::keyClicks(box, "-7");
  EXPECT_EQ(registers.working.Get(1), -7);
  // The battery box moves the voltage caption.
  QTest::keyClicks(Box(1028), "46");
  EXPECT_EQ(CaptionText("10.0V"), "10.0V");
}

// What a box keeps of keys typed or text pasted into it, empty at first:
// an optional leading minus and up to three digits, nothing else.
TEST(RegisterBoxTyping, KeepsALeadingMinusAndThreeDigits) {
  struct Case {
    const char* typed;
    const char* pasted;  // then inserted at the end, in one piece
    const char* kept;
  } cases[] = {
      {"12a3", "", "123"},  {"1234", "", "123"}, {"-123", "", "-123"}, {"-1234", "", "-123"},
      {"1-2", "", "12"},    {"--5", "", "-5"},   {" 7+", "", "7"},     {"-", "", "-"},
      {"", "4x", ""},       {"", "-42", "-42"},  {"1", "-2", "1"},     {"12", "34", "12"},
      {"", "\u0661", ""},  // an Arabic-Indic one is a digit, but not one the board's numbers use
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\", pasted \"" + c.pasted + "\"");
    RegisterBox box(1003, -128, 127, nullptr);
    box.show();
    QTest::keyClicks(&box, c.typed);
    box.insert(QString::fromUtf8(c.pasted));
    EXPECT_EQ(box.text(), QString::fromUtf8(c.kept));
  }
}

// The look follows every change of agreement and of the value last
// written, in any order, and stays as it is when told the same again.
TEST(RegisterBoxLook, FollowsAgreementAndTheValueLastWritten) {
  RegisterBox box(1003, -128, 127, nullptr);
  struct Step {
    bool agrees;
    int lastWritten;
    const char* toolTip;  // empty: green, regular, no tooltip; else red and bold
  } steps[] = {{true, 0, ""},   {false, 1, "last written: 1"}, {false, 1, "last written: 1"},
               {false, 5, "last written: 5"}, {true, 5, ""}, {true, 9, ""}, {false, 9, "last written: 9"},
               {false, 0, "last written: 0"}, {true, 0, ""}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.agrees ? "agrees" : "differs") + ", last written " + std::to_string(step.lastWritten));
    box.SetAgreesWithSent(step.agrees, step.lastWritten);
    EXPECT_EQ(box.toolTip(), QString::fromLatin1(step.toolTip));
    EXPECT_EQ(TextColour(&box), step.agrees ? kGreen : kRed);
    EXPECT_EQ(box.font().bold(), !step.agrees);
  }
}

TEST_F(MainWindowTest, SpinnerStepsWithinItsRangeAndStops) {
  ASSERT_TRUE(window.isActiveWindow());
  auto* compass = Box(1027);  // -16..16
  compass->setFocus();
  QTest::mouseClick(compass, Qt::LeftButton, {}, compass->UpButtonRect().center());
  EXPECT_EQ(compass->text(), "1");
  QTest::keyClick(compass, Qt::Key_Down);
  QTest::keyClick(compass, Qt::Key_Down);
  EXPECT_EQ(registers.working.Get(27), -1);
  compass->setText("16");
  QTest::keyClick(compass, Qt::Key_Up);
  EXPECT_EQ(compass->text(), "16");
  compass->setText("-16");
  QTest::mouseClick(compass, Qt::LeftButton, {}, compass->DownButtonRect().center());
  EXPECT_EQ(compass->text(), "-16");
  // A value from outside the range is shown as it is until stepped.
  compass->setText("40");
  EXPECT_EQ(registers.working.Get(27), 40);
  QTest::keyClick(compass, Qt::Key_Down);
  EXPECT_EQ(compass->text(), "16");

  // The wheel edits only the box that has the focus.
  auto* limiter = Box(1012);
  auto wheel = [](QWidget* target) {
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  wheel(limiter);
  EXPECT_EQ(limiter->text(), "1");
  limiter->setFocus();
  wheel(limiter);
  EXPECT_EQ(limiter->text(), "2");
}

// What is painted at the voltage caption follows the battery box, and
// comes back as it was with the box's value.
TEST_F(MainWindowTest, ThePaintedVoltageFollowsTheBatteryBox) {
  auto* panel = window.Panel();
  auto voltage = [&] {
    for (const auto& place : panel->Captions())
      if (place.text.endsWith(QLatin1Char('V'))) return place;
    ADD_FAILURE() << "no voltage caption";
    return ParameterPanel::CaptionPlace{};
  };
  auto painted = [&] { return panel->grab(voltage().area).toImage(); };
  const QString before = voltage().text;
  const QImage first = painted();
  Box(1028)->setText("46");
  ASSERT_NE(voltage().text, before);
  EXPECT_NE(painted(), first);
  Box(1028)->setText(QString::number(registers.sent.Get(18)));
  EXPECT_EQ(voltage().text, before);
  EXPECT_EQ(painted(), first);
}

TEST_F(MainWindowTest, TogglesFlipTheirBitAndCaption) {
  SetWorking(16, 0x25);  // bit 5 has no toggle and must survive
  window.Panel()->RefreshPanel();
  const std::pair<int, const char*> marked[] = {{1035, "Fly as x"},
                                                {1036, "Graupner"},
                                                {1037, "LEDs"},
                                                {1038, "Roll/Pitch 100%"},
                                                {1039, "receiver impulse positive"}};
  for (auto [id, caption] : marked) {
    EXPECT_EQ(Toggle(id)->isChecked(), id == 1035 || id == 1037) << id;
    EXPECT_EQ(Toggle(id)->text(), caption);
  }
  QTest::mouseClick(Toggle(1035), Qt::LeftButton);
  EXPECT_EQ(registers.working.Get(16), 0x24);
  EXPECT_FALSE(Toggle(1035)->isChecked());
  EXPECT_EQ(Toggle(1035)->text(), "Fly as +");
  QTest::mouseClick(Toggle(1039), Qt::LeftButton);
  EXPECT_EQ(registers.working.Get(16), 0x34);
  EXPECT_TRUE(Toggle(1039)->isChecked());
  EXPECT_EQ(Toggle(1039)->text(), "receiver impulse negative");
}

TEST_F(MainWindowTest, ReadFillsThePanelAndColoursAgainstSent) {
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n));
  board.model.SetRegister(16, 0x05);
  board.model.SetRegister(4, 1);  // equal to what was last written
  board.model.SetParameterSet(2);
  ASSERT_TRUE(window.OpenPort(device));
  Press(ids::kReadButton);
  ASSERT_TRUE(errors.messages.empty());
  for (auto* box : window.Panel()->Boxes()) {
    int n = *RegisterForBox(box->BoxId());
    EXPECT_EQ(box->text(), QString::number(n == 4 ? 1 : n)) << n;
    EXPECT_EQ(TextColour(box), registers.working.Get(n) == registers.sent.Get(n) ? kGreen : kRed) << n;
  }
  EXPECT_EQ(TextColour(Box(1012)), kGreen);
  EXPECT_EQ(TextColour(Box(1003)), kRed);
  EXPECT_TRUE(Toggle(1035)->isChecked());
  EXPECT_TRUE(Toggle(1037)->isChecked());
  EXPECT_EQ(CaptionText("parameter set"), "parameter set: 2");
  EXPECT_EQ(CaptionText("3.9V"), "3.9V");  // register 18 = 18
}

TEST_F(MainWindowTest, WriteLeavesTheBoardHoldingThePanelAndAllGreen) {
  ASSERT_TRUE(window.OpenPort(device));
  QTest::keyClicks(Box(1003), "42");
  Box(1027)->setText("-16");
  QTest::mouseClick(Toggle(1036), Qt::LeftButton);
  Box(1021)->setText("-9");  // ACC-mix left/right
  Press(ids::kWriteButton);
  ASSERT_TRUE(errors.messages.empty());
  // A read before the write and one after it, by default; only the
  // registers the board held otherwise go out.
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(registers.working, MaskOf({1, 16, 19, 27})) + "L");
  auto onBoard = board.model.Registers();
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(onBoard[n], registers.working.Get(n)) << n;
  EXPECT_EQ(onBoard[1], 42);
  EXPECT_EQ(onBoard[16], 0x02);
  EXPECT_EQ(onBoard[19], -9);
  EXPECT_EQ(onBoard[27], -16);
  for (auto* box : window.Panel()->Boxes()) EXPECT_EQ(TextColour(box), kGreen) << box->BoxId();
  EXPECT_EQ(board.clock.waits.size(), 4u * 4);
}

TEST_F(MainWindowTest, ReadWithoutAnswerChangesNothingAndSaysSo) {
  BoardBehaviour silent;
  silent.mode = BoardMode::kSilent;
  board.model.SetBehaviour(silent);
  ASSERT_TRUE(window.OpenPort(device));
  QTest::keyClicks(Box(1003), "5");
  RegisterSet before = registers;
  Press(ids::kReadButton);
  EXPECT_EQ(registers.working, before.working);
  EXPECT_EQ(registers.parameterSet, 1);
  EXPECT_EQ(Box(1003)->text(), "5");
  EXPECT_EQ(Box(1006)->text(), "");
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "pas de reponse complete de la carte");
  EXPECT_EQ(errors.messages[0].detail, "0 of 27 registers received; the panel is unchanged");
}

// A read cut short leaves the panel as it was, says which registers came
// and offers to take them, as one step; a board that keeps sending gets
// no command.
TEST_F(MainWindowTest, AReadCutShortOffersTheRegistersThatCame) {
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n + 20));
  BoardBehaviour cut;
  cut.mode = BoardMode::kCutAfterLines;
  cut.lines = 10;  // the banner, the set and 8 registers
  board.model.SetBehaviour(cut);
  ASSERT_TRUE(window.OpenPort(device));
  const RegisterTable before = registers.working;
  Press(ids::kReadButton);
  EXPECT_EQ(registers.working, before);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].detail, "8 of 27 registers (1-8) received; the panel is unchanged");
  EXPECT_EQ(errors.offered, (std::vector<std::string>{"Take the 8 received"}));

  errors.takeOffers = true;
  Press(ids::kReadButton);
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(registers.working.Get(n), n <= 8 ? n + 20 : before.Get(n)) << n;
  EXPECT_EQ(Box(1003)->text(), "21");
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working, before);
}

// A read, and a write with or without the read before it: the box names
// the port.
TEST(BoardKeepsSending, TheWindowSendsNoCommandAndSaysSo) {
  const std::pair<int, bool> cases[] = {{ids::kReadButton, true}, {ids::kWriteButton, true}, {ids::kWriteButton, false}};
  for (const auto& [command, backup] : cases) {
    SCOPED_TRACE(std::to_string(command) + (backup ? " with backup" : " without backup"));
    test::WindowOnVirtualBoard chatty;
    ASSERT_TRUE(chatty.window.OpenPort("/dev/ttyVIRTUAL"));
    chatty.session.options.backup = backup;
    chatty.board.port.Arrive(std::string(8000, 'x'), {}, std::chrono::microseconds(260));  // two seconds of it
    chatty.window.Dispatch(command);
    ASSERT_TRUE(test::WaitForSequence(chatty.window));
    EXPECT_EQ(chatty.board.port.Written(), "");
    ASSERT_EQ(chatty.errors.messages.size(), 1u);
    EXPECT_EQ(chatty.errors.messages[0].text, "The board keeps sending");
    EXPECT_EQ(chatty.errors.messages[0].detail,
              "/dev/ttyVIRTUAL: the line never fell quiet, so nothing was sent to the board; try again once it is quiet");
  }
}

TEST_F(MainWindowTest, WriteRefusesOutOfRangeValuesAndSendsNothing) {
  ASSERT_TRUE(window.OpenPort(device));
  QTest::keyClicks(Box(1003), "120");
  QTest::keyClicks(Box(1026), "100");
  RegisterTable sentBefore = registers.sent;
  Press(ids::kWriteButton);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "valeurs hors limites (-99..99) : registres 1, 26");
  EXPECT_EQ(registers.sent, sentBefore);
  EXPECT_EQ(board.port.Written(), "");
  EXPECT_EQ(TextColour(Box(1003)), kRed);
}

TEST_F(MainWindowTest, WithoutPortReadAndWriteShowOneSendMessageEach) {
  board.port.openResult = {BytePort::OpenStage::kOpenFailed, std::make_error_code(std::errc::no_such_file_or_directory)};
  window.OpenPort((dir / "no-such-tty").string());
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "incapable d'ouvrir le port serie Com1");
  EXPECT_TRUE(test::PortStatus(window).contains("non ouvert"));
  QTest::keyClicks(Box(1003), "5");
  Press(ids::kReadButton);
  Press(ids::kWriteButton);
  ASSERT_EQ(errors.messages.size(), 3u);
  EXPECT_EQ(errors.messages[1].text, " ecriture impossible sur le port serie");
  EXPECT_EQ(errors.messages[2].text, " ecriture impossible sur le port serie");
  EXPECT_EQ(registers.sent.Get(1), 0);
  EXPECT_EQ(TextColour(Box(1003)), kRed);
}

TEST_F(MainWindowTest, SaveThenLoadRoundTripsThroughTheCommands) {
  QString path = QString::fromStdString((dir / "set.ivk").string());
  QTest::keyClicks(Box(1003), "12");
  Box(1027)->setText("-3");
  QTest::mouseClick(Toggle(1038), Qt::LeftButton);
  RegisterTable saved = registers.working;
  files.next = path;
  ASSERT_TRUE(window.Dispatch(ids::kSave));
  EXPECT_EQ(test::ReadFile(path.toStdString()), FormatChannelSet(saved));

  // Edit, then load the file back: the panel shows the file again.
  Box(1003)->setText("99");
  QTest::mouseClick(Toggle(1038), Qt::LeftButton);
  files.next = std::nullopt;  // a cancelled dialog changes nothing
  window.Dispatch(ids::kLoad);
  EXPECT_EQ(registers.working.Get(1), 99);
  files.next = path;
  window.Dispatch(ids::kLoad);
  EXPECT_EQ(files.rememberedSeen, path);
  EXPECT_EQ(registers.working, saved);
  EXPECT_EQ(Box(1003)->text(), "12");
  EXPECT_EQ(Box(1027)->text(), "-3");
  EXPECT_TRUE(Toggle(1038)->isChecked());
  EXPECT_EQ(Toggle(1038)->text(), "Roll/Pitch decreased by half");
  EXPECT_EQ(TextColour(Box(1003)), kRed);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(MainWindowTest, BadFilesShowAMessageAndChangeNothing) {
  test::WriteFile(dir / "other.ivk", "[Other]\nRegister 1=5\n");
  // A FIFO is refused at once instead of holding the window in open.
  ASSERT_EQ(::mkfifo((dir / "fifo.ivk").c_str(), 0600), 0);
  const std::pair<std::string, const char*> cases[] = {
      {(dir / "missing.ivk").string(), "incapable d'ouvrir le fichier"},
      {(dir / "other.ivk").string(), "fichier ivk invalide"},
      {(dir / "fifo.ivk").string(), "incapable d'ouvrir le fichier"},
  };
  RegisterTable before = registers.working;
  for (const auto& [path, text] : cases) {
    errors.messages.clear();
    files.next = QString::fromStdString(path);
    window.Dispatch(ids::kLoad);
    ASSERT_EQ(errors.messages.size(), 1u) << path;
    EXPECT_EQ(errors.messages[0].text, text);
    EXPECT_NE(errors.messages[0].detail.find(path), std::string::npos);
    EXPECT_EQ(registers.working, before);
  }
  errors.messages.clear();
  files.next = QString::fromStdString((dir / "no-folder" / "x.ivk").string());
  window.Dispatch(ids::kSave);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "ecriture impossible dans le fichier");
}

TEST_F(MainWindowTest, LoadWrapsAsTheFormatSaysAndTellsWhere) {
  test::WriteFile(dir / "wide.ivk", "[ChannelSet]\nRegister 1=200\nRegister 2=99\nRegister 3=-300\n");
  files.next = QString::fromStdString((dir / "wide.ivk").string());
  window.Dispatch(ids::kLoad);
  EXPECT_EQ(registers.working.Get(1), -56);
  EXPECT_EQ(registers.working.Get(3), -44);
  EXPECT_EQ(Box(1003)->text(), "-56");
  EXPECT_EQ(window.statusBar()->currentMessage(),
            "valeurs ramenees sur huit bits : registres 1 (200 -> -56), 3 (-300 -> -44)");
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(MainWindowTest, ShortcutsWorkWithTheFocusInABox) {
  ASSERT_TRUE(window.isActiveWindow());
  auto* box = Box(1012);
  box->setFocus();
  box->setText("12");
  // The box's own keys keep their meaning: Ctrl+A selects its text and
  // Ctrl+Backspace deletes the word before the cursor.
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box->selectedText(), "12");
  box->end(false);
  QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "");
  EXPECT_TRUE(window.isVisible());
  // Back at its value from the start, the panel has nothing to lose.
  QTest::keyClicks(box, "1");
  ASSERT_TRUE(window.OpenPort(device));
  QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(link.IsOpen());
}

// The program lists the ports and opens one only once the window has
// painted: it says so once, and only after its first paint.
// The window icon's picture is decoded once the first frame is out, from
// the event loop, and not in the paint that makes the frame.
TEST(FirstFrame, IsToldOnceAfterThePanelHasPaintedAndTheIconComesAfter) {
  test::WindowOnVirtualBoard fresh;
  QSignalSpy firstFrame(&fresh.window, &MainWindow::FirstFrame);
  std::optional<bool> iconAtFirstFrame;
  QObject::connect(&fresh.window, &MainWindow::FirstFrame, [&] { iconAtFirstFrame = fresh.window.windowIcon().isNull(); });
  EXPECT_TRUE(firstFrame.isEmpty());
  fresh.window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !firstFrame.isEmpty(); }, 5000));
  EXPECT_EQ(iconAtFirstFrame, true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !fresh.window.windowIcon().isNull(); }, 5000));
  fresh.window.Panel()->repaint();
  QTest::qWait(10);
  EXPECT_EQ(firstFrame.size(), 1);
}

TEST_F(MainWindowTest, MenuCommandsAndCloseShutDownOnce) {
  for (int id : {ids::kAbout, ids::kOptions, ids::kRadioReceiver, ids::kNeutral, ids::kSave, ids::kLoad, ids::kQuit})
    EXPECT_NE(window.findChild<QAction*>(ControlName(id)), nullptr) << id;
  EXPECT_FALSE(window.Dispatch(12345));
  ASSERT_TRUE(window.OpenPort(device));
  window.findChild<QAction*>(ControlName(ids::kQuit))->trigger();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(link.IsOpen());
}

}  // namespace
}  // namespace vodaraded

namespace vodaraded {
namespace {

TEST_F(MainWindowTest, ProgressWindowIsUpAndCountsWhileTheReadRuns) {
  ASSERT_TRUE(window.OpenPort(device));
  std::vector<QString> counts;
  bool alwaysVisible = true;
  // Look at the window each time the worker reports a register.
  QObject::connect(&window.Worker(), &SequenceWorker::Progressed, &window, [&] {
    auto* progress = window.findChild<ProgressWindow*>(QStringLiteral("ReadingProgress"));
    alwaysVisible = alwaysVisible && progress && progress->isVisible();
    if (progress) counts.push_back(progress->CountText());
  });
  Press(ids::kReadButton);
  EXPECT_TRUE(alwaysVisible);
  ASSERT_FALSE(counts.empty());
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end(), [](const QString& a, const QString& b) {
    return a.section(QLatin1Char(' '), 0, 0).toInt() < b.section(QLatin1Char(' '), 0, 0).toInt();
  }));
  EXPECT_EQ(counts.back(), "27 / 27");
  EXPECT_EQ(window.findChild<ProgressWindow*>(QStringLiteral("ReadingProgress")), nullptr);
}

// How many pixels inside a box carry the colour: its digits are drawn in it.
int PixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour;
  return count;
}

// The README's picture of the main window, made from the real widget: a
// read from the board, a write, then one edit. On the picture, as on the
// screen, only the edited box shows red.
TEST_F(MainWindowTest, Screenshot) {
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>((n * 5) % 40));
  board.model.SetRegister(16, 0x0B);
  board.model.SetRegister(18, 52);
  ASSERT_TRUE(window.OpenPort(device));
  Press(ids::kReadButton);
  Press(ids::kWriteButton);
  QTest::keyClicks(Box(1003), "2");
  QImage image = window.grab().toImage();
  image.setDevicePixelRatio(1);
  const qreal ratio = window.devicePixelRatio();
  auto area = [&](int id) {
    QRect box(Box(id)->mapTo(&window, QPoint(0, 0)), Box(id)->size());
    return QRect(box.topLeft() * ratio, box.size() * ratio);
  };
  EXPECT_GT(PixelsOf(image, area(1003), kRed), 0);
  EXPECT_EQ(PixelsOf(image, area(1003), kGreen), 0);
  EXPECT_GT(PixelsOf(image, area(1006), kGreen), 0);
  EXPECT_EQ(PixelsOf(image, area(1006), kRed), 0);
  QString path = qEnvironmentVariable("VODARADED_SCREENSHOT");
  if (!path.isEmpty()) {
    EXPECT_TRUE(image.save(path));
  }
}

}  // namespace
}  // namespace vodaraded
