/*
 * Formats a resource text in one pass: plain characters are copied, %% becomes %, and %d, %u, %x
 * and %X take the next integer from the list, padded to an optional width with blanks or, after a
 * 0 flag, zeros. Any other sequence after % is copied unchanged.
 */
#include "text_format.h"

namespace plimo::app {

QString FormatInts(const QString& format, std::initializer_list<long long> args) {
  QString out;
  auto next = args.begin();
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    qsizetype j = i + 1;
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    bool zero = false;
    if (j < format.size() && format[j] == '0') {
      zero = true;
      ++j;
    }
    int width = 0;
    while (j < format.size() && format[j].isDigit() && width < 64) width = width * 10 + format[j++].digitValue();
    if (j < format.size() && (format[j] == 'd' || format[j] == 'u' || format[j] == 'x' || format[j] == 'X')) {
      // A missing argument counts as 0, so "%03d" with no arguments gives "000".
      const long long value = next != args.end() ? *next++ : 0;
      const int base = (format[j] == 'x' || format[j] == 'X') ? 16 : 10;
      QString digits = QString::number(value, base);
      if (format[j] == 'X') digits = digits.toUpper();
      out += digits.rightJustified(width, zero ? QChar('0') : QChar(' '));
      i = j;
      continue;
    }
    // For an unknown spec, the text from % through the offending character is copied; "%5s" stays
    // "%5s", and a lone % at the end stays as it is.
    out += format.mid(i, j - i + (j < format.size() ? 1 : 0));
    i = j < format.size() ? j : format.size();
  }
  return out;
}

}  // namespace plimo::app
