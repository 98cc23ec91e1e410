#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QLayout>
#include <QSocketNotifier>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "dialogs/AboutDialog.h"
#include "dialogs/CompareDialog.h"
#include "dialogs/Controls.h"
#include "dialogs/FirmwareInfoDialog.h"
#include "dialogs/HistoryDialog.h"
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

// The board sequences as the worker runs them: each works on its own copy
// of the tables and hands back what the window then applies. What they keep
// in the history they keep there on the worker, since a save to disk may
// take longer than the window may go without painting; a failure to keep it
// reaches the window's messages through the worker.
struct Keeping {
  History* history;
  ErrorSink* errors;
};

auto ReadingBoard(const RegisterSet& registers, Keeping keep) {
  return [registers, keep](SerialLink& link, std::stop_token stop, const Progress& progress) {
    BoardSnapshot board = ReadSnapshot(link, registers, progress, std::move(stop));
    if (board.Complete())
      keep.history->Record(HistoryKind::kRead, board.table, {link.Device(), board.parameterSet, {}}, *keep.errors);
    return board;
  };
}

struct WriteOutcome {
  CheckedWriteResult result;
  RegisterTable sent;  // what went out, register by register
};

// The board as it was before the write, and what was sent with the outcome
// of its check.
void KeepWrite(const CheckedWriteResult& result, const RegisterSet& registers, const std::string& port, Keeping keep) {
  keep.history->RecordWrite(result.Record(registers, port), *keep.errors);
}

auto Writing(RegisterSet registers, CheckedWriteOptions checks, Keeping keep) {
  return [registers, checks, keep](SerialLink& link, std::stop_token stop, const Progress& progress) mutable {
    link.ClearLineReady();
    CheckedWriteResult result = CheckedWrite(link, registers, checks, progress, std::move(stop));
    KeepWrite(result, registers, link.Device(), keep);
    return WriteOutcome{std::move(result), registers.sent};
  };
}

auto QueryingFirmware() {
  return [](SerialLink& link, std::stop_token stop, const Progress&) { return QueryFirmwareInfo(link, std::move(stop)); };
}

// How long a note on the checks around a write stays in the status line.
constexpr int kNoteMs = 20000;

// The base with registers 1..27 taken from `from`.
RegisterTable WithRegistersOf(const RegisterTable& base, const RegisterTable& from) {
  RegisterTable table = base;
  for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, from.Get(n));
  return table;
}

// Counting differences in the history list must not raise a message per
// broken entry; the one chosen reports its own.
struct QuietSink final : ErrorSink {
  void ShowError(const std::string&, const std::string&, const std::string&) override {}
};

}  // namespace

MainWindow::MainWindow(MainWindowServices services)
    : services_(services), undo_(new QUndoStack(this)), history_(History::DefaultFolder()), options_(LoadSavedOptions()) {
  setObjectName(QString::fromLatin1(kWindowClass));
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  setWindowIcon(QIcon(QStringLiteral(":/pictures/101.png")));
  BuildMenus();
  worker_ = std::make_unique<SequenceWorker>(services_.link, services_.errors);
  connect(worker_.get(), &SequenceWorker::LineArrived, this, [this] { update(); });
  connect(worker_.get(), &SequenceWorker::Progressed, this, [this](int done) {
    if (progress_) progress_->SetRegistersDone(done);
  });
  connect(undo_, &QUndoStack::indexChanged, this, &MainWindow::UpdateEditActions);
  // A box's edits merge into one step only while it keeps the focus.
  connect(qApp, &QApplication::focusChanged, this, [this] { ++focusTurn_; });

  services_.registers.ApplyDefaults();
  atStart_ = services_.registers.working;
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
  adapterSettle_->setInterval(kAdapterSettle);
  connect(adapterSettle_, &QTimer::timeout, this, [this] {
    if (SequenceRunning()) {
      adapterSettle_->start();
    } else if (auto adapter = follower_.Settled(); adapter && !shutDown_) {
      FollowAdapter({PortFollower::Step::Action::kOpen, adapter->device});
    }
  });

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  UpdateEditActions();
}

