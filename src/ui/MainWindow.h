#pragma once

#include <QLabel>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/PortFollower.h"
#include "link/PortListing.h"
#include "link/SerialLink.h"
#include "registers/RegisterTable.h"
#include "dialogs/OptionsDialog.h"
#include "ui/FileChooser.h"
#include "ui/IdleTimer.h"
#include "ui/ParameterPanel.h"
#include "ui/ProgressWindow.h"

class QTimer;

namespace vodaraded {

class SimulatedBoard;

// The long-lived parts the main window works on; the program makes one of
// each, tests make fresh ones.
struct MainWindowServices {
  RegisterSet& registers;
  SerialLink& link;
  ErrorSink& errors;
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
  QString PortStatus() const;
  // The port at start-up: the named one, else the first USB adapter, else
  // /dev/ttyS0. Without a named port or an adapter, or when the default
  // does not open, the one adapter that is plugged in next is taken.
  void OpenStartPort(const std::string& named);
  // Where the window lists the ports, and hears on its event loop of ports
  // that come and go; both outlive the window, `monitor` may be null.
  // Without a call: the ports udev lists, and no hot-plug.
  void WatchPorts(DeviceSource& devices, PortMonitor* monitor);
  // How long the window waits for more adapters before it takes the one
  // that appeared.
  static constexpr int kAdapterSettleMs = 300;

  ParameterPanel* Panel() const { return panel_; }
  bool AllowPowerOff() const { return options_.allowPowerOff; }
  void SetAllowPowerOff(bool allow) { options_.allowPowerOff = allow; }
  const QString& RememberedFile() const { return rememberedFile_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  // Runs a board sequence behind its progress window, under a wait cursor.
  template <typename Sequence>
  auto WithProgress(ProgressWindow::Kind kind, Sequence&& sequence);
  void ReadPicConfig();
  void WritePicConfig();
  void SaveChannelSetCommand();
  void LoadChannelSetCommand();
  // Runs a modal dialog owned by the window; the repaint follows in Dispatch.
  template <typename Dialog, typename... Arguments>
  void RunDialog(Arguments&&... arguments);
  void ShowOptions();
  void ShowFirmwareInfo();
  void ChoosePort();
  std::vector<PortEntry> ListPorts() const;
  // Runs a board sequence; port changes from hot-plug wait for its end.
  template <typename Sequence>
  auto AsBoardSequence(Sequence&& sequence);
  void PortEventsArrived();
  void ApplyPortEvents();
  // The one place where hot-plug closes or reopens the port.
  void FollowAdapter(const PortFollower::Step& step);
  // Says so once when the adapter in use is unplugged; true then.
  bool RefuseUnplugged();
  void ShutDown();
  QPoint ClientOrigin() const;

  MainWindowServices services_;
  ParameterPanel* panel_;
  QLabel* portLabel_;
  Options options_;
  bool shutDown_ = false;
  QString rememberedFile_;
  std::unique_ptr<SimulatedBoard> simulatedBoard_;
  DeviceSource* devices_ = nullptr;
  PortMonitor* monitor_ = nullptr;
  PortFollower follower_;
  std::vector<PortEvent> pendingPortEvents_;
  QTimer* adapterSettle_;
  int sequencesRunning_ = 0;
};

}  // namespace vodaraded
