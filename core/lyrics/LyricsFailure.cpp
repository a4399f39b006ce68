/*
 * Turns a raw lyrics request error into a LyricsFailure, then renders that failure as a log text
 * and a Portuguese panel message. Service errors are classified by the protocol error's kind, and
 * transport errors by their URL error code. The resulting kind alone then picks both texts and
 * decides whether the failure counts as transient.
 */
#include "core/lyrics/LyricsFailure.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

namespace {

std::string host() {
    return std::string(lrclibHost);
}

// The range 500 to 599 is inclusive, so a status of 600 is not treated as an outage.
bool is5xx(int status) {
    return status >= 500 && status <= 599;
}

LyricsFailure classifyService(const LRCLIBError& error) {
    switch (error.kind) {
        case LRCLIBError::Kind::rateLimited:
            return LyricsFailure::rateLimited();
        case LRCLIBError::Kind::serverBusy:
            // A busy server carries no status of its own here, so it is recorded as 503, which
            // is5xx then treats as transient.
            return LyricsFailure::serverError(503);
        case LRCLIBError::Kind::badStatus:
            return LyricsFailure::serverError(error.status);
        case LRCLIBError::Kind::decoding:
            return LyricsFailure::decoding();
        case LRCLIBError::Kind::invalidResponse:
            return LyricsFailure::other("resposta inválida");
    }
    return LyricsFailure::other("erro inesperado");
}

LyricsFailure classifyTransport(const URLError& error) {
    switch (error.code) {
        case URLErrorCode::timedOut:
            return LyricsFailure::timeout();
        case URLErrorCode::notConnectedToInternet:
        case URLErrorCode::networkConnectionLost:
        case URLErrorCode::cannotFindHost:
        case URLErrorCode::cannotConnectToHost:
        case URLErrorCode::dnsLookupFailed:
        case URLErrorCode::internationalRoamingOff:
        case URLErrorCode::dataNotAllowed:
            // Every code meaning the device cannot reach the network or resolve the host becomes
            // one offline failure, which isServerSide does not count as transient.
            return LyricsFailure::offline();
        default:
            // Any other code keeps its raw number in the reason; a cancelled request, for example,
            // becomes "erro de rede (-999)".
            return LyricsFailure::other("erro de rede (" + text::formatInteger(error.rawValue()) + ")");
    }
}

}  // namespace

LyricsFailure LyricsFailure::classify(const LyricsRequestError& error) {
    if (const auto* service = std::get_if<LRCLIBError>(&error)) return classifyService(*service);
    if (const auto* transport = std::get_if<URLError>(&error)) return classifyTransport(*transport);
    // The two remaining alternatives, the unexpected error and the cancellation, both end here as
    // "erro inesperado".
    return other("erro inesperado");
}

std::string LyricsFailure::diagnosticText() const {
    switch (kind) {
        case Kind::serverError:
            return "erro do servidor (HTTP " + text::formatInteger(status) + ")";
        case Kind::other:
            return reason;
        case Kind::offline:
            return "sem conexão";
        case Kind::timeout:
            return "timeout";
        case Kind::rateLimited:
            return "limite de requisições (429)";
        case Kind::decoding:
            return "resposta ilegível";
    }
    // Only a kind outside the enumerators gets past the switch.
    return reason;
}

std::string LyricsFailure::userMessage() const {
    switch (kind) {
        case Kind::serverError:
            if (is5xx(status)) return "Letra indisponível agora (" + host() + " fora do ar). Vou tentar de novo.";
            return "O " + host() + " respondeu com erro (HTTP " + text::formatInteger(status) + ").";
        case Kind::other:
            return "Não consegui buscar a letra (" + reason + ").";
        case Kind::offline:
            return "Sem conexão com a internet.";
        case Kind::timeout:
            return "O " + host() + " demorou demais para responder. Vou tentar de novo.";
        case Kind::rateLimited:
            return "O " + host() + " pediu para esperar um pouco (muitas consultas). Vou tentar de novo.";
        case Kind::decoding:
            return "Resposta do " + host() + " em formato inesperado.";
    }
    return {};
}

bool LyricsFailure::isServerSide() const {
    return (kind == Kind::serverError && is5xx(status)) || kind == Kind::timeout || kind == Kind::rateLimited;
}

}  // namespace kelo
