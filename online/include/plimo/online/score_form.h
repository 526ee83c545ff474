// The form body that carries a score, built from texts already in the player's code page, and
// the convention by which the server's reply says that the score was taken.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plimo::online {

inline constexpr char kScoreFormVersion[] = "V2.12";

// Printable ASCII only, plus whole double-byte characters when they are allowed. A lead byte
// without its trail byte fails, as does any other byte outside 0x20..0x7E.
bool IsPlainText(std::string_view bytes, bool doubleByteAllowed, uint32_t codePage);

// Full-width blanks of code page 932 become blanks, runs of blanks shrink to one, white space at
// both ends goes; double-byte characters are kept whole.
std::string NormalizeFormText(std::string_view bytes, uint32_t codePage);

// Normalised, then &, blank, ", <, > written as entities, then every byte but 0-9 a-z A-Z as %XX;
// both bytes of a double-byte character are always written as %XX.
std::string EncodeFormText(std::string_view bytes, uint32_t codePage);

// Sex choice: 0 Male, 1 Female, 2 Other.
char SexLetter(int sex);

// Everything the body carries; texts in the code page, as typed (empty means not sent).
struct ScoreForm {
  std::string code;      // 24 digits
  int sex = 0;
  std::string playerId;  // six characters A-Z 0-9
  bool userNameEnabled = false;
  std::string userName, name, comment, mail, homePage;
};

// hush, sex, score, ver, then username, engname, comment, mailto, homepage when not empty.
std::string BuildScoreForm(const ScoreForm& form, uint32_t codePage);

// A reply takes the score when it has at least 3 bytes and its second byte is the digit 0.
bool IsAcceptedReply(std::string_view reply);

}  // namespace plimo::online
