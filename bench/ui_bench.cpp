// How long the main window's thread goes without serving its events while
// the board sequences run on the worker: a 5 ms timer on that thread, and the
// longest gap between two of its ticks, during a write and during a read the
// board never answers. The real window on the offscreen platform, against
// the simulated board on a pseudo-terminal, in real time. It also times read
// and write through the window, to set beside the link's own figures; there
// they keep their history entries as well.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "simulator/SimulatedBoard.h"
#include "ui/CommandIds.h"
#include "ui/MainWindow.h"

namespace {

using namespace vodaraded;

// The read that gets no answer ends with its one message; any other is
// printed.
struct CheckingSink final : MessageSink {
  void Show(const QString&, const QString& text, const QString& detail) override {
    if (expectNoAnswer && text == QStringLiteral("pas de reponse complete de la carte")) return;
    std::fprintf(stderr, "%s: %s\n", qPrintable(text), qPrintable(detail));
    ++unexpected;
  }
  bool Offer(const QString& caption, const QString& text, const QString& detail, const QString&) override {
    Show(caption, text, detail);
    return false;
  }
  bool expectNoAnswer = false;
  int unexpected = 0;
};

struct NoIdleTimer final : IdleTimer {
  void ResetIdleTimer() override {}
};

struct Run {
  double seconds = 0;
  double worstGapMs = 0;
};

// Runs the window's command until its sequence has ended, ticking a 5 ms
// timer on the window's thread all the while.
Run Measure(MainWindow& window, int command) {
  QElapsedTimer clock;
  qint64 last = 0, worst = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    qint64 now = clock.nsecsElapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  clock.start();
  tick.start();
  window.Dispatch(command);
  while (window.SequenceRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  Run run{static_cast<double>(clock.nsecsElapsed()) * 1e-9, 0};
  // The gap that the end of the sequence interrupted counts as well.
  worst = std::max(worst, clock.nsecsElapsed() - last);
  run.worstGapMs = static_cast<double>(worst) * 1e-6;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The writes' history and the options go to folders of the run's own.
  QTemporaryDir folders;
  if (!folders.isValid()) return 1;
  setenv("XDG_DATA_HOME", QFile::encodeName(folders.filePath(QStringLiteral("data"))).constData(), 1);
  setenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(QStringLiteral("config"))).constData(), 1);
  // The offscreen platform's notes would only clutter the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QApplication app(argc, argv);
  constexpr int kRuns = 3;

  CheckingSink errors;
  Messages messages(errors);
  SerialLink link(messages);
  NoIdleTimer idle;
  QtFileChooser files;
  HistoryStore history(HistoryStore::DefaultFolder());
  BoardSession session(history);
  MainWindow window({session, link, messages, idle, files});
  // Every register goes out, as the figures are set against a whole write.
  session.options.sendEvery = true;
  window.show();

  SimulatedBoard board;
  if (!board.Started() || !window.OpenPort(board.DevicePath())) return 1;
  const auto behaviour = SimulatedBoard::Behaviour{};
  double readTime = 0, wireTime = 0, writeTime = 0, writeGap = 0, readGap = 0;
  for (int i = 0; i < kRuns; ++i) {
    RegisterTable values = session.Working();
    for (int n = 1; n <= kRegisterCount; ++n) values.Set(n, (n * 13 + i) % 199 - 99);
    session.SetWorking(values);
    window.Panel()->RefreshPanel();
    Run write = Measure(window, ids::kWriteButton);
    writeTime += write.seconds / kRuns;
    writeGap = std::max(writeGap, write.worstGapMs);
    wireTime += (static_cast<double>(board.ConfigurationAnswer().size()) * 10.0 / 38400.0 +
                 std::chrono::duration<double>(behaviour.replyDelay).count()) / kRuns;
    Run read = Measure(window, ids::kReadButton);
    readTime += read.seconds / kRuns;
    readGap = std::max(readGap, read.worstGapMs);
  }

  SimulatedBoard::Behaviour silentBehaviour;
  silentBehaviour.mode = SimulatedBoard::Mode::kSilent;
  SimulatedBoard silent(silentBehaviour);
  if (!window.OpenPort(silent.DevicePath())) return 1;
  errors.expectNoAnswer = true;
  Run unanswered = Measure(window, ids::kReadButton);

  // The window writes as the tools do: a read before, a read-back after.
  const double writeLimit = 1.02 * (1.08 + 2 * readTime);
  std::printf("ui write    worst gap %.1f ms between 5 ms ticks (target < 20 ms); %.3f s through the window with "
              "its two reads, limit 1.02 x (1.080 s + two reads) = %.3f s: ratio %.3f (target <= 1)\n",
              writeGap, writeTime, writeLimit, writeTime / writeLimit);
  // Through the window a read also keeps its history entry, on the worker.
  std::printf("ui read     worst gap %.1f ms; %.3f s through the window, history kept, wire time %.3f s: ratio %.3f\n",
              readGap, readTime, wireTime, readTime / wireTime);
  std::printf("ui no answer worst gap %.1f ms (target < 20 ms) over %.3f s\n", unanswered.worstGapMs,
              unanswered.seconds);
  return errors.unexpected == 0 ? 0 : 1;
}
