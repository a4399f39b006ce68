#pragma once

#include "core/shell/KeloDisplayTargeting.hpp"
#include "Kelo/platform/ScreenReading.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// The screen keys of the screens and the descriptors display targeting works
// on, with each display's identity read from the window server. Main thread only.
class ScreenIdentity {
public:
    explicit ScreenIdentity(std::shared_ptr<ScreenReading> reader = ScreenReading::system());

    static std::optional<std::uint32_t> displayID(const KeloScreen& screen) { return screen.displayID; }
    std::vector<std::string> uniqueKeys(const std::vector<KeloScreen>& screens) const;
    std::vector<KeloDisplayDescriptor> descriptors(const std::vector<KeloScreen>& screens,
                                                   const std::vector<std::string>& keys) const;

private:
    std::shared_ptr<ScreenReading> reader_;
};

}  // namespace kelo
