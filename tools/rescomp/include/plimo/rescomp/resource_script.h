// Compiles a resource script into module contents.
//
//   // comment                          # comment
//   STRINGTABLE BEGIN 1001 "Plimo" ... END
//   MENU 105 BEGIN
//     POPUP "&Game" BEGIN
//       MENUITEM "&Start\tF2", 40004
//       MENUITEM "&Restart\tF3", 40007, GRAYED      (also CHECKED)
//       MENUITEM SEPARATOR
//     END
//   END
//   ACCELERATORS 104 BEGIN F2, 40004  CTRL+Z, 40008 END   (keys: F1-F24, A-Z, 0-9, a number)
//   DIALOG 110 0, 0, 180, 70
//     CAPTION "About"  FONT 9, "MS UI Gothic"  STYLE NOSYSMENU
//   BEGIN
//     LTEXT "text", -1, x, y, w, h [, FLAG...]      kinds: LTEXT CTEXT RTEXT GROUPBOX PUSHBUTTON
//     EDITTEXT 1013, x, y, w, h, READONLY           DEFPUSHBUTTON CHECKBOX RADIOBUTTON EDITTEXT ICON FRAME
//   END                                            flags: HIDDEN DISABLED GROUP READONLY MULTILINE
//                                                   SUNKEN VCENTER
//   VERSIONINFO 1 BEGIN FILEVERSION 2, 13, 0, 148  PRODUCTVERSION ...  FILEFLAGSMASK n  FILEFLAGS n
//     FILEOS n  FILETYPE n  FILESUBTYPE n  FILEDATE 2009, 8, 16  VALUE "Key", "Value" END
//   BITMAP 107 "art/tiles107.bmp"
//   ICON 106 "art/icon.bmp"
//
// Strings take the escapes \t \n \r \\ \" and \xHH; their bytes are stored as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plimo/platform/resource_module.h"

namespace plimo::rescomp {

struct ScriptResult {
  bool ok = false;
  std::string error;                      // "name:line: what is wrong" when not ok
  platform::ResourceContents contents;
  std::vector<std::string> inputFiles;    // bitmap files read, as found
};

// Bitmap files named in the script are looked for in searchDirs in order.
ScriptResult CompileScript(std::string_view text, const std::string& scriptName,
                           const std::vector<std::string>& searchDirs);

// Reads the script; its own folder is searched first, then extraDirs.
ScriptResult CompileScriptFile(const std::string& path, const std::vector<std::string>& extraDirs);

// 100 ns units since 1 January 1601 at midnight of the given day (no time zone), as the
// high and low halves of a file time; false for an impossible date.
bool FileTimeOfDate(int year, int month, int day, uint32_t& high, uint32_t& low);

}  // namespace plimo::rescomp
