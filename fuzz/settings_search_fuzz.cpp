#include "core/settings/KeloSettingsSearch.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A query as pasted into the settings search (any bytes). The normalised text
// is stable and has no blank at either end nor two in a row; every match
// scores above zero, no entry comes twice, and the best comes first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    const std::string normalized = kelo::KeloSearchText::normalize(query);
    if (kelo::KeloSearchText::normalize(normalized) != normalized) std::abort();
    if (!normalized.empty() && (normalized.front() == ' ' || normalized.back() == ' ')) std::abort();
    if (normalized.find("  ") != std::string::npos) std::abort();
    const auto matches = kelo::KeloSettingsSearch::search(query);
    if (normalized.empty() && !matches.empty()) std::abort();
    if (matches.size() > kelo::KeloSettingsCatalog::entries().size()) std::abort();
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (matches[i].score <= 0) std::abort();
        if (i > 0 && matches[i - 1].score <= matches[i].score) std::abort();
    }
    return 0;
}
