#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The texts of the Cursor reader's consent page.
namespace CursorWarningText {

inline constexpr std::string_view title = "Uso do Cursor (experimental, com risco)";
inline constexpr std::string_view checkbox = "Entendi o risco, inclusive o possível bloqueio da conta.";
inline constexpr std::string_view confirmButton = "Continuar e permitir o login";

// Four paragraphs, in order: the unofficial address, the risk to the account,
// that it may break, and what Kelo sees and keeps.
std::vector<std::string> paragraphs();
// The service's own settings page (CursorSession::loginURL).
std::string officialFallback();

}  // namespace CursorWarningText

}  // namespace kelo
