// The registry calls that RegKey makes, as an interface: the store file in the program,
// a scripted fake in tests.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace plimo::settings {

enum class RegRoot : uint32_t { CurrentUser = 0x80000001u };

using RegHandle = uint64_t;

enum RegType : uint32_t { kRegNone = 0, kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4 };

// Windows registry error numbers the store reports besides those of platform/win_error.h.
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorInvalidData = 13;
inline constexpr uint32_t kErrorMoreData = 234;
inline constexpr uint32_t kErrorKeyDeleted = 1018;

class RegBackend {
 public:
  virtual ~RegBackend() = default;

  // Opens the key, creating it when missing. options 0: a key that is kept.
  virtual uint32_t CreateKey(RegRoot root, std::string_view path, uint32_t options, RegHandle& key) = 0;
  // Opens an existing key; 2 when it does not exist.
  virtual uint32_t OpenKey(RegRoot root, std::string_view path, RegHandle& key) = 0;
  virtual uint32_t CloseKey(RegHandle key) = 0;
  virtual uint32_t SetValue(RegHandle key, std::string_view name, uint32_t type,
                            std::span<const uint8_t> data) = 0;
  // With data null: only type and size. With a buffer of size bytes: the data, or 234 with the
  // needed size when it is too small. 2 when the value does not exist.
  virtual uint32_t QueryValue(RegHandle key, std::string_view name, uint32_t& type, uint8_t* data,
                              uint32_t& size) = 0;

  // The pause between attempts of a failed call.
  virtual void Pause(uint32_t milliseconds);

  // Between BeginBatch and EndBatch a backend may gather every change and store them in one step.
  // A backend without batches stores each change as it comes. EndBatch returns the code of that step.
  virtual uint32_t BeginBatch() { return 0; }
  virtual uint32_t EndBatch() { return 0; }
};

// Gathers the writes of one scope into one step of the backend.
class RegBatch {
 public:
  explicit RegBatch(RegBackend& backend) : backend_(backend), began_(backend.BeginBatch() == 0) {}
  RegBatch(const RegBatch&) = delete;
  RegBatch& operator=(const RegBatch&) = delete;
  ~RegBatch() {
    if (began_) backend_.EndBatch();
  }

 private:
  RegBackend& backend_;
  bool began_;
};

}  // namespace plimo::settings
