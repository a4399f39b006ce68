/*
 * Reads the parts of a desktop entry Kelo needs, for launching and for naming. parse() scans the
 * lines once, tracks whether it is inside the [Desktop Entry] group, and keeps Type, Exec (string
 * escapes undone) and Hidden. launchArguments() then runs Exec through execArguments(), which
 * splits on blanks and quotes and strips field codes. name() is a separate, lenient scan that
 * never fails on malformed lines and picks a localised Name. fileNames() and isValidID() vet ids
 * before they become file names.
 */
#include "core/app/DesktopEntry.hpp"

#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"
#include <map>
#include <string_view>
#include <utility>

namespace kelo {

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";
// name() truncates longer text to this many bytes instead of refusing it, so its last line may be
// cut short.
constexpr std::size_t kMaxNameTextBytes = 64 * 1024;

// A trailing '\r' is also stripped, so CRLF files read like LF ones; a leading '\r' is kept.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Field codes Exec may hold: the current ones and the deprecated ones.
bool isFieldCode(char c) {
    switch (c) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
        case 'i':
        case 'c':
        case 'k':
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            return true;
        default:
            return false;
    }
}

// "pt_BR.UTF-8@euro" → {"pt_BR", "pt"}; "C" and "POSIX" have no forms.
std::vector<std::string> localeForms(std::string_view locale) {
    // Drops the codeset and modifier: "pt_PT.UTF-8@euro" becomes "pt_PT", which yields {"pt_PT",
    // "pt"}.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::vector<std::string> forms = {std::string(locale)};
    const std::size_t underscore = locale.find('_');
    // The "underscore > 0" test means a locale like "_BR" yields only itself, never an empty
    // language form.
    if (underscore != std::string_view::npos && underscore > 0) forms.emplace_back(locale.substr(0, underscore));
    return forms;
}

}  // namespace

Expected<DesktopEntry, std::string> DesktopEntry::parse(std::string_view text) {
    // The size is checked before any scan, so an oversized text is refused whatever it holds.
    if (text.size() > maxFileSize) return Unexpected{std::string("arquivo grande demais")};
    DesktopEntry entry;
    bool inGroup = false;
    bool sawGroup = false;
    bool sawExec = false;
    std::size_t start = 0;
    // "<=" gives the last line a pass when the text lacks a final '\n'. A text ending in '\n' gets
    // one extra, empty pass, which is skipped. Empty text runs once and then fails for lack of a
    // group.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimBlanks(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Headers are checked in every group. Only the main group may not repeat; any other
            // group name just turns inGroup off.
            if (line.back() != ']') return Unexpected{std::string("cabeçalho de grupo malformado")};
            if (line == kGroup && sawGroup) return Unexpected{std::string("grupo [Desktop Entry] repetido")};
            inGroup = line == kGroup;
            sawGroup = sawGroup || inGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        // A line without "=" fails the whole file even in a group that is otherwise skipped,
        // because this check comes before the inGroup test.
        if (equals == std::string_view::npos) return Unexpected{std::string("linha sem \"=\"")};
        if (!inGroup) continue;
        const std::string_view key = trimBlanks(line.substr(0, equals));
        const std::string_view value = trimBlanks(line.substr(equals + 1));
        // Type and Hidden may repeat, and the last one wins; only a repeated Exec is refused.
        // Hidden is true only for the exact text "true".
        if (key == "Type") {
            entry.type = unescapedStringValue(value);
        } else if (key == "Exec") {
            if (sawExec) return Unexpected{std::string("chave Exec repetida")};
            sawExec = true;
            entry.exec = unescapedStringValue(value);
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        }
    }
    // An entry with a group but no Type or Exec still parses; launchArguments() refuses it later.
    if (!sawGroup) return Unexpected{std::string("sem grupo [Desktop Entry]")};
    return entry;
}

std::string DesktopEntry::unescapedStringValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end is copied as is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            // An unknown escape keeps both characters: "\q" stays "\q".
            default:
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

