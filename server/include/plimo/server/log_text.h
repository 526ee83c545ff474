// Text from clients made safe for a log line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plimo::server {

// `text` for one field of a log line: control characters, blanks, backslashes, C1 controls and
// bytes that are not valid UTF-8 become \xNN, so that no text can end a line, start a forged one
// or drive a terminal; cut to about `maxBytes` with "..." after. An empty text gives "-".
std::string LogField(std::string_view text, size_t maxBytes = 256);

}  // namespace plimo::server
