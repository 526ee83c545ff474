/*
 * Implements plimo-tool rank with three subcommands over the ranking library: show prints a rank
 * file's ten slots, add inserts one record built from the command line, and merge inserts another
 * file's records. Names cross between UTF-8 on the command line and bytes of the code page picked
 * from the user's language, in both directions. Each subcommand parses and checks its arguments
 * before the ranking file is touched. Failures go through ReportRankFailure or UsageError, whose
 * return value becomes the exit status.
 */
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "commands.h"
#include "plimo/platform/code_page.h"
#include "report.h"
#include "plimo/ranking/rank_file.h"
#include "plimo/ranking/rank_merge.h"
#include "plimo/ranking/rank_names.h"
#include "plimo/resources/language.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"

namespace plimo::tool {
namespace {

using namespace plimo::ranking;

constexpr size_t kMaxTypedName = 32;  // what the ranking dialog's name box allows, in code-page bytes

// Names are stored as bytes of the code page the game uses with the user's language.
std::string InvalidCharacterText() {
  // Falls back to English text when the program's resources give no string for the id.
  return resources::ProgramModule().LoadString(resources::kMsgInvalidCharacter).value_or("Contains invalid character.");
}

// Both show and add call this, so a name added under one language setting is printed back through
// the page of whatever language is current at show time.
uint32_t NameCodePage() { return platform::CodePageForLanguage(resources::UserDefaultLanguageId()); }

constexpr const char* kShowUsage =
    "usage: plimo-tool rank show FILE\n"
    "  Prints the ten slots of a rank file, one per line: rank, time, date and time, version, name.\n"
    "  A file of 1344 or 1345 bytes is read as a version-1 file.\n";
constexpr const char* kAddUsage =
    "usage: plimo-tool rank add FILE --time MS --date \"YYYY/MM/DD HH:MM:SS[.mmm]\" --name NAME\n"
    "  Inserts one record (version text V2.12) as the ranking dialog does, with the per-player limit\n"
    "  taken from FILE's name. Creates FILE and its folder when missing.\n"
    "  Names are stored in the game's code page: 932 when the user's language is Japanese, else\n"
    "  Windows-1252 (a character the page cannot hold becomes '?'); show prints them in UTF-8.\n";
constexpr const char* kMergeUsage =
    "usage: plimo-tool rank merge CURRENT OTHER\n"
    "  Inserts the ten records of OTHER (version 2, or version 1 by size) into CURRENT, with the\n"
    "  per-player limit taken from CURRENT's name.\n";

void PrintRankUsage(std::FILE* out) {
  std::fprintf(out, "%s\n%s\n%s\n%s", kShowUsage, kAddUsage, kMergeUsage, kExitStatusHelp);
}

bool WantsHelp(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}


// A file whose size cannot be read counts as not version 1, which leaves Read to report the
// failure.
bool IsVersion1Size(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return !ec && (size == kRankV1Bytes || size == kRankV1LongBytes);
}

int Show(const std::string& path) {
  RankFile file;
  const int result = IsVersion1Size(path) ? file.ReadV1(path) : file.Read(path);
  // Asking to show a file that is not there is a mistake, not an empty ranking.
  if (result == kRankMissing) return ReportRankFailure("rank show", path, kRankAccessError, file.Detail);
  if (result != kRankOk) return ReportRankFailure("rank show", path, result, file.Detail);
  for (int k = 0; k < kRankedSlots; ++k) {
    const RankRecord& r = file.Slots[k];
    const std::string version(r.Version());
    const std::string name = platform::CodePageToUtf8(r.Name(), NameCodePage());
    // The time is printed as minutes'seconds.hundredths: 83456 ms gives 83456/60000 = 1, 83 % 60 =
    // 23 and 456/10 = 45, printed 01'23.45; the last millisecond digit is dropped.
    std::printf("%2d  %02u'%02u.%02u  %04u/%02u/%02u %02u:%02u:%02u  %-7s  %s\n", k + 1, r.timeMs / 60000u,
                (r.timeMs / 1000u) % 60u, (r.timeMs % 1000u) / 10u, unsigned{r.when.year}, unsigned{r.when.month},
                unsigned{r.when.day}, unsigned{r.when.hour}, unsigned{r.when.minute}, unsigned{r.when.second},
                version.c_str(), name.c_str());
  }
  return 0;
}

std::optional<uint32_t> ParseMs(const std::string& text) {
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "YYYY/MM/DD HH:MM:SS" or the same with ".mmm": scanf alone would take ".5" as 5 ms, signs,
// and missing or extra blanks.
bool HasDateLayout(const std::string& text) {
  constexpr std::string_view kLayout = "9999/99/99 99:99:99.999";
  // Only the 19-character form or the full 23-character form passes; for 19 characters the loop
  // checks just the layout's first 19, so the '.mmm' part is then absent.
  if (text.size() != 19 && text.size() != kLayout.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kLayout[i] == '9' ? !digit : text[i] != kLayout[i]) return false;
  }
  return true;
}

std::optional<RankDateTime> ParseDate(const std::string& text) {
  if (!HasDateLayout(text)) return std::nullopt;
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  int used = 0;
  // %n records how far the six fields reached, so the rest (empty or '.mmm') is handled
  // separately; the layout check has already fixed every field's width.
  const int n = std::sscanf(text.c_str(), "%4u/%2u/%2u %2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used);
  if (n != 6) return std::nullopt;
  std::string rest = text.substr(static_cast<size_t>(used));
  if (!rest.empty()) {
    int usedMs = 0;
    if (rest[0] != '.' || std::sscanf(rest.c_str(), ".%3u%n", &ms, &usedMs) != 1 ||
        static_cast<size_t>(usedMs) != rest.size()) {
      return std::nullopt;
    }
  }
  using namespace std::chrono;
  const year_month_day ymd{year{static_cast<int>(y)}, month{mo}, day{d}};
  // year_month_day::ok catches a day 31 in a 30-day month or February 29 outside a leap year; the
  // year floor of 1601 and the clock ranges are checked by hand.
  if (!ymd.ok() || y < 1601 || h > 23 || mi > 59 || s > 59 || ms > 999) return std::nullopt;
  RankDateTime t;
  t.year = static_cast<uint16_t>(y);
  t.month = static_cast<uint16_t>(mo);
  t.day = static_cast<uint16_t>(d);
  // c_encoding numbers the weekday from Sunday as 0 to Saturday as 6.
  t.dayOfWeek = static_cast<uint16_t>(weekday{sys_days{ymd}}.c_encoding());
  t.hour = static_cast<uint16_t>(h);
  t.minute = static_cast<uint16_t>(mi);
  t.second = static_cast<uint16_t>(s);
  t.milliseconds = static_cast<uint16_t>(ms);
  return t;
}

int Add(const Args& args) {
  std::string path;
  std::optional<uint32_t> timeMs;
  std::optional<RankDateTime> when;
  std::optional<std::string> name;
  // The loop starts at 1 to skip the word add; the first argument not starting with -- is the
  // file, and a second such argument is refused as unexpected.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // hasValue is required before the next argument is consumed, so a trailing --time falls
    // through to the 'needs a value' branch below.
    if (a == "--time" && hasValue) {
      timeMs = ParseMs(args[++i]);
      if (!timeMs) return UsageError("rank add", "--time wants milliseconds (0-4294967295), not '" + args[i] + "'");
    } else if (a == "--date" && hasValue) {
      when = ParseDate(args[++i]);
      if (!when) {
        return UsageError("rank add", "--date wants a real date \"YYYY/MM/DD HH:MM:SS[.mmm]\", not '" + args[i] + "'");
      }
    } else if (a == "--name" && hasValue) {
      const uint32_t codePage = NameCodePage();
      const std::string& typed = args[++i];
      // The ranking dialog refuses a name it would store as other characters, and so does this.
      if (const std::string reason = OutsideCodePageReason("--name", typed, codePage); !reason.empty()) {
        return Report(kExitRefused, "rank add", {}, InvalidCharacterText(), reason);
      }
      // The stored form is the typed text converted to the code page and then normalized; the
      // length check below runs on this form, so a character held in two bytes counts twice.
      name = NormalizeName(platform::Utf8ToCodePage(typed, codePage), codePage);
    } else if (path.empty() && !a.starts_with("--")) {
      path = a;
    } else if (a == "--time" || a == "--date" || a == "--name") {
      return UsageError("rank add", a + " needs a value");
    } else {
      return UsageError("rank add", "unexpected argument '" + a + "'");
    }
  }
  if (path.empty()) return UsageError("rank add", "FILE is missing");
  if (!timeMs) return UsageError("rank add", "--time is missing");
  if (!when) return UsageError("rank add", "--date is missing");
  if (!name) return UsageError("rank add", "--name is missing");
  if (name->size() > kMaxTypedName) {
    return UsageError("rank add", "a name has at most " + std::to_string(kMaxTypedName) + " bytes in the stored code page");
  }
  RankRecord record;
  record.timeMs = *timeMs;
  record.when = *when;
  record.SetVersion(kRankVersionText);
  record.SetName(*name);
  RankFile file;
  // Update gets a one-element span over the local record; on failure it returns a code and leaves
  // its text in file.Detail for the report.
  const int result = file.Update(path, std::span<const RankRecord>(&record, 1));
  return result == kRankOk ? kExitOk : ReportRankFailure("rank add", path, result, file.Detail);
}

int Merge(const std::string& current, const std::string& other) {
  const MergeOutcome outcome = MergeRankFiles(current, other);
  if (outcome.result != kRankOk) {
    // sourceFailed tells which of the two files the failure belongs to, so the report names OTHER
    // or CURRENT accordingly.
    return ReportRankFailure("rank merge", outcome.sourceFailed ? other : current, outcome.result, outcome.detail);
  }
  std::printf("Successed to merge rank.\n");
  return 0;
}

}  // namespace

int RunRank(const Args& args) {
  if (WantsHelp(args)) {
    // Help wins over every other argument: with a known subcommand first, only its usage is
    // printed; otherwise all three are printed, plus the exit-status text.
    if (args.size() >= 2 && args[0] == "show") std::fputs(kShowUsage, stdout);
    else if (args.size() >= 2 && args[0] == "add") std::fputs(kAddUsage, stdout);
    else if (args.size() >= 2 && args[0] == "merge") std::fputs(kMergeUsage, stdout);
    else PrintRankUsage(stdout);
    return 0;
  }
  if (args.empty()) return UsageError("rank", "say show, add or merge");
  if (args[0] == "show") return args.size() == 2 ? Show(args[1]) : UsageError("rank show", "wants exactly one FILE");
  if (args[0] == "add") return Add(args);
  if (args[0] == "merge") {
    return args.size() == 3 ? Merge(args[1], args[2]) : UsageError("rank merge", "wants CURRENT and OTHER");
  }
  return UsageError("rank", "unknown rank command '" + args[0] + "'; say show, add or merge");
}

}  // namespace plimo::tool
