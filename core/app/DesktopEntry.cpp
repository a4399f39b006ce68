#include "core/app/DesktopEntry.hpp"

#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <map>

namespace kelo {

namespace {

constexpr std::size_t maxTextBytes = 64 * 1024;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                out.push_back('\\');
                out.push_back(value[i]);
        }
    }
    return out;
}

// "pt_BR.UTF-8@euro" → {"pt_BR", "pt"}; "C" and "POSIX" have no forms.
std::vector<std::string> localeForms(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::vector<std::string> forms = {std::string(locale)};
    const std::size_t underscore = locale.find('_');
    if (underscore != std::string_view::npos && underscore > 0) forms.emplace_back(locale.substr(0, underscore));
    return forms;
}

}  // namespace

std::vector<std::string> DesktopEntry::fileNames(std::string_view applicationID) {
    if (applicationID.empty() || applicationID.front() == '.') return {};
    for (const char c : applicationID) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
    }
    std::string id(applicationID);
    std::vector<std::string> names = {id + ".desktop"};
    std::string lower = id;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower != id) names.push_back(lower + ".desktop");
    return names;
}

std::optional<std::string> DesktopEntry::name(std::string_view text, std::string_view locale) {
    text = text.substr(0, maxTextBytes);
    std::map<std::string, std::string> names;  // "" for Name, else the locale in brackets
    bool inEntry = false;
    bool hidden = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Hidden" || key == "NoDisplay") {
            // A hidden entry stands for no application; NoDisplay ones still name theirs.
            if (key == "Hidden" && value == "true") hidden = true;
            continue;
        }
        if (key.substr(0, 4) != "Name") continue;
        std::string_view rest = key.substr(4);
        std::string localeKey;
        if (!rest.empty()) {
            if (rest.front() != '[' || rest.back() != ']') continue;
            localeKey = std::string(rest.substr(1, rest.size() - 2));
        }
        names.try_emplace(localeKey, unescaped(value));
    }
    if (hidden) return std::nullopt;
    std::vector<std::string> order = localeForms(locale);
    order.emplace_back();
    for (const auto& form : order) {
        const auto found = names.find(form);
        if (found == names.end()) continue;
        if (!text::isValidUTF8(found->second) || text::isBlank(found->second)) continue;
        return found->second;
    }
    return std::nullopt;
}

}  // namespace kelo
