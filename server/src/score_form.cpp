/*
 * Validates a submitted score form and builds a ScoreEntry from it. The body is split on '&' and
 * '=' into a map of raw values. The required fields are then checked, the 24-digit score code is
 * decoded into time, completion moment and orientation, and the short fields are checked by
 * character class. Optional text fields are converted to UTF-8 and length-checked, then the time
 * is held against the qualifying limits and the completion date against nowUtc. Each refusal
 * carries a reply status and a sentence; ok is set only after every check passes.
 */
#include "plimo/server/score_form.h"

#include <ctime>
#include <map>
#include <optional>

#include "plimo/online/score_code.h"
#include "plimo/server/form_text.h"

namespace plimo::server {
namespace {

FormCheck Refuse(std::string_view status, std::string reason) {
  FormCheck check;
  check.status = std::string(status);
  check.reason = std::move(reason);
  return check;
}

// Returns true for empty text, so callers check lengths on their own.
bool AllOf(std::string_view text, bool (*pred)(char)) {
  for (const char c : text) {
    if (!pred(c)) return false;
  }
  return true;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }
bool IsVersionChar(char c) { return IsIdChar(c) || (c >= 'a' && c <= 'z') || c == '.'; }

// Refuses bytes below 0x20, including tab and newline, and DEL; bytes of 0x80 and above pass, so
// non-ASCII UTF-8 characters are allowed.
bool HasControlCharacter(std::string_view utf8) {
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

// timegm reads the fields as UTC, where mktime would apply the local zone.
int64_t AsUtcSeconds(const CompletionTime& c) {
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  return static_cast<int64_t>(::timegm(&tm));
}

// Every text may be missing: the game trims what the player typed and leaves an empty text out
// of the form, so a name or mail address of blanks arrives as no field at all, and such a score
// still counts.
struct TextField {
  const char* key;
  const char* label;
  size_t maxChars;
  // Member pointer through which the loop below writes each text into its own ScoreEntry field.
  std::string ScoreEntry::*member;
};

constexpr TextField kTextFields[] = {
    {"username", "user name", kMaxUserName, &ScoreEntry::userName},
    {"engname", "name", kMaxName, &ScoreEntry::name},
    {"comment", "comment", kMaxComment, &ScoreEntry::comment},
    {"mailto", "mail address", kMaxMail, &ScoreEntry::mail},
    {"homepage", "home page", kMaxHomePage, &ScoreEntry::homePage},
};

}  // namespace

// Minutes, seconds and truncated hundredths: 83456 ms gives 83456/60000 = 1, 83456/1000 % 60 = 23,
// 456/10 = 45, so "01'23.45".
std::string FormatScoreTime(uint32_t timeMs) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u'%02u.%02u", timeMs / 60000, timeMs / 1000 % 60, timeMs % 1000 / 10);
  return buf;
}

FormCheck CheckScoreForm(std::string_view body, int64_t nowUtc) {
  // Size is checked before any parsing work.
  if (body.size() > kMaxFormBytes) return Refuse(reply::kTooLarge, "The form is too large.");

  std::map<std::string, std::string_view, std::less<>> fields;
  // An empty body yields no fields and ends in a missing-field refusal. "a=1&b=2" splits into
  // "a=1" and "b=2"; a trailing '&' leaves an empty pair, which is refused as malformed.
  for (bool more = !body.empty(); more;) {
    const size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    more = amp != std::string_view::npos;
    if (more) body.remove_prefix(amp + 1);
    const size_t eq = pair.find('=');
    // "=x" (empty key) is refused, but "k=" is kept with an empty value.
    if (eq == std::string_view::npos || eq == 0) return Refuse(reply::kMalformed, "The form is malformed.");
    // Values stay undecoded views into the caller's body; only the text fields are converted
    // later. A key that appears twice is refused rather than overwritten.
    if (!fields.emplace(std::string(pair.substr(0, eq)), pair.substr(eq + 1)).second) {
      return Refuse(reply::kMalformed, "The form repeats the field " + std::string(pair.substr(0, eq)) + ".");
    }
  }
  auto field = [&](std::string_view key) -> std::optional<std::string_view> {
    const auto it = fields.find(key);
    if (it == fields.end()) return std::nullopt;
    return it->second;
  };

  static constexpr struct {
    const char* key;
    const char* label;
  } kRequired[] = {{"hush", "score code"}, {"sex", "sex"}, {"score", "player id"}, {"ver", "version"}};
  for (const auto& r : kRequired) {
    if (!field(r.key)) return Refuse(reply::kMissingField, std::string("The ") + r.label + " is missing.");
  }

  FormCheck check;
  ScoreEntry& e = check.entry;
  e.code = std::string(*field("hush"));
  // The length and digit check runs before the decoder sees the code.
  if (e.code.size() != 24 || !AllOf(e.code, IsDigit)) return Refuse(reply::kBadCode, "The score code is not valid.");
  const std::optional<online::DecodedScore> decoded = online::DecodeScoreCode(e.code);
  if (!decoded) return Refuse(reply::kBadCode, "The score code is not valid.");
  e.timeMs = decoded->timeMs;
  e.completion = {decoded->completion.year, decoded->completion.month,  decoded->completion.day,
                  decoded->completion.hour, decoded->completion.minute, decoded->completion.second};
  e.upsideDown = decoded->upsideDown;

  const std::string_view sex = *field("sex");
  if (sex != "M" && sex != "F" && sex != "O") return Refuse(reply::kBadField, "The sex is not valid.");
  // The comparison above guarantees exactly one character, so sex[0] exists.
  e.sex = sex[0];
  e.playerId = std::string(*field("score"));
  if (e.playerId.size() != 6 || !AllOf(e.playerId, IsIdChar)) {
    return Refuse(reply::kBadField, "The player id is not valid.");
  }
  e.version = std::string(*field("ver"));
  // Version must be 1 to 16 letters, digits or dots.
  if (e.version.empty() || e.version.size() > 16 || !AllOf(e.version, IsVersionChar)) {
    return Refuse(reply::kBadField, "The version is not valid.");
  }

  for (const TextField& t : kTextFields) {
    const std::optional<std::string_view> raw = field(t.key);
    std::string text;
    if (raw) {
      std::optional<std::string> utf8 = FormValueToUtf8(*raw);
      if (!utf8) return Refuse(reply::kMalformed, std::string("The ") + t.label + " is malformed.");
      text = std::move(*utf8);
    }
    // A missing field leaves text empty, which passes and is stored as empty; length is counted by
    // Utf8Length against the field's limit.
    if (Utf8Length(text) > t.maxChars) return Refuse(reply::kTooLong, std::string("The ") + t.label + " is too long.");
    if (HasControlCharacter(text)) {
      return Refuse(reply::kBadField, std::string("The ") + t.label + " contains invalid characters.");
    }
    e.*(t.member) = std::move(text);
  }

  // Zero and any time at or above the limit are refused; this comes after the text checks, so a
  // malformed text is reported first.
  if (e.timeMs == 0 || e.timeMs >= kQualifyingLimitMs) {
    return Refuse(reply::kNotQualifying, "The time " + FormatScoreTime(e.timeMs) + " does not qualify.");
  }
  // Times below kOtherOnlyBelowMs are accepted only with sex 'O'.
  if (e.timeMs < kOtherOnlyBelowMs && e.sex != 'O') {
    return Refuse(reply::kNotQualifying, "The time " + FormatScoreTime(e.timeMs) + " is impossible for that sex.");
  }
  // Allows a completion up to 86400 seconds after nowUtc.
  if (AsUtcSeconds(e.completion) > nowUtc + 24 * 3600) {
    return Refuse(reply::kFutureDate, "The completion date lies in the future.");
  }
  check.ok = true;
  return check;
}

}  // namespace plimo::server
