/*
 * Builds the health-check text for a verdict. A reading names the app through
 * SystemNowPlayingAppNames::displayName and adds "tocando" or "pausado". Adapter and launch
 * failures add the exit code or the launch error.
 */
#include "core/nowplaying/SystemNowPlayingVerdict.hpp"

#include "core/nowplaying/SystemNowPlayingAppNames.hpp"
#include "core/text/NumberText.hpp"

namespace kelo {

std::string SystemNowPlayingVerdict::text() const {
    switch (kind) {
        case Kind::reading:
            return "leu o sistema: " + SystemNowPlayingAppNames::displayName(appBundleID) + ", " +
                   (isPlaying ? "tocando" : "pausado");
        case Kind::adapterFailed:
            return "o adaptador falhou (saída " + text::formatInteger(exitCode) + ")";
        case Kind::launchFailed:
            // Our adapter is a program of its own, not a script under an interpreter.
            return "não foi possível iniciar o adaptador: " + launchError;
        case Kind::nothingPlaying:
            return "o adaptador respondeu, mas o sistema não informou nenhuma mídia (saída vazia)";
        case Kind::timedOut:
            return "o adaptador não respondeu a tempo";
        case Kind::invalidOutput:
            return "o adaptador respondeu algo que não é o JSON esperado";
    }
    // Reached only for a value outside the enumerators; it gives the invalid-output text, matching
    // the default kind.
    return "o adaptador respondeu algo que não é o JSON esperado";
}

}  // namespace kelo
