#pragma once

namespace kelo {

// Whether a panel is open, and what opened it (which decides how it may close).
enum class PanelPhase { collapsed, expanded };
enum class OpenOrigin { hover, click, shortcut, test };

}  // namespace kelo
