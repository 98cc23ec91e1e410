#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QLayout>
#include <QStatusBar>

#include "dialogs/AboutDialog.h"
#include "dialogs/Controls.h"
#include "dialogs/FirmwareInfoDialog.h"
#include "dialogs/NeutralValuesDialog.h"
#include "dialogs/PortChooserDialog.h"
#include "dialogs/RadioReceiverDialog.h"
#include "files/ChannelSetFile.h"
#include "link/BoardCommands.h"
#include "link/PortListing.h"
#include "simulator/SimulatedBoard.h"
#include "ui/CommandIds.h"
#include "ui/ProgressWindow.h"

namespace vodaraded {

namespace {

// File and device names in the system's own encoding.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The three board sequences as the worker runs them: each works on its own
// copy of the tables and hands back the result with the tables it changed.
struct ReadOutcome {
  ReadResult result;
  RegisterSet registers;
};

auto Reading(RegisterSet registers) {
  return [registers](SerialLink& link, std::stop_token stop, const Progress& progress) mutable {
    ReadResult result = ReadConfiguration(link, registers, progress, std::move(stop));
    return ReadOutcome{result, registers};
  };
}

struct WriteOutcome {
  WriteResult result;
  RegisterSet registers;
};

auto Writing(RegisterSet registers) {
  return [registers](SerialLink& link, std::stop_token stop, const Progress& progress) mutable {
    link.ClearLineReady();
    WriteResult result = WriteConfiguration(link, registers, progress, std::move(stop));
    return WriteOutcome{result, registers};
  };
}

auto QueryingFirmware() {
  return [](SerialLink& link, std::stop_token stop, const Progress&) { return QueryFirmwareInfo(link, std::move(stop)); };
}

}  // namespace

MainWindow::MainWindow(MainWindowServices services) : services_(services) {
  setObjectName(QString::fromLatin1(kWindowClass));
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  setWindowIcon(QIcon(QStringLiteral(":/pictures/101.png")));
  BuildMenus();
  worker_ = std::make_unique<SequenceWorker>(services_.link, services_.errors);
  connect(worker_.get(), &SequenceWorker::LineArrived, this, [this] { update(); });
  connect(worker_.get(), &SequenceWorker::Progressed, this, [this](int done) {
    if (progress_) progress_->SetRegistersDone(done);
  });

  services_.registers.ApplyDefaults();
  panel_ = new ParameterPanel(services_.registers, this);
  setCentralWidget(panel_);
  connect(panel_, &ParameterPanel::Command, this, [this](int id) { Dispatch(id); });
  panel_->SetInitialTexts();
  panel_->SetPaintedHook([this] {
    if (!options_.allowPowerOff) services_.idle.ResetIdleTimer();
  });

  portLabel_ = new QLabel(this);
  portLabel_->setObjectName(QStringLiteral("PortStatus"));
  statusBar()->addWidget(portLabel_);
  statusBar()->setSizeGripEnabled(false);
  portLabel_->setText(PortStatus());

  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

MainWindow::~MainWindow() { ShutDown(); }

void MainWindow::BuildMenus() {
  auto add = [this](QMenu* menu, const char* text, int id, QKeySequence shortcut = {}) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(ControlName(id));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
  };
  QMenu* files = menuBar()->addMenu(QStringLiteral("Files"));
  files->setObjectName(ControlName(ids::kFilesMenu));
  add(files, "save", ids::kSave);
  add(files, "Load", ids::kLoad);
  add(files, "Quit", ids::kQuit);
  QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(ControlName(ids::kToolsMenu));
  add(tools, "About", ids::kAbout, QKeySequence(Qt::CTRL | Qt::Key_A));
  add(tools, "Options", ids::kOptions, QKeySequence(Qt::CTRL | Qt::Key_O));
  add(tools, "Receiver", ids::kRadioReceiver);
  add(tools, "Neutral", ids::kNeutral);
  add(tools, "Show Ivokar infos", ids::kFirmwareInfo);
  add(tools, "Port...", ids::kChoosePort);

  // Ctrl+Q and Ctrl+Backspace close the window, wherever the focus is in
  // it; inside a box, the box's own editing keys come first.
  for (auto [key, id] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Q), ids::kCloseByCtrlQ},
                         std::pair{QKeySequence(Qt::CTRL | Qt::Key_Backspace), ids::kCloseByCtrlBackspace}}) {
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("shortcut%1").arg(id));
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, id = id] { Dispatch(id); });
    addAction(action);
  }
}

