#include "core/text/DisplayText.hpp"

#include "core/text/Utf8.hpp"

namespace kelo::text {

namespace {

constexpr std::string_view firstStrongIsolate = "\u2068";
constexpr std::string_view popDirectionalIsolate = "\u2069";

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// General category Cc: C0, DEL and C1.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool opensIsolate(char32_t c) {
    return c == 0x2066 || c == 0x2067 || c == 0x2068;
}

// A line of outside text with its own isolates balanced: one it leaves open
// is closed here, and a stray closing one is dropped, since either would end
// or extend the isolate around it.
struct Line {
    std::string text;
    int openIsolates = 0;
};

void closeLine(std::string& out, Line& line) {
    if (!line.text.empty()) {
        out.append(firstStrongIsolate);
        out.append(line.text);
        for (; line.openIsolates > 0; --line.openIsolates) out.append(popDirectionalIsolate);
        out.append(popDirectionalIsolate);
    }
    line = {};
}

}  // namespace

std::string isolatedForDisplay(std::string_view outside, DisplayLines lines) {
    std::string out;
    Line line;
    bool lastWasCR = false;
    forEachCodePoint(outside, [&](char32_t c, std::size_t offset, std::size_t length) {
        const bool crlf = lastWasCR && c == U'\n';
        lastWasCR = c == U'\r';
        if (isLineBreak(c)) {
            if (crlf) return;  // one break, not two
            if (lines == DisplayLines::kept) {
                closeLine(out, line);
                out.push_back('\n');
            } else {
                line.text.push_back(' ');
            }
            return;
        }
        if (c == U'\t') {
            line.text.push_back(' ');
            return;
        }
        if (isControl(c)) return;
        if (opensIsolate(c)) ++line.openIsolates;
        if (c == 0x2069) {
            if (line.openIsolates == 0) return;
            --line.openIsolates;
        }
        if (c == 0xFFFD) {
            line.text.append(encodeCodePoint(c));
        } else {
            line.text.append(outside.substr(offset, length));
        }
    });
    closeLine(out, line);
    return out;
}

}  // namespace kelo::text
