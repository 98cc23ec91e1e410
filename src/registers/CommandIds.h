#pragma once

// Control, command and resource ids. They are the interface between the
// register metadata, the panel, the menus and the dialogs, so every part of
// the program takes them from here.
namespace vodaraded::ids {

// Dialog-style commands.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

// Push buttons.
inline constexpr int kReadButton = 1002;
inline constexpr int kWriteButton = 1030;

// Register boxes (see RegisterInfo for their registers).
inline constexpr int kFirstBox = 1003;
inline constexpr int kLastBox = 1028;

// Flag toggles, bits 0..4 of register 16.
inline constexpr int kFirstToggle = 1035;
inline constexpr int kLastToggle = 1039;

// Menu commands.
inline constexpr int kToolsMenu = 40001;
inline constexpr int kAbout = 40003;
inline constexpr int kQuit = 40004;
inline constexpr int kOptions = 40006;
inline constexpr int kFilesMenu = 40007;
inline constexpr int kSave = 40010;
inline constexpr int kLoad = 40011;
inline constexpr int kReceiver = 40039;
inline constexpr int kNeutral = 40040;
inline constexpr int kFirmwareInfo = 40041;
// Not on the handheld: a desktop needs to choose its serial port.
inline constexpr int kChoosePort = 40042;

// Resources.
inline constexpr int kIcon = 101;
inline constexpr int kAboutPicture = 110;
inline constexpr int kReadingPicture = 119;
inline constexpr int kWritingPicture = 120;

// Dialog items.
inline constexpr int kPowerOffCheck = 1001;
inline constexpr int kFirstReceiverBar = 1042;
inline constexpr int kLastReceiverBar = 1048;
inline constexpr int kNeutralWrite = 1049;
inline constexpr int kFirmwareFirstBox = 1031;
inline constexpr int kFirmwareOtherBoxes = 1051;  // 1051..1056
// Port chooser items.
inline constexpr int kPortList = 1060;
inline constexpr int kPortPath = 1061;

}  // namespace vodaraded::ids
