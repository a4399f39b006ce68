/*
 * Stands in for the login-item service, keeping its status in `current`. Registering sets it to
 * statusAfterRegister and unregistering sets notRegistered. A failure string set beforehand makes
 * that call fail and leaves `current` as it was. Every call is counted, failed ones too.
 */
#pragma once

#include "Kelo/platform/LoginItemService.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kelo {

class FakeLoginItemService final : public LoginItemService {
public:
    Status status() const override {
        // Fires before the status is returned, so a test can note when reads happen relative to
        // its other calls.
        if (onStatusRead) onStatusRead();
        return current;
    }
    Expected<Unit, std::string> registerApp() override {
        ++registrations;
        if (registerFailure) return Unexpected{*registerFailure};
        current = statusAfterRegister;
        return Unit{};
    }
    Expected<Unit, std::string> unregisterApp() override {
        ++unregistrations;
        if (unregisterFailure) return Unexpected{*unregisterFailure};
        current = Status::notRegistered;
        return Unit{};
    }

    Status current = Status::notRegistered;
    Status statusAfterRegister = Status::enabled;
    std::optional<std::string> registerFailure, unregisterFailure;
    int registrations = 0, unregistrations = 0;
    // Told of every status read (tests that follow an order of calls).
    std::function<void()> onStatusRead;
};

}  // namespace kelo
