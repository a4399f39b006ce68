#pragma once

#include <optional>
#include <QColor>

namespace kelo::X11SystemTray {

// The icon colour the XEmbed tray asks for (the "normal" entry of
// _NET_SYSTEM_TRAY_COLORS on the tray manager's window), when the tray runs and
// says; most trays do not.
std::optional<QColor> iconColourHint();

}  // namespace kelo::X11SystemTray
