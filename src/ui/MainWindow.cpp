#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QLayout>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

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

// How long a notice stays in the status line.
constexpr int kNoticeMs = 15000;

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

  // Adapters that come in quick succession (a hub) are not guessed between.
  adapterSettle_ = new QTimer(this);
  adapterSettle_->setSingleShot(true);
  adapterSettle_->setInterval(kAdapterSettleMs);
  connect(adapterSettle_, &QTimer::timeout, this, [this] {
    if (SequenceRunning()) {
      adapterSettle_->start();
    } else if (auto adapter = follower_.Settled(); adapter && !shutDown_) {
      FollowAdapter({PortFollower::Step::Action::kOpen, adapter->device});
    }
  });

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
    // Port changes wait while the worker has the link.
    if (!pendingPortEvents_.empty()) QTimer::singleShot(0, this, [this] { ApplyPortEvents(); });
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
  if (RefuseUnplugged()) return;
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
  if (RefuseUnplugged()) return;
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
  if (result.status == LoadResult::Status::kNotChannelSet)
    services_.errors.ShowError("fichier ivk invalide", "Erreur", FailureDetail(LocalPath(*path), result.error));
  if (!result.Loaded()) return;
  panel_->RefreshPanel();
  // A value takes its low eight bits, as the file format wants; the user
  // learns where that is not what the file says.
  QStringList wrapped;
  for (int n : result.Wrapped()) {
    wrapped << QStringLiteral("%1 (%2 -> %3)")
                   .arg(n)
                   .arg(result.written[static_cast<std::size_t>(n)])
                   .arg(static_cast<int>(services_.registers.working.Get(n)));
  }
  if (!wrapped.isEmpty()) {
    statusBar()->showMessage(QStringLiteral("valeurs ramenees sur huit bits : registres ") +
                                 wrapped.join(QStringLiteral(", ")),
                             kNoticeMs);
  }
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
  if (RefuseUnplugged()) return;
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
  PortChooserDialog dialog(ListPorts(), current, this);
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
  follower_.Use(device, opened);
  portLabel_->setText(PortStatus());
  return opened;
}

void MainWindow::OpenStartPort(const std::string& named) {
  if (!named.empty()) {
    OpenPort(named);
    return;
  }
  const auto ports = ListPorts();
  bool adapterFound = std::any_of(ports.begin(), ports.end(), [](const PortEntry& port) { return port.IsUsbAdapter(); });
  if (!OpenPort(DefaultPortDevice(ports)) || !adapterFound) follower_.WaitForAdapter();
}

void MainWindow::WatchPorts(DeviceSource& devices, PortMonitor* monitor) {
  devices_ = &devices;
  monitor_ = monitor;
  if (!monitor || monitor->Descriptor() < 0) return;
  auto* notifier = new QSocketNotifier(monitor->Descriptor(), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &MainWindow::PortEventsArrived);
}

std::vector<PortEntry> MainWindow::ListPorts() const { return devices_ ? ListSerialPorts(*devices_) : ListSerialPorts(); }

void MainWindow::PortEventsArrived() {
  auto events = monitor_->TakeEvents();
  pendingPortEvents_.insert(pendingPortEvents_.end(), events.begin(), events.end());
  ApplyPortEvents();
}

void MainWindow::ApplyPortEvents() {
  // One at a time: a message box of a failed open may take in more events.
  while (!pendingPortEvents_.empty() && !SequenceRunning() && !shutDown_) {
    PortEvent event = std::move(pendingPortEvents_.front());
    pendingPortEvents_.erase(pendingPortEvents_.begin());
    FollowAdapter(follower_.Follow(event));
  }
}

void MainWindow::FollowAdapter(const PortFollower::Step& step) {
  using Action = PortFollower::Step::Action;
  switch (step.action) {
    case Action::kClose:
      TakeBackLink();
      services_.link.ClosePort();
      portLabel_->setText(PortStatus());
      break;
    case Action::kOpen: OpenPort(step.device); break;
    case Action::kSettle: adapterSettle_->start(); break;
    case Action::kNone: break;
  }
}

bool MainWindow::RefuseUnplugged() {
  if (!follower_.Disconnected()) return false;
  services_.errors.ShowError("carte deconnectee", "Erreur",
                             services_.link.Device() +
                                 ": the USB serial adapter was unplugged; the port reopens by itself once it is "
                                 "plugged in again");
  return true;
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
  if (follower_.Disconnected()) return QStringLiteral("Port : %1 (deconnecte)").arg(name);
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
