#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The fields of a `codesign -dv --verbose=2` report that tell how a copy is signed.
struct CodesignDetails {
    std::optional<std::string> identifier;
    std::vector<std::string> authorities;
    // Absent when codesign says "not set".
    std::optional<std::string> teamIdentifier;
    std::optional<std::string> signature;
    bool adhoc = false;

    // "Identifier=…; Authority=…; TeamIdentifier=…; Signature=…".
    std::string summary() const;

    bool operator==(const CodesignDetails&) const = default;
};

namespace CodesignOutputParser {
// Reads the report codesign writes to standard error; unknown lines are ignored.
CodesignDetails parse(std::string_view report);
}  // namespace CodesignOutputParser

}  // namespace kelo
