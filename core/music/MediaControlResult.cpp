/*
 * Turns a MediaControlResult into the Portuguese notice shown to the user, naming the source by
 * the text passed in; ok gives no notice.
 */
#include "core/music/MediaControlResult.hpp"

#include <fmt/format.h>

namespace kelo {

std::optional<std::string> MediaControlResult::userMessage(std::string_view sourceName) const {
    switch (kind_) {
        case Kind::ok:
            return std::nullopt;
        case Kind::blocked:
            return fmt::format("{}: {}", sourceName, reason_);
        case Kind::failed:
            // The code is printed as a plain integer with its sign, such as "erro -1708".
            return fmt::format("Não consegui enviar o comando a {} (erro {}).", sourceName, code_);
        case Kind::unsupported:
            return fmt::format("{} não aceita esse comando.", sourceName);
        case Kind::notRunning:
            return fmt::format("{} não está aberto.", sourceName);
        case Kind::needsPermission:
            return fmt::format("Para controlar {}, libere a Automação e toque de novo.", sourceName);
    }
    // Reached only for a kind outside the enumerators.
    return std::nullopt;
}

}  // namespace kelo
