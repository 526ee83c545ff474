/*
 * Builds a screen reader's sentence for one board cell from interface strings. Which cells count
 * as selected depends on the game state.
 */
#include "board_speech.h"

#include "plimo/resources/resource_ids.h"

namespace plimo::app {

namespace ids = resources;

bool CellSelected(const engine::BoardData& data, engine::GameState state, engine::Cell cell) {
  switch (state) {
    case engine::GameState::Selected: return cell == data.Sel1;
    case engine::GameState::Removing:
    case engine::GameState::Hinted: return cell == data.Sel1 || cell == data.Sel2;
    default: return false;
  }
}

QString CellSpeech(const StringLookup& text, const engine::BoardData& data, engine::GameState state, engine::Cell cell) {
  // An off-board cell gives an empty text.
  if (!engine::OnBoard(cell.col, cell.row)) return {};
  const int32_t tile = data.Board[engine::CellIndex(cell.col, cell.row)];
  const QString col = QString::number(cell.col + 1);
  const QString row = QString::number(cell.row + 1);
  // A negative board value is an empty cell.
  if (tile < 0) return text(ids::kStrCellEmpty).arg(col, row);
  // The name's id is the first tile-name id plus the tile's kind, so every tile of one kind has
  // the same name.
  const QString name = text(ids::kStrTileNames + engine::KindOf[tile]);
  QString spoken = text(ids::kStrCellWithTile).arg(name, col, row);
  // The selected string wraps the whole sentence.
  if (CellSelected(data, state, cell)) spoken = text(ids::kStrCellSelected).arg(spoken);
  return spoken;
}

}  // namespace plimo::app
