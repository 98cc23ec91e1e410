// Board sequences on the worker thread, seen from the window: the window
// stays usable for painting but takes no input, Cancel stops at a safe
// point, closing waits for the worker. The board is in virtual time; a hold
// point keeps the worker half way through a sequence while the test acts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <set>
#include <optional>
#include <thread>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "VirtualTime.h"
#include "dialogs/Controls.h"
#include "files/ChannelSetFile.h"
#include "ui/CommandIds.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxSink.h"
#include "ui/ProgressWindow.h"

namespace vodaraded {
namespace {

const QColor kGreen(0, 255, 0), kRed(255, 0, 0);

// The fixed pauses of one register's write; the first follows its "M".
constexpr int kSleepsPerRegister = 4;

// The hold point outlives the window, which may wait for a worker passing
// it.
struct HeldWorker {
  test::HoldPoint hold;
};

class SequenceTest : public ::testing::Test, protected HeldWorker, protected test::WindowOnVirtualBoard {
 protected:
  SequenceTest() {
    // The board holds values the panel does not, so every register is due.
    for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(50 + n));
    window.show();
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 2000);
    window.OpenPort("/dev/ttyVIRTUAL");
  }
  // A test that fails half way must not leave the worker held while the
  // window waits for it.
  ~SequenceTest() override {
    EXPECT_FALSE(hold.TimedOut()) << "the window waited for a held worker";
    hold.Release();
  }

  // Starts the button's sequence and waits until the worker is held: a
  // write at its nth fixed pause, a read at its nth read from the port.
  void StartHeld(int button, int pass) {
    board.clock.onSleep = nullptr;
    board.port.onRead = nullptr;
    if (button == ids::kWriteButton) {
      board.clock.onSleep = [this](std::chrono::microseconds) { hold.Pass(); };
    } else {
      board.port.onRead = [this] { hold.Pass(); };
    }
    hold.Arm(pass);
    QTest::mouseClick(window.Panel()->Button(button), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold.Held(); }, 5000));
  }
  ProgressWindow* Progress() const { return window.findChild<ProgressWindow*>(); }
  QColor TextColour(int boxId) const { return window.Panel()->Box(boxId)->palette().color(QPalette::Text); }

};

TEST_F(SequenceTest, CancelledReadChangesNothing) {
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n + 30));
  board.model.SetParameterSet(3);
  QTest::keyClicks(window.Panel()->Box(1003), "5");
  const RegisterSet before = registers;
  BoardBehaviour silent;
  silent.mode = BoardMode::kSilent;
  struct Case {
    BoardBehaviour behaviour;
    bool byEscape;
  };
  // Half way through the answer, and half way through a silent budget.
  for (const Case& c : {Case{BoardBehaviour{}, false}, Case{silent, true}}) {
    board.model.SetBehaviour(c.behaviour);
    StartHeld(ids::kReadButton, 4);
    ProgressWindow* progress = Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    if (c.behaviour.mode == BoardMode::kNormal) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return progress->CountText() != "0 / 27"; }, 2000));
    }
    if (c.byEscape) {
      QTest::keyClick(progress, Qt::Key_Escape);
    } else {
      QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
    }
    EXPECT_FALSE(progress->CancelButton()->isEnabled());
    hold.Release();
    ASSERT_TRUE(test::WaitForSequence(window));
    EXPECT_EQ(registers.working, before.working);
    EXPECT_EQ(registers.receive, before.receive);
    EXPECT_EQ(registers.parameterSet, 1);
    EXPECT_EQ(window.Panel()->Box(1003)->text(), "5");
    EXPECT_EQ(window.Panel()->Box(1006)->text(), "");
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_TRUE(window.Panel()->isEnabled());
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(SequenceTest, CancelledWriteStopsBetweenRegistersAndSaysHowFar) {
  for (int id : {1003, 1006, 1004, 1026}) QTest::keyClicks(window.Panel()->Box(id), "7");  // registers 1, 2, 6, 26
  const RegisterSet before = registers;
  const auto boardBefore = board.model.Registers();
  // Held after the "M" of register 5: register 5 still goes out whole. The
  // count runs over the read before, the registers and the read-back.
  StartHeld(ids::kWriteButton, kSleepsPerRegister * 4 + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Progress()->CountText() == "31 / 81"; }, 2000));
  QTest::mouseClick(Progress()->CancelButton(), Qt::LeftButton);
  hold.Release();
  ASSERT_TRUE(test::WaitForSequence(window));

  // The read before the write, then five registers.
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(registers.working, 5));
  // The sent table holds what the board now holds: what went out, and the
  // board's own values as read before the write for the others.
  for (int n = 1; n <= kRegisterCount; ++n) {
    EXPECT_EQ(registers.sent.Get(n), n <= 5 ? before.working.Get(n) : boardBefore[n]) << n;
    EXPECT_EQ(board.model.Registers()[n], n <= 5 ? before.working.Get(n) : boardBefore[n]) << n;
  }
  EXPECT_EQ(registers.working, before.working);
  EXPECT_EQ(TextColour(1003), kGreen);  // register 1 went out
  EXPECT_EQ(TextColour(1006), kGreen);
  EXPECT_EQ(TextColour(1004), kRed);  // register 6 did not
  EXPECT_EQ(TextColour(1026), kRed);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "ecriture interrompue");
  EXPECT_EQ(errors.messages[0].detail, "5 of 27 registers written; the board keeps its old values for the others");
}

