/*
 * Builds the Portuguese label for the stream's status. Retrying and gave-up include the exit code,
 * retrying also the delay before the next start, and a missing adapter includes its reason.
 */
#include "core/nowplaying/SystemNowPlayingStatus.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

std::string SystemNowPlayingStatus::label() const {
    switch (kind) {
        case Kind::filesMissing:
            return "adaptador não encontrado (" + reason + ")";
        case Kind::retrying:
            return "caiu (saída " + text::formatInteger(exitCode) + "); tentando de novo em " +
                   text::formatInteger(inSeconds) + " s";
        case Kind::gaveUp:
            return "parou (saída " + text::formatInteger(exitCode) + R"(); use "Testar Now Playing" ou religue)";
        case Kind::off:
            return "desligado";
        case Kind::starting:
            return "iniciando";
        case Kind::receiving:
            return "ativo (recebendo dados)";
        case Kind::silent:
            return "ativo, sem dados ainda";
    }
    // Reached only for a value outside the enumerators; it shows the same text as the off status.
    return "desligado";
}

}  // namespace kelo
