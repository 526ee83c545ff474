// Qt menus, the popup menu and the keyboard accelerators from the resource structures.
#pragma once

#include <QKeySequence>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "plimo/engine/game.h"
#include "plimo/platform/resource_module.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace plimo::app {

using CommandFn = std::function<void(int command)>;

// Fills the menu bar from a menu resource; returns the action of every command item.
std::map<int, QAction*> BuildMenuBar(QMenuBar& bar, const platform::Menu& menu, const CommandFn& run);

// Fills menu with the first popup of a menu resource, with each item enabled as given
// (items not listed keep their resource state).
void BuildPopup(QMenu& menu, const platform::Menu& resource, const std::map<int, bool>& enabled, const CommandFn& run);

// Key sequence of one accelerator entry; empty for keys we cannot express.
QKeySequence AcceleratorKey(const platform::Accelerator& accel);

// One shortcut per accelerator entry on window, each running its command whatever the menu shows.
void InstallAccelerators(QWidget& window, const platform::AcceleratorTable& table, const CommandFn& run);

// Enabled state of the popup menu's items for the game's state; the rest keep their resource state.
// wallKind: -1 before the first deal, 2 or 3 when the wallpaper came from a library.
std::map<int, bool> PopupEnabled(engine::GameState state, int remain, int wallKind);

}  // namespace plimo::app
