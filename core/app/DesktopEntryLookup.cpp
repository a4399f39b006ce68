/*
 * Resolves application ids to desktop entry files on disk and builds from them a launch command or
 * a display name. find() tries each valid id against every folder in order. It returns the first
 * file's path and text, and callers hand that text to DesktopEntry's parsers. findLaunch() also
 * turns Exec's program into an executable absolute path, and findName() makes the Name printable
 * on one line.
 */
#include "core/app/DesktopEntryLookup.hpp"

#include "core/app/DesktopEntry.hpp"
#include "core/text/Utf8.hpp"

#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace kelo {

namespace fs = std::filesystem;

namespace {

bool isExecutableFile(const fs::path& path) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; it just reads as
    // false.
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The file's text when it is a regular file; one too large to be an entry
// reads as a text the parser refuses.
std::optional<std::string> readEntry(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    // An oversized file, or one whose size cannot be read, returns a filler one byte over
    // maxFileSize. It still counts as found, so it shadows later folders, and parse() then refuses
    // it by size.
    if (ec || size > DesktopEntry::maxFileSize) return std::string(DesktopEntry::maxFileSize + 1, '\0');
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened counts as absent, and the search goes on to the next folder.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Found {
    fs::path file;
    std::string text;
};

// Ids form the outer loop: with ids {a, b}, a is tried in every folder before b is tried in any.
// Invalid ids are skipped silently.
std::optional<Found> find(const std::vector<std::string>& ids, const std::vector<fs::path>& folders) {
    for (const std::string& id : ids) {
        if (!DesktopEntry::isValidID(id)) continue;
        for (const fs::path& folder : folders) {
            const fs::path file = folder / (id + ".desktop");
            if (auto text = readEntry(file)) return Found{file, std::move(*text)};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DesktopEntryLookup::findText(const std::vector<std::string>& ids,
                                                        const std::vector<fs::path>& applicationDirectories) {
    auto found = find(ids, applicationDirectories);
    if (!found) return std::nullopt;
    return std::move(found->text);
}

Expected<DesktopLaunch, std::pair<DesktopEntryLookup::Missing, std::string>>
DesktopEntryLookup::findLaunch(const std::vector<std::string>& ids, const std::vector<fs::path>& applicationDirectories,
                               const std::vector<fs::path>& executableDirectories) {
    const std::optional<Found> found = find(ids, applicationDirectories);
    if (!found) return Unexpected{std::pair{Missing::noEntry, std::string()}};
    const std::string file = found->file.string();
    const auto entry = DesktopEntry::parse(found->text);
    if (!entry) return Unexpected{std::pair{Missing::unusable, file + " malformado: " + entry.error()}};
    const auto words = entry->launchArguments();
    if (!words) return Unexpected{std::pair{Missing::unusable, file + ": " + words.error()}};
    const std::string& program = words->front();
    fs::path resolved;
    // A program containing "/" is used only if it is absolute and executable; a relative path such
    // as "bin/x" is never resolved.
    if (program.find('/') != std::string::npos) {
        if (fs::path(program).is_absolute() && isExecutableFile(program)) resolved = program;
    } else {
        // A bare name is looked up in the given directory order; with an empty list it is never
        // found.
        for (const fs::path& dir : executableDirectories) {
            if (isExecutableFile(dir / program)) {
                resolved = dir / program;
                break;
            }
        }
    }
    if (resolved.empty()) {
        return Unexpected{std::pair{Missing::unusable, file + ": programa " + program + " não encontrado"}};
    }
    return DesktopLaunch{resolved.string(), std::vector<std::string>(words->begin() + 1, words->end())};
}

std::optional<std::string> DesktopEntryLookup::findName(const std::string& id,
                                                        const std::vector<fs::path>& applicationDirectories,
                                                        const std::string& locale) {
    // Only the one id is looked up, so no alternative ids are tried.
    const std::optional<Found> found = find({id}, applicationDirectories);
    if (!found) return std::nullopt;
    const std::optional<std::string> name = DesktopEntry::name(found->text, locale);
    if (!name) return std::nullopt;
    std::string shown;
    text::forEachCodePoint(*name, [&shown](char32_t c, std::size_t, std::size_t) {
        // C0 controls, DEL, C1 controls and the Unicode line and paragraph separators each become
        // one blank: "A\tB" shows as "A B".
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
        shown += control ? std::string(" ") : text::encodeCodePoint(c);
    });
    return shown;
}

}  // namespace kelo