MainWindow::~MainWindow() {
  // The stack and the widgets outlive this class's members: their last
  // signals must not reach it.
  disconnect(undo_, nullptr, this, nullptr);
  disconnect(qApp, nullptr, this, nullptr);
  ShutDown();
}

void MainWindow::BuildMenus() {
  auto add = [this](QMenu* menu, const char* text, int id, QList<QKeySequence> shortcuts = {}) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(ControlName(id));
    action->setShortcuts(shortcuts);
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    actions_[id] = action;
  };
  QMenu* files = menuBar()->addMenu(QStringLiteral("Files"));
  files->setObjectName(ControlName(ids::kFilesMenu));
  add(files, "save", ids::kSave);
  add(files, "Load", ids::kLoad);
  add(files, "Compare with file...", ids::kCompareWithFile);
  add(files, "History...", ids::kHistory);
  add(files, "Quit", ids::kQuit);
  // Inside a box, the box's own undo and redo come first.
  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  edit->setObjectName(ControlName(ids::kEditMenu));
  add(edit, "Undo", ids::kUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  add(edit, "Redo", ids::kRedo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  add(edit, "Revert to last read", ids::kRevertToRead);
  add(edit, "Revert to last written", ids::kRevertToWritten);
  QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(ControlName(ids::kToolsMenu));
  add(tools, "About", ids::kAbout, {QKeySequence(Qt::CTRL | Qt::Key_A)});
  add(tools, "Options", ids::kOptions, {QKeySequence(Qt::CTRL | Qt::Key_O)});
  add(tools, "Receiver", ids::kRadioReceiver);
  add(tools, "Neutral", ids::kNeutral);
  add(tools, "Show Ivokar infos", ids::kFirmwareInfo);
  add(tools, "Port...", ids::kChoosePort);
  add(tools, "Compare with board", ids::kCompareWithBoard);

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
    case ids::kUndo: undo_->undo(); break;
    case ids::kRedo: undo_->redo(); break;
    case ids::kRevertToRead:
      if (hasRead_) RevertTo(services_.registers.receive, QStringLiteral("Revert to last read"));
      break;
    case ids::kRevertToWritten: RevertTo(services_.registers.sent, QStringLiteral("Revert to last written")); break;
    case ids::kCompareWithFile: CompareWithFile(); break;
    case ids::kCompareWithBoard: CompareWithBoard(); break;
    case ids::kHistory: ShowHistory(); break;
    default:
      if (id >= ids::kFirstBox && id <= ids::kLastBox) {
        BoxEdited(id);
      } else if (id >= ids::kFirstToggle && id <= ids::kLastToggle) {
        ToggleEdited(id);
      } else {
        return false;
      }
  }
  update();
  return true;
}

QPoint MainWindow::ClientOrigin() const { return panel_->mapToGlobal(QPoint(0, 0)); }

template <typename Sequence, typename Done>
bool MainWindow::RunSequence(std::optional<ProgressWindow::Kind> progress, Sequence sequence, Done done) {
  if (SequenceRunning() || RefuseUnplugged()) return false;
  BeginSequenceLook(progress);
  worker_->Start(std::move(sequence), [this, done](auto result) {
    EndSequenceLook();
    done(std::move(result));
    // Port changes wait while the worker has the link.
    if (!pendingPortEvents_.empty()) QTimer::singleShot(0, this, [this] { ApplyPortEvents(); });
  });
  return true;
}

void MainWindow::BeginSequenceLook(std::optional<ProgressWindow::Kind> progress) {
  panel_->setEnabled(false);
  menuBar()->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  if (!progress) return;
  progress_ = new ProgressWindow(*progress, this, ClientOrigin());
  connect(progress_, &ProgressWindow::CancelRequested, worker_.get(), &SequenceWorker::Cancel);
  progress_->show();
  progress_->activateWindow();  // Escape reaches it at once
}

void MainWindow::EndSequenceLook() {
  if (progress_) {
    // The activation comes back to the window, unless the user went to
    // another program meanwhile; asking for it also outruns an activation of
    // the progress window still on its way, which would leave none active.
    QWidget* active = QApplication::activeWindow();
    const bool ours = active == progress_ || active == this;
    delete std::exchange(progress_, nullptr);
    if (ours && isVisible()) activateWindow();
  }
  QApplication::restoreOverrideCursor();
  menuBar()->setEnabled(true);
  panel_->setEnabled(true);
}

