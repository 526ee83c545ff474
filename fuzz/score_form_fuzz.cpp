// The form body a ranking server receives. An accepted form must give a score that the code's own
// fields describe, with texts of valid UTF-8 within their limits; the ranking page built from it
// must keep every text escaped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plimo/online/score_code.h"
#include "plimo/server/form_text.h"
#include "plimo/server/pages.h"
#include "plimo/server/score_form.h"

using namespace plimo::server;

namespace {

constexpr int64_t kNow = 1'800'000'000;  // a fixed "now", so findings replay

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const FormCheck check = CheckScoreForm(body, kNow);
  if (!check.ok) {
    FUZZ_CHECK(check.status.size() == 2 && check.status[1] != '0');
  } else {
    const ScoreEntry& e = check.entry;
    const auto decoded = plimo::online::DecodeScoreCode(e.code);
    FUZZ_CHECK(decoded.has_value() && decoded->timeMs == e.timeMs && decoded->upsideDown == e.upsideDown);
    FUZZ_CHECK(e.timeMs < kQualifyingLimitMs);
    FUZZ_CHECK(e.playerId.size() == 6);
    for (const std::string* text : {&e.userName, &e.name, &e.comment, &e.mail, &e.homePage}) {
      FUZZ_CHECK(ValidUtf8(*text));
    }
    FUZZ_CHECK(Utf8Length(e.name) <= kMaxName && Utf8Length(e.comment) <= kMaxComment);
    const std::string page = RenderRankingPage({e}, 1);
    // The name as the page shows it: escaped, or a dash when it is blank.
    for (const std::string& shown : {DisplayedName(e.name), HtmlEscape(e.comment)}) {
      FUZZ_CHECK(shown.find_first_of("<>\"") == std::string::npos);
      FUZZ_CHECK(page.find(shown) != std::string::npos);
    }
  }
  // The text decoders on their own, whatever the form around them.
  if (const auto value = FormValueToUtf8(body)) FUZZ_CHECK(ValidUtf8(*value));
  (void)UnescapeEntities(body);
  (void)PercentDecode(body);
  return 0;
}
