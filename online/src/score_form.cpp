/*
 * Builds the URL-encoded body of a score post and checks the text a player enters for it. Free
 * text passes through NormalizeFormText, then HTML entities, then percent-encoding, with the
 * double-byte characters of code page 932 kept together as pairs. BuildScoreForm puts the fixed
 * fields first and appends the optional fields only when they are not empty. IsAcceptedReply
 * judges the server's answer.
 */
#include "plimo/online/score_form.h"

#include <cstdio>

#include "plimo/platform/code_page.h"

namespace plimo::online {
namespace {

bool IsAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so "&" becomes "&amp;" once and the new ampersand
  // is not replaced again.
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

void AppendPercent(std::string& out, unsigned char c) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%%%02X", c);
  out += buf;
}

}  // namespace

bool IsPlainText(std::string_view bytes, bool doubleByteAllowed, uint32_t codePage) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (platform::IsLeadByte(c, codePage)) {
      // A lead byte needs a following byte and the caller's consent. The trail byte is skipped
      // without a check, since it may fall in the ASCII range.
      if (!doubleByteAllowed || i + 1 >= bytes.size()) return false;
      ++i;
    } else if (c < 0x20 || c > 0x7E) {
      return false;
    }
  }
  return true;
}

std::string NormalizeFormText(std::string_view bytes, uint32_t codePage) {
  return platform::NormalizeBlanks(bytes, codePage);
}

std::string EncodeFormText(std::string_view bytes, uint32_t codePage) {
  std::string text = NormalizeFormText(bytes, codePage);
  // "&" first, so the ampersands of the later entities stay as they are.
  ReplaceAll(text, "&", "&amp;");
  ReplaceAll(text, " ", "&nbsp;");
  ReplaceAll(text, "\"", "&quot;");
  ReplaceAll(text, "<", "&lt;");
  ReplaceAll(text, ">", "&gt;");
  std::string out;
  // Each byte becomes at most three characters.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (platform::IsLeadByte(c, codePage) && i + 1 < text.size()) {
      AppendPercent(out, c);
      // Both bytes are percent-encoded even when the trail byte is a letter or digit, so the pair
      // stays intact. A lead byte at the very end falls to the last branch instead.
      AppendPercent(out, static_cast<unsigned char>(text[++i]));
    } else if (IsAlnum(c)) {
      out += static_cast<char>(c);
    } else {
      // The entities are percent-encoded in turn: a blank becomes "&nbsp;" and then "%26nbsp%3B".
      AppendPercent(out, c);
    }
  }
  return out;
}

char SexLetter(int sex) {
  switch (sex) {
    case 0: return 'M';
    case 1: return 'F';
    // Any value other than 0 or 1 gives 'O'.
    default: return 'O';
  }
}

std::string BuildScoreForm(const ScoreForm& form, uint32_t codePage) {
  std::string body = "hush=" + form.code;
  body += "&sex=";
  body += SexLetter(form.sex);
  body += "&score=" + form.playerId;
  body += "&ver=";
  body += kScoreFormVersion;
  const auto append = [&](const char* key, const std::string& text) {
    if (text.empty()) return;
    body += '&';
    body += key;
    body += '=';
    body += EncodeFormText(text, codePage);
  };
  if (form.userNameEnabled) append("username", form.userName);
  append("engname", form.name);
  append("comment", form.comment);
  append("mailto", form.mail);
  append("homepage", form.homePage);
  return body;
}

// Only the second character decides, and a reply shorter than three characters is refused whatever
// it holds.
bool IsAcceptedReply(std::string_view reply) { return reply.size() >= 3 && reply[1] == '0'; }

}  // namespace plimo::online
