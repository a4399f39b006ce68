#pragma once

#include "core/support/URL.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One link tile of the Home tab: a built-in or one the user added.
struct KeloShortcut {
    std::string id;
    std::string title;  // tooltip, accessibility label and name in the settings list
    std::string iconSystemName;  // the symbol drawn when no picture is shown
    std::optional<std::string> iconAssetName;  // a picture shipped with Kelo, named without extension
    std::optional<URL> url;

    // The tile can open its link: an http or https address.
    bool isEnabled() const;

    bool operator==(const KeloShortcut&) const = default;
};

// The built-in shortcuts every installation has.
namespace KeloShortcuts {

inline constexpr std::string_view gamesID = "jogos-do-felpo";
inline constexpr std::string_view bugReportID = "reportar-bug";

// The only place the built-ins' addresses live. The hosts are placeholders
// under the reserved ".example" domain until the real sites are chosen; the
// bug report keeps its form's path and fragment.
inline constexpr std::string_view gamesURL = "https://jogos.felpo.example";
inline constexpr std::string_view bugReportURL = "https://suporte.quenta.example/#/suporte/quick-report";

// "Jogos do Felpo", then "Reportar bug"; built once.
const std::vector<KeloShortcut>& defaults();
bool isBuiltInID(std::string_view id);
// How many built-ins can open their link.
std::size_t enabledCount();

}  // namespace KeloShortcuts

}  // namespace kelo
