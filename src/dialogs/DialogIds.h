#pragma once

// Ids of the dialogs' items and pictures. Each item carries its id as its
// object name (see ControlName), so callers and tests find it by the id.
namespace vodaraded::ids {

// The buttons that end a dialog, and the results they end it with.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

inline constexpr int kAboutPicture = 110;
inline constexpr int kPowerOffCheck = 1001;
inline constexpr int kFirstReceiverBar = 1042;
inline constexpr int kLastReceiverBar = 1048;
inline constexpr int kNeutralWrite = 1049;
inline constexpr int kFirmwareFirstBox = 1031;
inline constexpr int kFirmwareOtherBoxes = 1051;  // 1051..1056
// Port chooser items.
inline constexpr int kPortList = 1060;
inline constexpr int kPortPath = 1061;
// Options kept between runs.
inline constexpr int kBackupCheck = 1062;
inline constexpr int kVerifyCheck = 1063;
inline constexpr int kSendEveryCheck = 1064;
// Compare and history dialogs.
inline constexpr int kCompareTable = 1070;
inline constexpr int kTakeValues = 1071;
inline constexpr int kHistoryList = 1072;
inline constexpr int kHistoryCompare = 1073;
inline constexpr int kHistoryLoad = 1074;
inline constexpr int kWriteTicked = 1075;
inline constexpr int kHistoryFilter = 1076;
inline constexpr int kHistoryKind = 1077;
inline constexpr int kHistoryRegisters = 1078;
inline constexpr int kHistoryChart = 1079;
// The chart of registers' stories.
inline constexpr int kChartView = 1080;
inline constexpr int kChartSeries = 1081;
inline constexpr int kChartTable = 1082;

}  // namespace vodaraded::ids
