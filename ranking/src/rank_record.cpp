/*
 * Defines the binary layout of a rank record and the order of records. EncodeRecord and
 * DecodeRecord mirror each other field for field, with little-endian integers. RankCompare orders
 * records by time, then by date, then by name. Name and version are zero-padded char arrays, read
 * up to the first zero byte.
 */
#include "plimo/ranking/rank_record.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace plimo::ranking {
namespace {

template <size_t N>
std::string_view FieldText(const std::array<char, N>& field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  return std::string_view(field.data(), static_cast<size_t>(end - field.begin()));
}

template <size_t N>
void SetField(std::array<char, N>& field, std::string_view text) {
  // The field is cleared and at most N - 1 bytes are copied, so a zero byte always ends it. Longer
  // text is cut at that byte count.
  field.fill('\0');
  const size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.data(), n, field.data());
}

void Put16(uint8_t* out, uint16_t v) {
  // Low byte first: 1998 (0x07CE) is stored as 0xCE, 0x07.
  out[0] = static_cast<uint8_t>(v & 0xFF);
  out[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t Get16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

auto DateKey(const RankDateTime& t) {
  // Fields compare lexicographically in this order. dayOfWeek is left out, so dates that differ
  // only in it compare equal.
  return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
}

unsigned char FoldCase(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view RankRecord::Name() const { return FieldText(name); }
std::string_view RankRecord::Version() const { return FieldText(version); }
void RankRecord::SetName(std::string_view text) { SetField(name, text); }
void RankRecord::SetVersion(std::string_view text) { SetField(version, text); }

RankRecordBytes EncodeRecord(const RankRecord& r) {
  RankRecordBytes out{};
  // Bytes 0–3 hold timeMs and bytes 4–19 the eight date words below. Version starts at 20, name at
  // 28 and reserved at 62, each copied whole with its padding.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(r.timeMs >> (8 * i));
  const uint16_t words[8] = {r.when.year, r.when.month,  r.when.dayOfWeek, r.when.day,
                             r.when.hour, r.when.minute, r.when.second,    r.when.milliseconds};
  for (int i = 0; i < 8; ++i) Put16(&out[4 + 2 * i], words[i]);
  std::memcpy(&out[20], r.version.data(), r.version.size());
  std::memcpy(&out[28], r.name.data(), r.name.size());
  std::memcpy(&out[62], r.reserved.data(), r.reserved.size());
  return out;
}

RankRecord DecodeRecord(std::span<const uint8_t, kRankRecordBytes> in) {
  RankRecord r;
  r.timeMs = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
             (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
  r.when.year = Get16(&in[4]);
  r.when.month = Get16(&in[6]);
  r.when.dayOfWeek = Get16(&in[8]);
  r.when.day = Get16(&in[10]);
  r.when.hour = Get16(&in[12]);
  r.when.minute = Get16(&in[14]);
  r.when.second = Get16(&in[16]);
  r.when.milliseconds = Get16(&in[18]);
  std::memcpy(r.version.data(), &in[20], r.version.size());
  std::memcpy(r.name.data(), &in[28], r.name.size());
  std::memcpy(r.reserved.data(), &in[62], r.reserved.size());
  return r;
}

RankRecord EmptyRecord() {
  RankRecord r;
  r.timeMs = kEmptyRecordTimeMs;
  r.when.year = 1998;
  r.when.month = 1;
  r.when.day = 1;
  return r;
}

int CompareNames(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  // Only ASCII a–z are folded, and other bytes compare by unsigned value. "abc" sorts before "ABD"
  // because C < D.
  for (size_t i = 0; i < common; ++i) {
    const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Same letters: the first difference is one of case, and lower case sorts first.
  for (size_t i = 0; i < a.size(); ++i) {
    // "bob" against "Bob" returns -1 at the first byte.
    if (a[i] != b[i]) return (a[i] >= 'a' && a[i] <= 'z') ? -1 : 1;
  }
  return 0;
}

int RankCompare(const RankRecord& slot, const RankRecord& incoming) {
  // A lower time sorts first, so equal times are ordered by the earlier date and then by name.
  if (slot.timeMs != incoming.timeMs) return slot.timeMs < incoming.timeMs ? -1 : 1;
  const auto a = DateKey(slot.when);
  const auto b = DateKey(incoming.when);
  if (a != b) return a < b ? -1 : 1;
  const int byName = CompareNames(slot.Name(), incoming.Name());
  return byName < 0 ? -1 : (byName > 0 ? 1 : 0);
}

}  // namespace plimo::ranking
