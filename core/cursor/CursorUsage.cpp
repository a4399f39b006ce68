/*
 * Implements the two out-of-line members of the Cursor reading types: whether a usage record holds
 * anything worth showing, and the Portuguese sentence for each failure kind. reason uses the
 * status or detail only for the kinds that carry them.
 */
#include "core/cursor/CursorUsage.hpp"

#include "core/cursor/CursorSession.hpp"
#include "core/text/NumberText.hpp"

namespace kelo {

bool CursorUsage::hasAnything() const {
    // cycleStart is not tested, so a record holding only a start date counts as empty. isUnlimited
    // counts when present, even as false.
    return membership || isUnlimited || planUsed || planLimit || planPercent || autoPercent || apiPercent ||
           onDemandUsedCents || onDemandLimitCents || cycleEnd;
}

std::string CursorReadFailure::reason() const {
    switch (kind) {
        case Kind::notAuthenticated:
            return "a sessão expirou ou foi recusada (HTTP " + text::formatInteger(status) + "); entre de novo";
        case Kind::http:
            // Only 429 gets advice to wait; every other status just names its code.
            if (status == 429) return "o Cursor pediu para esperar (HTTP 429); tente mais tarde";
            return "o Cursor respondeu HTTP " + text::formatInteger(status);
        case Kind::network:
            return "sem conexão ou tempo esgotado (" + detail + ")";
        case Kind::noSession:
            return "sem sessão salva; entre no Cursor de novo";
        case Kind::notJSON:
            return "a resposta não é JSON";
        case Kind::notObject:
            return "a resposta JSON não tem o formato esperado (não é um objeto)";
        case Kind::noKnownFields:
            return "a resposta não tem nenhum campo conhecido (o formato pode ter mudado)";
        case Kind::tooLarge:
            return "a resposta é grande demais";
        case Kind::redirectBlocked:
            return "o Cursor redirecionou para fora de " + std::string(CursorSession::host) + " (bloqueado)";
    }
    // Reached only with a value outside the enumerators, which gets the notJSON sentence.
    return "a resposta não é JSON";
}

}  // namespace kelo
