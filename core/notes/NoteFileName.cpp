/*
 * Turns note titles into file stems, and checks, disambiguates and derives note file names.
 * safeStem composes the title to NFC and walks it grapheme by grapheme, replacing space-like and
 * forbidden characters. It then collapses dots, trims the edges, cuts to the character and byte
 * limits, and trims again. unique, conflictStem and recoveryFileName build on stem, fileName and
 * the same trimming and cutting, and every taken-name check compares the NFC lower-case key from
 * takenKey.
 */
#include "core/notes/NoteFileName.hpp"

#include "core/text/DateText.hpp"
#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <unicode/uchar.h>
#include <unordered_set>

namespace kelo {

namespace {

bool isControlCharacter(char32_t cp) {
    // Uses ICU's control and format categories. The zero-width space and the joiner inside emoji
    // sequences are format characters, which is why a family emoji reads as a space.
    const auto type = u_charType(static_cast<UChar32>(cp));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

bool isNewlineStart(char32_t cp) {
    return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

// Blanks, line breaks and control characters (NUL included) all read as one space.
bool isSpaceLike(std::string_view character) {
    if (character == " " || character == "\t") return true;
    bool first = true;
    bool spaceLike = false;
    text::forEachCodePoint(character, [&](char32_t cp, std::size_t, std::size_t) {
        // A line break counts only as a cluster's first code point, which covers "\r\n" held as
        // one cluster. A control or format character anywhere in the cluster makes the whole
        // cluster space-like.
        if ((first && isNewlineStart(cp)) || isControlCharacter(cp)) spaceLike = true;
        first = false;
    });
    return spaceLike;
}

// Any forbidden scalar makes the whole character "-": a slash carrying a
// combining accent is still a slash in a path.
bool hasForbidden(std::string_view character) {
    // A byte search is enough here: every forbidden character is ASCII, and ASCII bytes never
    // occur inside a multi-byte UTF-8 sequence.
    return character.find_first_of(NoteFileName::forbidden) != std::string_view::npos;
}

bool isEdgeByte(char c) {
    return c == ' ' || c == '.';
}

// Drops whole characters from both ends while the text starts or ends with a
// space or a dot, so the stem never begins with "." nor meets ".md" with "..".
std::string trimEdges(std::string_view stem) {
    if (stem.empty()) return {};
    // Edges are tested by their first or last byte, but whole clusters are dropped, so a dot
    // carrying a combining mark goes as one unit.
    const auto bounds = text::graphemeBoundaries(stem);
    std::size_t first = 0;
    std::size_t last = bounds.size() - 1;
    while (first < last && isEdgeByte(stem[bounds[first]])) ++first;
    while (last > first && isEdgeByte(stem[bounds[last] - 1])) --last;
    return std::string(stem.substr(bounds[first], bounds[last] - bounds[first]));
}

// One dot for each run of dots, wherever the run falls between characters.
std::string collapsedDots(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A byte-level check is enough because '.' is ASCII: "Ideias... novas" becomes "Ideias.
        // novas".
        if (c == '.' && !out.empty() && out.back() == '.') continue;
        out.push_back(c);
    }
    return out;
}

// The longest prefix of whole characters within both limits.
std::string cutToLimits(std::string_view stem, std::size_t maxCharacters, std::size_t maxBytes) {
    // Takes the byte end of the first maxCharacters clusters. When that end passes maxBytes, it
    // steps back to the last cluster boundary within the limit. For example, 80 euro signs end at
    // byte 240; the last boundary at or under 200 is 198, which keeps 66 signs.
    std::size_t end = text::graphemeOffset(stem, maxCharacters);
    if (end > maxBytes) {
        const auto bounds = text::graphemeBoundaries(stem.substr(0, end));
        std::size_t i = bounds.size() - 1;
        while (i > 0 && bounds[i] > maxBytes) --i;
        end = bounds[i];
    }
    return std::string(stem.substr(0, end));
}

bool endsWithExtension(std::string_view name) {
    if (name.size() < 3) return false;
    const std::string_view tail = name.substr(name.size() - 3);
    // The case-insensitive match covers ASCII only: .md, .MD, .Md and .mD all match.
    return tail[0] == '.' && (tail[1] == 'm' || tail[1] == 'M') && (tail[2] == 'd' || tail[2] == 'D');
}

}  // namespace

std::string NoteFileName::safeStem(std::string_view title) {
    const std::string composed = text::nfc(title);
    std::string result;
    result.reserve(composed.size());
    bool lastWasSpace = false;
    for (const std::string& character : text::graphemes(composed)) {
        if (isSpaceLike(character)) {
            // A run of space-like clusters writes a single space, so "a\r\nb" and "a \t b" both
            // become "a b".
            if (!lastWasSpace) result.push_back(' ');
            lastWasSpace = true;
            continue;
        }
        if (hasForbidden(character)) {
            result.push_back('-');
        } else {
            result += character;
        }
        lastWasSpace = false;
    }
    // Dots are collapsed before trimming, so "a..b" keeps one dot. The second trim is needed
    // because cutting 79 a's plus " bcd" at 80 characters leaves a trailing space.
    std::string stem = trimEdges(collapsedDots(result));
    stem = trimEdges(cutToLimits(stem, maxStemCharacters, maxStemBytes));
    // The fallback applies when nothing is left, as for "..." or ". . .".
    return stem.empty() ? std::string(fallbackStem) : stem;
}

bool NoteFileName::isSafe(std::string_view name) {
    if (name.empty()) return false;
    // A 252-byte stem plus ".md" is exactly 255 bytes and passes; 253 bytes fails.
    if (name.size() > maxFileNameBytes) return false;
    if (name.front() == '.') return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    }
    // This rejects a doubled dot anywhere, including one that meets the extension, as in "a..md".
    if (name.find("..") != std::string_view::npos) return false;
    // Names that are not UTF-8 could not travel through the interface and back.
    if (!text::isValidUTF8(name)) return false;
    return endsWithExtension(name) && name.size() > 3;
}

std::string NoteFileName::takenKey(std::string_view name) {
    return text::lowercased(text::nfc(name));
}

std::string NoteFileName::unique(std::string_view stem, const std::vector<std::string>& existing) {
    std::unordered_set<std::string> taken;
    taken.reserve(existing.size());
    for (const std::string& name : existing) taken.insert(takenKey(name));
    std::string candidate(stem);
    // The first pass tests the stem itself, and each later pass tests the candidate built in the
    // pass before, so numbering starts at 2. With nota.md and Nota 2.md taken, the result is Nota
    // 3.
    for (unsigned long long n = 2;; ++n) {
        if (!taken.contains(takenKey(fileName(candidate)))) return candidate;
        candidate = std::string(stem) + " " + std::to_string(n);
    }
}

std::string NoteFileName::stem(std::string_view name) {
    if (endsWithExtension(name)) return std::string(name.substr(0, name.size() - 3));
    return std::string(name);
}

std::string NoteFileName::fileName(std::string_view stem) {
    std::string name(stem);
    name += '.';
    name += fileExtension;
    return name;
}

std::string NoteFileName::conflictStem(std::string_view stem) {
    // Applies only the byte limit, not the character limit. A 252-byte stem is cut to 200 bytes,
    // which leaves room for " (conflito)" and ".md" within 255 bytes.
    std::string base = trimEdges(cutToLimits(stem, static_cast<std::size_t>(-1), maxStemBytes));
    if (base.empty()) base = fallbackStem;
    return base + std::string(conflictSuffix);
}

std::string NoteFileName::recoveryFileName(std::string_view name, Date when, std::string_view timeZoneID) {
    // Hyphens between the time fields keep colons out of the name, since isSafe rejects them.
    const std::string stamp = text::formatDate(when, "yyyy-MM-dd HH-mm-ss", timeZoneID);
    // safeStem caps the stem at 200 bytes, and the suffix plus ".md" adds 36, so the name stays
    // within 255. Names such as "../x.md", ".oculta.md" or an empty one are cleaned the same way
    // titles are.
    return fileName(safeStem(stem(name)) + " (recuperada " + stamp + ")");
}

}  // namespace kelo
