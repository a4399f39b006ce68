/*
 * Maps each URLError to a Portuguese sentence shown to the user, using one switch on the code.
 * Some codes share a sentence: cannotFindHost and dnsLookupFailed read alike, and so do the three
 * failures to read a response (badServerResponse, cannotDecodeContentData, cannotParseResponse).
 * Every other value, including unknown and integers outside the enum, falls through to a generic
 * sentence that carries the raw number.
 */
#include "core/support/URLError.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

std::string localizedDescription(const URLError& error) {
    switch (error.code) {
        case URLErrorCode::cancelled:
            return "A operação foi cancelada.";
        case URLErrorCode::badURL:
            return "O endereço não é válido.";
        case URLErrorCode::timedOut:
            return "O tempo limite da solicitação esgotou.";
        case URLErrorCode::unsupportedURL:
            return "O endereço não é suportado.";
        case URLErrorCode::cannotFindHost:
        case URLErrorCode::dnsLookupFailed:
            return "Não foi possível encontrar um servidor com esse nome.";
        case URLErrorCode::cannotConnectToHost:
            return "Não foi possível conectar ao servidor.";
        case URLErrorCode::networkConnectionLost:
            return "A conexão de rede foi perdida.";
        case URLErrorCode::httpTooManyRedirects:
            return "Redirecionamentos demais.";
        case URLErrorCode::notConnectedToInternet:
            return "A conexão com a internet parece estar desligada.";
        case URLErrorCode::badServerResponse:
        case URLErrorCode::cannotDecodeContentData:
        case URLErrorCode::cannotParseResponse:
            return "O servidor deu uma resposta inválida.";
        case URLErrorCode::secureConnectionFailed:
            return "Não foi possível fazer uma conexão segura com o servidor.";
        case URLErrorCode::serverCertificateUntrusted:
            return "O certificado deste servidor não é confiável.";
        // Reached by codes such as resourceUnavailable or dataNotAllowed too, so the number is the
        // only thing that tells them apart in the text.
        default:
            return "Erro de rede (" + text::formatInteger(error.rawValue()) + ").";
    }
}

}  // namespace kelo
