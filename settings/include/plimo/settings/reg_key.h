// One registry-style key at a time. Every call to the backend is tried up to kTries times
// with a pause of kWaitMs after every failed attempt; the last attempt's code is returned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plimo/settings/reg_backend.h"

namespace plimo::settings {

// RegKey's own result codes; others are Windows error numbers (2: no such key or value).
inline constexpr uint32_t kRegKeyAlreadyOpen = 20001;
inline constexpr uint32_t kRegKeyNotOpen = 20002;
inline constexpr uint32_t kRegNotDword = 20003;
inline constexpr uint32_t kRegNotString = 20004;

class RegKey {
 public:
  static constexpr uint32_t kWaitMs = 25;
  static constexpr int kTries = 3;

  explicit RegKey(RegBackend& backend) : backend_(backend) {}
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey();

  // Writers use Create (0 at once when a key is already open), readers Open.
  uint32_t Create(RegRoot root, std::string_view path, uint32_t options = 0);
  uint32_t Open(RegRoot root, std::string_view path);
  uint32_t Close();

  uint32_t WriteDword(std::string_view name, uint32_t value);
  // value changes only on success: a value of another type gives 20003 and leaves it.
  uint32_t ReadDword(std::string_view name, uint32_t& value);
  // Stores the text up to its first zero byte, terminator included.
  uint32_t WriteString(std::string_view name, std::string_view text);
  // text changes only on success: a value of another type gives 20004 and leaves it.
  uint32_t ReadString(std::string_view name, std::string& text);

  bool IsOpen() const { return key_.has_value(); }

 private:
  template <typename Call>
  uint32_t Try(Call call, bool moreDataEndsAttempts = false);

  RegBackend& backend_;
  std::optional<RegHandle> key_;
};

}  // namespace plimo::settings
