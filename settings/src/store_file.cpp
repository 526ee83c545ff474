/*
 * Reads and writes a text store laid out as bracketed key lines, each followed by lines of the
 * form "name"=value, where the value is quoted text or dword:, hex: or hex(<type>): data.
 * ParseStore splits the text into a preamble and keys, parses value lines into StoreValue and
 * keeps every other line, broken ones included, as raw text, so FormatStore writes back all it was
 * given, with parsed values in one normal form. Key paths and value names match without regard to
 * ASCII case. FindKey, AddKey, FindValue and SetValue look up and change the parsed document
 * between those two calls.
 */
#include "plimo/settings/store_file.h"

#include <cstdio>

namespace plimo::settings {
namespace {

// Only ASCII letters are folded, so bytes of double-byte or UTF-8 names compare exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Reads a quoted text with escapes from the start of s; returns false on a broken one.
bool ReadQuoted(std::string_view& s, std::string& out, std::string& reason) {
  if (s.empty() || s.front() != '"') {
    reason = "a quoted text was expected";
    return false;
  }
  size_t i = 1;
  out.clear();
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      // On success s is left just past the closing quote, for the caller to parse what follows.
      s.remove_prefix(i + 1);
      return true;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    // A backslash as the last character leaves the loop and is reported as an unclosed text.
    if (i + 1 >= s.size()) break;
    const char e = s[i + 1];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Each digit is checked against the end, so a cut-off escape fails instead of reading past
        // s.
        const int hi = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        const int lo = i + 3 < s.size() ? HexDigit(s[i + 3]) : -1;
        if (hi < 0 || lo < 0) {
          reason = "a \\x escape needs two hex digits";
          return false;
        }
        out += static_cast<char>(hi * 16 + lo);
        // With the i += 2 below, this steps over all four characters of \xHH.
        i += 2;
        break;
      }
      default:
        reason = std::string("unknown escape \\") + e;
        return false;
    }
    i += 2;
  }
  reason = "the quoted text is not closed";
  return false;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control bytes and DEL become \xHH, so every value stays on one line; bytes from
        // 0x80 up are copied as they are.
        if (u < 0x20 || u == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

bool ParseHexBytes(std::string_view s, std::vector<uint8_t>& data, std::string& reason) {
  data.clear();
  s = TrimLeft(s);
  // Empty or blank data gives zero bytes, not an error.
  if (s.empty()) return true;
  for (;;) {
    s = TrimLeft(s);
    if (s.size() < 2 || HexDigit(s[0]) < 0 || HexDigit(s[1]) < 0) {
      reason = "bytes must be two hex digits each, separated by commas";
      return false;
    }
    data.push_back(static_cast<uint8_t>(HexDigit(s[0]) * 16 + HexDigit(s[1])));
    // A trailing comma is refused: after each comma the loop needs two more digits.
    s = TrimLeft(s.substr(2));
    if (s.empty()) return true;
    if (s.front() != ',') {
      reason = "bytes must be separated by commas";
      return false;
    }
    s.remove_prefix(1);
  }
}

bool ParseValueLine(std::string_view line, StoreValue& value, std::string& reason) {
  if (!ReadQuoted(line, value.name, reason)) return false;
  line = TrimLeft(line);
  if (line.empty() || line.front() != '=') {
    reason = "'=' was expected after the value name";
    return false;
  }
  line = TrimLeft(line.substr(1));
  // A value that begins with a quote is text, stored with one zero byte appended, as StringValue
  // builds it.
  if (!line.empty() && line.front() == '"') {
    std::string text;
    if (!ReadQuoted(line, text, reason)) return false;
    if (!TrimLeft(line).empty()) {
      reason = "text after the closing quote";
      return false;
    }
    value.type = kRegSz;
    value.data.assign(text.begin(), text.end());
    value.data.push_back(0);
    return true;
  }
  if (line.starts_with("dword:")) {
    const std::string_view digits = line.substr(6);
    // At most eight digits keeps v within 32 bits; fewer are allowed, so dword:1 gives 1.
    if (digits.empty() || digits.size() > 8) {
      reason = "a dword needs 1 to 8 hex digits";
      return false;
    }
    uint32_t v = 0;
    for (const char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) {
        reason = "a dword needs 1 to 8 hex digits";
        return false;
      }
      v = v * 16u + static_cast<uint32_t>(d);
    }
    value.type = kRegDword;
    value.data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
    return true;
  }
  if (line.starts_with("hex:")) {
    value.type = kRegBinary;
    return ParseHexBytes(line.substr(4), value.data, reason);
  }
  if (line.starts_with("hex(")) {
    const size_t close = line.find("):");
    uint32_t type = 0;
    // Without "):" the digits come out empty and the line is refused. Example: hex(7):00,00 gives
    // type 7 and two zero bytes.
    const std::string_view digits = close == std::string_view::npos ? std::string_view{} : line.substr(4, close - 4);
    if (digits.empty() || digits.size() > 8) {
      reason = "hex(<type>): needs a hex type number";
      return false;
    }
    for (const char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) {
        reason = "hex(<type>): needs a hex type number";
        return false;
      }
      type = type * 16u + static_cast<uint32_t>(d);
    }
    value.type = type;
    // close + 2 steps over the "):" found above.
    return ParseHexBytes(line.substr(close + 2), value.data, reason);
  }
  reason = "unknown value form (expected \"text\", dword:, hex: or hex(<type>):)";
  return false;
}

