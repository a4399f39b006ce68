#include "core/home/KeloUserShortcuts.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/EnumText.hpp"
#include "core/support/JSONInput.hpp"
#include "core/support/UUID.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace kelo {

std::string_view toString(KeloShortcutInputError error) {
    switch (error) {
        case KeloShortcutInputError::emptyName:
            return "emptyName";
        case KeloShortcutInputError::emptyLink:
            return "emptyLink";
        case KeloShortcutInputError::invalidLink:
            return "invalidLink";
    }
    return "invalidLink";
}

std::optional<KeloShortcutInputError> keloShortcutInputErrorFromString(std::string_view text) {
    return enumFromString<KeloShortcutInputError>(text, allKeloShortcutInputErrors);
}

std::string_view message(KeloShortcutInputError error) {
    switch (error) {
        case KeloShortcutInputError::emptyName:
            return "Dê um nome ao atalho.";
        case KeloShortcutInputError::emptyLink:
            return "Cole um link.";
        case KeloShortcutInputError::invalidLink:
            return "Link inválido: use um endereço http(s) com domínio.";
    }
    return "Link inválido: use um endereço http(s) com domínio.";
}

namespace KeloUserShortcuts {

namespace {

bool isWebScheme(const URL& url) {
    return url.scheme == "http" || url.scheme == "https";
}

// Why one stored element cannot be read, or the shortcut it holds.
Expected<KeloShortcut, std::string> readElement(const nlohmann::json& element) {
    if (!element.is_object()) return Unexpected{std::string("não é um objeto")};
    const auto requiredText = [&](const char* key, std::string& out) -> std::optional<std::string> {
        const auto found = element.find(key);
        if (found == element.end()) return "falta \"" + std::string(key) + "\"";
        if (!found->is_string()) return "\"" + std::string(key) + "\" não é texto";
        out = found->get<std::string>();
        return std::nullopt;
    };
    // Missing and null both mean absent.
    const auto optionalText = [&](const char* key, std::optional<std::string>& out) -> std::optional<std::string> {
        const auto found = element.find(key);
        if (found == element.end() || found->is_null()) return std::nullopt;
        if (!found->is_string()) return "\"" + std::string(key) + "\" não é texto";
        out = found->get<std::string>();
        return std::nullopt;
    };

    KeloShortcut shortcut;
    if (auto why = requiredText("id", shortcut.id)) return Unexpected{std::move(*why)};
    if (auto why = requiredText("title", shortcut.title)) return Unexpected{std::move(*why)};
    if (auto why = requiredText("iconSystemName", shortcut.iconSystemName)) return Unexpected{std::move(*why)};
    if (auto why = optionalText("iconAssetName", shortcut.iconAssetName)) return Unexpected{std::move(*why)};
    std::optional<std::string> link;
    if (auto why = optionalText("url", link)) return Unexpected{std::move(*why)};
    if (link) {
        auto url = URL::parse(*link);
        if (!url) return Unexpected{std::string("link ilegível")};
        shortcut.url = std::move(*url);
    }
    return shortcut;
}

}  // namespace

std::optional<URL> normalizedURL(std::string_view typed) {
    std::string text = text::trimmed(typed, text::WhitespaceSet::whitespacesAndNewlines);
    if (text.empty() || text.find(' ') != std::string::npos) return std::nullopt;
    if (text.find("://") == std::string::npos) text.insert(0, "https://");
    auto url = URL::parse(text);
    if (!url || !isWebScheme(*url)) return std::nullopt;
    // A user name (and password) would be stored and shown in the clear, and
    // "banco.example@outro.example" hides where the tile really goes.
    if (url->userInfo) return std::nullopt;
    if (url->host.empty() || (url->host.find('.') == std::string::npos && url->host != "localhost")) {
        return std::nullopt;
    }
    return std::move(*url);
}

Expected<KeloShortcut, KeloShortcutInputError> make(std::string_view name, std::string_view link, std::string id) {
    // The cut comes after the trim, and what it keeps is not trimmed again.
    const std::string title = text::graphemePrefix(
        text::trimmed(text::repairedUTF8(name), text::WhitespaceSet::whitespacesAndNewlines), maxNameLength);
    if (title.empty()) return Unexpected{KeloShortcutInputError::emptyName};
    if (text::trimmed(link, text::WhitespaceSet::whitespacesAndNewlines).empty()) {
        return Unexpected{KeloShortcutInputError::emptyLink};
    }
    auto url = normalizedURL(link);
    if (!url) return Unexpected{KeloShortcutInputError::invalidLink};
    return KeloShortcut{std::move(id), title, std::string(userIconSystemName), std::nullopt, std::move(*url)};
}

std::string newID() {
    return std::string(idPrefix) + UUID::random().uuidString();
}

bool isRemovable(const KeloShortcut& shortcut) {
    return !KeloShortcuts::isBuiltInID(shortcut.id);
}

std::vector<KeloShortcut> all(const std::vector<KeloShortcut>& user) {
    std::vector<KeloShortcut> list = KeloShortcuts::defaults();
    for (const KeloShortcut& shortcut : user) {
        if (!KeloShortcuts::isBuiltInID(shortcut.id)) list.push_back(shortcut);
    }
    return list;
}

std::vector<KeloShortcut> decode(const std::optional<Bytes>& data, DiagnosticsLog* log) {
    if (!data) return {};
    const auto note = [&](const std::string& line) {
        if (log) log->log(logCategory, line);
    };

    JSONInput::Limits limits;
    limits.maxBytes = maxStoredBytes;
    // A value nested too deep spoils only the element that holds it.
    limits.markDeepValues = true;
    const auto document =
        JSONInput::parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), limits);
    if (!document) {
        note(document.error().kind == JSONInput::ParseError::Kind::tooLarge
                 ? "atalhos guardados ignorados: valor grande demais"
                 : "atalhos guardados ignorados: não é JSON");
        return {};
    }
    if (!document->is_array()) {
        note("atalhos guardados ignorados: não é uma lista");
        return {};
    }

    std::vector<KeloShortcut> kept;
    std::set<std::string, std::less<>> keptIDs;
    std::size_t position = 0;
    for (const nlohmann::json& element : *document) {
        ++position;
        const auto drop = [&](std::string_view why) {
            note("atalho " + text::formatInteger(static_cast<std::int64_t>(position)) +
                 " ignorado: " + std::string(why));
        };
        auto shortcut = readElement(element);
        if (!shortcut) {
            drop(shortcut.error());
        } else if (KeloShortcuts::isBuiltInID(shortcut->id)) {
            drop("id de um atalho embutido");
        } else if (!shortcut->url) {
            drop("sem link");
        } else if (!isWebScheme(*shortcut->url)) {
            drop("link não é http(s)");
        } else if (keptIDs.contains(shortcut->id)) {
            drop("id repetido");
        } else {
            keptIDs.insert(shortcut->id);
            kept.push_back(std::move(*shortcut));
        }
    }
    return kept;
}

