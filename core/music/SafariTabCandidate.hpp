#pragma once

#include <cstdint>
#include <string>

namespace kelo {

// One open Safari tab that may be the source behind a cover click.
struct SafariTabCandidate {
    // Safari's id of the window.
    std::int64_t windowID = 0;
    // The tab's index in that window as Safari's scripting numbers it (from 1).
    std::int64_t tabIndex = 0;
    // The tab's media title.
    std::string title;

    bool operator==(const SafariTabCandidate&) const = default;
};

}  // namespace kelo
