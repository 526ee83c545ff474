// Help > How to Play (F1): the rules with a drawn example, the keys, what marks a time, the
// rankings, saved games and where the files live, all in the interface language.
#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

class QTextBrowser;

#include "board_speech.h"

namespace plimo::app {

struct HelpContent {
  StringLookup text;
  QStringList files;  // settings file, rank file, data folder: the places of the files section
  QImage tiles;       // a tile strip (72 upright and turned pictures in a row) for the example
  QSize tileSize;     // one picture of the strip
  QColor line;        // the joining line's colour
  QColor background;
};

struct AppContext;

// The texts of the current language, the places of this run's files, the large tile strip and the
// colours of the settings.
HelpContent HelpContentOf(const AppContext& context);

// A window of its own beside the game: it does not stop play, and F1 brings it back to the front.
// The texts stand in one document, which a screen reader reads from start to end.
class HelpWindow final : public QDialog {
 public:
  HelpWindow(QWidget* parent, const HelpContent& content);
  QTextBrowser* Document() const { return document_; }

 private:
  QTextBrowser* document_;
};

// The example: two East Winds in the top row with tiles between and below them, joined up through
// the ring above the board: three segments, two turns.
QImage DrawHelpExample(const HelpContent& content);

}  // namespace plimo::app