void MainWindow::TakeBackLink() { worker_->StopAndWait(); }

void MainWindow::ReadPicConfig() {
  RunSequence(ProgressWindow::Kind::kReading, ReadingBoard(services_.registers, {&history_, worker_.get()}),
              [this](const BoardSnapshot& board) {
    // A cancelled read changes nothing and is not a failure.
    if (board.read.cancelled) return;
    if (!board.Complete()) {
      if (!Closing()) ReportIncompleteRead(board.read, "the panel is unchanged");
      return;
    }
    RegisterSet& registers = services_.registers;
    registers.receive = board.table;
    registers.parameterSet = board.parameterSet;
    RegisterTable after = registers.working;
    CopyBulk(registers.receive, after);
    hasRead_ = true;
    UpdateEditActions();
    onBoard_ = registers.receive;
    ChangeWorking(QStringLiteral("Read PIC Config"), registers.working, after, true);
  });
}

void MainWindow::ReportIncompleteRead(const ReadResult& result, const std::string& consequence) {
  if (result.sendFailed) return;  // the link has said why
  services_.errors.ShowError("pas de reponse complete de la carte", "Erreur",
                             RegisterCount(result.registersReceived) + " received; " + consequence);
}

void MainWindow::WritePicConfig() {
  if (auto unwritable = panel_->UnwritableRegisters(); !unwritable.empty()) {
    services_.errors.ShowError("valeurs hors limites (-99..99) : registres " + RegisterList(unwritable), "Erreur",
                               "nothing was sent to the board");
    return;
  }
  const CheckedWriteOptions checks{options_.backupBeforeWrite, options_.verifyAfterWrite};
  RunSequence(ProgressWindow::Kind::kWriting, Writing(services_.registers, checks, {&history_, worker_.get()}),
              [this](const WriteOutcome& outcome) {
    const CheckedWriteResult& result = outcome.result;
    // The sent table holds exactly what went out, also after a stop.
    services_.registers.sent = outcome.sent;
    panel_->RecolourBoxes();
    update();
    if (!result.write.outOfRange.empty()) {
      services_.errors.ShowError("valeurs hors limites (-99..99) : registres " + RegisterList(result.write.outOfRange),
                                 "Erreur", "nothing was sent to the board");
      return;
    }
    ReportWrite(result);
    if (result.Cancelled() && !result.write.complete && !Closing()) {
      services_.errors.ShowError("ecriture interrompue", "Erreur",
                                 RegisterCount(result.write.registersWritten) +
                                     " written; the board keeps its old values for the others");
    }
  });
}

void MainWindow::ReportWrite(const CheckedWriteResult& result) {
  const RegisterSet& registers = services_.registers;
  QStringList notes;
  if (const auto& backup = result.backup; backup && !backup->Complete() && !backup->read.sendFailed &&
                                          !backup->read.cancelled) {
    notes << QStringLiteral("Sauvegarde avant ecriture incomplete : %1 registres sur %2")
                 .arg(backup->read.registersReceived)
                 .arg(kRegisterCount);
  }
  if (!result.write.complete) {
    if (result.write.registersWritten > 0) onBoard_.reset();  // some registers went, some did not
    statusBar()->showMessage(notes.join(QStringLiteral(" ; ")), kNoteMs);
    return;
  }
  const Verification& verification = result.verification;
  const bool readBack = result.readBack && result.readBack->Complete();
  onBoard_ = readBack ? result.readBack->table : registers.sent;
  if (verification.outcome == Verification::Outcome::kVerified) notes << QStringLiteral("Ecriture verifiee");
  if (verification.outcome == Verification::Outcome::kInterrupted) notes << QStringLiteral("Verification interrompue");
  if (verification.outcome == Verification::Outcome::kUnreadable)
    notes << QStringLiteral("Verification impossible : relecture incomplete, %1 registres sur %2")
                 .arg(result.readBack->read.registersReceived)
                 .arg(kRegisterCount);
  statusBar()->showMessage(notes.join(QStringLiteral(" ; ")), kNoteMs);
  if (verification.outcome == Verification::Outcome::kDiffers) {
    std::string detail;
    for (const auto& mismatch : verification.mismatches) {
      if (!detail.empty()) detail += '\n';
      detail += DescribeMismatch(mismatch);
    }
    services_.errors.ShowError("la carte n'a pas pris toutes les valeurs", "Erreur", detail);
  }
}