TEST_F(SequenceTest, WindowTakesNoInputWhileASequenceRuns) {
  StartHeld(ids::kWriteButton, kSleepsPerRegister * 10 + 1);
  EXPECT_FALSE(window.Panel()->isEnabled());
  EXPECT_FALSE(window.menuBar()->isEnabled());
  // Buttons, boxes, toggles, and the shortcuts with the window active.
  QTest::mouseClick(window.Panel()->Button(ids::kReadButton), Qt::LeftButton);
  QTest::keyClicks(window.Panel()->Box(1003), "9");
  QTest::mouseClick(window.Panel()->Toggle(1035), Qt::LeftButton);
  EXPECT_TRUE(window.Dispatch(ids::kReadButton));
  // A dialog that comes up all the same is noted and closed.
  QWidget* dialogSeen = nullptr;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialogSeen = dialog;
      dialog->reject();
    }
  });
  poll.start(5);
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);  // Options
  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  QTest::qWait(20);
  EXPECT_EQ(dialogSeen, nullptr);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Panel()->Box(1003)->text(), "");
  EXPECT_FALSE(window.Panel()->Toggle(1035)->isChecked());

  hold.Release();
  ASSERT_TRUE(test::WaitForSequence(window));
  RegisterSet defaults;
  defaults.ApplyDefaults();
  // One write with its read before and after, and nothing else.
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(defaults.working) + "L");
  EXPECT_EQ(registers.working, defaults.working);
  EXPECT_TRUE(window.Panel()->isEnabled());
  EXPECT_TRUE(window.menuBar()->isEnabled());
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(SequenceTest, ClosingDuringAWriteWaitsForTheWorkerBeforeThePortCloses) {
  QTest::keyClicks(window.Panel()->Box(1003), "12");
  StartHeld(ids::kWriteButton, kSleepsPerRegister * 4 + 1);
  // Released from another thread once the close has begun: the window
  // thread is then waiting for the worker.
  std::atomic<bool> closing{false};
  struct CloseSeen : QObject {
    std::atomic<bool>& seen;
    explicit CloseSeen(std::atomic<bool>& flag) : seen(flag) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Close) seen = true;
      return false;
    }
  } filter(closing);
  window.installEventFilter(&filter);
  // The question about the unsaved edit is answered: Discard.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Discard)->click();
  });
  answer.start(5);
  std::thread releaser([&] {
    while (!closing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    hold.Release();
  });
  window.close();
  releaser.join();
  window.removeEventFilter(&filter);

  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(link.IsOpen());
  EXPECT_FALSE(window.SequenceRunning());
  // Register 5 went out whole after the close began, so the port was still
  // open; the write stopped at a register's end.
  std::string written = board.port.Written();
  ASSERT_EQ(written.rfind('L', 0), 0u);  // the read before the write
  written.erase(0, 1);
  int whole = 0;
  while (whole < kRegisterCount && test::WriteStream(registers.working, whole + 1).size() <= written.size()) ++whole;
  EXPECT_GE(whole, 5);
  EXPECT_EQ(written, test::WriteStream(registers.working, whole));
  EXPECT_EQ(registers.sent.Get(1), 12);
  EXPECT_TRUE(errors.messages.empty());  // no count message while closing
}

