// Readable failure messages: Qt strings as text, table rows by their name.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

// Found by argument-dependent lookup, as QString lives in the global namespace.
inline void PrintTo(const QString& text, std::ostream* os) {
  QString shown = text;
  shown.replace('\t', "\\t").replace('\n', "\\n");
  *os << '"' << shown.toStdString() << '"';
}

inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << " x " << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}

namespace plimo::app::testing {

// Table rows carry a name; bring this in with a using-declaration next to the row types.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& row, std::ostream* os) {
  *os << row.name;
}

}  // namespace plimo::app::testing
