/*
 * Routes HTTP requests for a score ranking site: a POST to the form path submits a score, while
 * GETs serve the ranking page, the about page or an HTML not-found page, and anything else gets a
 * plain-text 404. A submission is checked by CheckScoreForm, stamped with the server's UTC time
 * and handed to the ScoreStore, whose answer picks the reply. The about page is rendered once at
 * construction and reused.
 */
#include "plimo/server/ranking_site.h"

#include <ctime>

#include "plimo/server/pages.h"
#include "plimo/server/score_form.h"

namespace plimo::server {
namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";
constexpr const char* kHtml = "text/html; charset=utf-8";

HttpResponse Reply(int status, std::string_view code, const std::string& text) {
  HttpResponse response;
  response.status = status;
  response.contentType = kPlainText;
  // The short status code comes first, then one space, then the sentence, so a client can read the
  // code before any prose.
  response.body = std::string(code) + " " + text;
  return response;
}

HttpResponse Html(int status, std::string page) {
  HttpResponse response;
  response.status = status;
  response.contentType = kHtml;
  response.body = std::move(page);
  return response;
}

}  // namespace

// Formats the current time in UTC as "YYYY-MM-DD HH:MM:SS"; the 19 characters and terminator fit
// buf.
std::string UtcNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// aboutPath_ is built from the member rankingPath_, not the moved-from parameter, so rankingPath_
// must be initialized first; a ranking path "/rank/" gives "/rank/aboutrank.html".
RankingSite::RankingSite(ScoreStore& store, std::string cgiPath, std::string rankingPath)
    : store_(store),
      cgiPath_(std::move(cgiPath)),
      rankingPath_(std::move(rankingPath)),
      aboutPath_(rankingPath_ + "aboutrank.html"),
      aboutPage_(RenderAboutPage()) {}

// A POST to any other path falls through to the plain-text 404, while a GET to an unknown path
// gets the HTML page.
HttpResponse RankingSite::Handle(const HttpRequest& request) {
  if (request.method == "POST" && request.path == cgiPath_) return Submit(request);
  if (request.method == "GET" && request.path == rankingPath_) return Ranking();
  if (request.method == "GET" && request.path == aboutPath_) return Html(200, aboutPage_);
  if (request.method == "GET") return Html(404, RenderNotFoundPage());
  HttpResponse response;
  response.status = 404;
  response.contentType = kPlainText;
  response.body = "Not found.";
  return response;
}

HttpResponse RankingSite::Submit(const HttpRequest& request) {
  const FormCheck check = CheckScoreForm(request.body, static_cast<int64_t>(std::time(nullptr)));
  // Only the too-large refusal maps to 413; every other refusal is a 400.
  if (!check.ok) return Reply(check.status == reply::kTooLarge ? 413 : 400, check.status, check.reason);
  ScoreEntry entry = check.entry;
  entry.receivedUtc = UtcNowText();
  // A repeated score still answers 200 with the accepted code, so resending is not reported as a
  // failure; kUnavailable breaks out to the 503 below.
  switch (store_.Add(entry)) {
    case AddResult::kStored:
      return Reply(200, reply::kAccepted,
                   "Thank you! Your time " + FormatScoreTime(entry.timeMs) + " is now in the world ranking.");
    case AddResult::kRepeat:
      return Reply(200, reply::kAccepted, "This score (" + FormatScoreTime(entry.timeMs) + ") was registered before.");
    case AddResult::kUnavailable:
      break;
  }
  return Reply(503, reply::kUnavailable, "The ranking cannot store scores at the moment. Please send it again later.");
}

HttpResponse RankingSite::Ranking() {
  const std::optional<std::vector<ScoreEntry>> best = store_.Best(kRankingPlaces);
  // Count is asked only when Best succeeded; if either fails, the page is a 503.
  const std::optional<int64_t> total = best ? store_.Count() : std::nullopt;
  if (!best || !total) return Html(503, RenderUnavailablePage());
  return Html(200, RenderRankingPage(*best, *total));
}

// 413 uses the too-large code; 414, 431 and every other status use the malformed code, and the
// partial request is not read.
HttpResponse RankingSite::Refusal(int status, const HttpRequest& partial) {
  switch (status) {
    case 413:
      return Reply(413, reply::kTooLarge, "The form is too large.");
    case 414:
      return Reply(414, reply::kMalformed, "The address is too long.");
    case 431:
      return Reply(431, reply::kMalformed, "The request header is too large.");
    default:
      break;
  }
  (void)partial;
  return Reply(status, reply::kMalformed, "The request is malformed.");
}

}  // namespace plimo::server
