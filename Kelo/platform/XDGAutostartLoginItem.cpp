#include "Kelo/platform/LoginItemService.hpp"

#include "core/app/DesktopEntry.hpp"
#include "core/support/AtomicFile.hpp"

#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace kelo {

namespace fs = std::filesystem;

namespace {

// An Exec value is read in two rounds: first as a string value of the file
// (where "\\" means one backslash, "\n" a line break), then as a command line
// whose double-quoted arguments escape `"`, `` ` ``, `$` and `\`; a literal `%`
// is "%%", since `%` starts a field code. Writing the two rounds in reverse
// keeps a path one argument, whatever it holds.
std::string execArgument(const std::string& arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : quoted) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '%':
                out += "%%";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// GLib checks that an entry's program exists before expanding "%%", so a
// program whose path holds "%" would never start there. Such a path goes to a
// fixed shell line as its $0 instead: the path stays data, never code.
constexpr const char* kShell = "/bin/sh";
constexpr const char* kRunFirstArgument = "exec \"$0\"";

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
    const std::string path = executable.string();
    if (path.find('%') == std::string::npos) {
        text += "Exec=" + execArgument(path) + "\n";
    } else {
        text +=
            std::string("Exec=") + kShell + " -c " + execArgument(kRunFirstArgument) + " " + execArgument(path) + "\n";
    }
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::string XDGAutostartLoginItem::execProgram(const std::string& entry) {
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("Exec=")) continue;
        const auto arguments = DesktopEntry::execArguments(DesktopEntry::unescapedStringValue(line.substr(5)));
        if (!arguments || arguments->empty()) return {};
        const auto& a = *arguments;
        if (a.size() >= 4 && a[0] == kShell && a[1] == "-c" && a[2] == kRunFirstArgument) return a[3];
        return a[0];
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