std::vector<KeloShortcut> removing(std::string_view id, const std::vector<KeloShortcut>& list) {
    std::vector<KeloShortcut> rest;
    rest.reserve(list.size());
    for (const KeloShortcut& shortcut : list) {
        if (shortcut.id != id) rest.push_back(shortcut);
    }
    return rest;
}

std::optional<Bytes> encode(const std::vector<KeloShortcut>& list) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const KeloShortcut& shortcut : list) {
        nlohmann::ordered_json element;
        element["id"] = shortcut.id;
        element["title"] = shortcut.title;
        element["iconSystemName"] = shortcut.iconSystemName;
        if (shortcut.iconAssetName) element["iconAssetName"] = *shortcut.iconAssetName;
        if (shortcut.url) element["url"] = shortcut.url->string();
        array.push_back(std::move(element));
    }
    try {
        const std::string text = array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
        return Bytes(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::exception&) {
        return std::nullopt;  // a text that is not UTF-8
    }
}

std::vector<KeloShortcut> load(const DataStoring& store, DiagnosticsLog* log) {
    return decode(store.storedData(storageKey), log);
}

bool save(const std::vector<KeloShortcut>& list, DataStoring& store) {
    const auto data = encode(list);
    if (!data) return false;  // the value stored before stays
    store.storeData(data, storageKey);
    return true;
}

}  // namespace KeloUserShortcuts

}  // namespace kelo
