// How long the window's history takes to come up, with 10 entries kept and
// with 100 000: the History dialog from the menu until it has painted, a
// letter typed into its filter until the list has painted again, a jump
// to the oldest entry, and the chart of three registers' stories (ROLL,
// PITCH and YAW Proportional) from its Chart... button until it has
// painted. The real window and dialogs on the offscreen platform.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "dialogs/HistoryDialog.h"
#include "dialogs/RegisterChartDialog.h"
#include "link/SerialLink.h"
#include "ui/CommandIds.h"
#include "ui/MainWindow.h"

namespace {

using namespace vodaraded;

struct PrintingBoxes final : MessageSink {
  void Show(const QString&, const QString& text, const QString& detail) override {
    std::fprintf(stderr, "%s: %s\n", qPrintable(text), qPrintable(detail));
    ++shown;
  }
  bool Offer(const QString& caption, const QString& text, const QString& detail, const QString&) override {
    Show(caption, text, detail);
    return false;
  }
  int shown = 0;
};

struct NoIdleTimer final : IdleTimer {
  void ResetIdleTimer() override {}
};

struct NoFiles final : FileChooser {
  std::optional<QString> ChooseSaveFile(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> ChooseOpenFile(QWidget*, const QString&) override { return std::nullopt; }
};

// Reads and writes, one in three a write that register 12 did not take,
// one in ten with a note; the values wander as a tuning does.
HistoryRecord Entry(int seed) {
  HistoryRecord entry;
  entry.kind = seed % 3 == 0 ? HistoryKind::kWrite : HistoryKind::kRead;
  entry.port = "/dev/ttyUSB0";
  for (int n = 1; n <= kRegisterCount; ++n) entry.registers.Set(n, (n * (seed / 7)) % 199 - 99);
  if (entry.kind == HistoryKind::kWrite) {
    entry.verification = {Verification::Outcome::kDiffers, {{12, 55, -2}}};
    entry.commandsSent = 3;
    entry.sent = MaskOf({1, 6, 12});
  }
  if (seed % 10 == 0) entry.note = "gusty, props balanced " + std::to_string(seed);
  return entry;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Ms(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) * 1e-6; }

// Runs `start`, and hands each modal dialog that comes up to `act` once it
// has painted; `act` must close it.
void WithDialogs(const std::function<void()>& start, const std::function<void(QDialog*)>& act) {
  QDialog* seen = nullptr;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog == seen) return;
    seen = dialog;
    act(dialog);
  });
  poll.start(0);
  start();
}

struct Figures {
  double open = 0, letter = 0, oldest = 0, chart = 0;
};

Figures Measure(MainWindow& window, int runs) {
  std::vector<double> open, letter, oldest, chart;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    WithDialogs(
        [&] {
          clock.start();
          window.Dispatch(ids::kHistory);
        },
        [&](QDialog* dialog) {
          if (qobject_cast<HistoryDialog*>(dialog)) {
            dialog->grab();  // its first paint
            open.push_back(Ms(clock));
            auto* list = FindControl<QTableView>(dialog, ids::kHistoryList);
            clock.start();
            FindControl<QLineEdit>(dialog, ids::kHistoryFilter)->setText(QStringLiteral("g"));
            list->grab();
            letter.push_back(Ms(clock));
            FindControl<QLineEdit>(dialog, ids::kHistoryFilter)->clear();
            clock.start();
            list->scrollToBottom();
            list->grab();
            oldest.push_back(Ms(clock));
            clock.start();
            FindControl<QPushButton>(dialog, ids::kHistoryChart)->click();
          } else {
            dialog->grab();
            chart.push_back(Ms(clock));
            dialog->reject();
          }
        });
  }
  return {Median(open), Median(letter), Median(oldest), Median(chart)};
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir folders;
  if (!folders.isValid()) return 1;
  setenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(QStringLiteral("config"))).constData(), 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QApplication app(argc, argv);
  constexpr int kRuns = 5;

  PrintingBoxes boxes;
  Messages messages(boxes);
  SerialLink link(messages);
  NoIdleTimer idle;
  NoFiles files;
  for (int size : {10, 100000}) {
    HistoryStore history(QFile::encodeName(folders.filePath(QStringLiteral("data%1").arg(size))).toStdString());
    std::vector<HistoryRecord> entries;
    for (int i = 0; i < size; ++i) entries.push_back(Entry(i));
    if (!history.RecordAll(entries)) return 1;
    BoardSession session(history);
    MainWindow window({session, link, messages, idle, files});
    window.show();
    const Figures at = Measure(window, kRuns);
    std::printf("history window at %6d entries: dialog open %.1f ms; a letter in the filter %.1f ms; "
                "the oldest entry %.1f ms; chart of 3 registers %.1f ms\n",
                size, at.open, at.letter, at.oldest, at.chart);
  }
  return boxes.shown == 0 ? 0 : 1;
}
