#include "plimo/online/score_form.h"

#include <cstdio>

namespace plimo::online {
namespace {

constexpr uint32_t kJapaneseCodePage = 932;

bool IsWhite(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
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

bool IsDbcsLeadByte(unsigned char c, uint32_t codePage) {
  if (codePage != kJapaneseCodePage) return false;
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsPlainText(std::string_view bytes, bool doubleByteAllowed, uint32_t codePage) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (IsDbcsLeadByte(c, codePage)) {
      if (!doubleByteAllowed || i + 1 >= bytes.size()) return false;
      ++i;
    } else if (c < 0x20 || c > 0x7E) {
      return false;
    }
  }
  return true;
}

std::string NormalizeFormText(std::string_view bytes, uint32_t codePage) {
  // Full-width blanks first, stepping over double-byte characters whole.
  std::string single;
  single.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (IsDbcsLeadByte(c, codePage) && i + 1 < bytes.size()) {
      if (c == 0x81 && static_cast<unsigned char>(bytes[i + 1]) == 0x40) {
        single += ' ';
      } else {
        single.append(bytes.substr(i, 2));
      }
      ++i;
    } else {
      single += bytes[i];
    }
  }
  // A trail byte is never a blank, so runs of blanks can be collapsed byte by byte.
  std::string collapsed;
  collapsed.reserve(single.size());
  for (char c : single) {
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed += c;
  }
  // Trim: up to the end of the last character that is not white space, walking whole characters.
  size_t begin = 0;
  while (begin < collapsed.size() && IsWhite(static_cast<unsigned char>(collapsed[begin]))) ++begin;
  size_t end = begin;
  for (size_t i = begin; i < collapsed.size();) {
    const auto c = static_cast<unsigned char>(collapsed[i]);
    const size_t width = (IsDbcsLeadByte(c, codePage) && i + 1 < collapsed.size()) ? 2 : 1;
    if (width == 2 || !IsWhite(c)) end = i + width;
    i += width;
  }
  return collapsed.substr(begin, end - begin);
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
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsDbcsLeadByte(c, codePage) && i + 1 < text.size()) {
      AppendPercent(out, c);
      AppendPercent(out, static_cast<unsigned char>(text[++i]));
    } else if (IsAlnum(c)) {
      out += static_cast<char>(c);
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

char SexLetter(int sex) {
  switch (sex) {
    case 0: return 'M';
    case 1: return 'F';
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

bool IsAcceptedReply(std::string_view reply) { return reply.size() >= 3 && reply[1] == '0'; }

}  // namespace plimo::online
