/*
 * Maps each UI state kind to its word in the diagnostics. A value outside the listed enumerators
 * falls past the switch and reads as off, "desligadas".
 */
#include "core/lyrics/LyricsUIState.hpp"

namespace kelo {

std::string LyricsUIState::diagnosticLabel() const {
    switch (kind) {
        case Kind::synced:
            return "sincronizada";
        case Kind::plain:
            return "sem sincronia (texto)";
        case Kind::failed:
            return "indisponível (erro/sem conexão)";
        case Kind::off:
            return "desligadas";
        case Kind::waiting:
            return "sem faixa";
        case Kind::loading:
            return "buscando";
        case Kind::instrumental:
            return "instrumental";
        case Kind::notFound:
            return "não encontrada";
    }
    return "desligadas";
}

}  // namespace kelo
