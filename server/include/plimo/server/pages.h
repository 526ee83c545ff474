// The two web pages of the world ranking, as UTF-8 HTML.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plimo/server/score_store.h"

namespace plimo::server {

// Number of places the ranking page shows.
inline constexpr int kRankingPlaces = 100;

// & < > " ' as character references: safe in element text and in quoted attributes.
std::string HtmlEscape(std::string_view text);

// A player's name for the page, escaped; a dash for a name left empty (or of blanks only).
std::string DisplayedName(std::string_view name);

// True for an address that may become a link: http:// or https:// and something after it.
bool IsWebAddress(std::string_view text);

// `best` fastest first; `total` the number of stored scores.
std::string RenderRankingPage(const std::vector<ScoreEntry>& best, int64_t total);

std::string RenderAboutPage();

// Shown when the database cannot be read.
std::string RenderUnavailablePage();

std::string RenderNotFoundPage();

}  // namespace plimo::server
