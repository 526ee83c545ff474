// Player names and the per-player limit.
#pragma once

#include <string>
#include <string_view>

namespace plimo::ranking {

// Full-width blanks (0x81 0x40) become blanks, runs of blanks shrink to one, and surrounding white
// space goes. Lead bytes of the Japanese double-byte code page keep their trail byte.
std::string NormalizeName(std::string_view name);

// The digit 1-9 just before the last "." of the rank file path, otherwise 10.
int MaxRecordsPerPlayer(std::string_view rankFilePath);

// True for a lead byte of code page 932.
constexpr bool IsLeadByte932(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace plimo::ranking
