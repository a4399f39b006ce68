/*
 * Builds the consent page's four paragraphs and the fallback link. The domain comes from
 * CursorSession::host, so the address in the first paragraph and the only network named in the
 * last one follow whatever host the session uses.
 */
#include "core/cursor/CursorWarningText.hpp"

#include "core/cursor/CursorSession.hpp"

namespace kelo {

std::vector<std::string> CursorWarningText::paragraphs() {
    // Made a std::string so the literal pieces around it can be joined with +.
    const std::string domain(CursorSession::host);
    return {
        "O Cursor não tem API pública para ver o uso do seu plano. Este recurso usa um endereço interno e não "
        "documentado (" +
            domain + "/api/usage-summary) com o cookie de sessão do SEU login no site do Cursor.",
        "Isso pode violar os Termos de Serviço do Cursor e pode levar ao bloqueio da sua conta. Não há confirmação "
        "da Cursor de que ler o próprio uso desse jeito seja permitido.",
        "Pode quebrar a qualquer momento, sem aviso. Quando não der para ler, o Kelo mostra \"Não consegui ler\" e o "
        "motivo, nunca um número inventado.",
        "Você faz o login no site oficial do Cursor, numa janela do próprio Kelo. O Kelo nunca vê sua senha e nunca "
        "lê cookies de outros apps ou do navegador. O cookie de sessão fica só no chaveiro (Secret Service). A única "
        "rede usada é " +
            domain + ". Nada é enviado a mais ninguém.",
    };
}

// Returns the same value as the session's login URL, which the test checks directly.
std::string CursorWarningText::officialFallback() {
    return CursorSession::loginURL();
}

}  // namespace kelo
