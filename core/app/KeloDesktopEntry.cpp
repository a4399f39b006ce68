#include "core/app/KeloDesktopEntry.hpp"

#include "core/app/DesktopEntry.hpp"

#include <sstream>
#include <vector>

namespace kelo {

namespace {

// An Exec value is read in two rounds: first as a string value of the file
// (where "\\" means one backslash, "\n" a line break), then as a command line
// whose double-quoted arguments escape `"`, `` ` ``, `$` and `\`; a literal `%`
// is "%%", since `%` starts a field code. Writing the two rounds in reverse
// keeps a path one argument, whatever it holds.
std::string execArgument(std::string_view arg) {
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
constexpr std::string_view kShell = "/bin/sh";
constexpr std::string_view kRunFirstArgument = "exec \"$0\"";

}  // namespace

std::string KeloDesktopEntry::execValue(std::string_view program) {
    if (program.find('%') == std::string_view::npos) return execArgument(program);
    return std::string(kShell) + " -c " + execArgument(kRunFirstArgument) + " " + execArgument(program);
}

std::string KeloDesktopEntry::execProgram(std::string_view entry) {
    std::istringstream lines{std::string(entry)};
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

namespace {

// The lines every entry opens with.
std::string entryHead(std::string_view program) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=Kelo\n";
    text += "Comment=" + std::string(KeloDesktopEntry::comment) + "\n";
    text += "Exec=" + KeloDesktopEntry::execValue(program) + "\n";
    return text;
}

}  // namespace

std::string KeloDesktopEntry::launcher(std::string_view program) {
    std::string text = entryHead(program);
    text += "Icon=" + std::string(iconName) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Utility;\n";
    text += "StartupNotify=false\n";
    return text;
}

std::string KeloDesktopEntry::autostart(std::string_view program, bool installed) {
    if (installed) return launcher(program) + "X-GNOME-Autostart-enabled=true\n";
    std::string text = entryHead(program);
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

}  // namespace kelo
