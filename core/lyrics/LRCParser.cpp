#include "core/lyrics/LRCParser.hpp"

#include "core/text/Folding.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelo::LRCParser {

namespace {

using text::WhitespaceSet;

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isAsciiDigit);
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Digits with at most one point, which is neither first nor last.
bool isDecimal(std::string_view s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    bool seenPoint = false;
    for (char c : s) {
        if (c == '.') {
            if (seenPoint) return false;
            seenPoint = true;
        } else if (!isAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

struct MetadataTag {
    std::string key;
    std::string value;
};

std::optional<MetadataTag> parseMetadataTag(std::string_view inside) {
    const std::size_t colon = inside.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string key = text::lowercased(text::trimmed(inside.substr(0, colon), WhitespaceSet::whitespaces));
    if (key.empty() || !std::all_of(key.begin(), key.end(), isAsciiLetter)) return std::nullopt;
    return MetadataTag{std::move(key), text::trimmed(inside.substr(colon + 1), WhitespaceSet::whitespaces)};
}

// One leading '+' is dropped; what is left is an integer with an optional sign.
std::optional<std::int64_t> parseOffset(std::string_view value) {
    const std::string trimmedValue = text::trimmed(value, WhitespaceSet::whitespaces);
    std::string_view rest = trimmedValue;
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    return text::parseInt64(rest);
}

bool isTimeTagChar(char c) {
    return isAsciiDigit(c) || c == ':' || c == '.';
}

// Word tags "<mm:ss.xx>" go. One pass: a time tag holds only digits, ':' and
// '.', so a '<' whose run of such characters does not end at a '>' is text, and
// no stretch of the line is looked at twice (a line of '<' alone stays linear).
std::string stripWordTags(std::string_view line) {
    if (line.find('<') == std::string_view::npos) return std::string(line);
    std::string out;
    out.reserve(line.size());
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '<') {
            std::size_t end = i + 1;
            while (end < line.size() && isTimeTagChar(line[end])) ++end;
            if (end < line.size() && line[end] == '>' && parseTimestamp(line.substr(i + 1, end - i - 1))) {
                i = end + 1;
                continue;
            }
            // Nothing up to `end` can open a tag, so it is copied as it stands.
            out.append(line.substr(i, end - i));
            i = end;
            continue;
        }
        out += line[i];
        ++i;
    }
    return text::replacingAll(out, "  ", " ");
}

// CR LF and lone CR become LF; one byte-order mark at the start goes.
std::string normalizedNewlines(std::string_view input) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (input.starts_with(bom)) input.remove_prefix(bom.size());
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\r') {
            out += '\n';
            if (i + 1 < input.size() && input[i + 1] == '\n') ++i;
        } else {
            out += input[i];
        }
    }
    return out;
}

// Both characters are ASCII, so the ends can be trimmed byte by byte.
std::string_view trimmedSpacesAndTabs(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A timed line points at its text, kept once however many tags the line has.
struct TimedEntry {
    std::size_t order;
    double time;
    std::size_t text;
};

}  // namespace

std::optional<double> parseTimestamp(std::string_view tag) {
    // Two or three pieces around ':'; empty pieces count.
    std::string_view pieces[3];
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        if (count == 3) return std::nullopt;
        const std::size_t colon = tag.find(':', start);
        pieces[count++] = tag.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (count < 2) return std::nullopt;
    if (!allDigits(pieces[0])) return std::nullopt;
    const std::optional<std::int64_t> minutes = text::parseInt64(pieces[0]);
    if (!minutes) return std::nullopt;

    double seconds = 0;
    if (count == 2) {
        if (!isDecimal(pieces[1])) return std::nullopt;
        const std::optional<double> value = text::parseDouble(pieces[1]);
        if (!value) return std::nullopt;
        seconds = *value;
    } else {
        if (!allDigits(pieces[1]) || !allDigits(pieces[2])) return std::nullopt;
        const std::optional<double> whole = text::parseDouble(pieces[1]);
        const std::optional<double> fraction = text::parseDouble("0." + std::string(pieces[2]));
        if (!whole || !fraction) return std::nullopt;
        seconds = *whole + *fraction;
    }
    if (!(seconds >= 0 && seconds < 60)) return std::nullopt;
    return static_cast<double>(*minutes) * 60 + seconds;
}

LyricsDocument parse(std::string_view input) {
    const std::string textWithLF = normalizedNewlines(input);
    LyricsDocument document;
    std::vector<TimedEntry> timed;
    std::vector<std::string> timedTexts;
    std::size_t timedTextBytes = 0;
    std::vector<LyricLine> plain;
    std::size_t order = 0;

    std::size_t lineStart = 0;
    while (lineStart <= textWithLF.size()) {
        std::size_t lineEnd = textWithLF.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = textWithLF.size();
        const std::string_view line =
            trimmedSpacesAndTabs(std::string_view(textWithLF).substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (line.empty()) continue;

        std::vector<double> times;
        std::string_view rest = line;
        while (rest.starts_with('[')) {
            const std::size_t close = rest.find(']');
            if (close == std::string_view::npos) break;
            const std::string_view inside = rest.substr(1, close - 1);
            if (const std::optional<double> time = parseTimestamp(inside)) {
                if (times.size() == maxTimeTagsPerLine) return {};
                times.push_back(*time);
                rest.remove_prefix(close + 1);
                continue;
            }
            if (!times.empty()) break;  // a bracket after the times is part of the text
            if (const std::optional<MetadataTag> tag = parseMetadataTag(inside)) {
                if (tag->key == "offset") {
                    if (const std::optional<std::int64_t> offset = parseOffset(tag->value)) {
                        document.offsetMilliseconds = *offset;
                    }
                } else {
                    document.metadata[tag->key] = tag->value;
                }
            }
            break;
        }

        if (!times.empty()) {
            if (timed.size() + times.size() > maxTimedLines) return {};
            std::string lineText = text::trimmed(stripWordTags(rest), WhitespaceSet::whitespaces);
            // What the document will hold: the text once per tag.
            if (lineText.size() * times.size() > maxTimedTextBytes - timedTextBytes) return {};
            timedTextBytes += lineText.size() * times.size();
            timedTexts.push_back(std::move(lineText));
            for (double time : times) timed.push_back(TimedEntry{order++, time, timedTexts.size() - 1});
            continue;
        }
        const bool isTagLine = line.size() >= 3 && line.front() == '[' && line.back() == ']' &&
                               parseMetadataTag(line.substr(1, line.size() - 2));
        if (!isTagLine) plain.push_back(LyricLine{0, stripWordTags(line)});
    }

    if (!timed.empty()) {
        std::sort(timed.begin(), timed.end(), [](const TimedEntry& a, const TimedEntry& b) {
            return a.time < b.time || (a.time == b.time && a.order < b.order);
        });
        document.lines.reserve(timed.size());
        for (const TimedEntry& entry : timed) document.lines.push_back(LyricLine{entry.time, timedTexts[entry.text]});
        document.isSynced = true;
    } else {
        document.lines = std::move(plain);
    }
    return document;
}

}  // namespace kelo::LRCParser
