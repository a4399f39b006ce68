/*
 * Holds the writing half of the backup codec and the sentences shown when a file is refused.
 * encode has SettingsBackupJSON build the JSON tree and refuses any tree holding NaN or infinity.
 * It then dumps the tree pretty-printed with strict UTF-8 checking, so failure comes back as no
 * bytes rather than a throw. message turns an error kind and its value into a pt-BR sentence.
 * migrations hands out one shared, empty map.
 */
#include "core/settings/SettingsBackupCodec.hpp"

#include "core/settings/SettingsBackupJSON.hpp"
#include "core/text/DateText.hpp"
#include "core/text/NumberText.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kelo {

namespace {

// Walks arrays and objects depth-first and stops at the first float that is not finite. Integer
// nodes cannot hold NaN or infinity, so only floats are tested.
bool holdsNonFinite(const nlohmann::json& node) {
    if (node.is_number_float()) return !std::isfinite(node.get<double>());
    if (node.is_structured()) {
        for (const auto& child : node) {
            if (holdsNonFinite(child)) return true;
        }
    }
    return false;
}

// Whole kilobytes, rounded up: 131073 bytes is over the limit, so it must not read "128 KB".
std::int64_t kilobytesRoundedUp(std::int64_t bytes) {
    if (bytes <= 0) return 0;
    // 131073 bytes is 128 whole kilobytes plus 1 byte, so the result is 128 + 1 = 129.
    return bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
}

}  // namespace

std::string SettingsBackupError::message() const {
    switch (kind) {
        case Kind::tooLarge:
            // The limit is maxBytes / 1024 = 131072 / 1024 = 128 KB, always shown without a
            // fraction.
            return "O arquivo tem " + text::formatInteger(kilobytesRoundedUp(value)) + " KB; o limite é " +
                   text::formatInteger(static_cast<std::int64_t>(SettingsBackupCodec::maxBytes / 1024)) +
                   " KB. Não parece um backup do Kelo.";
        case Kind::versionTooNew:
            return "O arquivo é de uma versão mais nova do formato (" + text::formatInteger(value) +
                   "); atualize o Kelo para importar.";
        case Kind::versionInvalid:
            return "Versão de formato inválida (" + text::formatInteger(value) + ").";
        case Kind::notJSON:
            return "O arquivo não é um JSON válido.";
        case Kind::notKeloFile:
            return "Esse arquivo não é um backup de ajustes do Kelo.";
        case Kind::missingVersion:
            return "O arquivo não diz a versão do formato.";
        case Kind::missingSettings:
            return "O arquivo não tem a seção de ajustes.";
        case Kind::nothingToImport:
            return "Nenhum ajuste válido para importar neste arquivo.";
    }
    // Reached only when kind holds a value outside the enum; it falls back to the notJSON
    // sentence.
    return "O arquivo não é um JSON válido.";
}

std::optional<Bytes> SettingsBackupCodec::encode(const SettingsBackupDocument& document) {
    const nlohmann::json json = SettingsBackupJSON::encode(document);
    // nlohmann would write a non-finite number as null, which no reader takes back.
    if (holdsNonFinite(json)) return std::nullopt;
    std::string text;
    try {
        text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // a text that is not UTF-8
    }
    return Bytes(text.begin(), text.end());
}

std::string SettingsBackupCodec::isoString(Date date) {
    return text::iso8601String(date, false);
}

const SettingsBackupMigrations& SettingsBackupCodec::migrations() {
    // A function-local static is built once, even on first use from several threads, and every
    // caller shares the same map.
    static const SettingsBackupMigrations none;
    return none;
}

}  // namespace kelo