void AppendHexBytes(std::string& out, const std::vector<uint8_t>& data) {
  char buf[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", data[i]);
    if (i != 0) out += ',';
    out += buf;
  }
}

void AppendValueLine(std::string& out, const StoreValue& v) {
  AppendQuoted(out, v.name);
  out += '=';
  // Only a four-byte DWORD and a zero-terminated text take short forms; other data of those types
  // is written as hex(<type>):, which ParseValueLine reads back as the same type and bytes.
  if (v.type == kRegDword && v.data.size() == 4) {
    const uint32_t d = uint32_t{v.data[0]} | uint32_t{v.data[1]} << 8 | uint32_t{v.data[2]} << 16 |
                       uint32_t{v.data[3]} << 24;
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    out += buf;
  } else if (v.type == kRegSz && !v.data.empty() && v.data.back() == 0) {
    // The terminator stays out of the quotes; ParseValueLine adds it back.
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
  } else if (v.type == kRegBinary) {
    out += "hex:";
    AppendHexBytes(out, v.data);
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    out += buf;
    AppendHexBytes(out, v.data);
  }
}

}  // namespace

StoreKey* StoreDocument::FindKey(std::string_view path) {
  for (StoreKey& k : keys) {
    // Keys kept only as raw lines are never returned.
    if (!k.unreadable && SameName(k.path, path)) return &k;
  }
  return nullptr;
}

const StoreKey* StoreDocument::FindKey(std::string_view path) const {
  for (const StoreKey& k : keys) {
    if (!k.unreadable && SameName(k.path, path)) return &k;
  }
  return nullptr;
}

StoreKey& StoreDocument::AddKey(std::string_view path) {
  // An existing key is returned instead of a second one; the reference points into keys, so a
  // later AddKey that adds a key can move it.
  if (StoreKey* k = FindKey(path)) return *k;
  keys.push_back(StoreKey{std::string(path), {}, false});
  return keys.back();
}

const StoreValue* FindValue(const StoreKey& key, std::string_view name) {
  // A name given twice: the later line wins, as it would when the lines were applied in order.
  const StoreValue* found = nullptr;
  for (const StoreLine& line : key.lines) {
    if (line.value && SameName(line.value->name, name)) found = &*line.value;
  }
  return found;
}

void SetValue(StoreKey& key, StoreValue value) {
  bool placed = false;
  // The first line with the name is replaced where it stands and later lines with that name are
  // erased, so FindValue then finds this value.
  for (auto it = key.lines.begin(); it != key.lines.end();) {
    if (it->value && SameName(it->value->name, value.name)) {
      if (!placed) {
        it->value = value;
        placed = true;
      } else {
        it = key.lines.erase(it);
        continue;
      }
    }
    ++it;
  }
  // A new name goes after the key's last line, raw lines included.
  if (!placed) key.lines.push_back(StoreLine{std::move(value), {}});
}

