/*
 * Implements plimo-tool score: code and decode turn a time and completion date into a score code
 * and back, form builds the body the game would post for a score entry, and send posts that body
 * to a server and judges the reply. The load subcommand is handed to RunScoreLoad untouched. Form
 * and send share one path: ParseForm gathers and checks the options into a FormRequest, BodyOf
 * applies the game's entry rules and builds the body in the locale's code page, and only send goes
 * on to the network through libcurl. Message texts come from the program's resources, with English
 * fallbacks.
 */
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "report.h"
#include "plimo/online/entry_rules.h"
#include "plimo/online/score_code.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/code_page.h"
#include "plimo/platform/http/curl_poster.h"
#include "plimo/platform/win_error.h"
#include "plimo/resources/language.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"

namespace plimo::tool {
namespace {

using namespace plimo::online;

// This path is used when --cgi is not given; a --cgi value must start with '/'.
constexpr const char* kDefaultCgi = "/ktw/regscore.cgi";
constexpr const char* kAgent = "plimo";  // the game's own name, so the server sees what the game sends

constexpr const char* kCodeUsage =
    "usage: plimo-tool score code --time MS --date \"YYYY/MM/DD HH:MM:SS\" --digit R [--upside-down]\n"
    "  Prints the 24-digit score code of a time (below 10 minutes) finished at that local date and\n"
    "  time (years 2000-2999), with the random digit R (0-9).\n";
constexpr const char* kDecodeUsage =
    "usage: plimo-tool score decode CODE\n"
    "  Prints the time, the completion date and time, the upside-down flag and the random digit of a\n"
    "  score code; exit status 1 when the code is not valid.\n";
constexpr const char* kFormOptions =
    "  --code C --sex M|F|O --id ID --name T --mail T [--username T] [--comment T] [--homepage T]\n";
constexpr const char* kFormUsage =
    "usage: plimo-tool score form FORM-OPTIONS\n"
    "  Prints the form body exactly as the game sends it. Texts are UTF-8 and travel in the code page\n"
    "  that the locale selects for the game (932 for Japanese, else 1252). A text the code page cannot\n"
    "  hold or the game refuses is an error with exit status 2. CODE is digits, ID letters A-Z and\n"
    "  digits; both are sent as given, so a damaged code can be tried on a server.\n";
constexpr const char* kSendUsage =
    "usage: plimo-tool score send --server HOST[:PORT] [--cgi PATH] FORM-OPTIONS\n"
    "  Posts the form as the game does (PATH defaults to /ktw/regscore.cgi) and prints the reply.\n"
    "  Exit status 0 when the reply accepts the score, 1 when it refuses it, 2 when the exchange\n"
    "  failed (with the game's internet error message).\n";

constexpr const char* kLoadSummary =
    "usage: plimo-tool score load --server HOST:PORT [--clients N] [--requests M] [LOAD-OPTIONS]\n"
    "  Puts a ranking server under load with valid scores and prints the throughput and latency\n"
    "  ('plimo-tool score load --help' lists every option).\n";

// Joins all the usages, repeating the form options after both form and send.
void PrintScoreUsage(std::FILE* out) {
  std::fprintf(out, "%s\n%s\n%s%s\n%s%s\n%s\n%s", kCodeUsage, kDecodeUsage, kFormUsage, kFormOptions, kSendUsage,
               kFormOptions, kLoadSummary, kExitStatusHelp);
}

bool WantsHelp(const Args& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

// Returns the resource string for id, or fallback when the resources have none.
std::string Text(uint16_t id, const char* fallback) {
  return resources::ProgramModule().LoadString(id).value_or(fallback);
}


// Refuses empty text, a sign or trailing characters; a value past uint32 range fails through ec.
std::optional<uint32_t> ParseNumber(const std::string& text) {
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Exactly "YYYY/MM/DD HH:MM:SS".
std::optional<ScoreDateTime> ParseDate(const std::string& text) {
  // Checks the layout only, digit by digit; whether the numbers form a real date in range is left
  // to FormatScoreCode, whose empty result is turned into an error.
  constexpr std::string_view kLayout = "9999/99/99 99:99:99";
  if (text.size() != kLayout.size()) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kLayout[i] == '9' ? !digit : text[i] != kLayout[i]) return std::nullopt;
  }
  // Each field is all digits by now and at most 4 wide, so stoi cannot throw.
  const auto field = [&](size_t pos, size_t width) { return std::stoi(text.substr(pos, width)); };
  return ScoreDateTime{field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2)};
}

int Code(const Args& args) {
  std::optional<uint32_t> timeMs, digit;
  std::optional<ScoreDateTime> when;
  bool upsideDown = false;
  // The loop starts at 1 to skip the word code. --upside-down is the one option without a value;
  // any other -- option at the end gets 'needs a value', and an unknown one followed by a value is
  // unexpected.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--time" && hasValue) {
      timeMs = ParseNumber(args[++i]);
      if (!timeMs) return UsageError("score code", "--time wants milliseconds, not '" + args[i] + "'");
    } else if (a == "--date" && hasValue) {
      when = ParseDate(args[++i]);
      if (!when) return UsageError("score code", "--date wants \"YYYY/MM/DD HH:MM:SS\", not '" + args[i] + "'");
    } else if (a == "--digit" && hasValue) {
      // The digit is read as a uint32 and narrowed to int at the call; an empty code from
      // FormatScoreCode is the only range check made here.
      digit = ParseNumber(args[++i]);
      if (!digit) return UsageError("score code", "--digit wants a digit, not '" + args[i] + "'");
    } else if (a == "--upside-down") {
      upsideDown = true;
    } else if (a.starts_with("--") && !hasValue) {
      return UsageError("score code", a + " needs a value");
    } else {
      return UsageError("score code", "unexpected argument '" + a + "'");
    }
  }
  if (!timeMs) return UsageError("score code", "--time is missing");
  if (!when) return UsageError("score code", "--date is missing");
  if (!digit) return UsageError("score code", "--digit is missing");
  const std::string code = FormatScoreCode(*timeMs, *when, upsideDown, static_cast<int>(*digit));
  if (code.empty()) {
    return UsageError("score code",
                      "the values do not fit a score code (a time below 600000 ms, a real date in the years "
                      "2000-2999, a digit 0-9)");
  }
  std::printf("%s\n", code.c_str());
  return 0;
}

