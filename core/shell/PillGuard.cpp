/*
 * Lists, in a fixed order, the reasons a screen's closed panel is missing or hidden. Creation and
 * frame problems come first, then user, full-screen and Mission Control hiding. The
 * not-ordered-front reason is added only when nothing else applies.
 */
#include "core/shell/PillGuard.hpp"

namespace kelo::PillGuard {

std::vector<std::string> blockers(const PillGuardInput& input) {
    std::vector<std::string> list;
    if (!input.panelCreated) {
        list.emplace_back("o painel desta tela não foi criado");
    } else if (!input.collapsedFrame) {
        list.emplace_back("frame recolhido não calculado");
    }
    if (input.collapsedFrame) {
        const Rect& c = *input.collapsedFrame;
        const Rect& s = input.screenFrame;
        if (!(c.width() > 0) || !(c.height() > 0)) list.emplace_back("tamanho recolhido zero ou negativo");
        // Written as "not inside" so that a NaN edge counts as outside.
        const bool inside = c.minX() >= s.minX() - outsideTolerance && c.maxX() <= s.maxX() + outsideTolerance &&
                            c.minY() >= s.minY() - outsideTolerance && c.maxY() <= s.maxY() + outsideTolerance;
        if (!inside) list.emplace_back("frame recolhido fora do frame da tela");
    }
    if (input.hiddenByUser) list.emplace_back("oculto pelo usuário (Ocultar agora)");
    // Full-screen hiding counts only while the preference to hide in full screen is on.
    if (input.hiddenByFullScreen && input.hideInFullScreenPref) {
        list.emplace_back("oculto: o app da frente parece estar em tela cheia nesta tela (opção \"ocultar em tela "
                          "cheia\")");
    }
    if (input.hiddenByMissionControl) list.emplace_back("oculto: Mission Control aberto (volta sozinha ao fechar)");
    if (input.panelCreated && !input.orderedFront && list.empty()) {
        list.emplace_back("painel ainda não foi ordenado à frente");
    }
    return list;
}

}  // namespace kelo::PillGuard
