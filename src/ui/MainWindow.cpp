/*
 * Ties the panel, the menus, the board link and the session together. Commands arrive by id at
 * Dispatch; those that talk to the board go through RunSequence, which locks the window, hands the
 * work to the worker and takes the result in a callback. Changes to the working table pass through
 * ChangeWorking, so that they can be undone. Port events wait in a queue while a sequence runs,
 * and the link is taken back from the worker before its port is opened or closed.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QLayout>
#include <QPushButton>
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
#include "dialogs/ChartModule.h"
#include "dialogs/OptionsDialog.h"
#include "link/PortListing.h"
#include "simulator/SimulatedBoard.h"
#include "ui/CommandIds.h"
#include "ui/HistoryView.h"
#include "ui/ProgressWindow.h"

namespace vodaraded {

namespace {

// How long a notice stays in the status line.
constexpr int kNoticeMs = 15000;

// File and device names in the system's own encoding.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// How long a note on the checks around a write stays in the status line.
constexpr int kNoteMs = 20000;

}  // namespace

// The options are loaded in the initialiser list, so settings_ has to be declared ahead of
// options_ in the class. The menus are built before the first UpdateEditActions, which looks up
// their actions.
MainWindow::MainWindow(MainWindowServices services)
    : services_(services),
      session_(services.session),
      messages_(services.messages),
      undo_(new QUndoStack(this)),
      options_(settings_.Load()) {
  setObjectName(QString::fromLatin1(kWindowClass));
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  BuildMenus();
  session_.options = options_.sequences;
  messages_.SetStatusLine([this](const QString& text) { statusBar()->showMessage(text, kNoticeMs); });
  worker_ = std::make_unique<SequenceWorker>(services_.link, messages_);
  connect(worker_.get(), &SequenceWorker::LineArrived, this, [this] { update(); });
  connect(worker_.get(), &SequenceWorker::Progressed, this, [this](int done, int total) {
    if (progress_) progress_->SetProgress(done, total);
  });
  connect(undo_, &QUndoStack::indexChanged, this, &MainWindow::UpdateEditActions);
  // A box's edits merge into one step only while it keeps the focus.
  connect(qApp, &QApplication::focusChanged, this, [this] { ++focusTurn_; });

  panel_ = new ParameterPanel(session_.Registers(), this);
  setCentralWidget(panel_);
  connect(panel_, &ParameterPanel::Command, this, [this](int id) { Dispatch(id); });
  panel_->SetInitialTexts();
  // The option is read at the time of the paint, so a change in the options dialog counts from the
  // next one. The exchange lets the code below it run for the first paint alone.
  panel_->SetPaintedHook([this] {
    if (!options_.allowPowerOff) services_.idle.ResetIdleTimer();
    if (std::exchange(painted_, true)) return;
    emit FirstFrame();
    // The icon's picture is decoded once the first frame is out: after this
    // paint, from the event loop, behind what FirstFrame queued there.
    QMetaObject::invokeMethod(this, [this] { setWindowIcon(QIcon(QStringLiteral(":/pictures/101.png"))); },
                              Qt::QueuedConnection);
  });

  portLabel_ = new QLabel(this);
  portLabel_->setObjectName(QStringLiteral("PortStatus"));
  statusBar()->addWidget(portLabel_);
  // On the right, where the notes on a write's checks do not cover it.
  noteOffer_ = new QWidget(this);
  auto* offer = new QHBoxLayout(noteOffer_);
  offer->setContentsMargins(0, 0, 0, 0);
  noteText_ = new QLineEdit(noteOffer_);
  noteText_->setObjectName(ControlName(ids::kWriteNote));
  noteText_->setPlaceholderText(tr("Note on this write"));
  noteText_->setAccessibleName(tr("Note on this write"));
  auto* keep = new QPushButton(tr("Add note"), noteOffer_);
  keep->setObjectName(ControlName(ids::kKeepNote));
  keep->setAutoDefault(false);
  offer->addWidget(noteText_);
  offer->addWidget(keep);
  connect(noteText_, &QLineEdit::returnPressed, this, [this] { Dispatch(ids::kKeepNote); });
  connect(keep, &QPushButton::clicked, this, [this] { Dispatch(ids::kKeepNote); });
  noteText_->installEventFilter(this);  // Escape takes the offer back
  statusBar()->addPermanentWidget(noteOffer_);
  noteOffer_->hide();
  // Once the context menu has gone.
  connect(panel_, &ParameterPanel::ValueHistoryAsked, this, [this](int number) {
    if (!SequenceRunning()) ShowStories({number});
  }, Qt::QueuedConnection);
  statusBar()->setSizeGripEnabled(false);
  ShowPortStatus();

  // Adapters that come in quick succession (a hub) are not guessed between.
  adapterSettle_ = new QTimer(this);
  adapterSettle_->setSingleShot(true);
  adapterSettle_->setInterval(kAdapterSettle);
  // Opening a port stops a running sequence, so during one the timer is simply started again and
  // the adapter waits for another interval.
  connect(adapterSettle_, &QTimer::timeout, this, [this] {
    if (SequenceRunning()) {
      adapterSettle_->start();
    } else if (auto adapter = follower_.Settled(); adapter && !shutDown_) {
      FollowAdapter({PortFollower::Step::Action::kOpen, adapter->device});
    }
  });

  // Ties the window to the size its contents ask for; the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  UpdateEditActions();
  if (auto problem = settings_.Problem())
    statusBar()->showMessage(messages_.SettingsNotUsed(settings_.Path(), problem), kNoticeMs);
}

MainWindow::~MainWindow() {
  // The stack and the widgets outlive this class's members: their last
  // signals must not reach it.
  disconnect(undo_, nullptr, this, nullptr);
  disconnect(qApp, nullptr, this, nullptr);
  // Covers a window destroyed without having been closed; after an accepted close it returns at
  // once.
  ShutDown();
}

void MainWindow::BuildMenus() {
  // Registers the action under its id as well, so that UpdateEditActions can find it later, and
  // gives it an object name made from that id.
  auto add = [this](QMenu* menu, const QString& text, int id, QList<QKeySequence> shortcuts = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(ControlName(id));
    action->setShortcuts(shortcuts);
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    actions_[id] = action;
  };
  QMenu* files = menuBar()->addMenu(tr("Files"));
  files->setObjectName(ControlName(ids::kFilesMenu));
  add(files, tr("save"), ids::kSave);
  add(files, tr("Load"), ids::kLoad);
  add(files, tr("Compare with file..."), ids::kCompareWithFile);
  add(files, tr("History..."), ids::kHistory);
  add(files, tr("Quit"), ids::kQuit);
  // Inside a box, the box's own undo and redo come first.
  QMenu* edit = menuBar()->addMenu(tr("Edit"));
  edit->setObjectName(ControlName(ids::kEditMenu));
  add(edit, tr("Undo"), ids::kUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  add(edit, tr("Redo"), ids::kRedo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  add(edit, tr("Revert to last read"), ids::kRevertToRead);
  add(edit, tr("Revert to last written"), ids::kRevertToWritten);
  QMenu* tools = menuBar()->addMenu(tr("Tools"));
  tools->setObjectName(ControlName(ids::kToolsMenu));
  add(tools, tr("About"), ids::kAbout, {QKeySequence(Qt::CTRL | Qt::Key_A)});
  add(tools, tr("Options"), ids::kOptions, {QKeySequence(Qt::CTRL | Qt::Key_O)});
  add(tools, tr("Receiver"), ids::kRadioReceiver);
  add(tools, tr("Neutral"), ids::kNeutral);
  add(tools, tr("Show Ivokar infos"), ids::kFirmwareInfo);
  add(tools, tr("Port..."), ids::kChoosePort);
  add(tools, tr("Compare with board"), ids::kCompareWithBoard);

  // Ctrl+Q and Ctrl+Backspace close the window, wherever the focus is in
  // it; inside a box, the box's own editing keys come first.
  for (auto [key, id] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Q), ids::kCloseByCtrlQ},
                         std::pair{QKeySequence(Qt::CTRL | Qt::Key_Backspace), ids::kCloseByCtrlBackspace}}) {
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("shortcut%1").arg(id));
    action->setShortcut(key);
    // The id is copied under its own name because a structured binding cannot be captured directly
    // in C++17.
    connect(action, &QAction::triggered, this, [this, id = id] { Dispatch(id); });
    addAction(action);
  }
}

// False means the id is unknown here. A command swallowed because a sequence is running returns
// true, as it needs no other handler.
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
    // Before a first complete read there is no table to go back to, and the command does nothing.
    case ids::kRevertToRead:
      if (auto read = session_.LastRead()) RevertTo(*read, tr("Revert to last read"));
      break;
    case ids::kRevertToWritten: RevertTo(session_.LastWritten(), tr("Revert to last written")); break;
    case ids::kCompareWithFile: CompareWithFile(); break;
    case ids::kCompareWithBoard: CompareWithBoard(); break;
    case ids::kHistory: ShowHistory(); break;
    case ids::kKeepNote: KeepWriteNote(); break;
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

// False means nothing was started and done will not run: a sequence is already under way, or the
// adapter is unplugged, which the user is told. Otherwise the call returns while the worker goes
// on, and done receives the result later.
template <typename Sequence, typename Done>
bool MainWindow::RunSequence(std::optional<ProgressWindow::Kind> progress, Sequence sequence, Done done) {
  if (SequenceRunning() || RefuseUnplugged()) return false;
  BeginSequenceLook(progress);
  worker_->Start(std::move(sequence), [this, done](auto result) {
    // The window is unlocked before done runs, as done may open dialogs or message boxes, which
    // should not appear under the busy cursor with the panel disabled.
    EndSequenceLook();
    done(std::move(result));
    // Port changes wait while the worker has the link.
    if (!pendingPortEvents_.empty()) QTimer::singleShot(0, this, [this] { ApplyPortEvents(); });
  });
  return true;
}

void MainWindow::BeginSequenceLook(std::optional<ProgressWindow::Kind> progress) {
  // A note typed for the last write is kept, not lost, as the offer goes.
  if (noteEntry_ != 0 && !noteText_->text().isEmpty()) KeepWriteNote();
  WithdrawNote();
  panel_->setEnabled(false);
  menuBar()->setEnabled(false);
  // Override cursors stack in Qt, so this one is paired with the restore in EndSequenceLook; a
  // second call without it would leave the busy cursor behind.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Without a progress window the sequence has no Cancel of its own; the firmware query runs this
  // way.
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
    // The pointer is cleared along with the delete, since the progress handler tests it before
    // use. Which window was active had to be found out first, because the deletion changes that.
    delete std::exchange(progress_, nullptr);
    if (ours && isVisible()) activateWindow();
  }
  QApplication::restoreOverrideCursor();
  menuBar()->setEnabled(true);
  panel_->setEnabled(true);
}

// Comes before the link's port is opened or closed, because the worker may still be using it.
// OpenPort, OpenSimulatedBoard, ShutDown and the closing step of FollowAdapter all call it first.
void MainWindow::TakeBackLink() { worker_->StopAndWait(); }

// A complete read replaces the panel's values as one undo step. After an incomplete one, the
// registers that did arrive are taken over if ReadFailed returns true, also as one step; otherwise
// the panel stays as it was.
void MainWindow::ReadPicConfig() {
  RunSequence(ProgressWindow::Kind::kReading, session_.ReadBoard(), [this](const ReadOutcome& read) {
    if (read.history) messages_.HistoryNotKept(*read.history);
    ShowHistoryNotices();
    if (!read.Complete()) {
      // A stopped read changes nothing and is not a failure.
      if (!Closing() && messages_.ReadFailed(read, Messages::Consequence::kPanelUnchanged))
        ChangeThrough(tr("Take the received registers"), [&] { session_.TakeReceived(read); });
      return;
    }
    ChangeThrough(tr("Read PIC Config"), [&] { session_.TakeRead(read); });
    // Needed besides the undo stack's signal: a read that equals the working table pushes no step,
    // yet from now on there may be a last read to revert to.
    UpdateEditActions();
  });
}

// Plans from what the boxes hold, limited to the chosen registers. A refused plan ends here,
// before anything is sent to the board.
void MainWindow::WritePicConfig(const RegisterMask& chosen) {
  auto plan = session_.PlanWrite(panel_->Entered(), chosen);
  if (plan.Refused()) {
    messages_.WriteRefused(plan.outOfRange);
    return;
  }
  RunSequence(ProgressWindow::Kind::kWriting, std::move(plan.sequence), [this](const WriteOutcome& write) {
    session_.TakeWrite(write);
    panel_->RecolourBoxes();
    update();
    statusBar()->showMessage(messages_.WriteNotes(write), kNoteMs);
    // Zero stands for a write that left no entry in the history, so there is nothing a note could
    // belong to. A closing window offers none either.
    if (write.keptAs != 0 && !Closing()) OfferNote(write.keptAs);
    if (write.history) messages_.HistoryNotKept(*write.history);
    ShowHistoryNotices();
    messages_.WriteDiffers(write);
    if (!Closing()) messages_.WriteFailed(write);
  });
}

// True means the file was written; a cancelled dialog and a failed save both give false, which
// ConfirmClose relies on to keep the window open. The path is remembered before the save is tried,
// so another attempt starts from it.
bool MainWindow::SaveChannelSetCommand() {
  auto path = services_.files.ChooseSaveFile(this, rememberedFile_);
  if (!path) return false;
  rememberedFile_ = *path;
  if (auto error = session_.SaveFile(LocalPath(*path))) {
    messages_.FileNotSaved(LocalPath(*path), error);
    return false;
  }
  return true;
}

// Returns a file that could be loaded, or nothing after a cancel or a failure already reported, so
// callers can stop without a message of their own. Putting the values on the panel is left to
// them.
std::optional<FileOutcome> MainWindow::ChooseAndLoad() {
  auto path = services_.files.ChooseOpenFile(this, rememberedFile_);
  if (!path) return std::nullopt;
  rememberedFile_ = *path;
  FileOutcome file = session_.ReadFile(LocalPath(*path));
  if (!file.Loaded()) {
    messages_.FileNotLoaded(file);
    return std::nullopt;
  }
  return file;
}

// The values go in as one undo step, and wrapping is mentioned afterwards: 300 in the file, for
// instance, keeps its low eight bits and becomes 44.
void MainWindow::LoadChannelSetCommand() {
  auto file = ChooseAndLoad();
  if (!file) return;
  ChangeThrough(tr("Load"), [&] { session_.TakeFile(*file); });
  // A value takes its low eight bits, as the file format wants; the user
  // learns where that is not what the file says.
  if (QString wrapped = messages_.Wrapped(*file); !wrapped.isEmpty()) statusBar()->showMessage(wrapped, kNoticeMs);
}

// Lets a session method change the table directly and still makes it an undo step. It notes the
// table before and after, puts the old one back and hands both to ChangeWorking. If a register
// goes from 10 to 20, the session briefly returns to 10 before the pushed step sets 20, and undo
// brings 10 back.
template <typename Change>
void MainWindow::ChangeThrough(const QString& text, Change change) {
  const RegisterTable before = session_.Working();
  change();
  const RegisterTable after = session_.Working();
  session_.SetWorking(before);
  ChangeWorking(text, before, after, true);
}

// The common way to change the working table. Equal tables make no undo step but are still
// applied, so the panel is refreshed from the table. Otherwise push runs the step's redo at once,
// as QUndoStack does, and nothing more needs applying here. The merge key and the focus turn tell
// the step which neighbours it may join.
void MainWindow::ChangeWorking(const QString& text, const RegisterTable& before, const RegisterTable& after,
                               bool everyBox, int mergeKey) {
  if (after == before) {
    ApplyWorking(after, everyBox);
    return;
  }
  auto apply = [this](const RegisterTable& table, bool every) { ApplyWorking(table, every); };
  undo_->push(new TableChange(text, before, after, apply, everyBox, mergeKey, focusTurn_));
}

// Used for direct changes as well as for undo and redo, so it must not push a step itself. The
// session takes the table before the panel is asked to show it.
void MainWindow::ApplyWorking(const RegisterTable& table, bool everyBox) {
  session_.SetWorking(table);
  panel_->ShowWorking(everyBox);
  update();
}

void MainWindow::BoxEdited(int boxId) {
  auto after = panel_->EditedByBox(boxId);
  if (!after) return;
  // Dereferenced without a test because Dispatch lets in box ids within the box range alone.
  const int number = *RegisterForBox(boxId);
  // Typing gives the box's id as merge key, so successive edits can become one step. A change to a
  // box without the focus does not come from typing and stands alone.
  ChangeWorking(tr("Edit %1").arg(Messages::RegisterLabel(number)), session_.Working(), *after, false,
                panel_->Box(boxId)->hasFocus() ? boxId : TableChange::kAlone);
}

void MainWindow::ToggleEdited(int toggleId) {
  auto after = panel_->EditedByToggle(toggleId);
  if (after) ChangeWorking(tr("Toggle"), session_.Working(), *after, false);
}

void MainWindow::RevertTo(const RegisterTable& table, const QString& text) {
  ChangeWorking(text, session_.Working(), table, true);
}

// The lookups use at(), which throws for a missing id, so BuildMenus has to have run.
void MainWindow::UpdateEditActions() {
  actions_.at(ids::kUndo)->setEnabled(undo_->canUndo());
  actions_.at(ids::kRedo)->setEnabled(undo_->canRedo());
  actions_.at(ids::kRevertToRead)->setEnabled(session_.LastRead().has_value());
}

// The entered values accompany a file, whose numbers may not fit a register; other sources leave
// them out and skip the range check.
void MainWindow::Compare(const RegisterTable& other, const QString& otherName, bool otherIsBoard,
                         const EnteredValues* otherEntered) {
  CompareDialog dialog(session_.Working(), other, otherName, this);
  if (dialog.exec() == QDialog::Accepted) TakeCompared(dialog, other, otherIsBoard, otherEntered);
}

// Applies the ticked registers of a comparison in one of three ways. Taking values puts the other
// side's onto the panel. Writing after a comparison with the board leaves the panel alone and
// sends its values. Writing from a file or a history entry first takes the values onto the panel,
// then sends them. With registers 3 and 7 ticked, the write covers those two, whatever else
// differs.
void MainWindow::TakeCompared(const CompareDialog& dialog, const RegisterTable& other, bool otherIsBoard,
                              const EnteredValues* otherEntered) {
  const RegisterMask ticked = dialog.Ticked();
  const bool write = dialog.Chosen() == CompareDialog::Action::kWrite;
  // A file's value that the wire cannot carry would reach the board wrapped
  // to eight bits, unsaid: the write is refused before the panel takes any.
  if (write && otherEntered) {
    if (auto outside = RegistersOutOfRange(*otherEntered, ticked); !outside.empty()) {
      messages_.WriteRefused(outside);
      return;
    }
  }
  // Written to the board, the panel's own values go there; a file's or an
  // entry's come onto the panel first, so it shows what the board will hold.
  if (!write || !otherIsBoard)
    ChangeThrough(tr("Take these values"), [&] { session_.SetWorking(session_.WorkingWith(other, ticked)); });
  if (write) WritePicConfig(ticked);
}

void MainWindow::CompareWithFile() {
  if (auto file = ChooseAndLoad()) {
    const EnteredValues entered = EnteredValuesOf(file->load, file->table);
    Compare(file->table, tr("File"), false, &entered);
  }
}

void MainWindow::CompareWithBoard() {
  RunSequence(ProgressWindow::Kind::kReading, session_.ReadBoard(), [this](const ReadOutcome& read) {
    if (read.history) messages_.HistoryNotKept(*read.history);
    ShowHistoryNotices();
    if (Closing()) return;
    if (!read.Complete()) {
      messages_.ReadFailed(read, Messages::Consequence::kNothingToCompare);
      return;
    }
    // Tells the session what the board holds without replacing the panel's values, unlike
    // TakeRead; the comparison needs both sides.
    session_.SawBoard(read);
    Compare(read.table, tr("Board"), true);
  });
}

// The entries are picked by id in the dialog and fetched afterwards. Two of them are compared with
// each other whatever the action; a single one is compared with the panel or loaded onto it. The
// last two branches count on the choice holding at least one entry.
void MainWindow::ShowHistory() {
  SessionHistory history(session_, messages_, this);
  ShowHistoryNotices();
  QStringList labels;
  for (int n = 1; n <= kRegisterCount; ++n) labels << Messages::RegisterLabel(n);
  HistoryDialog dialog(history, labels, chartRegisters_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const auto chosen = dialog.Chosen();
  if (!chosen) return;
  const auto& choice = *chosen;
  if (choice.action == HistoryDialog::Action::kChart) {
    // Kept in the window, so the next history dialog is opened with the same registers for its
    // chart.
    chartRegisters_ = choice.registers;
    ShowStories(choice.registers);
    return;
  }
  std::vector<HistoryRecord> entries;
  for (std::int64_t id : choice.entries) {
    std::optional<HistoryTrouble> trouble;
    auto entry = session_.HistoryEntry(id, trouble);
    // One entry that cannot be had ends the whole command, as a comparison needs both; a reason is
    // shown if the session gave one.
    if (!entry) {
      if (trouble) messages_.HistoryUnreadable(*trouble);
      return;
    }
    entries.push_back(std::move(*entry));
  }
  if (entries.size() == 2) {
    CompareEntries(entries[0], entries[1]);
  } else if (choice.action == HistoryDialog::Action::kCompare) {
    Compare(session_.WorkingWith(entries[0]), tr("History"));
  } else {
    ChangeThrough(tr("Load from history"), [&] { session_.SetWorking(session_.WorkingWith(entries[0])); });
  }
}

// Both sides start from the working table and take the registers known to both entries. If the
// newer knows 1 to 27 and the older 1 to 20, registers 21 to 27 hold the panel's values on either
// side and do not show as differences.
void MainWindow::CompareEntries(const HistoryRecord& newer, const HistoryRecord& older) {
  // Only the registers both know; the others would compare with the panel.
  const RegisterMask both = newer.known & older.known;
  const RegisterTable left = session_.WorkingWith(newer.registers, both);
  const RegisterTable right = session_.WorkingWith(older.registers, both);
  CompareDialog dialog({left, messages_.EntryName(newer)}, {right, messages_.EntryName(older)},
                       tr("Compare two entries of the history"), this);
  // The older entry's values where the two differ, as ticked: the panel
  // takes back what changed between them, and keeps the rest.
  if (dialog.exec() == QDialog::Accepted) TakeCompared(dialog, right, false);
}

// The stories come back in the order of the requested registers, and the loop pairs the two by
// index. That holds for a successful read, so trouble returns first.
void MainWindow::ShowStories(const std::vector<int>& registers) {
  std::optional<HistoryTrouble> trouble;
  const auto stories = session_.StoriesOf(registers, trouble);
  ShowHistoryNotices();
  if (trouble) {
    messages_.HistoryUnreadable(*trouble);
    return;
  }
  std::vector<StorySeries> series;
  for (std::size_t i = 0; i < registers.size(); ++i) series.push_back(StoryOf(registers[i], stories[i], messages_));
  ChartOpening chart = OpenRegisterChart(std::move(series), this);
  if (!chart.dialog) {
    messages_.ChartNotShown(chart.problem, chart.otherVersion);
    return;
  }
  chart.dialog->exec();
}

// A nonzero entry id marks the offer as open; KeepWriteNote and BeginSequenceLook go by it. Text
// left from an earlier offer is cleared, so it cannot end up on this write.
void MainWindow::OfferNote(std::int64_t entry) {
  noteEntry_ = entry;
  noteText_->clear();
  noteOffer_->show();
  noteText_->setFocus();
}

// Called by the button and Enter, and also before a new sequence and on closing, so it must do
// nothing when no offer is open. An empty text just withdraws the offer and leaves the entry
// without a note.
void MainWindow::KeepWriteNote() {
  if (noteEntry_ == 0) return;
  if (const QString note = noteText_->text(); !note.isEmpty()) {
    if (auto trouble = session_.SetNote(noteEntry_, Utf8(note))) {
      // The text stays, to be shortened, tried again or taken back.
      messages_.NoteNotKept(*trouble);
      return;
    }
    statusBar()->showMessage(messages_.NoteKept(), kNoticeMs);
  }
  WithdrawNote();
}

// Escape in the note's box is consumed here; other events go on to the base class.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == noteText_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    WithdrawNote();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::WithdrawNote() {
  noteEntry_ = 0;
  noteText_->clear();
  noteOffer_->hide();
}

void MainWindow::ShowHistoryNotices() {
  for (const auto& notice : session_.TakeHistoryNotices()) messages_.HistoryNotice(notice);
}

// True lets the window close. Cancel, closing the box, a cancelled file dialog and a failed save
// give false, so the values stay on the panel.
bool MainWindow::ConfirmClose() {
  QMessageBox box(QMessageBox::Question, windowTitle(),
                  tr("The panel holds values that were neither written to the board nor saved to a file."),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setInformativeText(tr("Save them before closing?"));
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save: return SaveChannelSetCommand();
    case QMessageBox::Discard: return true;
    default: return false;
  }
}

// The window is passed last, as the dialog's parent, so a dialog run this way needs a constructor
// with the parent at the end.
template <typename Dialog, typename... Arguments>
void MainWindow::RunDialog(Arguments&&... arguments) {
  Dialog dialog(std::forward<Arguments>(arguments)..., this);
  dialog.exec();
}

// A change is applied and saved as it happens, not on closing, so there is no way to cancel it.
// The lambda refers to the dialog on the stack, which outlives the signals sent during exec.
void MainWindow::ShowOptions() {
  const SequenceOptions& sequences = options_.sequences;
  OptionsDialog dialog({options_.allowPowerOff, sequences.backup, sequences.verify, sequences.sendEvery}, this);
  // Each change takes effect at once: the repaints read the option.
  auto take = [this, &dialog] {
    const OptionChoices chosen = dialog.Chosen();
    options_ = {chosen.allowPowerOff, {chosen.backupBeforeWrite, chosen.verifyAfterWrite, chosen.sendEvery}};
    session_.options = options_.sequences;
  };
  connect(&dialog, &OptionsDialog::Changed, this, [this, take] {
    take();
    settings_.Save(options_);
  });
  dialog.exec();
  take();
}

void MainWindow::ShowFirmwareInfo() {
  // The dialog opens once the board has answered or the budgets are spent.
  const bool started = RunSequence(std::nullopt, session_.QueryFirmware(), [this](const FirmwareInfo& info) {
    statusBar()->clearMessage();
    if (Closing()) return;
    if (info.refused) {
      messages_.BoardKeepsSending(services_.link.Device());
      return;
    }
    RunDialog<FirmwareInfoDialog>(info.lines);
  });
  // A refused start leaves the status line alone; otherwise the text stays until the callback
  // clears it.
  if (started) statusBar()->showMessage(messages_.QueryingBoard());
}

void MainWindow::ChoosePort() {
  const std::string& device = services_.link.Device();
  // The simulated board counts as the current port when the link's device is its pseudo-terminal,
  // since a board object may exist while the link uses another device.
  bool onSimulated = simulatedBoard_ && simulatedBoard_->DevicePath() == device;
  PortChoice current{onSimulated, onSimulated ? QString() : QFile::decodeName(QByteArray::fromStdString(device))};
  PortChooserDialog dialog(ListPorts(), current, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PortChoice chosen = dialog.Chosen();
  if (chosen.simulated) {
    OpenSimulatedBoard();
    return;
  }
  // The link moves to the new port before the simulated board is destroyed, so it is not left
  // holding a line whose other end has gone.
  OpenPort(LocalPath(chosen.device));
  simulatedBoard_.reset();
  ShowPortStatus();
}

// The follower hears of the device even when opening failed, so it knows which one is wanted and
// whether it is in use.
bool MainWindow::OpenPort(const std::string& device) {
  TakeBackLink();
  bool opened = services_.link.OpenPort(device);
  follower_.Use(device, opened);
  ShowPortStatus();
  return opened;
}

// A device named by the caller is used as it is, without a fallback. Otherwise the default port is
// tried, and the follower is set to wait for an adapter if that fails or no USB adapter was
// listed. A built-in port that opens without trouble therefore still gives way to waiting when no
// adapter is plugged in.
void MainWindow::OpenStartPort(const std::string& named) {
  if (!named.empty()) {
    OpenPort(named);
    return;
  }
  const auto ports = ListPorts();
  bool adapterFound = std::any_of(ports.begin(), ports.end(), [](const PortEntry& port) { return port.IsUsbAdapter(); });
  if (!OpenPort(DefaultPortDevice(ports)) || !adapterFound) follower_.WaitForAdapter();
}

// The source and the monitor are kept as pointers and have to outlive their use here. Without a
// monitor, or with one that has no descriptor, ports are still listed from the source, but
// plugging and unplugging go unnoticed.
void MainWindow::WatchPorts(DeviceSource& devices, PortMonitor* monitor, std::chrono::milliseconds settle) {
  devices_ = &devices;
  monitor_ = monitor;
  adapterSettle_->setInterval(settle);
  if (!monitor || monitor->Descriptor() < 0) return;
  auto* notifier = new QSocketNotifier(monitor->Descriptor(), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &MainWindow::PortEventsArrived);
}

std::vector<PortEntry> MainWindow::ListPorts() const { return devices_ ? ListSerialPorts(*devices_) : ListSerialPorts(); }

// New events join the end of the queue, behind those held back during a sequence, so they are
// followed in the order they came.
void MainWindow::PortEventsArrived() {
  auto events = monitor_->TakeEvents();
  pendingPortEvents_.insert(pendingPortEvents_.end(), events.begin(), events.end());
  ApplyPortEvents();
}

void MainWindow::ApplyPortEvents() {
  // One at a time: a message box of a failed open may take in more events.
  while (!pendingPortEvents_.empty() && !SequenceRunning() && !shutDown_) {
    // Removed from the queue before it is followed: a nested call from a message box's event loop
    // then begins with the next event and does not repeat this one.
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
      ShowPortStatus();
      break;
    case Action::kOpen: OpenPort(step.device); break;
    // Starting a running QTimer restarts it, so further adapters push the decision back until none
    // has come for a whole interval.
    case Action::kSettle: adapterSettle_->start(); break;
    case Action::kNone: break;
  }
}

bool MainWindow::RefuseUnplugged() {
  if (!follower_.Disconnected()) return false;
  messages_.Unplugged(services_.link.Device());
  return true;
}

// The old port is closed first because assigning the new board destroys an earlier one, along with
// the line the link may have been using. The new board's own path is opened like an ordinary
// device.
bool MainWindow::OpenSimulatedBoard() {
  TakeBackLink();
  services_.link.ClosePort();
  simulatedBoard_ = std::make_unique<SimulatedBoard>();
  if (!simulatedBoard_->Started()) {
    ShowPortStatus();
    messages_.SimulatedBoardFailed(simulatedBoard_->Failure());
    return false;
  }
  return OpenPort(simulatedBoard_->DevicePath());
}

QString MainWindow::PortStatus() const {
  const auto& device = services_.link.Device();
  const bool simulated = simulatedBoard_ && simulatedBoard_->DevicePath() == device;
  return messages_.PortStatus(device, simulated, follower_.Disconnected(), services_.link.IsOpen());
}

void MainWindow::ShowPortStatus() { portLabel_->setText(PortStatus()); }

// The closing mark is set before the worker is stopped, so that result handlers can see it and
// hold back their dialogs. If the user decides to stay, the mark is cleared and the event ignored.
// After a shutdown the question is not asked again.
void MainWindow::closeEvent(QCloseEvent* event) {
  // A sequence still running would change the panel under the question, so
  // it stops first: a stopped read changes nothing.
  closing_ = true;
  if (!shutDown_ && SequenceRunning()) TakeBackLink();
  if (!shutDown_ && session_.HoldsUnkeptValues() && !ConfirmClose()) {
    closing_ = false;
    event->ignore();
    return;
  }
  // A note typed for the last write and not yet kept goes with it.
  KeepWriteNote();
  ShutDown();
  event->accept();
}

// Reached from closeEvent and from the destructor, so a second call does nothing. The flag is set
// before the link is taken back, which keeps port events and the settle timer from opening a port
// again.
void MainWindow::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  // The port closes only once the worker has let go of it.
  TakeBackLink();
  services_.link.ClosePort();
}

}  // namespace vodaraded
