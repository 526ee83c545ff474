// Player names and the per-player limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plimo::ranking {

// Full-width blanks (0x81 0x40) become blanks, runs of blanks shrink to one, and surrounding white
// space goes. name is bytes of codePage: under the Japanese double-byte code page (932) lead bytes
// keep their trail byte; under a single-byte page (1252) every byte is a character of its own.
std::string NormalizeName(std::string_view name, uint32_t codePage = 932);

// The longest start of name (bytes of codePage) of at most maxBytes that does not cut a
// double-byte character.
std::string_view CutName(std::string_view name, size_t maxBytes, uint32_t codePage);

// The digit 1-9 just before the last "." of the rank file path, otherwise 10.
int MaxRecordsPerPlayer(std::string_view rankFilePath);

}  // namespace plimo::ranking
