/*
 * Registers Kelo to start at login by writing an XDG autostart desktop entry at a given path. It
 * reads that entry back to tell whether Kelo is registered and whether the program it names still
 * exists. The entry text and the reading of its Exec line both come from KeloDesktopEntry.
 */
#include "Kelo/platform/LoginItemService.hpp"

#include "core/app/KeloDesktopEntry.hpp"
#include "core/support/AtomicFile.hpp"

#include <system_error>
#include <utility>

namespace kelo {

namespace fs = std::filesystem;

XDGAutostartLoginItem::XDGAutostartLoginItem(fs::path entryFile, fs::path executable, Program program)
    : entryFile_(std::move(entryFile)),
      executable_(std::move(executable)),
      program_(program) {}

std::string XDGAutostartLoginItem::entryText(const fs::path& executable, Program program) {
    return KeloDesktopEntry::autostart(executable.string(), program == Program::installed);
}

std::string XDGAutostartLoginItem::execProgram(const std::string& entry) {
    return KeloDesktopEntry::execProgram(entry);
}

// A missing or unreadable file is notRegistered; an Exec program that is empty or absent on disk
// is notFound; anything else is enabled. The error_code keeps exists() from throwing, and an error
// there counts as absent.
LoginItemService::Status XDGAutostartLoginItem::status() const {
    const auto entry = AtomicFile::read(entryFile_);
    if (!entry) return Status::notRegistered;
    const std::string program = execProgram(*entry);
    std::error_code ec;
    if (program.empty() || !fs::exists(program, ec)) return Status::notFound;
    return Status::enabled;
}

Expected<Unit, std::string> XDGAutostartLoginItem::registerApp() {
    std::error_code ec;
    // The autostart folder may not exist yet; an existing folder is not an error.
    fs::create_directories(entryFile_.parent_path(), ec);
    if (ec) return Unexpected{ec.message()};
    return AtomicFile::write(entryFile_, entryText(executable_, program_),
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
}

Expected<Unit, std::string> XDGAutostartLoginItem::unregisterApp() {
    std::error_code ec;
    // Removing a file that is not there sets no error, so unregistering twice succeeds.
    fs::remove(entryFile_, ec);
    if (ec) return Unexpected{ec.message()};
    return Unit{};
}

}  // namespace kelo
