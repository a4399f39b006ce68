/*
 * Builds the AppleScript state query sent to a player and checks script texts for structural
 * problems. query wraps a fixed body in a single tell block for the bundle id. The reply is either
 * "stopped" or eight fields joined by character id 31, and each group of fields is filled inside a
 * try, so a property that fails leaves its fields empty instead of ending the script.
 * structureProblems splits a text into trimmed non-empty lines. It reports, in Portuguese and in
 * the order found, a missing outer tell or end tell, unbalanced or curly quotes, nested tells, the
 * obsolete ASCII character command, and short variable names.
 */
#include "core/music/PlayerQueryScripts.hpp"

#include "core/text/Regex.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace kelo::PlayerQueryScripts {

std::string query(std::string_view bundleID) {
    std::string script = fmt::format("tell application id \"{}\"\n", bundleID);
    // "stopped" returns early as the whole reply. Each field starts as "" so the final return
    // always joins eight fields, even after a failed try.
    script += "    if player state is stopped then return \"stopped\"\n"
              "    if player state is playing then\n"
              "        set keloState to \"playing\"\n"
              "    else\n"
              "        set keloState to \"paused\"\n"
              "    end if\n"
              "    set keloSep to (character id 31)\n"
              "    set keloTitle to \"\"\n"
              "    set keloArtist to \"\"\n"
              "    set keloAlbum to \"\"\n"
              "    set keloDuration to \"\"\n"
              "    set keloPosition to \"\"\n"
              "    set keloTrackID to \"\"\n"
              "    set keloArt to \"\"\n"
              "    try\n"
              "        set keloTitle to ((name of current track) as text)\n"
              "        set keloArtist to ((artist of current track) as text)\n"
              "        set keloAlbum to ((album of current track) as text)\n"
              "        set keloDuration to ((duration of current track) as text)\n"
              "    end try\n"
              "    try\n"
              "        set keloPosition to ((player position) as text)\n"
              "    end try\n"
              "    try\n"
              "        set keloTrackID to ((id of current track) as text)\n"
              "    end try\n";
    // Only Spotify is asked for artwork; for any other player keloArt stays "", and the reply
    // keeps its eight fields.
    if (bundleID == spotifyID) {
        script += "    try\n"
                  "        set keloArt to ((artwork url of current track) as text)\n"
                  "    end try\n";
    } else {
        // An empty line stands where the artwork try would be; structureProblems skips blank
        // lines.
        script += "\n";
    }
    script += "    return keloState & keloSep & keloTitle & keloSep & keloArtist & keloSep & keloAlbum & keloSep & "
              "keloDuration & keloSep & keloPosition & keloSep & keloTrackID & keloSep & keloArt\n"
              "end tell";
    return script;
}

namespace {

bool hasPrefix(std::string_view text, std::string_view prefix) {
    // substr clamps, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

const text::Regex& shortVariable() {
    // Built once on first use. \b before "set" keeps "reset p to" from matching. The listed name
    // must be followed by " to", so "title" or "sep2" do not match.
    static const text::Regex regex = text::Regex::make(R"(\bset (st|t|a|b|d|p|tid|art|sep) to)").value();
    return regex;
}

}  // namespace

std::vector<std::string> structureProblems(std::string_view script) {
    std::vector<std::string> lines;
    // Blank lines are dropped before numbering, so reported line numbers count non-empty lines
    // only.
    for (const std::string& piece : text::split(script, '\n')) {
        std::string line = text::trimmed(piece, text::WhitespaceSet::spacesAndTabs);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    // With no lines, "vazio" is the only problem reported.
    if (lines.empty()) return {"vazio"};

    std::vector<std::string> problems;
    if (!hasPrefix(lines.front(), "tell application id \"")) problems.emplace_back("primeira linha não é o tell");
    if (lines.back() != "end tell") problems.emplace_back("última linha não é end tell");

    int tells = 0;
    int endTells = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t number = i + 1;
        // An odd count of straight quotes means one is left open on that line.
        if (std::count(line.begin(), line.end(), '"') % 2 != 0) {
            problems.push_back(fmt::format("aspas desbalanceadas na linha {}", number));
        }
        if (line.find("\u201C") != std::string::npos || line.find("\u201D") != std::string::npos) {
            problems.push_back(fmt::format("aspas curvas na linha {}", number));
        }
        const bool isTell = hasPrefix(line, "tell ");
        // A tell that is neither first nor last is nested. A tell on the last line is not flagged
        // here but is still counted below.
        if (isTell && i != 0 && i + 1 != lines.size()) {
            problems.push_back(fmt::format("tell aninhado na linha {}", number));
        }
        // This message carries no line number, so it repeats once per offending line.
        if (line.find("ASCII character") != std::string::npos) problems.emplace_back("ASCII character obsoleto");
        if (shortVariable().matchesSomewhere(line)) {
            problems.push_back(fmt::format("variável curta na linha {}", number));
        }
        if (isTell) ++tells;
        if (line == "end tell") ++endTells;
    }
    // Exactly one of each is required; for example, a nested tell with its own end tell reports
    // "2/2".
    if (tells != 1 || endTells != 1) problems.push_back(fmt::format("tell/end tell: {}/{}", tells, endTells));
    return problems;
}

}  // namespace kelo::PlayerQueryScripts
