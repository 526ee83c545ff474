/*
 * Compiles resource script text into ResourceContents in two stages: Tokenize turns the text into
 * tokens, then Compiler walks those tokens with one cursor. Tokens are upper-cased words, numbers,
 * strings with escapes resolved, commas, and a final end token. Compiler has one method per
 * statement kind, and each fills a map in contents keyed by resource id. Any error in either stage
 * throws ScriptError carrying a line number. CompileScript catches it and returns only "name:line:
 * message", never partial contents. BITMAP and ICON statements read files through the search
 * folders and record each path found. CompileScriptFile puts the script's own folder at the head
 * of that list.
 */
#include "plimo/rescomp/resource_script.h"

#include <cctype>
#include <optional>

#include "plimo/platform/file_io.h"
#include "plimo/platform/win_error.h"
#include "plimo/rescomp/bmp_file.h"

namespace plimo::rescomp {
namespace {

using platform::DialogControlKind;

// Every token list ends with exactly one kEnd, which lets the parser stop without bounds checks.
enum class TokenKind { kWord, kNumber, kString, kComma, kEnd };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;   // word (upper case) or string bytes
  // Holds the signed value for kNumber tokens, and 0 for every other kind.
  int64_t number = 0;
  int line = 0;
};

// Thrown inside the compiler only, caught by CompileScript.
struct ScriptError {
  // This is the line of the token where the problem was found, or for a duplicate, the line of its
  // resource id.
  int line;
  std::string message;
};

// Also used for decimal digits: the number scanner compares the result against the base. Non-hex
// characters give -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lines are counted only at '\n'. Both '#' and "//" start a comment anywhere outside a string and
// run to the end of the line.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == ',') {
      tokens.push_back({TokenKind::kComma, ",", 0, line});
      ++i;
    } else if (c == '"') {
      Token token{TokenKind::kString, "", 0, line};
      ++i;
      for (;;) {
        // A string may not run past a raw newline. A newline inside a string has to be written as
        // \n.
        if (i >= text.size() || text[i] == '\n') throw ScriptError{line, "unterminated string"};
        char ch = text[i++];
        if (ch == '"') break;
        if (ch == '\\') {
          if (i >= text.size()) throw ScriptError{line, "unterminated string"};
          const char esc = text[i++];
          switch (esc) {
            case 't': ch = '\t'; break;
            case 'n': ch = '\n'; break;
            case 'r': ch = '\r'; break;
            case '\\': ch = '\\'; break;
            case '"': ch = '"'; break;
            case 'x': {
              // \x takes exactly two hex digits. "\x41" stores the byte 0x41. "\x4" followed by
              // the closing quote fails because the quote is not a hex digit.
              const int hi = i < text.size() ? HexDigit(text[i]) : -1;
              const int lo = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
              if (hi < 0 || lo < 0) throw ScriptError{line, "\\x needs two hex digits"};
              ch = static_cast<char>(hi * 16 + lo);
              i += 2;
              break;
            }
            default: throw ScriptError{line, std::string("unknown escape \\") + esc};
          }
        }
        token.text.push_back(ch);
      }
      tokens.push_back(std::move(token));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      const bool negative = c == '-';
      size_t j = negative ? i + 1 : i;
      int base = 10;
      if (j + 1 < text.size() && text[j] == '0' && (text[j + 1] == 'x' || text[j + 1] == 'X')) {
        base = 16;
        j += 2;
      }
      int64_t value = 0;
      size_t digits = 0;
      while (j < text.size()) {
        const int d = HexDigit(text[j]);
        // In base 10 the letters a to f come back as 10 to 15, which ends the number. So "12AB"
        // gives the number 12 followed by the word "AB".
        if (d < 0 || d >= base) break;
        value = value * base + d;
        // The limit applies to the magnitude before the sign. Values therefore lie in ±0xFFFFFFFF,
        // and each field narrows that range further.
        if (value > 0xFFFFFFFFll) throw ScriptError{line, "number too large"};
        ++j;
        ++digits;
      }
      if (digits == 0) throw ScriptError{line, "malformed number"};
      // The text keeps the spelling as written, for example "-0x10", while number holds -16.
      tokens.push_back({TokenKind::kNumber, std::string(text.substr(i, j - i)), negative ? -value : value, line});
      i = j;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      // '+' counts as a word character so that "CTRL+Z" is one token. Upper-casing makes all
      // keywords case-insensitive.
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_' || text[j] == '+'))
        ++j;
      std::string word(text.substr(i, j - i));
      for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      tokens.push_back({TokenKind::kWord, std::move(word), 0, line});
      i = j;
    } else {
      throw ScriptError{line, std::string("unexpected character '") + c + "'"};
    }
  }
  // The end token takes the last line number, so errors at the end of the file point there.
  tokens.push_back({TokenKind::kEnd, "", 0, line});
  return tokens;
}

