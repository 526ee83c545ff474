// Little-endian readers and writers for the resource container. The reader never reads past its
// span: the first short read marks it failed and every later read yields zero.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plimo::platform::detail {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - pos_; }
  void Fail() { ok_ = false; }

  uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // A text stored as a 16-bit byte count and the bytes.
  std::string Text() {
    const uint16_t length = U16();
    if (!ok_ || length > Remaining()) {
      ok_ = false;
      return {};
    }
    std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return text;
  }

 private:
  uint64_t Take(size_t count) {
    if (!ok_ || count > Remaining()) {
      ok_ = false;
      return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += count;
    return value;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  bool Ok() const { return ok_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

  void U8(uint8_t v) { Put(v, 1); }
  void U16(uint16_t v) { Put(v, 2); }
  void U32(uint32_t v) { Put(v, 4); }
  void I16(int16_t v) { Put(static_cast<uint16_t>(v), 2); }
  void I32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
  void Raw(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

  void Text(const std::string& text) {
    if (text.size() > 0xFFFF) {
      ok_ = false;
      return;
    }
    U16(static_cast<uint16_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }

  // A count field that must fit 16 bits.
  void Count(size_t count) {
    if (count > 0xFFFF) ok_ = false;
    U16(static_cast<uint16_t>(count));
  }

  void Fail() { ok_ = false; }

 private:
  void Put(uint32_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

  std::vector<uint8_t> bytes_;
  bool ok_ = true;
};

}  // namespace plimo::platform::detail
