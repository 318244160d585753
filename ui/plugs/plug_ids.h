// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers of the smart plug windows: the plug dialog (479), its three pages (481 device
// list, 482 scene editor, 516 remote learning) and the small dialogs it opens (480 device
// edit, 484 voltage, 485 switch), with their control ids.
#pragma once

namespace rb482 {

inline constexpr int kTplPlugDlg = 479;
inline constexpr int kTplPlugEdit = 480;
inline constexpr int kTplPlugList = 481;
inline constexpr int kTplScene = 482;
inline constexpr int kTplPlugVoltage = 484;
inline constexpr int kTplPlugSwitch = 485;
inline constexpr int kTplPlugKeys = 516;
inline constexpr int kTplPlugWait = 9002;  // the wait window has no table entries

// Dialog 479.
inline constexpr int kIdPlugPowerOn = 1068;
inline constexpr int kIdPlugPowerOff = 1069;
inline constexpr int kIdPlugSceneFirst = 1070;  // scenes 0..3: 1070..1073
inline constexpr int kIdPlugPowerOnText = 1005;
inline constexpr int kIdPlugPowerOffText = 1007;
inline constexpr int kIdPlugPageList = 1074;
inline constexpr int kIdPlugPageScene = 1077;
inline constexpr int kIdPlugPageKeys = 1080;
inline constexpr int kIdPlugReset = 1078;
inline constexpr int kIdPlugHelp = 1079;
inline constexpr int kPlugHelpContext = 100000000;

// Dialog 481 (device list page).
inline constexpr int kIdPlugListView = 1223;
inline constexpr int kIdPlugRemove = 1075;
inline constexpr int kIdPlugAdd = 1076;

// Dialog 480 (device edit).
inline constexpr int kIdEditTypeText = 1005;
inline constexpr int kIdEditNameText = 1007;
inline constexpr int kIdEditType = 1134;
inline constexpr int kIdEditName = 1038;
inline constexpr int kIdEditOk = 1;
inline constexpr int kIdEditCancel = 2;

// Dialog 485 (switch).
inline constexpr int kIdSwitchOn = 1068;
inline constexpr int kIdSwitchOff = 1069;
inline constexpr int kIdSwitchOnText = 1005;
inline constexpr int kIdSwitchOffText = 1007;

// Dialog 484 (voltage).
inline constexpr int kIdVoltSlider = 1014;
inline constexpr int kIdVoltDown = 1068;
inline constexpr int kIdVoltUp = 1069;
inline constexpr int kIdVoltOff = 1070;
inline constexpr int kIdVoltMax = 1071;
inline constexpr int kIdVoltLabel = 1005;
inline constexpr int kIdVoltTip = 1007;
inline constexpr int kIdVoltValue = 1232;
inline constexpr int kIdVoltWarnFirst = 1237;  // 1237..1239, drawn in red

// Dialog 482 (scene editor).
inline constexpr int kIdSceneCombo = 1217;
inline constexpr int kIdSceneComboText = 1226;
inline constexpr int kIdSceneList = 1223;
inline constexpr int kIdScenePlug = 1134;
inline constexpr int kIdScenePlugText = 1228;
inline constexpr int kIdSceneOnBox = 1045;
inline constexpr int kIdSceneLevel = 1014;
inline constexpr int kIdSceneLevelText = 1008;
inline constexpr int kIdSceneKey = 1135;
inline constexpr int kIdSceneKeyText = 1229;
inline constexpr int kIdSceneLearnedOnly = 1238;
inline constexpr int kIdSceneDelay = 1237;
inline constexpr int kIdSceneDelayText = 1009;
inline constexpr int kIdSceneDelayLabel = 1239;
inline constexpr int kIdSceneAddValue = 1068;
inline constexpr int kIdSceneAddKey = 1236;
inline constexpr int kIdSceneAddDelay = 1235;
inline constexpr int kIdSceneSetValue = 1240;
inline constexpr int kIdSceneSetKey = 1241;
inline constexpr int kIdSceneSetDelay = 1242;
inline constexpr int kIdSceneModify = 1078;
inline constexpr int kIdSceneDelete = 1069;
inline constexpr int kIdSceneUp = 1075;
inline constexpr int kIdSceneDown = 1076;
inline constexpr int kIdSceneClear = 1077;
inline constexpr int kIdSceneSave = 1074;
inline constexpr int kIdSceneTest = 1081;

// Dialog 516 (remote learning page).
inline constexpr int kIdKeyPlug = 1134;
inline constexpr int kIdKeyPlugText = 1228;
inline constexpr int kIdKeyList = 1223;
inline constexpr int kIdKeyName = 1038;
inline constexpr int kIdKeyNameText = 1229;
inline constexpr int kIdKeyLearn = 1233;
inline constexpr int kIdKeyTest = 1232;
inline constexpr int kIdKeyRename = 1234;
inline constexpr int kIdKeyClear = 1235;

// The delay slider of the scene editor, in seconds.
inline constexpr int kSceneDelayMin = 1;
inline constexpr int kSceneDelayMax = 60;

}  // namespace rb482
