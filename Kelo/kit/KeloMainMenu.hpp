#pragma once

class QWidget;

namespace kelo {

// The application menu's commands. This desktop has no global menu bar, so
// they become actions of Kelo's own windows: "Encerrar Kelo" and every entry
// of the Edit menu, each with its shortcut, acting on the focused text field.
namespace KeloMainMenu {
void install(QWidget* window);
}

}  // namespace kelo
