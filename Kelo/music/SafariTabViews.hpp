#pragma once

#include "Kelo/music/MusicTabView.hpp"

namespace kelo {

// The Safari cards as the Music tab places them: the indicator from the
// Safari source, its button beside the state line, the card standing in for
// the header while a Safari tab plays, and the help card. Each click goes
// back to the tab's own help-card flag.
MusicTabSafariViews safariTabViews();

}  // namespace kelo
