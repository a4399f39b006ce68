/*
 * Reads and writes the notes' three settings in a Defaults store under fixed keys. Reads never
 * fail: an absent or unrecognised value gives the default. Each store writes the form its read
 * expects.
 */
#include "core/notes/NotesPreferences.hpp"

namespace kelo {

std::optional<std::string> NotesPreferences::folderChoice(const Defaults& defaults) {
    return defaults.string(folderKey);
}

NoteSortOrder NotesPreferences::sortOrder(const Defaults& defaults) {
    const auto stored = defaults.string(sortKey);
    // Only the exact text that storeSortOrder writes for titleAscending selects it. Anything else,
    // "title" included, gives modifiedNewestFirst.
    return stored && *stored == toString(NoteSortOrder::titleAscending) ? NoteSortOrder::titleAscending
                                                                        : NoteSortOrder::modifiedNewestFirst;
}

bool NotesPreferences::monospaced(const Defaults& defaults) {
    return defaults.boolValue(monospacedKey);
}

void NotesPreferences::storeFolderChoice(Defaults& defaults, const std::optional<std::string>& path) {
    if (path) {
        defaults.set(folderKey, *path);
    } else {
        // Removing the key makes folderChoice give nullopt, which resolve treats as the default
        // folder with no warning.
        defaults.remove(folderKey);
    }
}

void NotesPreferences::storeSortOrder(Defaults& defaults, NoteSortOrder order) {
    defaults.set(sortKey, std::string(toString(order)));
}

void NotesPreferences::storeMonospaced(Defaults& defaults, bool monospaced) {
    defaults.set(monospacedKey, monospaced);
}

}  // namespace kelo
