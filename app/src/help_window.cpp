#include "help_window.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "plimo/resources/resource_ids.h"

namespace plimo::app {
namespace {

namespace ids = resources;

// The example board: the top left corner of the board, the ring above it and on its left.
constexpr int kExampleCols = 6;
constexpr int kExampleRows = 2;
constexpr int kEastWind = 27;
// Kinds on the example's cells, row by row; the two East Winds at columns 1 and 4 of the top row.
constexpr int kExampleKinds[kExampleRows][kExampleCols] = {{9, kEastWind, 19, 3, kEastWind, 33},
                                                          {14, 0, 22, 31, 5, 34}};

QLabel* TextLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // Selectable by keyboard: Tab walks through the texts, so a screen reader can read each one.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label->setFocusPolicy(Qt::StrongFocus);
  return label;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent, const HelpContent& content) : QDialog(parent) {
  setWindowTitle(content.text(ids::kStrHelpTitle));
  setModal(false);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  for (int section = 0; section < ids::kHelpSections; ++section) {
    const int heading = ids::kStrHelpFirstSection + 2 * section;
    QString body = content.text(heading + 1);
    if (heading + 1 == ids::kStrHelpFiles && content.files.size() == 3) {
      body = body.arg(content.files[0], content.files[1], content.files[2]);
    }
    auto* title = new QLabel(content.text(heading), page);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    title->setAccessibleName(title->text());
    column->addWidget(title);
    column->addWidget(TextLabel(page, body));
    if (section == 0) {
      auto* example = new HelpExample(page, content);
      example->setObjectName(QStringLiteral("example"));
      example->setAccessibleName(content.text(ids::kStrHelpExample));
      column->addWidget(example, 0, Qt::AlignHCenter);
      column->addWidget(TextLabel(page, content.text(ids::kStrHelpExample)));
    }
    column->addSpacing(6);
  }
  column->addStretch(1);

  auto* scroll = new QScrollArea(this);
  scroll->setWidget(page);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* close = new QPushButton(content.text(ids::kStrHelpClose), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(scroll, 1);
  outer->addWidget(close, 0, Qt::AlignRight);
  resize(620, 600);
}

HelpExample::HelpExample(QWidget* parent, const HelpContent& content)
    : QWidget(parent), tiles_(content.tiles), tile_(content.tileSize), line_(content.line),
      background_(content.background) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize HelpExample::sizeHint() const {
  // The ring on the left and above, the cells, and half a cell on the right and below: the board goes on.
  return {tile_.width() * (kExampleCols + 1) + tile_.width() / 2, tile_.height() * (kExampleRows + 1) + tile_.height() / 2};
}

void HelpExample::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  p.fillRect(rect(), background_);
  const int cw = tile_.width();
  const int ch = tile_.height();
  auto x = [&](int col) { return (col + 1) * cw; };
  auto y = [&](int row) { return (row + 1) * ch; };
  // The board's edges, dashed where it goes on beyond the example.
  p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
  p.drawRect(QRect(x(0) - 1, y(0) - 1, cw * kExampleCols + cw / 2, ch * kExampleRows + ch / 2));
  for (int row = 0; row < kExampleRows; ++row) {
    for (int col = 0; col < kExampleCols; ++col) {
      const QRect source(kExampleKinds[row][col] * cw, 0, cw, ch);
      p.drawImage(QRect(x(col), y(row), cw, ch), tiles_, source);
    }
  }
  // The joining line as the game draws it: bands along the columns and the ring's row, a third of a
  // cell thick, never over either tile.
  const int band = std::max(3, cw / 2 - 1);
  const int ox = cw / 4;
  const int oy = ch / 3 - 1;
  const int ring = -1;
  const int from = 1;
  const int to = 4;
  p.setPen(Qt::NoPen);
  p.setBrush(line_);
  p.drawRect(QRect(x(from) + ox, y(ring) + oy, band, y(0) - (y(ring) + oy)));
  p.drawRect(QRect(x(from) + ox, y(ring) + oy, x(to) + ox + band - (x(from) + ox), band));
  p.drawRect(QRect(x(to) + ox, y(ring) + oy, band, y(0) - (y(ring) + oy)));
}

}  // namespace plimo::app
