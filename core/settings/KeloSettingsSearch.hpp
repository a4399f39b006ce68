#pragma once

#include "core/settings/KeloSettingsCatalog.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The settings search's view of a text: case, diacritics and character width
// folded (pt_BR), lower case, split at white space and the no-break space,
// joined by single spaces. Punctuation stays: «(telas)» is one word.
namespace KeloSearchText {

// «  Módulos\u00A0AÇÃO » → «modulos acao»; empty for a text of white space only.
std::string normalize(std::string_view text);
// The words of the normalised text, in order.
std::vector<std::string> tokens(std::string_view text);

}  // namespace KeloSearchText

struct KeloSettingsMatch {
    KeloSettingsEntry entry;
    std::int64_t score = 0;

    bool operator==(const KeloSettingsMatch&) const = default;
};

// Every entry that matches all words of the query, best first. Per word the
// best of: title 100 (a word starts with it) or 60 (contains it), keywords 50
// or 35, location («group tab-title») 20, summary 10; a word that scores 0
// removes the entry. Score = sum × 1000 − catalog index, so equal sums keep
// catalog order. Pure; any thread.
namespace KeloSettingsSearch {

std::vector<KeloSettingsMatch> search(std::string_view query, const std::vector<KeloSettingsEntry>& entries);
// Over KeloSettingsCatalog::entries().
std::vector<KeloSettingsMatch> search(std::string_view query);

}  // namespace KeloSettingsSearch

}  // namespace kelo
