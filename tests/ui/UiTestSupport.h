#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "dialogs/Controls.h"
#include "ui/FileChooser.h"
#include "ui/IdleTimer.h"
#include "ui/MainWindow.h"

namespace vodaraded::test {

// Counts the keep-awake calls of the repaints.
struct CountingIdle final : IdleTimer {
  int resets = 0;
  void ResetIdleTimer() override { ++resets; }
};

// Hands the file dialogs a name, or a cancel.
struct GivenFiles final : FileChooser {
  std::optional<QString> next;
  QString rememberedSeen;
  std::optional<QString> ChooseSaveFile(QWidget*, const QString& remembered) override {
    rememberedSeen = remembered;
    return next;
  }
  std::optional<QString> ChooseOpenFile(QWidget*, const QString& remembered) override {
    rememberedSeen = remembered;
    return next;
  }
};

// Records the message boxes the window would show.
struct RecordingBoxes final : MessageSink {
  struct Box {
    std::string caption, text, detail;
  };
  std::vector<Box> messages;
  void Show(const QString& caption, const QString& text, const QString& detail) override {
    messages.push_back({caption.toStdString(), text.toStdString(), detail.toStdString()});
  }
  // What was offered beside OK, and whether the test takes it.
  std::vector<std::string> offered;
  bool takeOffers = false;
  bool Offer(const QString& caption, const QString& text, const QString& detail, const QString& action) override {
    Show(caption, text, detail);
    offered.push_back(action.toStdString());
    return takeOffers;
  }
};

// The window on a board in virtual time, with the boxes and choosers a test
// looks at; its history is in the test program's data folder.
struct WindowOnVirtualBoard {
  VirtualBoard board;
  RecordingBoxes errors;
  Messages messages{errors};
  SerialLink link{messages, board.port, board.clock};
  HistoryStore history{HistoryStore::DefaultFolder()};
  BoardSession session{history};
  const RegisterSet& registers = session.Registers();
  CountingIdle idle;
  GivenFiles files;
  MainWindow window{{session, link, messages, idle, files}};

  // A value in the working table, put there behind the panel's back; the
  // test refreshes the panel when it wants it shown.
  void SetWorking(int number, long long value) {
    RegisterTable table = session.Working();
    table.Set(number, value);
    session.SetWorking(table);
  }
};

// Runs the window's command; once its modal dialog is up (at once, or when
// the board sequence before it has ended), `act` works on it and must close
// it. Returns the dialog that came up; fails the test unless it was modal
// and owned by the window.
QDialog* WithDialog(MainWindow& window, int command, const std::function<void(QDialog*)>& act);
// The same for a dialog that `start` brings up, a context menu's say.
QDialog* WithDialog(MainWindow& window, const std::function<void()>& start, const std::function<void(QDialog*)>& act);

// Serves the event loop until the window's board sequence has ended and
// its result is applied; false if it is still running after `timeout`.
[[nodiscard]] bool WaitForSequence(const MainWindow& window, int timeoutMs = 20000);

// The port as the status line shows it.
inline QString PortStatus(const MainWindow& window) {
  return window.findChild<QLabel*>(QStringLiteral("PortStatus"))->text();
}

inline void Click(QDialog* dialog, int id) { FindControl<QPushButton>(dialog, id)->click(); }

}  // namespace vodaraded::test