int Decode(const Args& args) {
  if (args.size() < 2) return UsageError("score decode", "CODE is missing");
  if (args.size() > 2) return UsageError("score decode", "unexpected argument '" + args[2] + "'");
  // DecodeScoreCode yields nothing for any invalid code, so one refusal message covers every
  // cause.
  const auto decoded = DecodeScoreCode(args[1]);
  if (!decoded) {
    return Report(kExitRefused, "score decode", {}, "not a valid score code",
                  "not 24 digits, a check digit wrong, or a field out of range");
  }
  const auto& t = decoded->completion;
  const uint32_t ms = decoded->timeMs;
  // For example, 83456 ms prints as 01'23.456: 83456/60000 = 1, 83456/1000 % 60 = 23, remainder
  // 456.
  std::printf("time %u ms (%02u'%02u.%03u)\n", ms, ms / 60000, ms / 1000 % 60, ms % 1000);
  std::printf("completed %04d/%02d/%02d %02d:%02d:%02d\n", t.year, t.month, t.day, t.hour, t.minute, t.second);
  std::printf("upside down %s\n", decoded->upsideDown ? "yes" : "no");
  std::printf("random digit %d\n", decoded->randomDigit);
  return 0;
}

// An empty text fails, so --code and --id must carry at least one character.
bool OnlyOf(const std::string& text, bool (*allowed)(char)) {
  if (text.empty()) return false;
  for (char c : text)
    if (!allowed(c)) return false;
  return true;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }

// cgi starts at the default path, and server stays empty unless send's options set them.
struct FormRequest {
  std::string code, playerId;
  EntryTexts entry;
  std::string server;
  std::string cgi = kDefaultCgi;
};

