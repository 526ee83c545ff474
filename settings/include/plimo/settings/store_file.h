// The per-user store file: a readable text file of keys and typed values.
//
//   ; comment
//   [Software\KTW\Plimo]
//   "WallMode"=dword:00000001
//   "UserName"="text with \"escapes\" \\ \n \r \t \x01"
//   "Other"=hex:01,02,03          (binary)
//   "Typed"=hex(7):41,00,00       (any other value type, bytes in hex)
//
// Key and value names compare without regard to ASCII case. Comment lines and lines of no
// known form are kept as written; a broken value or key line makes the whole file unreadable.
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
};

// One line inside a key: a value, or a line kept as it was written.
struct StoreLine {
  std::optional<StoreValue> value;
  std::string raw;
};

struct StoreKey {
  std::string path;
  std::vector<StoreLine> lines;
};

struct StoreDocument {
  std::vector<std::string> preamble;  // lines before the first key
  std::vector<StoreKey> keys;

  StoreKey* FindKey(std::string_view path);
  const StoreKey* FindKey(std::string_view path) const;
  StoreKey& AddKey(std::string_view path);  // the existing key, or a new one at the end
};

const StoreValue* FindValue(const StoreKey& key, std::string_view name);
// Replaces the value of that name (dropping any duplicates) or appends it.
void SetValue(StoreKey& key, StoreValue value);

struct StoreParseError {
  size_t line = 0;  // 1-based
  std::string reason;
};

// False with the first fault when the text is not a store file.
bool ParseStore(std::string_view text, StoreDocument& doc, StoreParseError& error);
std::string FormatStore(const StoreDocument& doc);

StoreValue DwordValue(std::string_view name, uint32_t value);
StoreValue StringValue(std::string_view name, std::string_view text);

}  // namespace plimo::settings
