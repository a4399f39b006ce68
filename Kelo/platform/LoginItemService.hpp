#pragma once

#include "core/app/KeloDesktopEntry.hpp"
#include "core/support/Expected.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kelo {

// The platform's register of applications that open at login.
class LoginItemService {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    virtual ~LoginItemService() = default;
    virtual Status status() const = 0;
    // The error text is the platform's description of the failure.
    virtual Expected<Unit, std::string> registerApp() = 0;
    virtual Expected<Unit, std::string> unregisterApp() = 0;

    static bool isActive(Status status) { return status == Status::enabled || status == Status::requiresApproval; }
};

// An XDG autostart entry (`entryName` in the autostart folder it is given,
// $XDG_CONFIG_HOME/autostart in the program) that starts the given executable.
// The entry is written atomically; one whose program no longer exists reads as
// notFound. No approval step exists here.
class XDGAutostartLoginItem final : public LoginItemService {
public:
    // An installed Kelo's entry is its launcher entry (name, icon) started at
    // login; any other copy's (a build folder's) only starts that copy.
    enum class Program { copy, installed };

    XDGAutostartLoginItem(std::filesystem::path entryFile, std::filesystem::path executable,
                          Program program = Program::copy);

    static constexpr std::string_view entryName = KeloDesktopEntry::fileName;

    Status status() const override;
    Expected<Unit, std::string> registerApp() override;
    Expected<Unit, std::string> unregisterApp() override;

    // The entry's text for an executable path (quoted for the Exec key's rules).
    static std::string entryText(const std::filesystem::path& executable, Program program = Program::copy);
    // The program an entry starts, or empty when it has no readable Exec line.
    static std::string execProgram(const std::string& entry);

private:
    std::filesystem::path entryFile_;
    std::filesystem::path executable_;
    Program program_;
};

}  // namespace kelo
