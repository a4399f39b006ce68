/*
 * Converts spike results and the run's environment to JSON and back, decides a status from three
 * focus identifiers, and renders a Portuguese plain-text report. toString gives one text per
 * status, and the JSON writer, the reader (through spikeStatusFromString) and the report headings
 * all use it. Dates cross JSON as seconds from a reference later than the Unix epoch, so writing
 * subtracts kReferenceDateOffset and reading adds it back before a Date is built. render needs no
 * earlier call: it reads only its arguments and returns the finished text.
 */
#include "core/app/SpikeReportFormatter.hpp"

#include "core/text/DateText.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

namespace kelo {

namespace {

// Seconds between 1970-01-01 and 2001-01-01.
constexpr double kReferenceDateOffset = 978307200.0;

}  // namespace

std::string toString(SpikeStatus status) {
    switch (status) {
        case SpikeStatus::passed:
            return "PASSOU";
        case SpikeStatus::failed:
            return "FALHOU";
        case SpikeStatus::inconclusive:
            return "INCONCLUSIVO";
    }
    // Reached only by a value outside the three enumerators; such a value prints as the
    // inconclusive text.
    return "INCONCLUSIVO";
}

std::optional<SpikeStatus> spikeStatusFromString(std::string_view text) {
    // Each status is tried through toString, so both directions stay in step; the match is exact,
    // so "passou" gives nullopt.
    for (auto status : {SpikeStatus::passed, SpikeStatus::failed, SpikeStatus::inconclusive}) {
        if (toString(status) == text) return status;
    }
    return std::nullopt;
}

void to_json(nlohmann::ordered_json& j, const SpikeResult& result) {
    j = nlohmann::ordered_json{
        {"id", result.id}, {"title", result.title}, {"status", toString(result.status)}, {"lines", result.lines}};
}

void from_json(const nlohmann::json& j, SpikeResult& result) {
    result.id = j.at("id").get<std::string>();
    result.title = j.at("title").get<std::string>();
    const auto status = spikeStatusFromString(j.at("status").get<std::string>());
    // An unrecognised text such as "OK" becomes a json exception instead of a default status; a
    // missing key or a wrong type already throws from at() or get().
    if (!status) throw nlohmann::json::other_error::create(501, "unknown spike status", &j);
    result.status = *status;
    result.lines = j.at("lines").get<std::vector<std::string>>();
}

void to_json(nlohmann::ordered_json& j, const SpikeEnvironment& environment) {
    // Example: a Date 60.5 seconds past the offset is 978307260.5 Unix seconds and is written as
    // 60.5.
    j = nlohmann::ordered_json{{"macOSVersion", environment.macOSVersion},
                               {"machine", environment.machine},
                               {"screens", environment.screens},
                               {"appVersion", environment.appVersion},
                               {"date", secondsSince1970(environment.date) - kReferenceDateOffset}};
}

void from_json(const nlohmann::json& j, SpikeEnvironment& environment) {
    environment.macOSVersion = j.at("macOSVersion").get<std::string>();
    environment.machine = j.at("machine").get<std::string>();
    environment.screens = j.at("screens").get<std::vector<std::string>>();
    environment.appVersion = j.at("appVersion").get<std::string>();
    // Adding the offset back gives Unix seconds; dateFromSecondsSince1970 returns nothing for a
    // value a Date cannot hold, and the next line reports that as an exception.
    const auto date = dateFromSecondsSince1970(j.at("date").get<double>() + kReferenceDateOffset);
    if (!date) throw nlohmann::json::other_error::create(501, "date out of range", &j);
    environment.date = *date;
}

// The Portuguese text asks for a repeat when the earlier front application was this one or none,
// which are the cases evaluate calls inconclusive.
const char* const FocusVerdict::inconclusiveHint =
    "o app da frente antes já era o KeloSpikes (ou nenhum). Repita: durante a contagem, clique em OUTRO app (ex.: "
    "Notas) e espere a contagem acabar sem tocar no KeloSpikes.";

SpikeStatus FocusVerdict::evaluate(const std::optional<std::string>& before, const std::optional<std::string>& after,
                                   const std::optional<std::string>& own) {
    // With no usable earlier identifier, or one equal to our own, there was no other application
    // whose focus could be kept, so there is no verdict; with own absent only the first two tests
    // apply.
    if (!before || before->empty() || (own && *own == *before)) return SpikeStatus::inconclusive;
    // Only an equal later identifier passes, and an absent or different one fails: before "com.a"
    // and after "com.b" give failed.
    if (after && *after == *before) return SpikeStatus::passed;
    return SpikeStatus::failed;
}

std::string SpikeReportFormatter::render(const SpikeEnvironment& environment, const std::vector<SpikeResult>& results,
                                         std::string_view timeZoneID) {
    std::vector<std::string> lines;
    lines.emplace_back("=== RELATÓRIO KeloSpikes ===");
    // The zone name is echoed in parentheses because the same Date prints a different hour in
    // another zone.
    lines.push_back("Data: " + text::formatDate(environment.date, "dd/MM/yyyy HH:mm", timeZoneID, "pt_BR") + " (" +
                    std::string(timeZoneID) + ")");
    lines.push_back("macOS: " + environment.macOSVersion + " | máquina: " + environment.machine +
                    " | app: " + environment.appVersion);
    if (environment.screens.empty()) {
        lines.emplace_back("Telas: (nenhuma informada)");
    } else {
        // Numbering starts at 1, so index 0 prints as "Tela 1".
        for (std::size_t i = 0; i < environment.screens.size(); ++i) {
            lines.push_back("Tela " + text::formatUnsigned(i + 1) + ": " + environment.screens[i]);
        }
    }
    lines.emplace_back();
    std::int64_t passed = 0, failed = 0, inconclusive = 0;
    for (const auto& r : results) {
        switch (r.status) {
            case SpikeStatus::passed:
                ++passed;
                break;
            case SpikeStatus::failed:
                ++failed;
                break;
            case SpikeStatus::inconclusive:
                ++inconclusive;
                break;
        }
    }
    // All three counts are printed even when zero, so the summary line always has the same shape.
    lines.push_back("Resumo: " + text::formatInteger(passed) + " PASSOU, " + text::formatInteger(failed) + " FALHOU, " +
                    text::formatInteger(inconclusive) + " INCONCLUSIVO");
    lines.emplace_back();
    for (const auto& r : results) {
        lines.push_back("[" + r.id + "] " + r.title + ": " + toString(r.status));
        if (r.lines.empty()) {
            // A result with no lines gets this placeholder instead of an empty body.
            lines.emplace_back("   (sem detalhes: spike não rodado?)");
        } else {
            for (const auto& line : r.lines) lines.push_back("   " + line);
        }
        lines.emplace_back();
    }
    lines.emplace_back("=== FIM ===");
    // join puts line feeds only between lines, so the text ends at "=== FIM ===" with no trailing
    // newline.
    return text::join(lines, "\n");
}

}  // namespace kelo