// Any callable is a sequence: it runs on the worker's thread with the link,
// and its result, of whatever type, comes back on this one.
TEST(SequenceWorker, RunsAnyCallableAndHandsItsResultBack) {
  test::VirtualBoard board;
  test::RecordingSink errors;
  SerialLink link{errors, board.port, board.clock};
  SequenceWorker worker(link, errors);
  struct Seen {
    std::thread::id thread;
    SerialLink* link;
  };
  std::vector<int> shown;
  QObject::connect(&worker, &SequenceWorker::Progressed, [&](int done, int) { shown.push_back(done); });
  std::optional<Seen> result;
  std::thread::id doneOn;
  ASSERT_TRUE(worker.Start(
      [](SerialLink& on, std::stop_token, const SequenceProgress& progress) {
        progress(1, 2);
        progress(2, 2);
        return Seen{std::this_thread::get_id(), &on};
      },
      [&](Seen seen) {
        doneOn = std::this_thread::get_id();
        result = seen;
      }));
  EXPECT_TRUE(worker.Busy());
  EXPECT_FALSE(worker.Start([](SerialLink&, std::stop_token, const SequenceProgress&) { return 0; }, [](int) {}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.Busy(); }, 5000));
  ASSERT_TRUE(result);
  EXPECT_NE(result->thread, std::this_thread::get_id());
  EXPECT_EQ(result->link, &link);
  EXPECT_EQ(doneOn, std::this_thread::get_id());
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 2);
}

// The ids of this process's threads as they are now.
std::set<pid_t> ThreadsOfThisProcess() {
  std::set<pid_t> threads;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    threads.insert(static_cast<pid_t>(std::stoi(task.path().filename().string())));
  return threads;
}

// The worker's thread starts with the first sequence, not with the window,
// and every later sequence runs on that same one; a worker that never ran
// one ends at once.
TEST(SequenceWorker, StartsItsOneThreadAtTheFirstSequence) {
  test::VirtualBoard board;
  test::RecordingSink errors;
  SerialLink link{errors, board.port, board.clock};
  { SequenceWorker never(link, errors); }
  SequenceWorker worker(link, errors);
  const std::set<pid_t> before = ThreadsOfThisProcess();
  std::vector<pid_t> ranOn;
  for (int run = 0; run < 3; ++run) {
    ASSERT_TRUE(worker.Start([](SerialLink&, std::stop_token, const SequenceProgress&) { return gettid(); },
                             [&](pid_t thread) { ranOn.push_back(thread); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.Busy(); }, 5000));
  }
  ASSERT_EQ(ranOn.size(), 3u);
  EXPECT_FALSE(before.contains(ranOn[0])) << "the thread was there before the first sequence";
  EXPECT_NE(ranOn[0], gettid());
  EXPECT_EQ(ranOn[1], ranOn[0]);
  EXPECT_EQ(ranOn[2], ranOn[0]);
}

// A failure on the worker is shown as a real box on the window's thread,
// and the worker waits for it; closing the window meanwhile does not wait
// for the box.
TEST(SequenceMessages, ClosingWhileAFailureIsShownDoesNotDeadlock) {
  test::VirtualBoard board;
  MessageBoxSink errors;
  Messages messages{errors};
  SerialLink link{messages, board.port, board.clock};
  HistoryStore history{HistoryStore::DefaultFolder()};
  BoardSession session{history};
  test::CountingIdle idle;
  test::GivenFiles files;
  MainWindow window{{session, link, messages, idle, files}};
  window.show();
  ASSERT_TRUE(window.OpenPort("/dev/ttyVIRTUAL"));
  // Registers 1 and 2 are due; the panel holds the values it started with,
  // so closing asks nothing.
  board.model.SetRegister(1, 9);
  board.model.SetRegister(2, 9);
  board.port.FailWritesAfter(7, std::make_error_code(std::errc::io_error));  // inside register 2
  bool boxSeen = false, closedUnderBox = false;
  QString text;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || boxSeen) return;
    boxSeen = true;
    text = box->text();
    EXPECT_EQ(box->thread(), window.thread());
    EXPECT_TRUE(window.SequenceRunning());  // the worker waits for the box
    window.close();
    closedUnderBox = !window.isVisible() && !link.IsOpen() && !window.SequenceRunning();
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(5);
  window.Dispatch(ids::kWriteButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxSeen; }, 5000));
  EXPECT_EQ(text, " ecriture impossible sur le port serie");
  EXPECT_TRUE(closedUnderBox);
  EXPECT_EQ(board.model.Registers()[1], 0);  // register 1 went out
  EXPECT_EQ(session.Registers().sent.Get(1), session.Working().Get(1));
}