bool MainWindow::SaveChannelSetCommand() {
  auto path = services_.files.ChooseSaveFile(this, rememberedFile_);
  if (!path) return false;
  rememberedFile_ = *path;
  if (!SaveChannelSet(LocalPath(*path), services_.registers.working, services_.errors)) return false;
  inFiles_[*path] = services_.registers.working;
  return true;
}

std::optional<MainWindow::LoadedFile> MainWindow::ChooseAndLoad() {
  auto path = services_.files.ChooseOpenFile(this, rememberedFile_);
  if (!path) return std::nullopt;
  rememberedFile_ = *path;
  RegisterTable table = services_.registers.working;
  auto result = LoadChannelSet(LocalPath(*path), table, services_.errors);
  if (result.status == LoadResult::Status::kNotChannelSet)
    services_.errors.ShowError("fichier ivk invalide", "Erreur", FailureDetail(LocalPath(*path), result.error));
  if (!result.Loaded()) return std::nullopt;
  // A value takes its low eight bits, as the file format wants; the user
  // learns where that is not what the file says.
  QStringList wrapped;
  for (int n : result.Wrapped())
    wrapped << QStringLiteral("%1 (%2 -> %3)").arg(n).arg(result.written[static_cast<std::size_t>(n)]).arg(table.Get(n));
  return LoadedFile{*path, table, result.Missing().empty(), wrapped.join(QStringLiteral(", "))};
}

void MainWindow::LoadChannelSetCommand() {
  auto file = ChooseAndLoad();
  if (!file) return;
  if (file->complete) inFiles_[file->path] = file->table;
  ChangeWorking(QStringLiteral("Load"), services_.registers.working, file->table, true);
  if (!file->wrapped.isEmpty())
    statusBar()->showMessage(QStringLiteral("valeurs ramenees sur huit bits : registres ") + file->wrapped, kNoticeMs);
}

void MainWindow::ChangeWorking(const QString& text, const RegisterTable& before, const RegisterTable& after,
                               bool everyBox, int mergeKey) {
  if (after == before) {
    ApplyWorking(after, everyBox);
    return;
  }
  auto apply = [this](const RegisterTable& table, bool every) { ApplyWorking(table, every); };
  undo_->push(new TableChange(text, before, after, apply, everyBox, mergeKey, focusTurn_));
}

void MainWindow::ApplyWorking(const RegisterTable& table, bool everyBox) {
  services_.registers.working = table;
  panel_->ShowWorking(everyBox);
  update();
}

void MainWindow::BoxEdited(int boxId) {
  auto after = panel_->EditedByBox(boxId);
  if (!after) return;
  const int number = *RegisterForBox(boxId);
  ChangeWorking(QStringLiteral("Edit %1").arg(QString::fromLatin1(InfoForRegister(number).label)),
                services_.registers.working, *after, false,
                panel_->Box(boxId)->hasFocus() ? boxId : TableChange::kAlone);
}

void MainWindow::ToggleEdited(int toggleId) {
  auto after = panel_->EditedByToggle(toggleId);
  if (after) ChangeWorking(QStringLiteral("Toggle"), services_.registers.working, *after, false);
}

void MainWindow::RevertTo(const RegisterTable& source, const QString& text) {
  RegisterTable after = services_.registers.working;
  CopyBulk(source, after);
  ChangeWorking(text, services_.registers.working, after, true);
}

void MainWindow::UpdateEditActions() {
  actions_.at(ids::kUndo)->setEnabled(undo_->canUndo());
  actions_.at(ids::kRedo)->setEnabled(undo_->canRedo());
  actions_.at(ids::kRevertToRead)->setEnabled(hasRead_);
}