// Reads the form options (and, for send, --server and --cgi). 0, or the exit status of an error.
int ParseForm(const Args& args, bool forSend, const char* command, FormRequest& form) {
  std::optional<std::string> code, sex, id, name, mail;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every option takes exactly one value, so a value that itself starts with -- is still taken
    // as the value.
    if (!a.starts_with("--")) return UsageError(command, "unexpected argument '" + a + "'");
    if (i + 1 >= args.size()) return UsageError(command, a + " needs a value");
    const std::string& v = args[++i];
    // --username also switches the user-name field on; the other optional texts stay empty when
    // not given, and a repeated option keeps its last value.
    if (a == "--code") code = v;
    else if (a == "--sex") sex = v;
    else if (a == "--id") id = v;
    else if (a == "--name") name = v;
    else if (a == "--mail") mail = v;
    else if (a == "--username") form.entry.userNameEnabled = true, form.entry.userName = v;
    else if (a == "--comment") form.entry.comment = v;
    else if (a == "--homepage") form.entry.homePage = v;
    else if (forSend && a == "--server") form.server = v;
    else if (forSend && a == "--cgi") form.cgi = v;
    else return UsageError(command, "unexpected argument '" + a + "'");
  }
  // --server is checked before the required form options, so send reports it first.
  if (forSend && form.server.empty()) return UsageError(command, "--server is missing");
  // Walks the five required options through pointers to their optionals to name the first one
  // missing.
  for (const auto& [option, value] : {std::pair{"--code", &code}, {"--sex", &sex}, {"--id", &id}, {"--name", &name},
                                      {"--mail", &mail}}) {
    if (!*value) return UsageError(command, std::string(option) + " is missing");
  }
  // Both go into the body unencoded: anything else would change the body's structure.
  if (!OnlyOf(*code, IsDigit)) return UsageError(command, "--code wants digits");
  if (!OnlyOf(*id, IsIdChar)) return UsageError(command, "--id wants letters A-Z and digits");
  // The sex letter becomes the form's number: M is 0, F is 1, O is 2.
  if (*sex == "M") form.entry.sex = 0;
  else if (*sex == "F") form.entry.sex = 1;
  else if (*sex == "O") form.entry.sex = 2;
  else return UsageError(command, "--sex wants M, F or O");
  if (forSend && !form.cgi.starts_with('/')) return UsageError(command, "--cgi wants a path from the root");
  form.code = *code;
  form.playerId = *id;
  form.entry.name = *name;
  form.entry.mail = *mail;
  return 0;
}

// Maps the field the entry rules flagged back to the option that set it; None has no option and
// gives an empty text.
const char* FieldOption(EntryField field) {
  switch (field) {
    case EntryField::UserName: return "--username";
    case EntryField::Name: return "--name";
    case EntryField::Comment: return "--comment";
    case EntryField::Mail: return "--mail";
    case EntryField::HomePage: return "--homepage";
    case EntryField::None: break;
  }
  return "";
}

// Both Name and None return the name text.
const std::string& FieldText(const EntryTexts& entry, EntryField field) {
  switch (field) {
    case EntryField::UserName: return entry.userName;
    case EntryField::Comment: return entry.comment;
    case EntryField::Mail: return entry.mail;
    case EntryField::HomePage: return entry.homePage;
    case EntryField::Name:
    case EntryField::None: break;
  }
  return entry.name;
}

// Names the characters the code page cannot keep, when those are what the game refuses.
std::string InvalidCharacterReason(const std::string& option, const std::string& text, uint32_t codePage) {
  // OutsideCodePageReason gives an empty text when every character fits the page; the fallback
  // then covers a character the game refuses even though the page holds it.
  std::string reason = OutsideCodePageReason(option, text, codePage);
  if (reason.empty()) reason = option + " has a character the game does not send in code page " + std::to_string(codePage);
  return reason;
}

// The body the game would send, or the exit status when the game would refuse the entry.
int BodyOf(const char* command, const FormRequest& form, uint32_t codePage, std::string& body) {
  // A code that does not decode carries no time; only a decoded short time needs the sex Other.
  const auto decoded = DecodeScoreCode(form.code);
  // When the code decodes, its own time goes to the entry rules; otherwise kPlausibleTimeMs is
  // passed, so the time-dependent sex check is decided by that constant.
  const auto timeMs = decoded ? static_cast<int32_t>(decoded->timeMs) : kPlausibleTimeMs;
  const EntryVerdict verdict = ValidateEntry(form.entry, timeMs, codePage);
  if (!verdict.accepted) {
    const char* option = FieldOption(verdict.focus);
    // Each rule message gets its own exit status: an invalid character is refused, an impossible
    // sex for the time cannot run, and any other refusal becomes a usage error naming the option
    // as empty.
    if (verdict.message == kMsgInvalidCharacter) {
      return Report(kExitRefused, command, {}, Text(kMsgInvalidCharacter, "Contains invalid character."),
                    InvalidCharacterReason(option, FieldText(form.entry, verdict.focus), codePage));
    }
    if (verdict.message == kMsgInvalidSex) {
      return Report(kExitCannotRun, command, {}, Text(kMsgInvalidSex, "Invalid sex. (Impossible time for that sex)"),
                    "a time below 30 s is sent only with --sex O");
    }
    return UsageError(command, std::string(option) + " must not be empty");
  }
  // The body is built from the entry, code and player id through FormOfEntry and then
  // BuildScoreForm, both given the same code page.
  body = BuildScoreForm(FormOfEntry(form.entry, form.code, form.playerId, codePage), codePage);
  return 0;
}

