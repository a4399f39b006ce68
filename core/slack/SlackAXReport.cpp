#include "core/slack/SlackAXReport.hpp"

#include "core/slack/SlackAXDiagnosis.hpp"
#include "core/text/DateText.hpp"

namespace kelo {

std::vector<std::string> SlackAXReport::render(const SlackAXFacts& facts, const SlackAXReportContext& context,
                                               std::optional<Date> checkedAt, std::string_view timeZoneID) {
    std::vector<std::string> lines;
    lines.reserve(12);
    if (checkedAt) lines.push_back("Verificado às " + text::formatDate(*checkedAt, "HH:mm:ss", timeZoneID));
    lines.push_back("Kelo em: " + context.bundlePath + " (" + label(context.location) + ")");
    lines.push_back("Bundle id: " + context.bundleID);
    if (context.signing) {
        lines.push_back("Assinatura: " + context.signing->summary());
    } else {
        lines.push_back("Assinatura: não consegui ler (" + context.signingError.value_or("motivo desconhecido") + ")");
    }
    for (const auto& step : SlackAXDiagnosis::steps(facts)) lines.push_back(step.line());
    const SlackAXCause cause = SlackAXDiagnosis::cause(facts);
    lines.push_back("Veredito: " + SlackAXDiagnosis::verdictText(cause));
    if (auto advice = SlackAXDiagnosis::guidance(cause, context.location, AppLocationClassifier::stableAppPath)) {
        lines.push_back("O que fazer: " + *advice);
    }
    return lines;
}

std::vector<std::string> SlackAXReport::summary(const SlackAXFacts& facts, const SlackAXReportContext& context) {
    std::vector<std::string> lines;
    lines.push_back("Caminho: " + context.bundlePath);
    lines.push_back("Bundle id: " + context.bundleID);
    if (context.signing) lines.push_back("Assinatura: " + context.signing->summary());
    if (auto note = warning(context.location)) lines.push_back(std::move(*note));
    for (const auto& step : SlackAXDiagnosis::steps(facts)) {
        if (step.status == SlackAXStepStatus::failed) {
            lines.push_back("Primeiro passo que falhou: " + step.line());
            break;
        }
    }
    lines.push_back("Veredito: " + SlackAXDiagnosis::verdictText(SlackAXDiagnosis::cause(facts)));
    return lines;
}

}  // namespace kelo
