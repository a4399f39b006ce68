/*
 * Renders one screen's diagnostics as Portuguese report lines. A head line names the screen, then
 * two-space-indented lines cover geometry, optional menu-bar text, style, panel state, frames,
 * window state, hover history and blockers. Numbers, rectangles and yes/no values go through the
 * shared debug formatter, so unset values print with its common missing marker.
 */
#include "core/shell/PillDiagnostics.hpp"

#include "core/shell/ScreenDebugFormatter.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

namespace kelo::PillDiagnosticsFormatter {

std::vector<std::string> lines(const PillScreenDiagnostics& d) {
    using ScreenDebugFormatter::number;
    using ScreenDebugFormatter::rectText;
    using ScreenDebugFormatter::yesNo;
    const std::string missing = ScreenDebugFormatter::missing;
    // Every optional frame prints through this helper, so an unset one shows the missing marker
    // instead of a rectangle.
    const auto optionalRect = [&](const std::optional<Rect>& r) { return r ? rectText(*r) : missing; };

    std::vector<std::string> out;
    // An unknown display number prints as "desconhecido"; a known one is formatted as an integer
    // from the unsigned value, so 4294967295 prints as 4294967295.
    out.push_back("Tela " + d.name + " (displayID " +
                  (d.displayID ? text::formatInteger(*d.displayID) : std::string("desconhecido")) +
                  "): " + (d.hasNotch ? "com notch" : "sem notch") + ", escala " + number(d.scale) + "x");
    out.push_back("  frame " + rectText(d.frame) + "; área visível " + rectText(d.visibleFrame) +
                  "; safeAreaInsets top " + number(d.safeInsetTop) + " esq " + number(d.safeInsetLeft) + " base " +
                  number(d.safeInsetBottom) + " dir " + number(d.safeInsetRight));
    // Empty menu-bar text drops this line, which leaves eight lines instead of nine.
    if (!d.menuBarText.empty()) out.push_back("  barra de menus: " + d.menuBarText);
    out.push_back(std::string("  modo efetivo: ") + (d.effectiveStyle == ShellStyle::pill ? "Pílula" : "Notch") +
                  " — " + d.styleReason);
    out.push_back("  painel criado: " + yesNo(d.panelCreated) + "; nível " +
                  (d.levelRaw ? text::formatInteger(*d.levelRaw) : missing) + "; collectionBehavior " +
                  d.collectionBehavior);
    out.push_back("  frame recolhido " + optionalRect(d.collapsedFrame) + "; expandido " +
                  optionalRect(d.expandedFrame) + "; zona de hover " + optionalRect(d.hoverZone));
    // An unset occlusion state reads "desconhecida", kept apart from false, which reads as covered
    // or hidden.
    const std::string occlusion =
        d.occlusionVisible ? (*d.occlusionVisible ? "visível" : "coberta/oculta") : "desconhecida";
    out.push_back("  janela agora " + optionalRect(d.panelFrame) + "; ordenada à frente: " + yesNo(d.orderedFront) +
                  "; isVisible: " + yesNo(d.windowVisible) + "; oclusão: " + occlusion);
    out.push_back("  último hover: " + d.lastHover + "; painéis recriados: " + text::formatInteger(d.recreateCount) +
                  " vez(es)");
    // An empty blocker list reads "nada encontrado"; otherwise the reasons are joined with
    // semicolons in the guard's order.
    out.push_back("  o que bloqueia a criação/exibição: " +
                  (d.blockers.empty() ? std::string("nada encontrado") : text::join(d.blockers, "; ")));
    return out;
}

}  // namespace kelo::PillDiagnosticsFormatter