// Turns the internet or library-loading error of a failed exchange into a reason naming the
// server; unknown codes get a general reason.
std::string ExchangeFailure(uint32_t error, const std::string& server) {
  switch (error) {
    case platform::kInternetNameNotResolved: return "the name of " + server + " is not known";
    case platform::kInternetCannotConnect: return "nothing answers at " + server;
    case platform::kInternetTimeout: return server + " did not answer in time";
    case platform::kErrorModNotFound: return "libcurl (libcurl.so.4), which sends the score, is not installed";
    case platform::kErrorProcNotFound:
    case platform::kErrorDllInitFailed: return "the installed libcurl cannot be used";
    default: return "the exchange with " + server + " failed";
  }
}

uint32_t LocaleCodePage() { return platform::CodePageForLanguage(resources::UserDefaultLanguageId()); }

int Form(const Args& args) {
  FormRequest form;
  if (const int status = ParseForm(args, false, "score form", form); status != 0) return status;
  std::string body;
  if (const int status = BodyOf("score form", form, LocaleCodePage(), body); status != 0) return status;
  // fwrite writes the body's exact bytes, which are in the code page rather than UTF-8; only the
  // closing newline is added.
  std::fwrite(body.data(), 1, body.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

int Send(const Args& args) {
  FormRequest form;
  if (const int status = ParseForm(args, true, "score send", form); status != 0) return status;
  const uint32_t codePage = LocaleCodePage();
  std::string body;
  if (const int status = BodyOf("score send", form, codePage, body); status != 0) return status;
  platform::http::CurlHttpPoster poster;
  // The poster is made here for this one post and handed to SendScoreForm along with the game's
  // agent name.
  const ExchangeOutcome out = SendScoreForm(body, form.server, form.cgi, kAgent, poster);
  // Without a reply, the game's internet error text is filled with the result and the internet
  // error code, and the reason comes from ExchangeFailure.
  if (!out.replyReceived) {
    const std::string text = Text(resources::kMsgInternetError, "Internet error ( %d - %d )");
    return Report(kExitCannotRun, "score send", {}, FormatInternetError(text, out.result, out.inetError),
                  ExchangeFailure(static_cast<uint32_t>(out.inetError), form.server));
  }
  // The reply as the game shows it.
  std::printf("%s\n", platform::CodePageToUtf8(out.serverReply, codePage).c_str());
  // A reply that arrives but does not accept the score is refused, which keeps it distinct from a
  // failed exchange.
  return IsAcceptedReply(out.serverReply) ? kExitOk : kExitRefused;
}

}  // namespace

int RunScore(const Args& args) {
  // load is routed before the help check, so 'score load --help' reaches RunScoreLoad's own help
  // with the word load removed.
  if (!args.empty() && args[0] == "load") return RunScoreLoad(Args(args.begin() + 1, args.end()));
  if (WantsHelp(args)) {
    // A subcommand's own usage is chosen only when a second argument exists; 'score --help' alone
    // prints all of them.
    const std::string sub = args.size() >= 2 ? args[0] : "";
    if (sub == "code") std::fputs(kCodeUsage, stdout);
    else if (sub == "decode") std::fputs(kDecodeUsage, stdout);
    else if (sub == "form") std::printf("%s%s", kFormUsage, kFormOptions);
    else if (sub == "send") std::printf("%s%s", kSendUsage, kFormOptions);
    else PrintScoreUsage(stdout);
    return 0;
  }
  const std::string sub = args.empty() ? "" : args[0];
  if (sub == "code") return Code(args);
  if (sub == "decode") return Decode(args);
  if (sub == "form") return Form(args);
  if (sub == "send") return Send(args);
  if (sub.empty()) return UsageError("score", "a subcommand is missing: code, decode, form, send or load");
  return UsageError("score", "unknown subcommand '" + sub + "'");
}

}  // namespace plimo::tool
