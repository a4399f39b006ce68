/*
 * Builds one player's line for the diagnostics report: running state, last notification with its
 * keys, last script result with its time, and automation state, joined by commas after the player
 * name.
 */
#include "core/music/PlayerDiagnostics.hpp"

#include "core/text/Strings.hpp"

namespace kelo {

std::string PlayerDiagnostics::describe(const std::string& name, bool running,
                                        const std::optional<Date>& notificationAt,
                                        const std::vector<std::string>& notificationKeys,
                                        const std::optional<ScriptResult>& scriptResult,
                                        const std::optional<Date>& scriptAt, const AutomationState& automation,
                                        const std::function<std::string(Date)>& formatTime) {
    // An empty formatter leaves each time blank instead of being called.
    const auto time = [&](Date date) { return formatTime ? formatTime(date) : std::string(); };
    std::vector<std::string> parts;
    parts.push_back(running ? "rodando" : "fechado");
    if (!notificationAt) {
        parts.push_back("nenhuma notificação recebida");
    } else {
        parts.push_back("última notificação " + time(*notificationAt) + " (chaves: " +
                        (notificationKeys.empty() ? std::string("sem chaves") : text::join(notificationKeys, ",")) +
                        ")");
    }
    // A result without its time, or a time without a result, reads as not yet run.
    if (!scriptResult || !scriptAt) {
        parts.push_back("AppleScript ainda não executado");
    } else {
        parts.push_back("último AppleScript " + scriptResult->label() + " às " + time(*scriptAt));
    }
    parts.push_back("Automação " + automation.label());
    return name + ": " + text::join(parts, ", ");
}

}  // namespace kelo
