/*
 * Builds the shell's one-line screen diagnostics: line turns a ScreenDebugSnapshot into fields
 * joined by "; ", formatting every number through number and every rectangle through rectText, so
 * values print the same way everywhere.
 */
#include "core/shell/ScreenDebugFormatter.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

#include <cmath>
#include <vector>

namespace kelo::ScreenDebugFormatter {

std::string number(double value) {
    if (!std::isfinite(value)) return missing;
    if (value == std::trunc(value)) {
        // Checked before the integer path so that -0 prints as "0" rather than with a sign.
        if (value == 0) return "0";  // also -0
        // checkedInt64 gives no value for whole numbers beyond 64 bits, e.g. 1e20, which fall
        // through to zero-decimal fixed text.
        if (const auto whole = checkedInt64(value)) return text::formatInteger(*whole);
        // Whole but beyond 64 bits: still exact digits, never a cast.
        return text::formatFixed(value, 0);
    }
    return text::formatFixed(value, 1);
}

std::string rectText(const Rect& rect) {
    return "x=" + number(rect.minX()) + " y=" + number(rect.minY()) + " " + number(rect.width()) + "x" +
           number(rect.height());
}

std::string yesNo(bool value) {
    return value ? "sim" : "não";
}

std::string line(const ScreenDebugSnapshot& s) {
    // An absent panel frame or zone prints as the missing dash instead of a rectangle.
    const auto optionalRect = [](const std::optional<Rect>& r) { return r ? rectText(*r) : std::string(missing); };
    std::string head = s.name + ": " + (s.hasNotch ? "com notch" : "sem notch") + "; modo efetivo " +
                       (s.effectiveStyle == ShellStyle::pill ? "pílula" : "notch");
    // Appended to the head so the fallback reads right next to the effective style.
    if (s.isNotchFallback) head += " (notch pedido, mas a tela não tem: usando fallback)";
    const std::vector<std::string> parts = {
        head,
        "frame " + rectText(s.frame),
        "área visível " + rectText(s.visibleFrame),
        "safeArea.top " + number(s.safeAreaTop),
        "escala " + number(s.scale) + "x",
        "painel existe: " + yesNo(s.panelExists),
        "painel mostrado: " + yesNo(s.panelShown),
        "janela visível: " + yesNo(s.panelVisible),
        "frame do painel " + optionalRect(s.panelFrame),
        "zona de ativação " + optionalRect(s.zone),
        "oculto por tela cheia: " + yesNo(s.hiddenByFullScreen),
        "oculto pelo usuário: " + yesNo(s.hiddenByUser),
    };
    return text::join(parts, "; ");
}

}  // namespace kelo::ScreenDebugFormatter
