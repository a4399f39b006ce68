#pragma once

#include "core/app/AccessibilityDiagnosis.hpp"
#include "core/app/AXProbeResult.hpp"
#include "core/slack/SlackBadgeState.hpp"

#include <optional>
#include <string>

namespace kelo {

// The Slack reader's words for its access check. Here the access is the
// session bus itself: the verdict's rule is the window service's, its texts
// name the bus.
namespace SlackBusTexts {

std::string verdictLabel(AccessibilityVerdict verdict);
// Help under the verdict; `attempted`: the user already asked for a check.
std::optional<std::string> guidance(AccessibilityVerdict verdict, bool attempted);
// "barramento de sessão=sim; chamada real ao barramento=success; veredito: …".
std::string accessText(bool connected, const AXProbeResult& probe, AccessibilityVerdict verdict);

// The state in its plain form: noBadge, count(3, capped: false), dot("•"),
// readFailed(code: -25204).
std::string plainState(const SlackBadgeState& state);

// The needs-access screen.
std::string needsAccessTitle(const SlackBadgeState& state, AccessibilityVerdict verdict);
inline constexpr const char* needsAccessDetail =
    "O Kelo lê só o número do contador que o Slack publica para o ícone dele. Não lê o conteúdo do Slack e nada sai "
    "do seu computador.";
// The detail under the title of the other screens.
std::string detail(const SlackBadgeState& state);

}  // namespace SlackBusTexts

}  // namespace kelo
