#pragma once

#include <functional>

class QWidget;

namespace kelo {

// The application menu's commands. This desktop has no global menu bar, so
// they live on Kelo's own windows.
namespace KeloMainMenu {

// At launch: "Encerrar Kelo" on Ctrl+Q in whichever Kelo window has the
// keyboard (a panel, the settings window, a dialog); `quit` runs the quit.
// A later call replaces the earlier one.
void install(std::function<void()> quit);

// The Edit menu on one window: every entry with its shortcut, acting on the
// focused text field. Once per window.
void installEditMenu(QWidget* window);

}  // namespace KeloMainMenu

}  // namespace kelo
