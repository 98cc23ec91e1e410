#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QUndoStack>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/PortFollower.h"
#include "link/PortListing.h"
#include "link/SerialLink.h"
#include "registers/RegisterTable.h"
#include "session/BoardSession.h"
#include "ui/FileChooser.h"
#include "ui/IdleTimer.h"
#include "ui/Messages.h"
#include "ui/ParameterPanel.h"
#include "ui/ProgressWindow.h"
#include "ui/SequenceWorker.h"
#include "ui/Settings.h"
#include "ui/TableChange.h"

class QLineEdit;
class QTimer;

namespace vodaraded {

class CompareDialog;
class SimulatedBoard;

// The long-lived parts the main window works on; the program makes one of
// each, tests make fresh ones. The link reports to `messages`.
struct MainWindowServices {
  BoardSession& session;
  SerialLink& link;
  Messages& messages;
  IdleTimer& idle;
  FileChooser& files;
};

inline constexpr const char* kWindowClass = "Vodaraded";
inline constexpr const char* kWindowTitle = "VorerivazUD";

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(MainWindowServices services);
  ~MainWindow() override;

  // The one command table: every menu entry, shortcut, box, toggle and
  // button arrives here with its id. Returns false for an unknown id.
  bool Dispatch(int id);

  // Opens the named device, or a simulated board inside the program, and
  // shows which port is in use.
  bool OpenPort(const std::string& device);
  bool OpenSimulatedBoard();
  // The port at start-up: the named one, else the first USB adapter, else
  // /dev/ttyS0. Without a named port or an adapter, or when the default
  // does not open, the one adapter that is plugged in next is taken.
  void OpenStartPort(const std::string& named);
  // How long the window waits for more adapters before it takes the one
  // that appeared.
  static constexpr std::chrono::milliseconds kAdapterSettle{300};
  // Where the window lists the ports, and hears on its event loop of ports
  // that come and go; both outlive the window, `monitor` may be null.
  // Without a call: the ports udev lists, and no hot-plug.
  void WatchPorts(DeviceSource& devices, PortMonitor* monitor, std::chrono::milliseconds settle = kAdapterSettle);

  // A board sequence is running on the worker thread: the window paints
  // and takes no input, and the link is the worker's.
  bool SequenceRunning() const { return worker_->Busy(); }
  SequenceWorker& Worker() const { return *worker_; }

  ParameterPanel* Panel() const { return panel_; }

 signals:
  // Once, when the panel has painted for the first time.
  void FirstFrame();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  // Runs a board sequence on the worker (see SequenceWorker), behind a
  // progress window when `progress` names one; the window takes no input,
  // and port changes from hot-plug wait, until `done` gets the result, on
  // this thread.
  template <typename Sequence, typename Done>
  bool RunSequence(std::optional<ProgressWindow::Kind> progress, Sequence sequence, Done done);
  void BeginSequenceLook(std::optional<ProgressWindow::Kind> progress);
  void EndSequenceLook();
  // Ends a running sequence before anything else touches the link.
  void TakeBackLink();
  void ReadPicConfig();
  // Writes the chosen registers of the panel, with the checks the options
  // ask for.
  void WritePicConfig(const RegisterMask& chosen = AllRegisters());
  bool SaveChannelSetCommand();
  void LoadChannelSetCommand();
  // Asks for a channel-set file and reads it onto a copy of the working
  // table; nothing when cancelled or the file is bad (reported).
  std::optional<FileOutcome> ChooseAndLoad();

  // Every change of the working table goes through here: one undoable step,
  // merged with the one before while `mergeKey` (a box) keeps the focus.
  void ChangeWorking(const QString& text, const RegisterTable& before, const RegisterTable& after, bool everyBox,
                     int mergeKey = TableChange::kAlone);
  // A use case of the session that changes the working table, as one step.
  template <typename Change>
  void ChangeThrough(const QString& text, Change change);
  // Makes the table the working table and brings the panel to it.
  void ApplyWorking(const RegisterTable& table, bool everyBox);
  void BoxEdited(int boxId);
  void ToggleEdited(int toggleId);
  void RevertTo(const RegisterTable& source, const QString& text);
  void CompareWithFile();
  void CompareWithBoard();
  // Shows where the panel and `other` differ; takes the other's values if asked.
  // `otherEntered`: the values as a file wrote them, where they may not fit a
  // register.
  void Compare(const RegisterTable& other, const QString& otherName, bool otherIsBoard = false,
               const EnteredValues* otherEntered = nullptr);
  // What the compare dialog was left with: the other's ticked values onto
  // the panel, or to the board.
  void TakeCompared(const CompareDialog& dialog, const RegisterTable& other, bool otherIsBoard,
                    const EnteredValues* otherEntered = nullptr);
  void ShowHistory();
  // Where two entries of the history differ; takes the older one's values
  // of those registers if asked.
  void CompareEntries(const HistoryRecord& newer, const HistoryRecord& older);
  // How the registers' values went across the history, as a chart.
  void ShowStories(const std::vector<int>& registers);
  // The status line's offer of a note with a write's entry, until it is
  // used, taken back, or the next sequence begins.
  void OfferNote(std::int64_t entry);
  void KeepWriteNote();
  void WithdrawNote();
  // What the history did of its own accord, told once.
  void ShowHistoryNotices();
  QString PortStatus() const;
  void ShowPortStatus();
  bool ConfirmClose();
  void UpdateEditActions();
  // Runs a modal dialog owned by the window; the repaint follows in Dispatch.
  template <typename Dialog, typename... Arguments>
  void RunDialog(Arguments&&... arguments);
  void ShowOptions();
  void ShowFirmwareInfo();
  void ChoosePort();
  std::vector<PortEntry> ListPorts() const;
  void PortEventsArrived();
  void ApplyPortEvents();
  // The one place where hot-plug closes or reopens the port.
  void FollowAdapter(const PortFollower::Step& step);
  // Says so once when the adapter in use is unplugged; true then.
  bool RefuseUnplugged();
  void ShutDown();
  QPoint ClientOrigin() const;

  MainWindowServices services_;
  BoardSession& session_;
  Messages& messages_;
  QUndoStack* undo_;
  std::map<int, QAction*> actions_;
  ParameterPanel* panel_;
  QLabel* portLabel_;
  QWidget* noteOffer_;
  QLineEdit* noteText_;
  std::int64_t noteEntry_ = 0;
  // The registers the History dialog charts, as last chosen there.
  std::vector<int> chartRegisters_{1, 6, 11};
  SettingsFile settings_;
  WindowOptions options_;
  bool shutDown_ = false;
  // From the close request on, a sequence's end shows no message: the stop
  // was the user's own doing.
  bool closing_ = false;
  bool Closing() const { return closing_ || shutDown_; }
  QString rememberedFile_;
  std::unique_ptr<SimulatedBoard> simulatedBoard_;
  DeviceSource* devices_ = nullptr;
  PortMonitor* monitor_ = nullptr;
  PortFollower follower_;
  std::vector<PortEvent> pendingPortEvents_;  // held while a sequence runs
  QTimer* adapterSettle_;
  std::unique_ptr<SequenceWorker> worker_;
  ProgressWindow* progress_ = nullptr;
  // Which turn of the keyboard focus this is: box edits merge within one.
  int focusTurn_ = 0;
  bool painted_ = false;
};

}  // namespace vodaraded