// A single-pass recursive-descent parser over the token list, driven by pos_. Its contents and
// inputFiles members are public so CompileScript can move them out once Run returns.
class Compiler {
 public:
  Compiler(std::vector<Token> tokens, const std::vector<std::string>& searchDirs)
      : tokens_(std::move(tokens)), searchDirs_(searchDirs) {}

  void Run() {
    while (Peek().kind != TokenKind::kEnd) Statement();
  }

  platform::ResourceContents contents;
  std::vector<std::string> inputFiles;

 private:
  const Token& Peek() const { return tokens_[pos_]; }
  // Never moves past the final kEnd, so repeated calls at the end keep returning it.
  const Token& Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  // Errors are reported at the line of the token not yet consumed.
  [[noreturn]] void Fail(const std::string& message) const { throw ScriptError{Peek().line, message}; }

  bool AcceptWord(std::string_view word) {
    if (Peek().kind == TokenKind::kWord && Peek().text == word) {
      ++pos_;
      return true;
    }
    return false;
  }
  void ExpectWord(std::string_view word) {
    if (!AcceptWord(word)) Fail("expected " + std::string(word));
  }
  void SkipComma() {
    if (Peek().kind == TokenKind::kComma) ++pos_;
  }
  // A leading comma is skipped, which makes commas optional separators: "1, 2" and "1 2" parse
  // alike. The range is checked before the token is consumed. Example: a resource id of 70000
  // fails with "resource id out of range".
  int64_t Number(int64_t min, int64_t max, std::string_view what) {
    SkipComma();
    if (Peek().kind != TokenKind::kNumber) Fail("expected " + std::string(what));
    const int64_t value = Peek().number;
    if (value < min || value > max) Fail(std::string(what) + " out of range");
    ++pos_;
    return value;
  }
  // idLine_ is taken before the number is read. In StringTable the string comes after the id, so a
  // duplicate is still reported at the id's line.
  uint16_t Id() {
    SkipComma();
    idLine_ = Peek().line;
    return static_cast<uint16_t>(Number(0, 0xFFFF, "resource id"));
  }
  uint32_t U32(std::string_view what) { return static_cast<uint32_t>(Number(0, 0xFFFFFFFFll, what)); }
  int16_t I16(std::string_view what) { return static_cast<int16_t>(Number(-32768, 32767, what)); }
  std::string String(std::string_view what) {
    SkipComma();
    if (Peek().kind != TokenKind::kString) Fail("expected " + std::string(what));
    return Next().text;
  }

  // try_emplace inserts a default value only when the id is new. The same id may still appear once
  // in each of the different maps.
  template <typename Map>
  typename Map::mapped_type& Fresh(Map& map, uint16_t id, std::string_view kind) {
    auto [it, inserted] = map.try_emplace(id);
    if (!inserted) throw ScriptError{idLine_, std::string(kind) + " " + std::to_string(id) + " defined twice"};
    return it->second;
  }

  void Statement() {
    const Token& t = Peek();
    if (t.kind != TokenKind::kWord) Fail("expected a statement");
    const std::string word = Next().text;
    if (word == "STRINGTABLE") return StringTable();
    if (word == "MENU") return MenuStatement();
    if (word == "ACCELERATORS") return Accelerators();
    if (word == "DIALOG") return Dialog();
    if (word == "VERSIONINFO") return Version();
    if (word == "BITMAP" || word == "ICON") return Picture(word == "BITMAP");
    // Steps back onto the unknown word so that Fail reports that word's own line.
    --pos_;
    Fail("unknown statement " + word);
  }

  void StringTable() {
    ExpectWord("BEGIN");
    while (!AcceptWord("END")) {
      // Without this check, the end of the input would only show up as "expected resource id";
      // this gives the clearer "missing END".
      if (Peek().kind == TokenKind::kEnd) Fail("missing END");
      const uint16_t id = Id();
      std::string text = String("string text");
      Fresh(contents.strings, id, "string") = std::move(text);
    }
  }