bool MainWindow::Dispatch(int id) {
  // While a sequence runs the panel and the menus are disabled; this also
  // stops the shortcuts. A box change can then only come from the program
  // itself and keeps the working table with the box's text.
  if (SequenceRunning() && !(id >= ids::kFirstBox && id <= ids::kLastBox)) return true;
  switch (id) {
    case ids::kCloseByCtrlQ:
    case ids::kCloseByCtrlBackspace:
    case ids::kQuit: close(); break;
    case ids::kReadButton: ReadPicConfig(); break;
    case ids::kWriteButton: WritePicConfig(); break;
    case ids::kSave: SaveChannelSetCommand(); break;
    case ids::kLoad: LoadChannelSetCommand(); break;
    case ids::kAbout: RunDialog<AboutDialog>(); break;
    case ids::kOptions: ShowOptions(); break;
    case ids::kRadioReceiver: RunDialog<RadioReceiverDialog>(); break;
    case ids::kNeutral: RunDialog<NeutralValuesDialog>(); break;
    case ids::kFirmwareInfo: ShowFirmwareInfo(); break;
    case ids::kChoosePort: ChoosePort(); break;
    default:
      if (id >= ids::kFirstBox && id <= ids::kLastBox) {
        panel_->BoxChanged(id);
      } else if (id >= ids::kFirstToggle && id <= ids::kLastToggle) {
        panel_->TogglePressed(id);
      } else {
        return false;
      }
  }
  update();
  return true;
}

QPoint MainWindow::ClientOrigin() const { return panel_->mapToGlobal(QPoint(0, 0)); }

template <typename Sequence, typename Done>
void MainWindow::RunSequence(std::optional<ProgressWindow::Kind> progress, Sequence sequence, Done done) {
  if (SequenceRunning()) return;
  BeginSequenceLook(progress);
  worker_->Start(std::move(sequence), [this, done](auto result) {
    EndSequenceLook();
    done(std::move(result));
  });
}

void MainWindow::BeginSequenceLook(std::optional<ProgressWindow::Kind> progress) {
  panel_->setEnabled(false);
  menuBar()->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  if (!progress) return;
  progress_ = new ProgressWindow(*progress, this, ClientOrigin());
  connect(progress_, &ProgressWindow::CancelRequested, worker_.get(), &SequenceWorker::Cancel);
  progress_->show();
  progress_->raise();
  progress_->activateWindow();
}

void MainWindow::EndSequenceLook() {
  delete std::exchange(progress_, nullptr);
  QApplication::restoreOverrideCursor();
  menuBar()->setEnabled(true);
  panel_->setEnabled(true);
}

void MainWindow::TakeBackLink() { worker_->StopAndWait(); }

void MainWindow::ReadPicConfig() {
  RunSequence(ProgressWindow::Kind::kReading, Reading(services_.registers), [this](const ReadOutcome& outcome) {
    const ReadResult& result = outcome.result;
    // Only a complete read changes anything; a cancelled one is not a failure.
    if (result.complete) {
      services_.registers.receive = outcome.registers.receive;
      services_.registers.working = outcome.registers.working;
      services_.registers.parameterSet = outcome.registers.parameterSet;
      panel_->RefreshPanel();
    } else if (!result.sendFailed && !result.cancelled && !shutDown_) {
      services_.errors.ShowError("pas de reponse complete de la carte", "Erreur",
                                 std::to_string(result.registersReceived) + " of " +
                                     std::to_string(kRegisterCount) + " registers received; the panel is unchanged");
    }
    update();
  });
}

void MainWindow::WritePicConfig() {
  RunSequence(ProgressWindow::Kind::kWriting, Writing(services_.registers), [this](const WriteOutcome& outcome) {
    const WriteResult& result = outcome.result;
    // The sent table holds exactly what went out, also after a stop.
    services_.registers.sent = outcome.registers.sent;
    panel_->RecolourBoxes();
    update();
    if (!result.outOfRange.empty()) {
      services_.errors.ShowError("valeurs hors limites (-99..99) : registres " + RegisterList(result.outOfRange),
                                 "Erreur", "nothing was sent to the board");
    } else if (result.cancelled && !shutDown_) {
      services_.errors.ShowError("ecriture interrompue", "Erreur",
                                 std::to_string(result.registersWritten) + " of " + std::to_string(kRegisterCount) +
                                     " registers written; the board keeps its old values for the others");
    }
  });
}