void MainWindow::Compare(const RegisterTable& other, const QString& otherName) {
  CompareDialog dialog(services_.registers.working, other, otherName, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const RegisterTable& working = services_.registers.working;
  ChangeWorking(QStringLiteral("Take these values"), working, WithRegistersOf(working, other), true);
}

void MainWindow::CompareWithFile() {
  if (auto file = ChooseAndLoad()) Compare(file->table, QStringLiteral("File"));
}

void MainWindow::CompareWithBoard() {
  RunSequence(ProgressWindow::Kind::kReading, ReadingBoard(services_.registers, {&history_, worker_.get()}),
              [this](const BoardSnapshot& board) {
    if (board.read.cancelled || Closing()) return;
    if (!board.Complete()) {
      ReportIncompleteRead(board.read, "nothing to compare");
      return;
    }
    onBoard_ = board.table;
    Compare(board.table, QStringLiteral("Board"));
  });
}

void MainWindow::ShowHistory() {
  const auto entries = history_.Entries(services_.errors);
  const RegisterTable& working = services_.registers.working;
  std::vector<HistoryRow> rows;
  QuietSink quiet;
  for (const auto& entry : entries) {
    QString kind = QString::fromLatin1(HistoryKindName(entry.kind));
    if (entry.kind == HistoryKind::kWrite)
      kind += QStringLiteral(", %1").arg(QString::fromLatin1(OutcomeName(entry.details.verification.outcome)));
    if (entry.kind == HistoryKind::kWrite && entry.details.registersWritten < kRegisterCount)
      kind += QStringLiteral(", %1/%2").arg(entry.details.registersWritten).arg(kRegisterCount);
    auto table = history_.Table(entry, quiet);
    std::optional<int> differing;
    if (table) differing = static_cast<int>(DifferingRegisters(working, *table).size());
    rows.push_back({QString::fromStdString(entry.ShownTime()), kind, differing});
  }
  HistoryDialog dialog(rows, this);
  if (dialog.exec() != QDialog::Accepted || !dialog.Chosen()) return;
  const auto choice = *dialog.Chosen();
  auto table = history_.Table(entries[static_cast<std::size_t>(choice.row)], services_.errors);
  if (!table) return;
  if (choice.action == HistoryDialog::Action::kCompare) {
    Compare(*table, QStringLiteral("History"));
  } else {
    ChangeWorking(QStringLiteral("Load from history"), working, WithRegistersOf(working, *table), true);
  }
}

bool MainWindow::HoldsUnkeptValues() const {
  const RegisterTable& working = services_.registers.working;
  auto keeps = [&working](const RegisterTable& table) { return DifferingRegisters(working, table).empty(); };
  if (keeps(atStart_) || (onBoard_ && keeps(*onBoard_))) return false;
  for (const auto& [path, table] : inFiles_)
    if (keeps(table)) return false;
  return true;
}

bool MainWindow::ConfirmClose() {
  QMessageBox box(QMessageBox::Question, windowTitle(),
                  QStringLiteral("The panel holds values that were neither written to the board nor saved to a file."),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setInformativeText(QStringLiteral("Save them before closing?"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save: return SaveChannelSetCommand();
    case QMessageBox::Discard: return true;
    default: return false;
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
  connect(&dialog, &OptionsDialog::Changed, this, [this, &dialog] {
    options_ = dialog.Chosen();
    SaveOptions(options_);
  });
  dialog.exec();
  options_ = dialog.Chosen();
}

void MainWindow::ShowFirmwareInfo() {
  // The dialog opens once the board has answered or the budgets are spent.
  const bool started = RunSequence(std::nullopt, QueryingFirmware(), [this](const FirmwareInfo& info) {
    statusBar()->clearMessage();
    if (!Closing()) RunDialog<FirmwareInfoDialog>(info.lines);
  });
  if (started) statusBar()->showMessage(QStringLiteral("Interrogation de la carte..."));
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

void MainWindow::WatchPorts(DeviceSource& devices, PortMonitor* monitor, std::chrono::milliseconds settle) {
  devices_ = &devices;
  monitor_ = monitor;
  adapterSettle_->setInterval(settle);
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
  // A sequence still running would change the panel under the question, so
  // it stops first: a stopped read changes nothing.
  closing_ = true;
  if (!shutDown_ && SequenceRunning()) TakeBackLink();
  if (!shutDown_ && HoldsUnkeptValues() && !ConfirmClose()) {
    closing_ = false;
    event->ignore();
    return;
  }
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