std::optional<std::vector<std::string>> DesktopEntry::execArguments(std::string_view value) {
    // First the quoting: each argument keeps whether it came from quotes,
    // since a "%" inside quotes is a literal only when doubled, like outside.
    std::vector<std::string> split;
    std::string current;
    bool inArgument = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument) split.push_back(std::exchange(current, {}));
            inArgument = false;
        } else if (c == '"') {
            inArgument = true;
            // Inside quotes a backslash makes any next character literal, so "\$" gives "$".
            // Quotes may open mid-word: a"b c"d is one argument, "ab cd".
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) ++i;
                current += value[i];
            }
            // Setting inArgument before the scan makes "" an empty argument rather than nothing.
            if (i == value.size()) return std::nullopt;  // unterminated quote
        } else {
            inArgument = true;
            current += c;
        }
    }
    if (inArgument) split.push_back(std::move(current));

    // Then the field codes.
    std::vector<std::string> arguments;
    for (const std::string& argument : split) {
        std::string out;
        bool droppedCode = false;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] != '%') {
                out += argument[i];
                continue;
            }
            if (i + 1 == argument.size()) return std::nullopt;  // dangling "%"
            const char code = argument[++i];
            if (code == '%') {
                out += '%';
            } else if (isFieldCode(code)) {
                // A code inside a word is removed and the rest kept: "--file=%f.bak" becomes
                // "--file=.bak".
                droppedCode = true;
            } else {
                return std::nullopt;
            }
        }
        // An argument is dropped only when codes were all it held. "%%" alone stays as "%", and an
        // empty quoted "" stays as "".
        if (out.empty() && droppedCode) continue;
        arguments.push_back(std::move(out));
    }
    return arguments;
}

Expected<std::vector<std::string>, std::string> DesktopEntry::launchArguments() const {
    // Checks run in order: type, hidden, Exec syntax, then an empty or blank program. An Exec of
    // only "%U" reaches the last check as an empty list.
    if (type != "Application") return Unexpected{std::string("não é um aplicativo (Type=" + type + ")")};
    if (hidden) return Unexpected{std::string("entrada oculta (Hidden=true)")};
    auto arguments = execArguments(exec);
    if (!arguments) return Unexpected{std::string("Exec malformado")};
    if (arguments->empty() || arguments->front().empty()) return Unexpected{std::string("Exec vazio")};
    return std::move(*arguments);
}

bool DesktopEntry::isValidID(std::string_view id) {
    // Only ASCII letters, digits, ".", "_" and "-" pass, so any non-ASCII byte fails.
    if (id.empty() || id.size() > 255 || id.front() == '.') return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::vector<std::string> DesktopEntry::fileNames(std::string_view applicationID) {
    // Looser than isValidID(): blanks and non-ASCII pass, and only "/", a leading "." and control
    // bytes are refused.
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
    // The lower-case name is added only when it differs, so the list never repeats a name.
    if (lower != id) names.push_back(lower + ".desktop");
    return names;
}

std::optional<std::string> DesktopEntry::name(std::string_view text, std::string_view locale) {
    text = text.substr(0, kMaxNameTextBytes);
    std::map<std::string, std::string> names;  // "" for Name, else the locale in brackets
    bool inEntry = false;
    bool hidden = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // Unlike parse(), a malformed header is not an error, and a repeated [Desktop Entry] group
        // is simply read again.
        if (line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimBlanks(line.substr(0, equals));
        const std::string_view value = trimBlanks(line.substr(equals + 1));
        if (key == "Hidden" || key == "NoDisplay") {
            // A hidden entry stands for no application; NoDisplay ones still name theirs.
            if (key == "Hidden" && value == "true") hidden = true;
            continue;
        }
        // "GenericName" fails this prefix test. "NameX" and "Name[pt_BR" then fail the bracket
        // test below.
        if (key.substr(0, 4) != "Name") continue;
        std::string_view rest = key.substr(4);
        std::string localeKey;
        if (!rest.empty()) {
            if (rest.front() != '[' || rest.back() != ']') continue;
            localeKey = std::string(rest.substr(1, rest.size() - 2));
        }
        // try_emplace keeps the first value per key, so of two Name lines the first wins.
        names.try_emplace(localeKey, unescapedStringValue(value));
    }
    // Hidden=true anywhere in the group voids the name, even when it comes after Name.
    if (hidden) return std::nullopt;
    std::vector<std::string> order = localeForms(locale);
    // The empty form is tried last, so the plain Name is the fallback for every locale, including
    // "C" and "".
    order.emplace_back();
    for (const auto& form : order) {
        const auto found = names.find(form);
        if (found == names.end()) continue;
        // A blank or non-UTF-8 value skips to the next form instead of ending the search.
        if (!text::isValidUTF8(found->second) || text::isBlank(found->second)) continue;
        return found->second;
    }
    return std::nullopt;
}

}  // namespace kelo
