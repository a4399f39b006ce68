#include "core/settings/JSONFileDefaults.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/text/Base64.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kelo {

namespace {

using json = nlohmann::ordered_json;
constexpr const char* kFormat = "kelo.defaults";
constexpr int kVersion = 1;

// JSON has no NaN or infinities; they travel as text.
json encodeDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return d;
}

std::optional<double> decodeDouble(const json& j) {
    if (j.is_number()) return j.get<double>();
    if (j == "nan") return std::nan("");
    if (j == "inf") return HUGE_VAL;
    if (j == "-inf") return -HUGE_VAL;
    return std::nullopt;
}

json encodeValue(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return {{"bool", v}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return {{"int", v}};
            } else if constexpr (std::is_same_v<T, double>) {
                return {{"double", encodeDouble(v)}};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return {{"string", v}};
            } else if constexpr (std::is_same_v<T, Bytes>) {
                return {{"data", text::base64Encode(v)}};
            } else if constexpr (std::is_same_v<T, Date>) {
                return {{"date", encodeDouble(secondsSince1970(v))}};
            } else if constexpr (std::is_same_v<T, DefaultsValue::Array>) {
                json array = json::array();
                for (const auto& element : v) array.push_back(encodeValue(element));
                return {{"array", array}};
            } else {
                json object = json::object();
                for (const auto& [key, element] : v) object[key] = encodeValue(element);
                return {{"dict", object}};
            }
        },
        value.storage());
}

std::optional<DefaultsValue> decodeValue(const json& j) {
    if (!j.is_object() || j.size() != 1) return std::nullopt;
    const auto entry = j.begin();
    const std::string& type = entry.key();
    const json& payload = entry.value();
    if (type == "bool" && payload.is_boolean()) return DefaultsValue(payload.get<bool>());
    if (type == "int" && payload.is_number_integer()) return DefaultsValue(payload.get<std::int64_t>());
    if (type == "double") {
        if (auto d = decodeDouble(payload)) return DefaultsValue(*d);
        return std::nullopt;
    }
    if (type == "string" && payload.is_string()) return DefaultsValue(payload.get<std::string>());
    if (type == "data" && payload.is_string()) {
        if (auto bytes = text::base64Decode(payload.get<std::string>())) return DefaultsValue(std::move(*bytes));
        return std::nullopt;
    }
    if (type == "date") {
        auto seconds = decodeDouble(payload);
        auto date = seconds ? dateFromSecondsSince1970(*seconds) : std::nullopt;
        if (date) return DefaultsValue(*date);
        return std::nullopt;
    }
    if (type == "array" && payload.is_array()) {
        DefaultsValue::Array array;
        for (const auto& element : payload) {
            auto decoded = decodeValue(element);
            if (!decoded) return std::nullopt;
            array.push_back(std::move(*decoded));
        }
        return DefaultsValue(std::move(array));
    }
    if (type == "dict" && payload.is_object()) {
        DefaultsValue::Dictionary dict;
        for (const auto& [key, element] : payload.items()) {
            auto decoded = decodeValue(element);
            if (!decoded) return std::nullopt;
            dict.emplace(key, std::move(*decoded));
        }
        return DefaultsValue(std::move(dict));
    }
    return std::nullopt;
}

}  // namespace

std::string JSONFileDefaults::encode(const DefaultsValue::Dictionary& values) {
    json document = json::object();
    document["format"] = kFormat;
    document["version"] = kVersion;
    json encoded = json::object();
    for (const auto& [key, value] : values) encoded[key] = encodeValue(value);
    document["values"] = std::move(encoded);
    // One value a line keeps the file readable and diffs small.
    return document.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<DefaultsValue::Dictionary> JSONFileDefaults::decode(std::string_view documentText) {
    const json document = json::parse(documentText, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    if (document.value("format", "") != kFormat || !document.contains("version") ||
        !document["version"].is_number_integer() || document["version"].get<int>() > kVersion) {
        return std::nullopt;
    }
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) return std::nullopt;
    DefaultsValue::Dictionary result;
    for (const auto& [key, encoded] : values->items()) {
        auto decoded = decodeValue(encoded);
        if (!decoded) return std::nullopt;
        result.emplace(key, std::move(*decoded));
    }
    return result;
}

JSONFileDefaults::JSONFileDefaults(std::filesystem::path file, DiagnosticsLog* log)
    : file_(std::move(file)),
      log_(log) {
    load();
}

JSONFileDefaults::~JSONFileDefaults() {
    synchronize();
}

void JSONFileDefaults::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    const auto contents = AtomicFile::read(file_);
    auto values = contents ? decode(*contents) : std::nullopt;
    if (values) {
        replaceAll(std::move(*values));
        return;
    }
    // Keep the user's document for inspection, never over an earlier one; start from empty settings.
    const auto aside = AtomicFile::setAside(file_, AtomicFile::asideStamp(currentDate()));
    if (!aside) {
        // Could not move it: keep working in memory rather than write over it.
        writesDisabled_ = true;
        if (log_) {
            log_->error("ajustes", "preferências ilegíveis em " + file_.string() +
                                       "; não foi possível guardá-las à parte (" + aside.error().reason +
                                       "); mudanças ficam só nesta sessão");
        }
        return;
    }
    if (log_) {
        log_->error("ajustes",
                    "preferências ilegíveis em " + file_.string() + "; guardadas como " + aside->filename().string());
    }
}

void JSONFileDefaults::didChange() {
    if (writesDisabled_) return;
    // One queued write serves every change made before it runs.
    if (writePending_.exchange(true)) return;
    queue_.async([this] { writeNow(); });
}

void JSONFileDefaults::writeNow() {
    writePending_ = false;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto result = AtomicFile::write(file_, encode(snapshot()));
    lastWriteOK_ = result.hasValue();
    if (!result && log_) log_->error("ajustes", "falha ao gravar preferências: " + result.error());
}

bool JSONFileDefaults::synchronize() {
    queue_.sync([] {});
    return lastWriteOK_;
}

}  // namespace kelo
