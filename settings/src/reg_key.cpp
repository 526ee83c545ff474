/*
 * Wraps one open key of a registry-like backend with bounded retries: each backend call goes
 * through Try, which repeats a failing call up to kTries times with a kWaitMs pause between
 * attempts. A RegKey holds at most one handle in key_. Create or Open must succeed before the read
 * and write methods can work; without a handle they return kRegKeyNotOpen, and the destructor
 * closes any handle still held. DWORDs travel as four bytes, least significant first, and strings
 * as bytes with one terminating zero.
 */
#include "plimo/settings/reg_key.h"

#include "plimo/platform/win_error.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace plimo::settings {

void RegBackend::Pause(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

RegKey::~RegKey() {
  if (key_) Close();
}

template <typename Call>
uint32_t RegKey::Try(Call call, bool moreDataEndsAttempts) {
  uint32_t rc = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    rc = call();
    if (rc == 0) return 0;
    // ReadString's second query passes true here: a value that grew since its size was asked would
    // only answer more-data again, so that answer is returned at once.
    if (moreDataEndsAttempts && rc == kErrorMoreData) return rc;
    // The store file answers "no such key or value" for certain: asking twice more would only
    // cost 50 ms per missing value at every start. Busy or failing files are still retried.
    if (rc == platform::kErrorFileNotFound) return rc;
    backend_.Pause(kWaitMs);
  }
  return rc;
}

uint32_t RegKey::Create(RegRoot root, std::string_view path, uint32_t options) {
  // Unlike Open, Create on a key already open reports success and keeps the handle it holds.
  if (key_) return 0;
  RegHandle handle = 0;
  const uint32_t rc = Try([&] { return backend_.CreateKey(root, path, options, handle); });
  if (rc == 0) key_ = handle;
  return rc;
}

uint32_t RegKey::Open(RegRoot root, std::string_view path) {
  if (key_) return kRegKeyAlreadyOpen;
  RegHandle handle = 0;
  const uint32_t rc = Try([&] { return backend_.OpenKey(root, path, handle); });
  if (rc == 0) key_ = handle;
  return rc;
}

uint32_t RegKey::Close() {
  if (!key_) return kRegKeyNotOpen;
  const RegHandle handle = *key_;
  const uint32_t rc = Try([&] { return backend_.CloseKey(handle); });
  // After a failed close the handle stays held, so the destructor tries again.
  if (rc == 0) key_.reset();
  return rc;
}

uint32_t RegKey::WriteDword(std::string_view name, uint32_t value) {
  if (!key_) return kRegKeyNotOpen;
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return Try([&] { return backend_.SetValue(*key_, name, kRegDword, bytes); });
}

uint32_t RegKey::ReadDword(std::string_view name, uint32_t& value) {
  if (!key_) return kRegKeyNotOpen;
  uint8_t bytes[4] = {};
  uint32_t type = 0;
  uint32_t size = 0;
  const uint32_t rc = Try([&] {
    // Reset on each attempt, because the backend overwrites size with the stored length.
    size = sizeof bytes;
    return backend_.QueryValue(*key_, name, type, bytes, size);
  });
  if (rc != 0) return rc;
  // A short value of another type is not let into the caller's variable.
  if (type != kRegDword || size != sizeof bytes) return kRegNotDword;
  value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
  return 0;
}

uint32_t RegKey::WriteString(std::string_view name, std::string_view text) {
  if (!key_) return kRegKeyNotOpen;
  // Text past an embedded zero is dropped, so the stored bytes hold exactly one terminator, at the
  // end.
  text = text.substr(0, text.find('\0'));
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  return Try([&] { return backend_.SetValue(*key_, name, kRegSz, data); });
}

uint32_t RegKey::ReadString(std::string_view name, std::string& text) {
  if (!key_) return kRegKeyNotOpen;
  uint32_t type = 0;
  uint32_t size = 0;
  uint32_t rc = Try([&] { return backend_.QueryValue(*key_, name, type, nullptr, size); });
  if (rc != 0) return rc;
  // One byte over the reported size leaves a zero the stored bytes may lack, since the vector
  // starts zeroed.
  const uint32_t bufferSize = size + 1;
  std::vector<uint8_t> buffer(bufferSize, 0);
  rc = Try(
      [&] {
        size = bufferSize;
        return backend_.QueryValue(*key_, name, type, buffer.data(), size);
      },
      /*moreDataEndsAttempts=*/true);
  if (rc != 0) return rc;
  if (type != kRegSz) return kRegNotString;
  // size is capped at the buffer and the text ends at the first zero byte, so a value stored
  // without a terminator still reads as the bytes it has.
  const std::string_view stored(reinterpret_cast<const char*>(buffer.data()), std::min(size, bufferSize));
  text.assign(stored.substr(0, stored.find('\0')));
  return 0;
}

}  // namespace plimo::settings
