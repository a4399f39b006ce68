#pragma once

#include "Kelo/platform/LoginItemService.hpp"

#include <optional>
#include <string>

namespace kelo {

class FakeLoginItemService final : public LoginItemService {
public:
    Status status() const override { return current; }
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
};

}  // namespace kelo