  void MenuItems(std::vector<platform::MenuItem>& items, int depth) {
    // The top level is depth 0, so popups may nest eight deep and a ninth level fails.
    if (depth > 8) Fail("menu nested too deeply");
    ExpectWord("BEGIN");
    while (!AcceptWord("END")) {
      platform::MenuItem item;
      if (AcceptWord("MENUITEM")) {
        if (AcceptWord("SEPARATOR")) {
          item.kind = platform::MenuItem::Kind::kSeparator;
        } else {
          item.text = String("menu text");
          // The command goes through Id, so it is limited to 0..0xFFFF and also moves idLine_.
          item.command = Id();
          ItemFlags(item);
        }
      } else if (AcceptWord("POPUP")) {
        item.kind = platform::MenuItem::Kind::kPopup;
        item.text = String("popup text");
        ItemFlags(item);
        MenuItems(item.children, depth + 1);
      } else {
        Fail("expected MENUITEM, POPUP or END");
      }
      items.push_back(std::move(item));
    }
  }

  // Flags may appear in any order, may repeat, and may each be preceded by a comma. Reading stops
  // at the first word that is not a flag.
  void ItemFlags(platform::MenuItem& item) {
    for (;;) {
      SkipComma();
      if (AcceptWord("GRAYED")) {
        item.grayed = true;
      } else if (AcceptWord("CHECKED")) {
        item.checked = true;
      } else {
        return;
      }
    }
  }

  void MenuStatement() {
    platform::Menu& menu = Fresh(contents.menus, Id(), "menu");
    MenuItems(menu.items, 0);
  }

