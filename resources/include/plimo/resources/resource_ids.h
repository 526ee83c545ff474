// Ids of the program's resources and the commands its menus and accelerators send.
#pragma once

#include <cstdint>

namespace plimo::resources {

// Strings.
inline constexpr uint16_t kStrResourceLanguage = 1000;  // "0409": the table's language, hexadecimal
inline constexpr uint16_t kStrAppTitle = 1001;
inline constexpr uint16_t kStrRemain = 1002;
inline constexpr uint16_t kStrAboutBitmapCaption = 1003;
inline constexpr uint16_t kStrWallFilter = 1004;
inline constexpr uint16_t kStrWallChooserTitle = 1005;
inline constexpr uint16_t kStrRankFilter = 1006;
inline constexpr uint16_t kStrRankChooserTitle = 1007;
inline constexpr uint16_t kStrMergeFilter = 1008;
inline constexpr uint16_t kStrSaveGameTitle = 1009;
inline constexpr uint16_t kStrGameFilter = 1010;
inline constexpr uint16_t kStrLoadGameTitle = 1011;
inline constexpr uint16_t kStrDatePattern = 1012;
inline constexpr uint16_t kMsgCongratulations = 2001;
inline constexpr uint16_t kMsgRemoveNotAllowed = 2002;
inline constexpr uint16_t kMsgNoMoreRemoves = 2003;
inline constexpr uint16_t kMsgRankAccessError = 2004;
inline constexpr uint16_t kMsgRankIllegalContents = 2005;
inline constexpr uint16_t kMsgOptionsNewGame = 2006;
inline constexpr uint16_t kMsgAboutMaxRecords = 2007;
inline constexpr uint16_t kMsgBitmapFileError = 2008;
inline constexpr uint16_t kMsgMergeDone = 2009;
inline constexpr uint16_t kMsgNoBitmapInfo = 2010;
inline constexpr uint16_t kMsgInvalidCharacter = 2011;
inline constexpr uint16_t kMsgInvalidSex = 2012;
inline constexpr uint16_t kMsgInternetError = 2013;
inline constexpr uint16_t kMsgServerCaption = 2014;
inline constexpr uint16_t kMsgServerMessage = 2015;
inline constexpr uint16_t kMsgGameFileAccessError = 2016;
inline constexpr uint16_t kMsgGameFileIllegalData = 2017;
// Help, pause, keyboard and screen reader texts; %1.. are QString::arg places.
inline constexpr uint16_t kStrFirstCue = 3000;          // "Press F2 to deal a new game."
inline constexpr uint16_t kStrPausedCover = 3001;       // shown over the hidden board
inline constexpr uint16_t kStrBoardName = 3002;
inline constexpr uint16_t kStrCellWithTile = 3003;      // tile name, column, row (from 1)
inline constexpr uint16_t kStrCellEmpty = 3004;         // column, row
inline constexpr uint16_t kStrCellSelected = 3005;      // the cell text
inline constexpr uint16_t kStrBoardDescription = 3006;
inline constexpr uint16_t kStrStatusTime = 3007;
inline constexpr uint16_t kStrStatusRemain = 3008;
inline constexpr uint16_t kStrPaused = 3009;
inline constexpr uint16_t kStrHelpTitle = 3010;
inline constexpr uint16_t kStrHelpClose = 3011;
inline constexpr uint16_t kStrStatusCue = 3012;
inline constexpr uint16_t kStrHelpExample = 3013;
inline constexpr uint16_t kStrStatusLine = 3014;
inline constexpr uint16_t kStrHelpFirstSection = 3020;  // heading, then body; six sections
inline constexpr int kHelpSections = 6;
inline constexpr uint16_t kStrHelpFiles = 3031;         // settings file, rank file, data folder
inline constexpr uint16_t kStrTileNames = 3040;         // + kind 0..35

// Text boxes that refuse characters the code page cannot keep: the note beside each box.
inline constexpr uint16_t kStrCannotBeStored = 3100;
inline constexpr uint16_t kCtlRankNameNote = 1350;
inline constexpr uint16_t kCtlWorldNameNote = 1351;
inline constexpr uint16_t kCtlWorldCommentNote = 1352;
inline constexpr uint16_t kCtlWorldMailNote = 1353;
inline constexpr uint16_t kCtlWorldHomePageNote = 1354;
// The solver in play: 3200-3202 are the check's answers (engine::ClearCheckMessage).
inline constexpr uint16_t kStrClearChecking = 3203;
inline constexpr uint16_t kStrWatchingGame = 3204;

// Menus, accelerators, pictures, version.
inline constexpr uint16_t kAcceleratorsMain = 104;
inline constexpr uint16_t kMenuMain = 105;
inline constexpr uint16_t kMenuPopup = 106;
inline constexpr uint16_t kIconApp = 106;
inline constexpr uint16_t kBitmapTilesLarge = 107;   // 2304 x 80, 4 bits per pixel
inline constexpr uint16_t kBitmapTilesSmall = 108;   // 1728 x 64, 4 bits per pixel
// The same strips drawn scale times finer (2, 3 or 4), run-length coded.
constexpr uint16_t BitmapTilesFine(int scale, bool small) {
  return static_cast<uint16_t>(100 * scale + (small ? kBitmapTilesSmall : kBitmapTilesLarge) - 100);
}
inline constexpr uint16_t kVersionInfo = 1;

// Dialog templates and their fixed control ids.
inline constexpr uint16_t kDialogRanking = 109;
inline constexpr uint16_t kDialogAbout = 110;
inline constexpr uint16_t kDialogOptions = 111;
inline constexpr uint16_t kDialogMerge = 112;
inline constexpr uint16_t kDialogWorldRank = 1100;
inline constexpr int32_t kAboutIconControl = 1034;
inline constexpr int32_t kAboutVersionControl = 1008;

// Commands.
inline constexpr uint16_t kCmdExit = 40002;
inline constexpr uint16_t kCmdStart = 40004;
inline constexpr uint16_t kCmdSearch = 40005;
inline constexpr uint16_t kCmdRestart = 40007;
inline constexpr uint16_t kCmdUndo = 40008;
inline constexpr uint16_t kCmdShowRank = 40009;
inline constexpr uint16_t kCmdMergeRank = 40010;
inline constexpr uint16_t kCmdAbout = 40011;
inline constexpr uint16_t kCmdOptions = 40012;
inline constexpr uint16_t kCmdWorldRankShow = 40013;
inline constexpr uint16_t kCmdAboutBitmap = 40014;
inline constexpr uint16_t kCmdWorldRankRegist = 40015;
inline constexpr uint16_t kCmdGameSave = 40016;
inline constexpr uint16_t kCmdGameLoadRestart = 40017;
inline constexpr uint16_t kCmdGameResume = 40018;
inline constexpr uint16_t kCmdPause = 40020;      // P
inline constexpr uint16_t kCmdHowToPlay = 40021;  // F1
inline constexpr uint16_t kCmdClearCheck = 40030;
inline constexpr uint16_t kCmdWatchGame = 40031;

}  // namespace plimo::resources
