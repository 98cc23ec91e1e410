#pragma once

#include <QLabel>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "link/SerialLink.h"
#include "registers/RegisterTable.h"
#include "dialogs/OptionsDialog.h"
#include "ui/FileChooser.h"
#include "ui/IdleTimer.h"
#include "ui/ParameterPanel.h"
#include "ui/ProgressWindow.h"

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
  void ShutDown();
  QPoint ClientOrigin() const;

  MainWindowServices services_;
  ParameterPanel* panel_;
  QLabel* portLabel_;
  Options options_;
  bool shutDown_ = false;
  QString rememberedFile_;
  std::unique_ptr<SimulatedBoard> simulatedBoard_;
};

}  // namespace vodaraded
