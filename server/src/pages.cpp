/*
 * Builds the server's HTML pages as strings: the ranking table, a static explanation page, and
 * pages for an unreadable store and an unknown path. Each page begins with PageStart's shared
 * head, embedded style sheet and header, and closes main, body and html itself. Every client-sent
 * text passes through HtmlEscape before it enters the markup, and a home page becomes a link only
 * when IsWebAddress accepts it.
 */
#include "plimo/server/pages.h"

#include <cstdio>

#include "plimo/server/score_form.h"

namespace plimo::server {
namespace {

// Long names, comments and addresses wrap anywhere, so the page never grows wider than the
// window; on a narrow screen each row becomes a small card of its own.
constexpr const char* kStyle = R"(<style>
*{box-sizing:border-box}
body{font-family:"DejaVu Sans",Verdana,sans-serif;margin:0;background:#f3f1ea;color:#222;overflow-wrap:anywhere}
header{background:#2f5d50;color:#fff;padding:1.2em 2em}
header h1{margin:0;font-size:1.6em}
header p{margin:.3em 0 0;opacity:.85}
main{max-width:1100px;margin:1.5em auto;padding:0 1.5em}
table{border-collapse:collapse;width:100%;background:#fff;box-shadow:0 1px 3px rgba(0,0,0,.15)}
th,td{padding:.45em .7em;text-align:left;vertical-align:top;border-bottom:1px solid #e4e1d6}
th{background:#e9e5d8;font-weight:600;white-space:nowrap;overflow-wrap:normal}
tbody tr:nth-child(even){background:#faf9f5}
td.place,td.time{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
td.time{font-weight:600}
td.when{white-space:nowrap;color:#555}
td.name{min-width:9em}
td.comment{min-width:10em}
td.home{min-width:14em;max-width:20em}
p.empty{background:#fff;padding:1em}
a{color:#2f5d50}
footer{max-width:1100px;margin:0 auto 2em;padding:0 1.5em;color:#666;font-size:.9em}
@media (max-width:700px){
header{padding:1em}
main{padding:0 .6em;margin:1em auto}
footer{padding:0 .6em}
thead{display:none}
table,tbody,tr,td{display:block;width:auto}
tr{display:grid;grid-template-columns:auto 1fr auto;column-gap:.6em;padding:.5em .7em;border-bottom:1px solid #e4e1d6}
td{padding:0;border:0;min-width:0;max-width:none}
td.place{grid-column:1}
td.name{grid-column:2;font-weight:600;min-width:0}
td.time{grid-column:3}
td.when,td.comment,td.home{grid-column:1/-1}
td.when{font-size:.9em}
td.comment:empty,td.home:empty{display:none}
}
</style>)";

// The title goes into both <title> and the header's h1. Title and subtitle are escaped, while the
// style sheet is inserted as it is. The result leaves <main> open for the caller.
std::string PageStart(const std::string& title, const std::string& subtitle) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         HtmlEscape(title) + "</title>\n" + kStyle + "\n</head>\n<body>\n<header><h1>" + HtmlEscape(title) +
         "</h1><p>" + HtmlEscape(subtitle) + "</p></header>\n<main>\n";
}

std::string FormatCompletionTime(const CompletionTime& c) {
  // Each field is zero-padded to its width: four digits for the year, two for the others. Wider
  // values only widen the text, and snprintf truncates at 47 characters instead of overflowing.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return buf;
}

// Only `text` is folded to lower case, and only its ASCII letters, so `prefix` must already be
// lower case to match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

// An empty or all-space name shows as "-", so the cell is never blank. Any other name is escaped
// whole, spaces included.
std::string DisplayedName(std::string_view name) {
  for (const char c : name) {
    if (c != ' ') return HtmlEscape(name);
  }
  return "-";
}

// Both quote kinds are escaped along with &, < and >, so the result fits in element text and in
// single- or double-quoted attribute values. The reserve allows for one-eighth growth.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

bool IsWebAddress(std::string_view text) {
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (StartsWithNoCase(text, scheme) && text.size() > scheme.size()) {
      for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20) return false;
      }
      return true;
    }
  }
  return false;
}

std::string RenderRankingPage(const std::vector<ScoreEntry>& best, int64_t total) {
  std::string page = PageStart("Plimo World Ranking", "The fastest clean games sent from the game");
  if (best.empty()) {
    page += "<p class=\"empty\">No scores yet. Be the first!</p>\n";
  } else {
    page +=
        "<table>\n<thead><tr><th>Place</th><th>Name</th><th>Time</th><th>Completed</th><th>Comment</th>"
        "<th>Home page</th></tr></thead>\n<tbody>\n";
    // Places follow competition ranking and rely on `best` arriving sorted by time, so that equal
    // times sit next to each other. Times 100, 100 and 120 get places 1, 1 and 3.
    size_t place = 1;
    for (size_t i = 0; i < best.size(); ++i) {
      const ScoreEntry& e = best[i];
      if (i > 0 && best[i - 1].timeMs != e.timeMs) place = i + 1;  // equal times share a place
      page += "<tr><td class=\"place\">" + std::to_string(place) + "</td><td class=\"name\">" +
              DisplayedName(e.name) + "</td><td class=\"time\">" + FormatScoreTime(e.timeMs) +
              "</td><td class=\"when\">" + FormatCompletionTime(e.completion) + "</td><td class=\"comment\">" +
              HtmlEscape(e.comment) + "</td><td class=\"home\">";
      // An address that fails IsWebAddress is shown as escaped text instead of a nofollow link.
      if (IsWebAddress(e.homePage)) {
        page += "<a href=\"" + HtmlEscape(e.homePage) + "\" rel=\"nofollow\">" + HtmlEscape(e.homePage) + "</a>";
      } else {
        page += HtmlEscape(e.homePage);
      }
      page += "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
  }
  // `total` counts all registered scores, independent of how many rows `best` holds, and picks the
  // singular only for exactly 1.
  page += "</main>\n<footer>" + std::to_string(total) + (total == 1 ? " score" : " scores") +
          " registered. <a href=\"aboutrank.html\">How the ranking works</a></footer>\n</body>\n</html>\n";
  return page;
}

std::string RenderAboutPage() {
  // Only the header comes from PageStart; the raw string closes main, body and html itself and
  // adds no footer.
  std::string page = PageStart("About the Plimo World Ranking", "Who qualifies, what is sent, what is kept");
  page += R"(<section>
<h2>Who qualifies</h2>
<p>A game counts when it is finished cleanly: no Search, no Undo, no Restart, not a loaded game, and
under an hour. When such a game takes less than 1'45.00 and beats your own best time so far, the game
offers to send it here. Times under 30 seconds are taken only with the sex choice &ldquo;Other&rdquo;.</p>
<h2>What is sent</h2>
<ul>
<li>a score code of 24 digits: your time, the date and time at which you finished, and whether the tiles were
dealt upside down, with check digits;</li>
<li>a random player id of six letters and digits that your game makes once;</li>
<li>the sex choice, the game's version, and the name, mail address, comment and home page you typed.</li>
</ul>
<h2>What is kept and shown</h2>
<p>Every accepted score is kept with the texts you sent. The ranking page shows the best 100 times with
name, time, date and time of completion, comment and home page. Your mail address is never shown nor
passed on. Sending the same score again changes nothing. A home page becomes a link only when it is an
http or https address.</p>
<p><a href="./">Back to the ranking</a></p>
</section>
</main>
</body>
</html>
)";
  return page;
}

// Unlike the ranking page, this page has no footer and no count.
std::string RenderUnavailablePage() {
  return PageStart("Plimo World Ranking", "Temporarily unavailable") +
         "<p class=\"empty\">The ranking cannot be read at the moment. Please try again in a few minutes.</p>\n"
         "</main>\n</body>\n</html>\n";
}

std::string RenderNotFoundPage() {
  // The link uses a fixed absolute path, not the configured ranking path.
  return PageStart("Not found", "There is no such page here") +
         "<p class=\"empty\"><a href=\"/ktw/plimo/\">The world ranking</a></p>\n</main>\n</body>\n</html>\n";
}

}  // namespace plimo::server
