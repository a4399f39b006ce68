/*
 * Builds the status item's content from three optional texts and the caffeine flag. The title puts
 * the pomodoro text before the meeting text, joined by two spaces. The tooltip always starts with
 * "Kelo", then the caffeine text, pomodoro and meeting, joined by middle dots. The symbol changes
 * only with the caffeine flag.
 */
#include "core/agenda/StatusBarContent.hpp"

#include "core/text/Strings.hpp"

#include <vector>

namespace kelo {

namespace {
// A text counts when given and not empty; blanks count.
bool counts(const std::optional<std::string>& text) {
    // Only an absent or zero-length text is skipped; a lone space is kept and shown.
    return text && !text->empty();
}
}  // namespace

StatusBarContent StatusBarContent::compose(const std::optional<std::string>& meetingText,
                                           const std::optional<std::string>& pomodoroText, bool caffeineOn,
                                           const std::optional<std::string>& caffeineText) {
    std::vector<std::string> titleParts;
    // Pomodoro is pushed first, so it leads the title: "12:00  M".
    if (counts(pomodoroText)) titleParts.push_back(*pomodoroText);
    if (counts(meetingText)) titleParts.push_back(*meetingText);

    std::vector<std::string> tooltipParts{"Kelo"};
    // The caffeine text is not put through counts(). A given empty text still adds an empty part
    // ("Kelo · "), and absence falls back to "Cafeína ligada". The text is ignored entirely while
    // caffeine is off.
    if (caffeineOn) tooltipParts.push_back(caffeineText ? *caffeineText : "Cafeína ligada");
    if (counts(pomodoroText)) tooltipParts.push_back("Pomodoro: " + *pomodoroText);
    if (counts(meetingText)) tooltipParts.push_back("Reunião: " + *meetingText);

    // The symbol follows only caffeineOn. With no parts, the title joins to an empty string.
    return {caffeineOn ? caffeineSymbol : defaultSymbol, text::join(titleParts, "  "),
            text::join(tooltipParts, " \u00b7 ")};
}

}  // namespace kelo
