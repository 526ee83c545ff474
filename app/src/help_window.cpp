#include "help_window.h"

#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "plimo/app/app_context.h"
#include "plimo/platform/dib.h"
#include "plimo/render/tile_metrics.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/settings/file_reg_backend.h"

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

QString Paragraphs(const QString& text) {
  QString html;
  for (const QString& line : text.split('\n')) html += "<p>" + line.toHtmlEscaped() + "</p>";
  return html;
}

}  // namespace

HelpContent HelpContentOf(const AppContext& context) {
  HelpContent content;
  content.text = [&context](int id) { return context.String(id); };
  content.files = {QString::fromStdString(settings::SettingsStorePath()),
                   QString::fromStdString(context.settings.RankFileName), QString::fromStdString(context.dataDir)};
  // The tile pictures always come from the program's own resources.
  if (const auto dib = resources::ProgramModule().LoadBitmap(ids::kBitmapTilesLarge)) {
    const auto decoded = platform::DecodePackedDib(*dib);
    const platform::Surface& s = decoded.surface;
    if (decoded.error == 0) {
      content.tiles = QImage(s.Bytes(), s.Width(), s.Height(), s.StrideBytes(), QImage::Format_RGB32).copy();
    }
  }
  content.tileSize = {render::TileMetrics[2].CellW, render::TileMetrics[2].CellH};
  content.line = QColor::fromRgb(platform::PixelFromColorRef(context.settings.ColorLine));
  content.background = QColor::fromRgb(platform::PixelFromColorRef(context.settings.ColorBack));
  return content;
}

HelpWindow::HelpWindow(QWidget* parent, const HelpContent& content) : QDialog(parent) {
  setWindowTitle(content.text(ids::kStrHelpTitle));
  setModal(false);
  const QString caption = content.text(ids::kStrHelpExample);
  QString html;
  for (int section = 0; section < ids::kHelpSections; ++section) {
    const int heading = ids::kStrHelpFirstSection + 2 * section;
    QString body = content.text(heading + 1);
    if (heading + 1 == ids::kStrHelpFiles && content.files.size() == 3) {
      body = body.arg(content.files[0], content.files[1], content.files[2]);
    }
    html += "<h3>" + content.text(heading).toHtmlEscaped() + "</h3>" + Paragraphs(body);
    if (section == 0) {
      html += "<p align=\"center\"><img src=\"example:path\" alt=\"" + caption.toHtmlEscaped() + "\"></p>" +
              Paragraphs(caption);
    }
  }
  document_ = new QTextBrowser(this);
  document_->setOpenLinks(false);
  // Paths have no blanks to break at: they wrap anywhere rather than widen the window.
  document_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document_->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("example:path")),
                                     DrawHelpExample(content));
  document_->setHtml(html);
  document_->setAccessibleName(windowTitle());

  auto* close = new QPushButton(content.text(ids::kStrHelpClose), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(document_, 1);
  outer->addWidget(close, 0, Qt::AlignRight);
  resize(620, 600);
}

QImage DrawHelpExample(const HelpContent& content) {
  const int cw = content.tileSize.width();
  const int ch = content.tileSize.height();
  // The ring on the left and above, the cells, and half a cell on the right and below: the board goes on.
  QImage image(cw * (kExampleCols + 1) + cw / 2, ch * (kExampleRows + 1) + ch / 2, QImage::Format_RGB32);
  image.fill(content.background);
  QPainter p(&image);
  auto x = [&](int col) { return (col + 1) * cw; };
  auto y = [&](int row) { return (row + 1) * ch; };
  // The board's edge, dashed: the ring outside it counts as empty.
  p.setPen(QPen(content.background.lightness() > 128 ? Qt::black : Qt::white, 1, Qt::DashLine));
  p.drawRect(QRect(x(0) - 2, y(0) - 2, cw * kExampleCols + cw / 2 + 4, ch * kExampleRows + ch / 2 + 4));
  for (int row = 0; row < kExampleRows; ++row) {
    for (int col = 0; col < kExampleCols; ++col) {
      const QRect source(kExampleKinds[row][col] * cw, 0, cw, ch);
      p.drawImage(QRect(x(col), y(row), cw, ch), content.tiles, source);
    }
  }
  // The joining line as the game draws it: bands along the tiles' columns and the ring's row,
  // never over either tile.
  const int band = std::max(3, cw / 4);
  const int ox = (cw - band) / 2;
  const int oy = (ch - band) / 2;
  const int ring = -1;
  const int from = 1;
  const int to = 4;
  p.setPen(Qt::NoPen);
  p.setBrush(content.line);
  p.drawRect(QRect(x(from) + ox, y(ring) + oy, band, y(0) - (y(ring) + oy)));
  p.drawRect(QRect(x(from) + ox, y(ring) + oy, x(to) + ox + band - (x(from) + ox), band));
  p.drawRect(QRect(x(to) + ox, y(ring) + oy, band, y(0) - (y(ring) + oy)));
  return image;
}

}  // namespace plimo::app
