/*
 * Checks the dialog's typed UTF-8 texts against the player's code page and turns them into a score
 * form. ValidateEntry runs its checks in a fixed order and returns at the first failure, naming
 * the field to focus and the message. IsPlainUtf8Text converts exactly first, then applies
 * IsPlainText. FitToCodePageLimit trims a text to whole characters, and FormOfEntry converts the
 * texts without checking them.
 */
#include "plimo/online/entry_rules.h"

#include "plimo/platform/code_page.h"

namespace plimo::online {

bool IsPlainUtf8Text(std::string_view utf8, bool doubleByteAllowed, uint32_t codePage) {
  // An exact conversion gives nothing when a character has no place in the code page, so the text
  // then counts as not plain.
  const auto bytes = platform::Utf8ToCodePageExact(utf8, codePage);
  return bytes && IsPlainText(*bytes, doubleByteAllowed, codePage);
}

EntryVerdict ValidateEntry(const EntryTexts& e, int32_t scoreTimeMs, uint32_t codePage) {
  const auto refuse = [](EntryField focus, int message) { return EntryVerdict{false, focus, message}; };
  const auto plain = [codePage](const std::string& text, bool doubleByte) {
    return IsPlainUtf8Text(text, doubleByte, codePage);
  };
  if (e.sex == -1) return refuse(EntryField::None, 0);
  if (e.userNameEnabled) {
    if (e.userName.empty()) return refuse(EntryField::UserName, 0);
    if (!plain(e.userName, true)) return refuse(EntryField::UserName, kMsgInvalidCharacter);
  }
  if (e.name.empty()) return refuse(EntryField::Name, 0);
  // The name is the one text checked with double-byte characters refused.
  if (!plain(e.name, false)) return refuse(EntryField::Name, kMsgInvalidCharacter);
  if (!plain(e.comment, true)) return refuse(EntryField::Comment, kMsgInvalidCharacter);
  if (!plain(e.mail, true)) return refuse(EntryField::Mail, kMsgInvalidCharacter);
  // Plainness is checked before presence, so a mail with a bad character gets message 2011 before
  // any empty-field verdict.
  if (e.mail.empty()) return refuse(EntryField::Mail, 0);
  if (!plain(e.homePage, true)) return refuse(EntryField::HomePage, kMsgInvalidCharacter);
  // The time check comes last: 29999 ms with sex 0 is refused with 2012, while 30000 ms passes.
  if (scoreTimeMs < kPlausibleTimeMs && e.sex != 2) return refuse(EntryField::None, kMsgInvalidSex);
  return {true, EntryField::None, 0};
}

std::string FitToCodePageLimit(std::string_view utf8, size_t limit, uint32_t codePage) {
  const auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  // Every character takes at least one byte, so no more than limit characters can fit: a huge
  // paste is cut to that first, then shortened one character at a time.
  size_t end = 0;
  for (size_t chars = 0; end < utf8.size(); ++end) {
    // The loop breaks on the lead byte of character limit+1. With limit 2 and "aéb", it stops at
    // 'b', so end is 3.
    if (isLead(utf8[end]) && chars++ == limit) break;
  }
  while (end > 0 && platform::Utf8ToCodePage(utf8.substr(0, end), codePage).size() > limit) {
    do {
      // Stepping back over continuation bytes keeps each cut on a character boundary.
      --end;
    } while (end > 0 && !isLead(utf8[end]));
  }
  return std::string(utf8.substr(0, end));
}

ScoreForm FormOfEntry(const EntryTexts& entry, std::string code, std::string playerId, uint32_t codePage) {
  const auto bytes = [codePage](const std::string& text) { return platform::Utf8ToCodePage(text, codePage); };
  ScoreForm form;
  form.code = std::move(code);
  form.sex = entry.sex;
  form.playerId = std::move(playerId);
  form.userNameEnabled = entry.userNameEnabled;
  form.userName = bytes(entry.userName);
  form.name = bytes(entry.name);
  form.comment = bytes(entry.comment);
  form.mail = bytes(entry.mail);
  form.homePage = bytes(entry.homePage);
  return form;
}

}  // namespace plimo::online
