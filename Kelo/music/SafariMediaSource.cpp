#include "Kelo/music/SafariMediaSource.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

std::string SafariSourceStatus::label() const {
    switch (kind) {
        case Kind::ok:
            if (value == 0) return "ligado, nenhuma aba tocando";
            return "ligado, " + text::formatInteger(value) + " aba(s) com mídia";
        case Kind::error:
            return "erro " + text::formatInteger(value) + " ao falar com o Safari";
        case Kind::off:
            return "desligado";
        case Kind::safariNotRunning:
            return "Safari fechado";
        case Kind::needsAutomation:
            return "falta liberar a Automação do Safari";
        case Kind::automationDenied:
            return "Automação do Safari negada";
        case Kind::javascriptDisabled:
            return "o Safari não deixou rodar JavaScript (Apple Events)";
    }
    return "desligado";
}

}  // namespace kelo
