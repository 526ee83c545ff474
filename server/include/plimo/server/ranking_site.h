// What the ranking server answers: the score form and the two pages, over any HTTP layer.
#pragma once

#include <string>

#include "plimo/server/http_server.h"
#include "plimo/server/score_store.h"

namespace plimo::server {

// The time now in UTC as "YYYY-MM-DD HH:MM:SS": when a score was received, and each log line.
std::string UtcNowText();

class RankingSite {
 public:
  RankingSite(ScoreStore& store, std::string cgiPath, std::string rankingPath);

  // POST cgiPath takes a score; GET rankingPath and rankingPath + "aboutrank.html" are the pages;
  // anything else is 404. Blocks on the store: call it from a worker thread.
  HttpResponse Handle(const HttpRequest& request);

  // Answers of the HTTP layer itself (body too large, broken request, ...). The game reads any
  // answer to its POST as the server's reply, so none starts like an acceptance.
  static HttpResponse Refusal(int status, const HttpRequest& partial);

 private:
  HttpResponse Submit(const HttpRequest& request);
  HttpResponse Ranking();

  ScoreStore& store_;
  std::string cgiPath_, rankingPath_, aboutPath_;
  std::string aboutPage_;
};

}  // namespace plimo::server
