/*
 * Turns a text into the list of characters a code page cannot keep, shows that list in a red note
 * label or hides the note when the list is empty, and fits a label's text to its width with a
 * trailing ellipsis and a tooltip holding the whole text.
 */
#include "text_box_notes.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <algorithm>

#include "plimo/platform/code_page.h"

namespace plimo::app {
namespace {

const QColor kNoteText(160, 0, 0);

}  // namespace

QString CharactersNotStored(const QString& text, uint32_t codePage) {
  // The code-page check works on UTF-8 bytes and returns each refused character as UTF-8; two
  // refused characters a and b come out as "a b".
  const QByteArray utf8 = text.toUtf8();
  QStringList shown;
  for (const std::string& c : platform::CharactersOutsideCodePage(
           std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), codePage)) {
    shown << QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size()));
  }
  return shown.join(QLatin1Char(' '));
}

bool UpdateRefusedNote(QLabel* note, const QString& lead, const QString& text, uint32_t codePage) {
  const QString refused = CharactersNotStored(text, codePage);
  // Without a label there is nothing to show, so the call only reports whether the text fits.
  if (note == nullptr) return refused.isEmpty();
  if (refused.isEmpty()) {
    note->hide();
    note->clear();
    return true;
  }
  note->setWordWrap(true);
  QPalette p = note->palette();
  p.setColor(QPalette::WindowText, kNoteText);
  note->setPalette(p);
  note->setText(lead + QLatin1Char(' ') + refused);
  note->show();
  return false;
}

void SetElidedCellText(QLabel& cell, const QString& text) {
  const QRect room = cell.contentsRect();
  // A framed label without a set indent keeps half an "x" clear, as QLabel itself does.
  const int indent = cell.indent() >= 0 ? cell.indent()
                     : cell.frameWidth() > 0 ? cell.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                             : 0;
  // For example, a content rect 120 wide with margin 2 and indent 4 leaves 112 for the text; a
  // negative width is clamped to zero when eliding.
  const int width = room.width() - 2 * cell.margin() - indent;
  const QString shown = cell.fontMetrics().elidedText(text, Qt::ElideRight, std::max(width, 0));
  cell.setText(shown);
  cell.setToolTip(shown == text ? QString() : text);
}

}  // namespace plimo::app
