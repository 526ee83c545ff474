// Small helpers for text in template dialogs: the note beside a box that names the characters the
// code page cannot keep, and a cell that cuts a long text with an ellipsis.
#pragma once

#include <QString>
#include <cstdint>

class QLabel;
class QWidget;

namespace plimo::app {

// The characters of text that would not come back unchanged from the code page, joined by blanks;
// empty when every character can be stored.
QString CharactersNotStored(const QString& text, uint32_t codePage);

// Shows "lead ch ch ..." in note when text holds characters the code page cannot keep, and hides the
// note otherwise. True when the text can be stored. A missing note only answers.
bool UpdateRefusedNote(QLabel* note, const QString& lead, const QString& text, uint32_t codePage);

// Sets a cell's text, cut with an ellipsis when it does not fit; the whole text is then the tooltip.
void SetElidedCellText(QLabel& cell, const QString& text);

}  // namespace plimo::app