// The README's picture of a write under way: the panel, disabled, and the
// progress window over it with its count and Cancel, drawn with a title
// bar as a desktop would.
// Closing during a read stops it before the question about unkept values:
// Save then keeps the edits, not what the read would have brought.
TEST_F(SequenceTest, ClosingDuringAReadAsksAboutTheEditsAsTheyWere) {
  test::TempDir dir;
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n + 30));
  QTest::keyClicks(window.Panel()->Box(1003), "5");
  const RegisterTable edited = registers.working;
  files.next = QString::fromStdString((dir / "kept.ivk").string());
  StartHeld(ids::kReadButton, 4);
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Save)->click();
  });
  answer.start(5);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    hold.Release();
  });
  window.close();
  releaser.join();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(registers.working, edited);
  EXPECT_EQ(test::ReadFile(dir / "kept.ivk"), FormatChannelSet(edited));
}

// A number typed past the wire form's two digits is refused, not sent as
// its low eight bits; such a box never shows green.
TEST_F(SequenceTest, ATypedValueTheWireCannotCarryIsRefused) {
  // The board holds -56 in register 5, and so does the panel after a read.
  board.model.SetRegister(5, -56);
  window.Dispatch(ids::kReadButton);
  ASSERT_TRUE(test::WaitForSequence(window));
  ASSERT_EQ(registers.working.Get(5), -56);
  ASSERT_EQ(board.port.Written(), "L");
  board.port.onWrite = {};
  auto* box = window.Panel()->Box(1015);  // register 5
  box->setText(QStringLiteral("200"));
  EXPECT_EQ(registers.working.Get(5), -56);
  EXPECT_EQ(TextColour(1015), kRed);
  window.Dispatch(ids::kWriteButton);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "valeurs hors limites (-99..99) : registres 5");
  EXPECT_FALSE(window.SequenceRunning());
  EXPECT_EQ(board.port.Written(), "L");
}

// A spinner held down when the panel stops taking input stops stepping.
TEST_F(SequenceTest, AHeldSpinnerStopsWhenThePanelIsDisabled) {
  auto* box = window.Panel()->Box(1012);
  box->setText(QStringLiteral("10"));
  QTest::mousePress(box, Qt::LeftButton, {}, box->UpButtonRect().center());
  EXPECT_EQ(box->text(), QStringLiteral("11"));
  EXPECT_TRUE(box->SpinnerHeld());
  // The release never comes to a disabled box: the hold ends without it.
  window.Panel()->setEnabled(false);
  EXPECT_FALSE(box->SpinnerHeld());
  window.Panel()->setEnabled(true);
  EXPECT_EQ(box->text(), QStringLiteral("11"));
}

TEST_F(SequenceTest, ScreenshotDuringAWrite) {
  for (int n = 1; n <= kRegisterCount; ++n) SetWorking(n, (n * 7) % 30);
  SetWorking(16, 0x03);
  window.Panel()->RefreshPanel();
  window.OpenPort("/dev/ttyUSB0");  // the scripted port, under a usual name
  StartHeld(ids::kWriteButton, kSleepsPerRegister * 11 + 1);
  ProgressWindow* progress = Progress();
  ASSERT_NE(progress, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress->CountText() == "38 / 81"; }, 2000));
  EXPECT_EQ(progress->windowTitle(), "Wrting PIC");
  EXPECT_EQ(progress->CancelButton()->text(), "Cancel");
  EXPECT_TRUE(progress->CancelButton()->isEnabled());

  QImage picture = window.grab().toImage();
  {
    QPainter painter(&picture);
    QStyleOptionTitleBar bar;
    bar.initFrom(progress);
    bar.text = progress->windowTitle();
    bar.titleBarState = Qt::WindowActive;
    bar.titleBarFlags = Qt::Dialog | Qt::WindowTitleHint;
    bar.state |= QStyle::State_Active;
    const int barHeight = progress->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, progress);
    const QPoint at = window.mapFromGlobal(progress->mapToGlobal(QPoint(0, 0)));
    bar.rect = QRect(at.x(), at.y() - barHeight, progress->width(), barHeight);
    progress->style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, progress);
    painter.drawPixmap(at, progress->grab());
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(bar.rect.topLeft(), QSize(progress->width(), progress->height() + barHeight)).adjusted(0, 0, -1, -1));
  }
  QString path = qEnvironmentVariable("VODARADED_SCREENSHOT_WRITING");
  if (!path.isEmpty()) {
    EXPECT_TRUE(picture.save(path));
  }
  hold.Release();
  ASSERT_TRUE(test::WaitForSequence(window));
}

}  // namespace
}  // namespace vodaraded
