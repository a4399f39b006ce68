/*
 * Renders DiagnosticsInfo as the plain-text report: a header, the system fields, then the screens,
 * permissions, modules, any extra sections, recent errors and the log, with a blank line before
 * each block. Lines are collected in order and joined with line feeds, so no feed follows the last
 * one. sdkText turns a recorded build SDK into a single report line.
 */
#include "core/diagnostics/DiagnosticsReport.hpp"

#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

namespace kelo {

std::string DiagnosticsReport::render(const DiagnosticsInfo& info) {
    std::vector<std::string> lines;
    lines.emplace_back("Kelo — diagnóstico");
    lines.emplace_back(
        "(gerado no seu computador, copiado só por você; sem títulos de eventos, sem clipboard, sem tokens)");
    lines.emplace_back();
    lines.push_back("Versão do app: " + info.appVersion);
    lines.push_back("Linux: " + info.macOS);
    lines.push_back("Arquitetura: " + info.architecture);
    lines.push_back("Modo da casca: " + info.shellMode);
    lines.emplace_back();
    lines.emplace_back("Telas:");
    // Screens and recent errors print a placeholder when empty; empty permissions, modules and log
    // print only their heading.
    if (info.screens.empty()) lines.emplace_back("  (nenhuma informada)");
    for (const auto& screen : info.screens) lines.push_back("  - " + screen);
    lines.emplace_back();
    lines.emplace_back("Permissões:");
    for (const auto& item : info.permissions) lines.push_back("  - " + item.name + ": " + item.value);
    lines.emplace_back();
    lines.emplace_back("Módulos:");
    for (const auto& item : info.modules) lines.push_back("  - " + item.name + ": " + item.value);
    for (const auto& section : info.extraSections) {
        lines.emplace_back();
        lines.push_back(section.title + ":");
        for (const auto& line : section.lines) lines.push_back("  - " + line);
    }
    lines.emplace_back();
    // The count is the list's size, so it matches the lines that follow. Error and log lines get a
    // two-blank indent without the "- " prefix.
    lines.push_back("Erros recentes (" + text::formatUnsigned(info.recentErrors.size()) + "):");
    if (info.recentErrors.empty()) lines.emplace_back("  (nenhum)");
    for (const auto& line : info.recentErrors) lines.push_back("  " + line);
    lines.emplace_back();
    lines.push_back("Log recente (" + text::formatUnsigned(info.logLines.size()) + " linhas):");
    for (const auto& line : info.logLines) lines.push_back("  " + line);
    return text::join(lines, "\n");
}

std::string DiagnosticsReport::sdkText(const std::optional<std::string>& recordedSDK) {
    // A text still holding "$(" is a build variable that was never expanded, so it is treated the
    // same as none.
    if (recordedSDK && !recordedSDK->empty() && recordedSDK->find("$(") == std::string::npos) {
        return "SDK: " + *recordedSDK;
    }
    return "SDK: desconhecido (rode make build de novo para gravar o SDK)";
}

}  // namespace kelo
