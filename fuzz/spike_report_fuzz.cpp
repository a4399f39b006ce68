#include "core/app/SpikeReportFormatter.hpp"
#include "core/support/JSONInput.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The experiment runner's JSON: an environment, one result or a list of
// results. Whatever reads is rendered, as the report does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = kelo::JSONInput::parse(text);
    if (!document) return 0;
    kelo::SpikeEnvironment environment;
    std::vector<kelo::SpikeResult> results;
    try {
        environment = document->get<kelo::SpikeEnvironment>();
    } catch (const nlohmann::json::exception&) {}
    try {
        results.push_back(document->get<kelo::SpikeResult>());
    } catch (const nlohmann::json::exception&) {}
    try {
        if (document->is_array()) results = document->get<std::vector<kelo::SpikeResult>>();
    } catch (const nlohmann::json::exception&) {}
    const auto report = kelo::SpikeReportFormatter::render(environment, results, "America/Sao_Paulo");
    (void)report;
    return 0;
}
