#pragma once

// The main window's command ids: its buttons, menus and shortcuts. Every one
// of them reaches MainWindow::Dispatch; register boxes and flag toggles
// bring the ids of the register metadata.
namespace vodaraded::ids {

// Push buttons of the panel.
inline constexpr int kReadButton = 1002;
inline constexpr int kWriteButton = 1030;

// The two accelerators that close the window. They carry the numbers of a
// dialog's OK and Cancel, which is what they were on the handheld.
inline constexpr int kCloseByCtrlQ = 1;
inline constexpr int kCloseByCtrlBackspace = 2;

// Menus and their entries.
inline constexpr int kToolsMenu = 40001;
inline constexpr int kAbout = 40003;
inline constexpr int kQuit = 40004;
inline constexpr int kOptions = 40006;
inline constexpr int kFilesMenu = 40007;
inline constexpr int kSave = 40010;
inline constexpr int kLoad = 40011;
inline constexpr int kRadioReceiver = 40039;
inline constexpr int kNeutral = 40040;
inline constexpr int kFirmwareInfo = 40041;
// Not on the handheld: a desktop needs to choose its serial port.
inline constexpr int kChoosePort = 40042;

// Not on the handheld either: undo, checks and comparisons, so that no
// setting is lost.
inline constexpr int kEditMenu = 40100;
inline constexpr int kUndo = 40101;
inline constexpr int kRedo = 40102;
inline constexpr int kRevertToRead = 40103;
inline constexpr int kRevertToWritten = 40104;
inline constexpr int kCompareWithFile = 40105;
inline constexpr int kCompareWithBoard = 40106;
inline constexpr int kHistory = 40107;
// The note the status line offers after a write: its text, and the button
// (or Enter) that keeps it.
inline constexpr int kWriteNote = 40108;
inline constexpr int kKeepNote = 40109;

}  // namespace vodaraded::ids
