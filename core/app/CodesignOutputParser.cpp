/*
 * Turns the report codesign writes into CodesignDetails and renders it as one summary line.
 * parse() reads line by line, trims spaces and tabs, and matches each line on a fixed key prefix.
 * A later line for the same key overwrites an earlier one. Authority lines are the exception,
 * since they accumulate in order. The ad-hoc flag, once set by either a Signature or a
 * CodeDirectory line, is never cleared.
 */
#include "core/app/CodesignOutputParser.hpp"

#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

std::string CodesignDetails::summary() const {
    std::string authority;
    // Ad-hoc outranks any Authority lines; otherwise the first Authority read is shown.
    if (adhoc) {
        authority = "ad-hoc (sem identidade fixa)";
    } else if (!authorities.empty()) {
        authority = authorities.front();
    } else {
        authority = "sem Authority (não confirmado)";
    }
    return "Identifier=" + identifier.value_or("?") + "; Authority=" + authority +
           "; TeamIdentifier=" + teamIdentifier.value_or("(sem team)") + "; Signature=" + signature.value_or("?");
}

namespace {

// Exact five-letter match with ASCII-only case folding, so "ADHOC" counts but "adhocx" does not.
bool isAdhocWord(std::string_view text) {
    if (text.size() != 5) return false;
    constexpr std::string_view word = "adhoc";
    for (std::size_t i = 0; i < 5; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

CodesignDetails CodesignOutputParser::parse(std::string_view report) {
    CodesignDetails details;
    for (const auto& raw : text::split(report, '\n')) {
        const std::string line = text::trimmed(raw, text::WhitespaceSet::spacesAndTabs);
        const std::string_view view(line);
        auto rest = [&](std::string_view prefix) { return std::string(view.substr(prefix.size())); };
        if (view.starts_with("Identifier=")) {
            details.identifier = rest("Identifier=");
        } else if (view.starts_with("Authority=")) {
            details.authorities.push_back(rest("Authority="));
        } else if (view.starts_with("TeamIdentifier=")) {
            const std::string team = rest("TeamIdentifier=");
            // "not set" clears a team set by an earlier line, so the last TeamIdentifier line
            // decides.
            if (team == "not set") {
                details.teamIdentifier.reset();
            } else {
                details.teamIdentifier = team;
            }
        } else if (view.starts_with("Signature=")) {
            details.signature = rest("Signature=");
            if (isAdhocWord(*details.signature)) details.adhoc = true;
        } else if (view.starts_with("CodeDirectory ") && view.find("flags=") != std::string_view::npos) {
            if (view.find("adhoc") != std::string_view::npos) details.adhoc = true;
        }
    }
    return details;
}

}  // namespace kelo
