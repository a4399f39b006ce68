#pragma once

#include <optional>
#include <string>

namespace kelo {

// Where the notes live.
struct NotesFolder {
    // Absolute path of the folder.
    std::string path;
    // The user's choice rather than the default folder.
    bool isCustom = false;
    // A warning to show, only when the user's choice was rejected.
    std::optional<std::string> note;

    bool operator==(const NotesFolder&) const = default;
};

}  // namespace kelo
