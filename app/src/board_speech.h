// What a screen reader says about the board: the cell under the keyboard's cursor.
#pragma once

#include <QString>
#include <functional>

#include "plimo/engine/game.h"

namespace plimo::app {

// Looks a string up in the interface language.
using StringLookup = std::function<QString(int id)>;

// Whether the cell is highlighted as a selection, a joined pair or a hint in this state.
bool CellSelected(const engine::BoardData& data, engine::GameState state, engine::Cell cell);

// "East Wind, column 3, row 2, selected": the tile's name in the interface language, the column and
// row counted from 1, and whether it is selected; "Empty, column 3, row 2" for an empty cell.
QString CellSpeech(const StringLookup& text, const engine::BoardData& data, engine::GameState state, engine::Cell cell);

}  // namespace plimo::app
