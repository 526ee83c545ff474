// How the ranking dialog writes a record's time and its completion date and time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plimo/diag/version_text.h"
#include "plimo/ranking/rank_record.h"

namespace plimo::ranking {

// "%02d'%02d.%02d": minutes, seconds, hundredths.
std::string RecordTimeText(uint32_t timeMs);

// The date picture: the string table's own ("MMM dd, yyyy" in the built-in one) when the user's
// language is the language of the loaded string table, else the locale's short date form.
std::string_view ChooseDatePicture(uint16_t userLanguage, uint16_t resourceLanguage, std::string_view tablePicture,
                                   std::string_view localeShortPicture);

// The date by picture, then " HH:mm:ss" in 24-hour form. A part whose fields are no real date or
// time of day (possible in merged version-1 records) is left out, as the platform's formatter
// refuses it.
std::string RecordDateTimeText(const RankDateTime& when, std::string_view datePicture, const diag::DateNames& names);

}  // namespace plimo::ranking
