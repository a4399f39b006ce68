#pragma once

#include "core/support/Date.hpp"

#include <optional>
#include <string>

namespace kelo {

// One entry of the notes list.
struct NoteSummary {
    // The file's name inside the notes folder, extension included: the note's identity.
    std::string fileName;
    // The derived title, or the file's stem when the note can't be edited here.
    std::string title;
    // The derived preview, or why the note can't be edited here.
    std::string preview;
    // The file's modification date, or the time of the last save made here.
    Date modified{};
    // The whole text; absent when the note can't be edited here.
    std::optional<std::string> text;
    // Too large or unreadable: listed, not editable.
    bool tooLarge = false;

    bool operator==(const NoteSummary&) const = default;
};

}  // namespace kelo