  // The token is only examined, not consumed. A number in 1..0xFF is used directly as the virtual
  // key. Otherwise each part before a '+' must be CTRL, SHIFT or ALT. The rest is either one
  // letter or digit, which becomes its character code (CTRL+Z gives 0x5A), or F1 to F24, which map
  // to 0x70 + n - 1 (F2 gives 0x71). "F" alone is the letter F.
  static std::optional<platform::Accelerator> ParseKey(const Token& token) {
    platform::Accelerator a;
    if (token.kind == TokenKind::kNumber) {
      if (token.number < 1 || token.number > 0xFF) return std::nullopt;
      a.virtualKey = static_cast<uint16_t>(token.number);
      return a;
    }
    std::string_view rest = token.text;
    for (;;) {
      const size_t plus = rest.find('+');
      if (plus == std::string_view::npos) break;
      const std::string_view mod = rest.substr(0, plus);
      if (mod == "CTRL") a.modifiers |= platform::kAccelCtrl;
      else if (mod == "SHIFT") a.modifiers |= platform::kAccelShift;
      else if (mod == "ALT") a.modifiers |= platform::kAccelAlt;
      else return std::nullopt;
      rest = rest.substr(plus + 1);
    }
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
      a.virtualKey = static_cast<uint8_t>(rest[0]);
      return a;
    }
    if (rest.size() >= 2 && rest[0] == 'F') {
      int n = 0;
      for (char c : rest.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        n = n * 10 + (c - '0');
        // n is checked after every digit, so a long digit run stops before it can overflow. F25
        // and F0 are both rejected.
        if (n > 24) return std::nullopt;
      }
      if (n < 1) return std::nullopt;
      a.virtualKey = static_cast<uint16_t>(0x70 + n - 1);
      return a;
    }
    return std::nullopt;
  }

  void Accelerators() {
    platform::AcceleratorTable& table = Fresh(contents.accelerators, Id(), "accelerator table");
    ExpectWord("BEGIN");
    while (!AcceptWord("END")) {
      const auto key = ParseKey(Peek());
      if (!key) Fail("expected a key such as F2 or CTRL+Z");
      // ParseKey did not move the cursor, so the key token is consumed here.
      ++pos_;
      platform::Accelerator a = *key;
      a.command = Id();
      table.entries.push_back(a);
    }
  }

  // Four signed 16-bit values in the order x, y, width, height. The commas between them are
  // optional.
  platform::DialogRect Rect() {
    platform::DialogRect r;
    r.x = I16("x");
    r.y = I16("y");
    r.width = I16("width");
    r.height = I16("height");
    return r;
  }

  void Dialog() {
    platform::DialogTemplate& dialog = Fresh(contents.dialogs, Id(), "dialog");
    dialog.rect = Rect();
    // CAPTION, FONT and STYLE may come in any order and may repeat, with the last value winning,
    // until BEGIN.
    for (;;) {
      if (AcceptWord("CAPTION")) {
        dialog.caption = String("caption");
      } else if (AcceptWord("FONT")) {
        dialog.fontPointSize = static_cast<uint16_t>(Number(1, 0xFFFF, "point size"));
        dialog.fontName = String("font name");
      } else if (AcceptWord("STYLE")) {
        ExpectWord("NOSYSMENU");
        dialog.flags |= platform::kDlgNoSysMenu;
      } else {
        break;
      }
    }
    ExpectWord("BEGIN");
    while (!AcceptWord("END")) dialog.controls.push_back(Control());
  }

  // The kind words are tried in table order, and each starts the control's flags with that kind's
  // implied flag, such as centering for CTEXT. Text is read only if a string token comes next. The
  // id accepts -1, as used in the header's LTEXT example.
  platform::DialogControl Control() {
    struct KindWord {
      std::string_view word;
      DialogControlKind kind;
      uint32_t flags;
    };
    static constexpr KindWord kKinds[] = {
        {"LTEXT", DialogControlKind::kLabel, 0},
        {"CTEXT", DialogControlKind::kLabel, platform::kCtlAlignCenter},
        {"RTEXT", DialogControlKind::kLabel, platform::kCtlAlignRight},
        {"GROUPBOX", DialogControlKind::kGroupBox, 0},
        {"PUSHBUTTON", DialogControlKind::kPushButton, 0},
        {"DEFPUSHBUTTON", DialogControlKind::kPushButton, platform::kCtlDefault},
        {"CHECKBOX", DialogControlKind::kCheckBox, 0},
        {"RADIOBUTTON", DialogControlKind::kRadioButton, 0},
        {"EDITTEXT", DialogControlKind::kEdit, 0},
        {"ICON", DialogControlKind::kIcon, 0},
        {"FRAME", DialogControlKind::kFrame, 0},
    };
    static constexpr std::pair<std::string_view, uint32_t> kFlags[] = {
        {"HIDDEN", platform::kCtlHidden},     {"DISABLED", platform::kCtlDisabled},
        {"GROUP", platform::kCtlGroup},       {"READONLY", platform::kCtlReadOnly},
        {"MULTILINE", platform::kCtlMultiLine}, {"SUNKEN", platform::kCtlSunken},
        {"VCENTER", platform::kCtlVCenter},   {"DEFAULT", platform::kCtlDefault},
    };
    platform::DialogControl control;
    bool known = false;
    for (const KindWord& k : kKinds) {
      if (AcceptWord(k.word)) {
        control.kind = k.kind;
        control.flags = k.flags;
        known = true;
        break;
      }
    }
    if (!known) Fail("expected a control (LTEXT, PUSHBUTTON, EDITTEXT, ...) or END");
    if (Peek().kind == TokenKind::kString) control.text = Next().text;
    control.id = static_cast<int32_t>(Number(-1, 0xFFFF, "control id"));
    control.rect = Rect();
    for (;;) {
      SkipComma();
      bool matched = false;
      // DEFAULT is accepted as a flag on any control kind, not only on DEFPUSHBUTTON.
      for (const auto& [word, flag] : kFlags) {
        if (AcceptWord(word)) {
          control.flags |= flag;
          matched = true;
          break;
        }
      }
      if (!matched) break;
    }
    return control;
  }

  void Version() {
    platform::VersionInfo& version = Fresh(contents.versions, Id(), "version info");
    platform::FixedFileInfo& f = version.fixed;
    // Four parts of 0..0xFFFF are packed in pairs. Example: 2, 13, 0, 148 gives ms = 2<<16|13 =
    // 0x0002000D and ls = 0x00000094.
    const auto pair = [this](uint32_t& ms, uint32_t& ls) {
      const auto part = [this] { return static_cast<uint32_t>(Number(0, 0xFFFF, "version part")); };
      const uint32_t a = part(), b = part(), c = part(), d = part();
      ms = a << 16 | b;
      ls = c << 16 | d;
    };
    ExpectWord("BEGIN");
    while (!AcceptWord("END")) {
      if (AcceptWord("FILEVERSION")) pair(f.fileVersionMS, f.fileVersionLS);
      else if (AcceptWord("PRODUCTVERSION")) pair(f.productVersionMS, f.productVersionLS);
      else if (AcceptWord("FILEFLAGSMASK")) f.fileFlagsMask = U32("flags mask");
      else if (AcceptWord("FILEFLAGS")) f.fileFlags = U32("flags");
      else if (AcceptWord("FILEOS")) f.fileOS = U32("os");
      else if (AcceptWord("FILETYPE")) f.fileType = U32("file type");
      else if (AcceptWord("FILESUBTYPE")) f.fileSubtype = U32("file subtype");
      else if (AcceptWord("FILEDATE")) {
        const int year = static_cast<int>(Number(1601, 30827, "year"));
        const int month = static_cast<int>(Number(1, 12, "month"));
        const int day = static_cast<int>(Number(1, 31, "day"));
        // Number only limits the day to 1..31. FileTimeOfDate rejects days a month lacks, such as
        // 30 February.
        if (!FileTimeOfDate(year, month, day, f.fileDateMS, f.fileDateLS)) Fail("impossible date");
      } else if (AcceptWord("VALUE")) {
        std::string key = String("value name");
        std::string value = String("value text");
        // Values are kept in script order, and duplicate names are kept too.
        version.strings.emplace_back(std::move(key), std::move(value));
      } else {
        Fail("unknown VERSIONINFO field");
      }
    }
  }

  void Picture(bool isBitmap) {
    auto& map = isBitmap ? contents.bitmaps : contents.icons;
    // BITMAP and ICON both take a bitmap file. Fresh runs before the file lookup, so a duplicate
    // id fails before anything is read.
    std::vector<uint8_t>& dib = Fresh(map, Id(), isBitmap ? "bitmap" : "icon");
    const std::string name = String("bitmap file name");
    std::vector<uint8_t> file;
    std::string found;
    uint32_t err = platform::kErrorFileNotFound;
    // The first folder where the file exists wins. An empty folder means the name is used as
    // written. A file that exists but cannot be read fails at once; later folders are not tried.
    for (const std::string& dir : searchDirs_) {
      const std::string path = dir.empty() ? name : dir + "/" + name;
      if (!platform::FileExists(path)) continue;
      found = path;
      err = platform::ReadWholeFile(path, file);
      break;
    }
    if (found.empty()) Fail("bitmap file not found: " + name);
    if (err != 0) Fail("cannot read " + found + " (error " + std::to_string(err) + ")");
    std::string why;
    if (!DibFromBmpFile(file, dib, why)) Fail(found + ": " + why);
    inputFiles.push_back(found);
  }

  std::vector<Token> tokens_;
  size_t pos_ = 0;
  // A reference to the caller's list. CompileScript keeps that list alive for the Compiler's whole
  // lifetime.
  int idLine_ = 0;  // line of the last resource id read, for duplicate reports
  const std::vector<std::string>& searchDirs_;
};

}  // namespace