bool ParseStore(std::string_view text, StoreDocument& doc, StoreParseReport& report) {
  // Both outputs are reset first, so nothing of an earlier parse remains, even on failure.
  doc = StoreDocument{};
  report = StoreParseReport{};
  // Lines above the first key line, or below a broken one, belong to no readable key.
  StoreKey* current = nullptr;
  bool anyKey = false;
  // keep stores a line verbatim where it stands, so FormatStore writes it back in the same place.
  const auto keep = [&](std::string_view raw) {
    if (current == nullptr) {
      doc.preamble.emplace_back(raw);
    } else {
      current->lines.push_back(StoreLine{std::nullopt, std::string(raw)});
    }
  };
  const auto ignore = [&](size_t lineNo, std::string reason, std::string_view raw) {
    report.ignored.push_back(StoreParseError{lineNo, std::move(reason), std::string(raw)});
    keep(raw);
  };
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    ++lineNo;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    // Trailing blanks and '\r' are dropped even from lines kept verbatim; leading blanks stay in
    // raw.
    const std::string_view raw = TrimRight(text.substr(pos, end - pos));
    // A text ending in '\n' yields no empty last line, and a last line without one ends the loop
    // at text.size().
    pos = end + 1;
    const std::string_view line = TrimLeft(raw);
    if (line.find('\0') != std::string_view::npos) {
      ignore(lineNo, "the line holds zero bytes", raw);
      continue;
    }
    if (line.starts_with("[")) {
      if (line.size() < 2 || line.back() != ']') {
        report.ignored.push_back(StoreParseError{
            lineNo, "a key line must end with ']'; the lines below it up to the next key line are not read",
            std::string(raw)});
        // The broken key line becomes an unreadable key whose path is the whole raw line;
        // FormatStore writes it back without adding brackets.
        doc.keys.push_back(StoreKey{std::string(raw), {}, true});
        current = &doc.keys.back();
        continue;
      }
      // A key given twice gathers its values under the first.
      current = &doc.AddKey(line.substr(1, line.size() - 2));
      anyKey = true;
      continue;
    }
    // Under an unreadable key a value line is not parsed; it falls through to keep and stays raw.
    if (line.starts_with("\"") && (current == nullptr || !current->unreadable)) {
      StoreValue value;
      std::string reason;
      if (current == nullptr) {
        ignore(lineNo, "a value before the first key line", raw);
      } else if (!ParseValueLine(line, value, reason)) {
        ignore(lineNo, reason, raw);
      } else {
        current->lines.push_back(StoreLine{std::move(value), {}});
      }
      continue;
    }
    keep(raw);
  }
  // Only a text with no key line is tested: any control byte other than tab, CR, LF, form feed and
  // 0x1A, a zero byte included, makes it not a store, and doc is emptied.
  if (!anyKey) {
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && u != 0x1A) {
        doc = StoreDocument{};
        report.notAStore = "binary data without a key line";
        return false;
      }
    }
  }
  return true;
}

std::string FormatStore(const StoreDocument& doc) {
  std::string out;
  for (const std::string& line : doc.preamble) {
    out += line;
    out += '\n';
  }
  for (const StoreKey& key : doc.keys) {
    if (key.unreadable) {
      out += key.path;
      out += '\n';
    } else {
      out += '[';
      out += key.path;
      out += "]\n";
    }
    for (const StoreLine& line : key.lines) {
      if (line.value) {
        AppendValueLine(out, *line.value);
      } else {
        // Raw lines have lost only their trailing blanks.
        out += line.raw;
      }
      out += '\n';
    }
  }
  return out;
}

StoreValue DwordValue(std::string_view name, uint32_t value) {
  return StoreValue{std::string(name), kRegDword,
                    {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                     static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)}};
}

StoreValue StringValue(std::string_view name, std::string_view text) {
  // The appended zero matches what ParseValueLine stores for quoted text, so AppendValueLine
  // writes it back in quoted form.
  StoreValue v{std::string(name), kRegSz, {text.begin(), text.end()}};
  v.data.push_back(0);
  return v;
}

}  // namespace plimo::settings