void MainWindow::SaveChannelSetCommand() {
  auto path = services_.files.ChooseSaveFile(this, rememberedFile_);
  if (!path) return;
  rememberedFile_ = *path;
  SaveChannelSet(LocalPath(*path), services_.registers.working, services_.errors);
}

void MainWindow::LoadChannelSetCommand() {
  auto path = services_.files.ChooseOpenFile(this, rememberedFile_);
  if (!path) return;
  rememberedFile_ = *path;
  auto result = LoadChannelSet(LocalPath(*path), services_.registers.working, services_.errors);
  if (result.status == LoadResult::Status::kNotChannelSet) {
    services_.errors.ShowError("fichier ivk invalide", "Erreur",
                               LocalPath(*path) + ": la premiere ligne n'est pas " + kChannelSetHeader);
  }
  if (result.Loaded()) panel_->RefreshPanel();
}

template <typename Dialog, typename... Arguments>
void MainWindow::RunDialog(Arguments&&... arguments) {
  Dialog dialog(std::forward<Arguments>(arguments)..., this);
  dialog.exec();
}

void MainWindow::ShowOptions() {
  OptionsDialog dialog(options_, this);
  // Each change takes effect at once: the repaints read the option.
  connect(&dialog, &OptionsDialog::Changed, this, [this, &dialog] { options_ = dialog.Chosen(); });
  dialog.exec();
  options_ = dialog.Chosen();
}

void MainWindow::ShowFirmwareInfo() {
  // The dialog opens once the board has answered or the budgets are spent.
  statusBar()->showMessage(QStringLiteral("Interrogation de la carte..."));
  RunSequence(std::nullopt, QueryingFirmware(), [this](const FirmwareInfo& info) {
    statusBar()->clearMessage();
    if (!shutDown_) RunDialog<FirmwareInfoDialog>(info.lines);
  });
}

void MainWindow::ChoosePort() {
  const std::string& device = services_.link.Device();
  bool onSimulated = simulatedBoard_ && simulatedBoard_->DevicePath() == device;
  PortChoice current{onSimulated, onSimulated ? QString() : QFile::decodeName(QByteArray::fromStdString(device))};
  PortChooserDialog dialog(ListSerialPorts(), current, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PortChoice chosen = dialog.Chosen();
  if (chosen.simulated) {
    OpenSimulatedBoard();
    return;
  }
  OpenPort(LocalPath(chosen.device));
  simulatedBoard_.reset();
  portLabel_->setText(PortStatus());
}

bool MainWindow::OpenPort(const std::string& device) {
  TakeBackLink();
  bool opened = services_.link.OpenPort(device);
  portLabel_->setText(PortStatus());
  return opened;
}

bool MainWindow::OpenSimulatedBoard() {
  TakeBackLink();
  services_.link.ClosePort();
  simulatedBoard_ = std::make_unique<SimulatedBoard>();
  if (!simulatedBoard_->Started()) {
    portLabel_->setText(PortStatus());
    services_.errors.ShowError("incapable d'ouvrir le port serie Com1", "Erreur",
                               "simulated board: " + simulatedBoard_->Error());
    return false;
  }
  return OpenPort(simulatedBoard_->DevicePath());
}

QString MainWindow::PortStatus() const {
  const auto& device = services_.link.Device();
  if (device.empty()) return QStringLiteral("Port : aucun");
  QString name = QString::fromStdString(device);
  if (simulatedBoard_ && simulatedBoard_->DevicePath() == device) name = QStringLiteral("carte simulee (%1)").arg(name);
  return services_.link.IsOpen() ? QStringLiteral("Port : %1").arg(name)
                                 : QStringLiteral("Port : %1 (non ouvert)").arg(name);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  ShutDown();
  event->accept();
}

void MainWindow::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  // The port closes only once the worker has let go of it.
  TakeBackLink();
  services_.link.ClosePort();
}

}  // namespace vodaraded
