#pragma once

#include "core/support/Date.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Result types and the plain-text report of the separate experiment runner
// "KeloSpikes", which tries platform behaviours one at a time.

enum class SpikeStatus { passed, failed, inconclusive };

// "PASSOU", "FALHOU", "INCONCLUSIVO": also the JSON form.
std::string toString(SpikeStatus status);
std::optional<SpikeStatus> spikeStatusFromString(std::string_view text);

struct SpikeResult {
    std::string id;
    std::string title;
    SpikeStatus status = SpikeStatus::inconclusive;
    std::vector<std::string> lines;

    bool operator==(const SpikeResult&) const = default;
};

struct SpikeEnvironment {
    std::string macOSVersion;  // the operating system's version text
    std::string machine;
    std::vector<std::string> screens;
    std::string appVersion;
    Date date{};

    bool operator==(const SpikeEnvironment&) const = default;
};

// JSON keys "id", "title", "status", "lines" and "macOSVersion", "machine",
// "screens", "appVersion", "date"; the date is seconds since 2001-01-01 UTC,
// the runner's encoder default. Written in field order; read from plain JSON
// (parse it with JSONInput). Reading throws nlohmann::json::exception on a
// missing key or a wrong type, on an unknown status and on a date outside
// what a Date holds.
void to_json(nlohmann::ordered_json& j, const SpikeResult& result);
void from_json(const nlohmann::json& j, SpikeResult& result);
void to_json(nlohmann::ordered_json& j, const SpikeEnvironment& environment);
void from_json(const nlohmann::json& j, SpikeEnvironment& environment);

namespace FocusVerdict {

extern const char* const inconclusiveHint;

// Whether the tried action left the keyboard focus with the application that had it.
SpikeStatus evaluate(const std::optional<std::string>& beforeBundleID, const std::optional<std::string>& afterBundleID,
                     const std::optional<std::string>& ownBundleID);

}  // namespace FocusVerdict

namespace SpikeReportFormatter {
// The date in "dd/MM/yyyy HH:mm" (pt_BR) in the given zone, e.g. "America/Sao_Paulo".
std::string render(const SpikeEnvironment& environment, const std::vector<SpikeResult>& results,
                   std::string_view timeZoneID);
}  // namespace SpikeReportFormatter

}  // namespace kelo
