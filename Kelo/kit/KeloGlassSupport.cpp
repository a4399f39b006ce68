/*
 * Composes the Portuguese diagnostics line for tabs from the two compile-time glass flags, then
 * appends the caller's build text after a "; " separator.
 */
#include "Kelo/kit/KeloGlassSupport.hpp"

namespace kelo::KeloGlassSupport {

std::string tabsDiagnosticLine(std::string_view buildSDK) {
    std::string line =
        "Abas: fallback material (bolha própria, sem glass nativo e sem contorno). Build com glass nativo: ";
    line += buildHasNativeGlass ? "sim" : "não";
    line += "; macOS com glass: ";
    line += systemHasGlass ? "sim" : "não (Linux, sem Liquid Glass)";
    line += "; ";
    line += buildSDK;
    return line;
}

}  // namespace kelo::KeloGlassSupport
