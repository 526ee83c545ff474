// The checks of the score submission dialog on its texts as typed (UTF-8), and the form they make.
// Texts travel as bytes of the player's code page; one that the page cannot hold is not plain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plimo/online/score_form.h"

namespace plimo::online {

inline constexpr int kMsgInvalidCharacter = 2011;
inline constexpr int kMsgInvalidSex = 2012;
// Below this a time is believed only with the sex choice Other.
inline constexpr int32_t kPlausibleTimeMs = 30000;

// The dialog's field ids, so a verdict can name the field to focus.
enum class EntryField : int { None = 0, UserName = 1000, Name = 1002, Comment = 1007, Mail = 1008, HomePage = 1009 };

struct EntryTexts {
  int sex = -1;  // -1 none, 0 Male, 1 Female, 2 Other
  bool userNameEnabled = false;
  std::string userName, name, comment, mail, homePage;  // UTF-8, as typed
};

struct EntryVerdict {
  bool accepted = false;
  EntryField focus = EntryField::None;  // the field to focus before any message
  int message = 0;                      // 0, 2011 or 2012
  friend bool operator==(const EntryVerdict&, const EntryVerdict&) = default;
};

// The text in the code page, passing IsPlainText; false also when a character has no place in it.
bool IsPlainUtf8Text(std::string_view utf8, bool doubleByteAllowed, uint32_t codePage);

// Sex chosen; the user name (when enabled) and the name present and plain, the name without
// double-byte characters; comment, mail and home page plain; the mail present; and a time below
// 30 s only with Other. The first failing check decides.
EntryVerdict ValidateEntry(const EntryTexts& entry, int32_t scoreTimeMs, uint32_t codePage);

// The longest start of utf8, in whole characters, that takes at most limit bytes in the code page:
// the dialog's fields hold as many bytes as the form's texts may have.
std::string FitToCodePageLimit(std::string_view utf8, size_t limit, uint32_t codePage);

// The form of a validated entry: its texts converted to the code page.
ScoreForm FormOfEntry(const EntryTexts& entry, std::string code, std::string playerId, uint32_t codePage);

}  // namespace plimo::online
