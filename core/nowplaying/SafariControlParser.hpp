#pragma once

#include "core/music/MediaControlResult.hpp"

#include <string_view>

namespace kelo::SafariControlParser {

// "ok" (blanks and line breaks around it allowed) is `ok`; "mismatch",
// "nomedia" and "nonext" are `blocked` with their reason; anything else,
// "err" and the empty reply included, is `blocked` because the page refused.
MediaControlResult result(std::string_view reply);

}  // namespace kelo::SafariControlParser
