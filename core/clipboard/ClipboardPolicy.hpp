#pragma once

#include "core/support/Expected.hpp"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What the clipboard history records and keeps.
struct ClipboardPolicy {
    // The outcome of adding an ignored application.
    struct IgnoredAppEdit {
        enum class Kind { added, alreadyPresent, invalid };
        Kind kind = Kind::invalid;
        std::string identifier;  // the normalised identifier (added, alreadyPresent)

        static IgnoredAppEdit added(std::string id) { return {Kind::added, std::move(id)}; }
        static IgnoredAppEdit alreadyPresent(std::string id) { return {Kind::alreadyPresent, std::move(id)}; }
        static IgnoredAppEdit invalid() { return {Kind::invalid, {}}; }
        bool operator==(const IgnoredAppEdit&) const = default;
    };

    static const std::set<std::string>& defaultIgnoredBundleIDs();
    static const std::set<std::string>& defaultIgnoredPasteboardTypes();
    static constexpr std::array<std::int64_t, 5> itemLimitOptionsMB = {1, 5, 10, 25, 50};

    std::int64_t limit = 200;
    std::set<std::string> ignoredBundleIDs = defaultIgnoredBundleIDs();
    std::set<std::string> ignoredPasteboardTypes = defaultIgnoredPasteboardTypes();
    std::int64_t maxTextCharacters = 200000;
    std::int64_t maxImageBytes = 50000000;
    std::int64_t maxItemBytes = 10000000;
    std::int64_t retentionDays = 7;

    ClipboardPolicy() = default;
    // Every value as given, except retentionDays, which is clamped to an allowed period.
    ClipboardPolicy(std::int64_t limit, std::set<std::string> ignoredBundleIDs,
                    std::set<std::string> ignoredPasteboardTypes, std::int64_t maxTextCharacters,
                    std::int64_t maxImageBytes, std::int64_t maxItemBytes, std::int64_t retentionDays);

    // Case-insensitive (ASCII) comparison of whole identifiers; false without one.
    bool isIgnored(const std::optional<std::string>& bundleID) const;
    // Trimmed; refused when empty, without a dot, starting or ending with one,
    // or holding a character outside letters, digits, ".", "-" and "_".
    static std::optional<std::string> normalizeBundleID(std::string_view input);
    IgnoredAppEdit addIgnoredApp(std::string_view input);
    // Exact, case-sensitive removal; true when it was there.
    bool removeIgnoredApp(const std::string& bundleID);
    void resetIgnoredApps();
    // Ascending by lower-cased form; stable for identifiers equal but for case.
    std::vector<std::string> sortedIgnoredApps() const;

    std::int64_t itemLimitMB() const;
    // An option from itemLimitOptionsMB, any other value becomes 10.
    void setItemLimitMB(std::int64_t megabytes);

    bool operator==(const ClipboardPolicy&) const = default;
};

// The stored form: every key written; on reading a missing or null key takes
// its default, a present key of the wrong type fails, retentionDays is clamped.
namespace ClipboardPolicyJSON {
nlohmann::ordered_json encode(const ClipboardPolicy& policy);
Expected<ClipboardPolicy, std::string> decode(const nlohmann::json& object);
}  // namespace ClipboardPolicyJSON

}  // namespace kelo
