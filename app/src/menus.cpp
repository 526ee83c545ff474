/*
 * Turns the platform menu and accelerator resources into Qt menus, actions and shortcuts that each
 * call the shared CommandFn with their command id. AddItems walks item lists recursively for two
 * callers: the menu bar, which collects actions by command id, and the popup, whose enabled states
 * PopupEnabled overrides per game state.
 */
#include "menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

#include "plimo/resources/resource_ids.h"

namespace plimo::app {
namespace {

QString ItemText(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Recurses into popups with the same map and overrides, so nested commands are recorded and
// overridden like top-level ones. A repeated command id keeps only its last action in the map.
void AddItems(QMenu& menu, const std::vector<platform::MenuItem>& items, const CommandFn& run,
              std::map<int, QAction*>* actions, const std::map<int, bool>* enabled) {
  for (const auto& item : items) {
    switch (item.kind) {
      case platform::MenuItem::Kind::kSeparator: menu.addSeparator(); break;
      case platform::MenuItem::Kind::kPopup: {
        QMenu* sub = menu.addMenu(ItemText(item.text));
        AddItems(*sub, item.children, run, actions, enabled);
        break;
      }
      case platform::MenuItem::Kind::kCommand: {
        // The text after a tab names the key; the key itself comes from the accelerator table.
        QAction* action = menu.addAction(ItemText(item.text));
        const int command = item.command;
        // An entry in enabled overrides the resource's grayed flag either way, so false can
        // disable an item the resource leaves on.
        bool on = !item.grayed;
        if (enabled) {
          if (const auto it = enabled->find(command); it != enabled->end()) on = it->second;
        }
        action->setEnabled(on);
        // Only items checked in the resource become checkable.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        // The menu is the connection's context object, so the connection ends when the menu is
        // destroyed.
        QObject::connect(action, &QAction::triggered, &menu, [run, command] { run(command); });
        if (actions) (*actions)[command] = action;
        break;
      }
    }
  }
}

}  // namespace

std::map<int, QAction*> BuildMenuBar(QMenuBar& bar, const platform::Menu& menu, const CommandFn& run) {
  std::map<int, QAction*> actions;
  for (const auto& top : menu.items) {
    if (top.kind == platform::MenuItem::Kind::kPopup) {
      QMenu* popup = bar.addMenu(ItemText(top.text));
      AddItems(*popup, top.children, run, &actions, nullptr);
    } else if (top.kind == platform::MenuItem::Kind::kCommand) {
      QAction* action = bar.addAction(ItemText(top.text));
      action->setEnabled(!top.grayed);
      const int command = top.command;
      QObject::connect(action, &QAction::triggered, &bar, [run, command] { run(command); });
      actions[command] = action;
    }
  }
  return actions;
}

void BuildPopup(QMenu& menu, const platform::Menu& resource, const std::map<int, bool>& enabled, const CommandFn& run) {
  // Only the first top-level popup is used, and its children go straight into menu without a
  // submenu for the popup itself. A resource with no popup leaves menu empty.
  for (const auto& top : resource.items) {
    if (top.kind == platform::MenuItem::Kind::kPopup) {
      AddItems(menu, top.children, run, nullptr, &enabled);
      return;
    }
  }
}

QKeySequence AcceleratorKey(const platform::Accelerator& accel) {
  int key = 0;
  const uint16_t vk = accel.virtualKey;
  // Codes 0x70 to 0x87 map in order onto Qt's function keys, so 0x72 gives F3. Letters and digits
  // pass through because Qt's key codes for them equal their ASCII values. Any other key yields an
  // empty sequence.
  if (vk >= 0x70 && vk <= 0x87) {
    key = Qt::Key_F1 + (vk - 0x70);
  } else if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    key = vk;
  } else {
    return {};
  }
  int mods = 0;
  if (accel.modifiers & platform::kAccelCtrl) mods |= Qt::CTRL;
  if (accel.modifiers & platform::kAccelShift) mods |= Qt::SHIFT;
  if (accel.modifiers & platform::kAccelAlt) mods |= Qt::ALT;
  return QKeySequence(key | mods);
}

void InstallAccelerators(QWidget& window, const platform::AcceleratorTable& table, const CommandFn& run) {
  for (const auto& accel : table.entries) {
    const QKeySequence keys = AcceleratorKey(accel);
    if (keys.isEmpty()) continue;
    auto* shortcut = new QShortcut(keys, &window);
    // The window owns the shortcut, and the shortcut fires while that window is active.
    shortcut->setContext(Qt::WindowShortcut);
    const int command = accel.command;
    QObject::connect(shortcut, &QShortcut::activated, &window, [run, command] { run(command); });
  }
}

std::map<int, bool> PopupEnabled(engine::GameState state, int remain, int wallKind) {
  std::map<int, bool> enabled;
  // Only Idle and Ready add entries. Any other state returns an empty map, which leaves every item
  // as the resource defines it.
  if (state == engine::GameState::Idle) {
    if (wallKind == -1) enabled[engine::kCmdRestart] = false;
    if (wallKind == 2 || wallKind == 3) enabled[40014] = true;  // About Bitmap
  } else if (state == engine::GameState::Ready) {
    enabled[engine::kCmdSearch] = true;
    enabled[engine::kCmdPause] = true;
    enabled[resources::kCmdClearCheck] = true;  // offered where Search is
    if (remain < engine::kTiles) enabled[engine::kCmdUndo] = true;
  }
  return enabled;
}

}  // namespace plimo::app