// Counts whole days since 1 January 1601 on the Gregorian leap rules, then multiplies by
// 864,000,000,000 ticks per day. Example: 1601-01-02 is 1 day, which gives ticks 0xC92A69C000, so
// high = 0xC9 and low = 0x2A69C000.
bool FileTimeOfDate(int year, int month, int day, uint32_t& high, uint32_t& low) {
  static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  if (year < 1601 || month < 1 || month > 12 || day < 1) return false;
  if (day > kDaysIn[month - 1] + (month == 2 && leap(year) ? 1 : 0)) return false;
  int64_t days = 0;
  for (int y = 1601; y < year; ++y) days += leap(y) ? 366 : 365;
  // February in a leap year gets one extra day, both here and in the validity check above.
  for (int m = 1; m < month; ++m) days += kDaysIn[m - 1] + (m == 2 && leap(year) ? 1 : 0);
  days += day - 1;
  const uint64_t ticks = static_cast<uint64_t>(days) * 86400ull * 10000000ull;
  high = static_cast<uint32_t>(ticks >> 32);
  low = static_cast<uint32_t>(ticks);
  return true;
}

ScriptResult CompileScript(std::string_view text, const std::string& scriptName,
                           const std::vector<std::string>& searchDirs) {
  ScriptResult result;
  try {
    // Tokenize runs inside the try block, so its errors are reported the same way as parse errors.
    Compiler compiler(Tokenize(text), searchDirs);
    compiler.Run();
    // Results are moved out only after Run finishes, so a failed compile leaves contents empty.
    result.contents = std::move(compiler.contents);
    result.inputFiles = std::move(compiler.inputFiles);
    result.ok = true;
  } catch (const ScriptError& e) {
    result.error = scriptName + ":" + std::to_string(e.line) + ": " + e.message;
  }
  return result;
}

ScriptResult CompileScriptFile(const std::string& path, const std::vector<std::string>& extraDirs) {
  std::vector<uint8_t> bytes;
  if (const uint32_t err = platform::ReadWholeFile(path, bytes); err != 0) {
    ScriptResult result;
    // A read failure has no line number: the message is "path: cannot read (error N)".
    result.error = path + ": cannot read (error " + std::to_string(err) + ")";
    return result;
  }
  // Only '/' counts as a separator. A path without one adds an empty folder, which means file
  // names are looked up as written.
  const size_t slash = path.find_last_of('/');
  std::vector<std::string> dirs{slash == std::string::npos ? std::string() : path.substr(0, slash)};
  dirs.insert(dirs.end(), extraDirs.begin(), extraDirs.end());
  // The file's bytes are read as text with no change of encoding, so strings keep their bytes as
  // written.
  return CompileScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, dirs);
}

}  // namespace plimo::rescomp
