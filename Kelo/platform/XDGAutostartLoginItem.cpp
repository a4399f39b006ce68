#include "Kelo/platform/LoginItemService.hpp"

#include "core/support/AtomicFile.hpp"

#include <sstream>
#include <system_error>

namespace kelo {

namespace fs = std::filesystem;

namespace {

// Exec values quote arguments with double quotes and escape `"`, `` ` ``, `$`
// and `\` inside them; a path cannot change the command that runs.
std::string quotedExecArgument(const std::string& arg) {
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

XDGAutostartLoginItem::XDGAutostartLoginItem(fs::path entryFile, fs::path executable)
    : entryFile_(std::move(entryFile)),
      executable_(std::move(executable)) {}

std::string XDGAutostartLoginItem::entryText(const fs::path& executable) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=Kelo\n";
    text += "Comment=Ilha no topo da tela com música, clipboard, notas e calculadora\n";
    text += "Exec=" + quotedExecArgument(executable.string()) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::string XDGAutostartLoginItem::execProgram(const std::string& entry) {
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("Exec=")) continue;
        const std::string value = line.substr(5);
        if (value.empty()) return {};
        if (value.front() != '"') return value.substr(0, value.find(' '));
        std::string program;
        for (std::size_t i = 1; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                program += value[++i];
            } else if (value[i] == '"') {
                return program;
            } else {
                program += value[i];
            }
        }
        return {};  // unterminated quote
    }
    return {};
}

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
    fs::create_directories(entryFile_.parent_path(), ec);
    if (ec) return Unexpected{ec.message()};
    return AtomicFile::write(entryFile_, entryText(executable_),
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
}

Expected<Unit, std::string> XDGAutostartLoginItem::unregisterApp() {
    std::error_code ec;
    fs::remove(entryFile_, ec);
    if (ec) return Unexpected{ec.message()};
    return Unit{};
}

}  // namespace kelo
