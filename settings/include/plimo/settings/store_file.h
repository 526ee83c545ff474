// The per-user store file: a readable text file of keys and typed values.
//
//   ; comment
//   [Software\KTW\Plimo]
//   "WallMode"=dword:00000001
//   "UserName"="text with \"escapes\" \\ \n \r \t \x01"
//   "Other"=hex:01,02,03          (binary)
//   "Typed"=hex(7):41,00,00       (any other value type, bytes in hex)
//
// Key and value names compare without regard to ASCII case. Comment lines, lines of no known form
// and lines that do not parse are kept as written: a broken value line is not read, and a broken
// key line hides the lines below it up to the next key line. Only a file with nothing readable
// in it (binary data without a single key line) is not a store at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plimo/settings/reg_backend.h"

namespace plimo::settings {

struct StoreValue {
  std::string name;
  uint32_t type = kRegNone;
  std::vector<uint8_t> data;  // REG_SZ data ends with its terminating zero, as the registry keeps it
  friend bool operator==(const StoreValue&, const StoreValue&) = default;
};

// One line inside a key: a value, or a line kept as it was written.
struct StoreLine {
  std::optional<StoreValue> value;
  std::string raw;
  friend bool operator==(const StoreLine&, const StoreLine&) = default;
};

struct StoreKey {
  std::string path;  // for an unreadable key: its line as written
  std::vector<StoreLine> lines;
  // A key line that does not parse: kept with its lines, never found, read or written to.
  bool unreadable = false;
  friend bool operator==(const StoreKey&, const StoreKey&) = default;
};

struct StoreDocument {
  std::vector<std::string> preamble;  // lines before the first key
  std::vector<StoreKey> keys;

  StoreKey* FindKey(std::string_view path);
  const StoreKey* FindKey(std::string_view path) const;
  StoreKey& AddKey(std::string_view path);  // the existing key, or a new one at the end
  friend bool operator==(const StoreDocument&, const StoreDocument&) = default;
};

const StoreValue* FindValue(const StoreKey& key, std::string_view name);
// Replaces the value of that name (dropping any duplicates) or appends it.
void SetValue(StoreKey& key, StoreValue value);

struct StoreParseError {
  size_t line = 0;  // 1-based
  std::string reason;
  std::string text;  // the line as written
};

struct StoreParseReport {
  std::vector<StoreParseError> ignored;  // lines kept as written whose contents are not read
  std::string notAStore;                 // why the text as a whole was refused; empty when it was read
};

// Reads every line it can into doc. False only when nothing in the text can be read as a store:
// binary data (zero or other control bytes) without one key line.
bool ParseStore(std::string_view text, StoreDocument& doc, StoreParseReport& report);
std::string FormatStore(const StoreDocument& doc);

StoreValue DwordValue(std::string_view name, uint32_t value);
StoreValue StringValue(std::string_view name, std::string_view text);

}  // namespace plimo::settings
