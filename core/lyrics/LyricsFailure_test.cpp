/*
 * Table tests for failure classification and for the texts and transience of each failure kind.
 * The first table maps every protocol error kind and a spread of transport codes to the expected
 * failure, including one code cast from a raw number. The second checks the log text, the user
 * message and isServerSide for each kind, probing both ends of the 5xx range.
 */
#include "core/lyrics/LyricsFailure.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(LyricsFailureTest, Classification) {
    struct Case {
        LyricsRequestError error;
        LyricsFailure failure;
    };
    const std::vector<Case> cases = {
        {LRCLIBError::rateLimited(5.0), LyricsFailure::rateLimited()},
        {LRCLIBError::serverBusy(std::nullopt), LyricsFailure::serverError(503)},
        {LRCLIBError::badStatus(400, "Bad request"), LyricsFailure::serverError(400)},
        {LRCLIBError::badStatus(502, std::nullopt), LyricsFailure::serverError(502)},
        {LRCLIBError::decoding("dataCorrupted"), LyricsFailure::decoding()},
        {LRCLIBError::invalidResponse(), LyricsFailure::other("resposta inválida")},
        {URLError{URLErrorCode::timedOut}, LyricsFailure::timeout()},
        {URLError{URLErrorCode::notConnectedToInternet}, LyricsFailure::offline()},
        {URLError{URLErrorCode::networkConnectionLost}, LyricsFailure::offline()},
        {URLError{URLErrorCode::cannotFindHost}, LyricsFailure::offline()},
        {URLError{URLErrorCode::cannotConnectToHost}, LyricsFailure::offline()},
        {URLError{URLErrorCode::dnsLookupFailed}, LyricsFailure::offline()},
        {URLError{URLErrorCode::internationalRoamingOff}, LyricsFailure::offline()},
        {URLError{URLErrorCode::dataNotAllowed}, LyricsFailure::offline()},
        {URLError{URLErrorCode::secureConnectionFailed}, LyricsFailure::other("erro de rede (-1200)")},
        {URLError{URLErrorCode::cancelled}, LyricsFailure::other("erro de rede (-999)")},
        {URLError{static_cast<URLErrorCode>(-3001)}, LyricsFailure::other("erro de rede (-3001)")},
        {UnexpectedLyricsError{}, LyricsFailure::other("erro inesperado")},
    };
    for (const Case& c : cases) {
        // The diagnostic text is streamed so that a failing row names itself.
        EXPECT_EQ(LyricsFailure::classify(c.error), c.failure) << c.failure.diagnosticText();
    }
}

TEST(LyricsFailureTest, TextsAndTransience) {
    struct Case {
        LyricsFailure failure;
        std::string diagnostic;
        std::string user;
        bool serverSide;
    };
    // Statuses 503 and 599 fall inside the 5xx range and read as an outage that will be retried;
    // 400 and 600 fall outside and report the status instead. A "cancelada" reason is an ordinary
    // other failure: it is not transient and gets the generic message.
    const std::vector<Case> cases = {
        {LyricsFailure::serverError(503), "erro do servidor (HTTP 503)",
         "Letra indisponível agora (lrclib.net fora do ar). Vou tentar de novo.", true},
        {LyricsFailure::serverError(599), "erro do servidor (HTTP 599)",
         "Letra indisponível agora (lrclib.net fora do ar). Vou tentar de novo.", true},
        {LyricsFailure::serverError(400), "erro do servidor (HTTP 400)", "O lrclib.net respondeu com erro (HTTP 400).",
         false},
        {LyricsFailure::serverError(600), "erro do servidor (HTTP 600)", "O lrclib.net respondeu com erro (HTTP 600).",
         false},
        {LyricsFailure::other("cancelada"), "cancelada", "Não consegui buscar a letra (cancelada).", false},
        {LyricsFailure::offline(), "sem conexão", "Sem conexão com a internet.", false},
        {LyricsFailure::timeout(), "timeout", "O lrclib.net demorou demais para responder. Vou tentar de novo.", true},
        {LyricsFailure::rateLimited(), "limite de requisições (429)",
         "O lrclib.net pediu para esperar um pouco (muitas consultas). Vou tentar de novo.", true},
        {LyricsFailure::decoding(), "resposta ilegível", "Resposta do lrclib.net em formato inesperado.", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.failure.diagnosticText(), c.diagnostic);
        EXPECT_EQ(c.failure.userMessage(), c.user);
        // Only 5xx, timeout and rate limiting are transient; offline and decoding failures are
        // not.
        EXPECT_EQ(c.failure.isServerSide(), c.serverSide) << c.diagnostic;
    }
}

}  // namespace
}  // namespace kelo
