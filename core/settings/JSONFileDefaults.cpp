/*
 * Keeps the user defaults in a JSON file. The constructor reads the file into the in-memory map,
 * and each later change schedules a delayed write of the whole map through AtomicFile. The file
 * holds format, version and a values object whose entries are one-key objects naming their type,
 * so integers, doubles, Bools, bytes and dates keep their types. A bad entry is dropped and
 * reported, and a document cut short keeps the values before the cut; in both cases the original
 * file is first moved aside. A write waits out writeDelay_ unless synchronize asks for a flush,
 * and if a bad file could not be moved, writes stay off for the session.
 */
#include "core/settings/JSONFileDefaults.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/support/JSONInput.hpp"
#include "core/text/Base64.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kelo {

namespace {

// Written in a fixed order; read into plain maps (fast lookup, bounded parse).
using OutJSON = nlohmann::ordered_json;
using InJSON = nlohmann::json;
// decode refuses a document with any other format and accepts any version up to kVersion.
constexpr const char* kFormat = "kelo.defaults";
constexpr int kVersion = 1;

// JSON has no NaN or infinities; they travel as text.
OutJSON encodeDouble(double d) {
    // These three texts are exactly the ones decodeDouble accepts; any other text in a double or
    // date slot is a mismatch.
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return d;
}

// Any JSON number is accepted, integer ones included, so 2 in a double or date slot reads as 2.0.
std::optional<double> decodeDouble(const InJSON& j) {
    if (j.is_number()) return j.get<double>();
    if (j == "nan") return std::nan("");
    if (j == "inf") return HUGE_VAL;
    if (j == "-inf") return -HUGE_VAL;
    return std::nullopt;
}

// Dates are written as seconds since 1970 through encodeDouble. Arrays and dictionaries recurse,
// and a dictionary's keys come out in the map's sorted order.
OutJSON encodeValue(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> OutJSON {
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
                OutJSON array = OutJSON::array();
                for (const auto& element : v) array.push_back(encodeValue(element));
                return {{"array", array}};
            } else {
                OutJSON object = OutJSON::object();
                for (const auto& [key, element] : v) object[key] = encodeValue(element);
                return {{"dict", object}};
            }
        },
        value.storage());
}

// Names from the file go into log lines: keep them short.
std::string shown(std::string_view key) {
    return "\"" + text::truncated(key, 80) + "\"";
}

// One typed value: {"<type>": payload}. The reason says what was wrong.
const std::string& tooDeep() {
    static const std::string reason =
        "aninhado além de " + text::formatUnsigned(JSONFileDefaults::kMaxNesting) + " níveis";
    return reason;
}

// Where inside the value it went wrong; nesting too deep needs no path.
std::string within(const std::string& place, const std::string& reason) {
    // Without this check, each enclosing level would prefix a depth error with its own place. A
    // base64 error at key "x" of a dictionary that is array item 2 reads: item 2: chave "x":
    // base64 inválido.
    return reason == tooDeep() ? reason : place + ": " + reason;
}

Expected<DefaultsValue, std::string> decodeValue(const InJSON& j) {
    // Checked before the shape, so these two cases get their own reasons rather than the generic
    // one.
    if (JSONInput::isDeepValue(j)) return Unexpected{tooDeep()};
    if (JSONInput::isCutValue(j)) return Unexpected{std::string("o texto quebra no meio do valor")};
    // Exactly one member is allowed: {"int": 3} is valid, while {} and {"int": 3, "bool": true}
    // are not.
    if (!j.is_object() || j.size() != 1) return Unexpected{std::string("não é um valor com tipo")};
    const auto entry = j.begin();
    const std::string& type = entry.key();
    const InJSON& payload = entry.value();
    const auto mismatch = [&type] { return Unexpected{"conteúdo não serve para o tipo " + shown(type)}; };
    if (type == "bool") {
        if (!payload.is_boolean()) return mismatch();
        return DefaultsValue(payload.get<bool>());
    }
    if (type == "int") {
        // Only an integer JSON number is accepted, so 3.0 is a mismatch here, unlike in
        // JSONFields. One too large for int64 gets its own reason.
        if (!payload.is_number_integer()) return mismatch();
        const auto n = JSONInput::integer<std::int64_t>(payload);
        if (!n) return Unexpected{std::string("inteiro fora do intervalo de 64 bits")};
        return DefaultsValue(*n);
    }
    if (type == "double") {
        if (auto d = decodeDouble(payload)) return DefaultsValue(*d);
        return mismatch();
    }
    if (type == "string") {
        if (!payload.is_string()) return mismatch();
        return DefaultsValue(payload.get<std::string>());
    }
    if (type == "data") {
        if (!payload.is_string()) return mismatch();
        if (auto bytes = text::base64Decode(payload.get<std::string>())) return DefaultsValue(std::move(*bytes));
        return Unexpected{std::string("base64 inválido")};
    }
    if (type == "date") {
        const auto seconds = decodeDouble(payload);
        if (!seconds) return mismatch();
        // A number that Date cannot hold is rejected with the supported range in the message.
        if (auto date = dateFromSecondsSince1970(*seconds)) return DefaultsValue(*date);
        return Unexpected{std::string("data fora do intervalo (anos 1677 a 2262)")};
    }
    if (type == "array") {
        if (!payload.is_array()) return mismatch();
        DefaultsValue::Array array;
        array.reserve(payload.size());
        // The first bad element fails the whole array, with its index in the reason. Inner
        // elements are not dropped one by one the way top-level keys are.
        for (std::size_t i = 0; i < payload.size(); ++i) {
            auto decoded = decodeValue(payload[i]);
            if (!decoded) return Unexpected{within("item " + text::formatUnsigned(i), decoded.error())};
            array.push_back(std::move(*decoded));
        }
        return DefaultsValue(std::move(array));
    }
    if (type == "dict") {
        if (!payload.is_object()) return mismatch();
        DefaultsValue::Dictionary dict;
        // As with arrays, one bad member fails the whole dictionary and names its key.
        for (const auto& [key, element] : payload.items()) {
            auto decoded = decodeValue(element);
            if (!decoded) return Unexpected{within("chave " + shown(key), decoded.error())};
            dict.emplace(key, std::move(*decoded));
        }
        return DefaultsValue(std::move(dict));
    }
    // An unknown type name fails this value only; decode then drops just its key.
    return Unexpected{"tipo desconhecido " + shown(type)};
}

// At most this many dropped keys get a line each; the rest are counted.
constexpr std::size_t kDroppedLinesShown = 10;

}  // namespace

std::string JSONFileDefaults::encode(const DefaultsValue::Dictionary& values) {
    OutJSON document = OutJSON::object();
    document["format"] = kFormat;
    document["version"] = kVersion;
    OutJSON encoded = OutJSON::object();
    // dump indents by one space and keeps non-ASCII text as UTF-8. Invalid UTF-8 is replaced with
    // U+FFFD instead of throwing, so a write never fails on text.
    for (const auto& [key, value] : values) encoded[key] = encodeValue(value);
    document["values"] = std::move(encoded);
    // One value a line keeps the file readable and diffs small.
    return document.dump(1, ' ', false, OutJSON::error_handler_t::replace) + "\n";
}

// A parse failure takes one of three paths. Too large or too deep ends the read at once. A syntax
// error goes on with the prefix the parser kept, if any, and brokenOff records where it broke.
// After that, a structural problem in a cut-off document reports the cut rather than the missing
// field, since the missing part may be what was cut.
Expected<JSONFileDefaults::Decoded, std::string> JSONFileDefaults::decode(std::string_view documentText) {
    JSONInput::Limits limits;
    limits.maxBytes = kMaxDocumentBytes;
    limits.maxDepth = kMaxNesting;
    limits.markDeepValues = true;  // a deep value is dropped alone below
    limits.keepPrefixLevels = 2;  // a text cut short keeps the values before the cut
    auto parsed = JSONInput::parse(documentText, limits);
    std::optional<std::string> brokenOff;
    InJSON document;
    if (parsed) {
        document = std::move(*parsed);
    } else {
        switch (parsed.error().kind) {
            case JSONInput::ParseError::Kind::tooLarge:
                // Shifting by 20 gives the bound in whole mebibytes, rounded down.
                return Unexpected{"maior que " + text::formatUnsigned(kMaxDocumentBytes >> 20) + " MB"};
            case JSONInput::ParseError::Kind::tooDeep:
                return Unexpected{tooDeep()};
            case JSONInput::ParseError::Kind::syntax:
                break;
        }
        brokenOff = "JSON inválido perto do byte " + text::formatUnsigned(parsed.error().position);
        // No prefix was kept, so nothing can be salvaged.
        if (!parsed.error().prefix) return Unexpected{*brokenOff};
        document = std::move(*parsed.error().prefix);
    }
    // A document that breaks off before it shows it is ours is unreadable for that reason.
    const auto unreadable = [&brokenOff](std::string why) { return Unexpected{brokenOff.value_or(std::move(why))}; };
    if (!document.is_object()) return unreadable("não é um objeto JSON");
    const auto format = document.find("format");
    if (format == document.end() || !format->is_string() || format->get<std::string>() != kFormat) {
        return unreadable(std::string("o formato não é ") + kFormat);
    }
    const auto versionField = document.find("version");
    const auto version =
        versionField == document.end() ? std::nullopt : JSONInput::integer<std::int64_t>(*versionField);
    if (!version) return unreadable("versão ausente ou inválida");
    // Any version up to kVersion passes, zero or negative included. A newer one is refused with
    // its own message even when the document was cut off.
    if (*version > kVersion) {
        return Unexpected{"versão " + text::formatInteger(*version) + " é mais nova que a lida aqui (" +
                          text::formatInteger(kVersion) + ")"};
    }
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) return unreadable("sem a lista de valores");
    Decoded result;
    result.brokenOff = std::move(brokenOff);
    // Bad entries go to dropped with their reason while the good ones still load, so one
    // unreadable setting does not lose the rest.
    for (const auto& [key, encoded] : values->items()) {
        auto decoded = decodeValue(encoded);
        if (decoded) {
            result.values.emplace(key, std::move(*decoded));
        } else {
            result.dropped.push_back({key, decoded.error()});
        }
    }
    return result;
}

// Loading here means the map holds the file's values before any reader sees the object; load may
// already schedule a write of salvaged values through didChange.
JSONFileDefaults::JSONFileDefaults(std::filesystem::path file, DiagnosticsLog* log, ErrorSink systemLog,
                                   std::chrono::milliseconds writeDelay)
    : file_(std::move(file)),
      log_(log),
      systemLog_(std::move(systemLog)),
      writeDelay_(writeDelay) {
    load();
}

// synchronize cuts any pending write's delay short, so changes made just before destruction still
// reach the file.
JSONFileDefaults::~JSONFileDefaults() {
    synchronize();
}

// The system log gets a sanitized copy only when the diagnostics log is missing or has no sink of
// its own.
void JSONFileDefaults::reportError(const std::string& message) {
    if (log_) log_->error("ajustes", message);
    // Once the log forwards to the system log the message is already there.
    if (systemLog_ && !(log_ && log_->sink())) systemLog_("ajustes", DiagnosticsLog::sanitize(message));
}

// Stale temporaries from an interrupted write are cleared first. A missing file leaves the store
// empty and writes nothing, while any other failure to read sets the file aside.
void JSONFileDefaults::load() {
    const std::string name = file_.filename().string();
    if (const int removed = AtomicFile::removeStaleTemporaries(file_); removed > 0 && log_) {
        log_->log("ajustes", "removido(s) " + text::formatInteger(removed) + " temporário(s) de " + name +
                                 " deixado(s) por uma gravação interrompida");
    }
    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    // The type is tested before ec, so a missing file returns quietly even if status also sets ec
    // for it.
    if (status.type() == std::filesystem::file_type::not_found) return;
    if (ec) {
        setAsideUnread(ec.message(), nullptr);
        return;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        setAsideUnread("não é um arquivo comum", nullptr);
        return;
    }
    // One byte past the bound tells a document that is too big, whatever its size said.
    const auto contents = AtomicFile::readUpTo(file_, kMaxDocumentBytes + 1);
    // The file may vanish between the status check and the read; that still counts as absent.
    // Reading one byte past the bound lets decode report a document that is too large.
    if (!contents) {
        if (contents.error().isMissing()) return;
        setAsideUnread(contents.error().reason, nullptr);
        return;
    }
    auto decoded = decode(*contents);
    if (!decoded) {
        setAsideUnread(decoded.error(), nullptr);
        return;
    }
    // The readable values are installed before anything is reported or moved aside, so this
    // session keeps them even if setting the file aside fails. replaceAll queues no write, so a
    // clean load writes nothing.
    replaceAll(decoded->values);
    if (decoded->dropped.empty() && !decoded->brokenOff) return;
    if (decoded->brokenOff) {
        reportError(name + " quebra no meio (" + *decoded->brokenOff + "); lidos só os valores antes disso");
    }
    // With 25 dropped keys, 10 lines name a key each and one more line counts the other 15.
    for (std::size_t i = 0; i < decoded->dropped.size() && i < kDroppedLinesShown; ++i) {
        const auto& dropped = decoded->dropped[i];
        reportError("valor descartado de " + name + ": " + shown(dropped.key) + " (" + dropped.reason + ")");
    }
    if (decoded->dropped.size() > kDroppedLinesShown) {
        reportError("… e mais " + text::formatUnsigned(decoded->dropped.size() - kDroppedLinesShown) +
                    " valor(es) descartado(s) de " + name);
    }
    // Reached only for a cut-off document or dropped keys; the partial result is passed along so
    // the salvaged values get written back after the original is moved.
    setAsideUnread({}, &*decoded);
}

// Keeps the user's document for inspection before anything is written over it;
// then the values that were read (if any) are written back.
void JSONFileDefaults::setAsideUnread(const std::string& why, const Decoded* partial) {
    // A cut-off document is described as read in part even if keys were also dropped.
    const std::string what = !partial ? "preferências ilegíveis em " + file_.string() + " (" + why + ")"
                             : partial->brokenOff
                                 ? "preferências lidas só em parte de " + file_.string()
                                 : "preferências com " + text::formatUnsigned(partial->dropped.size()) +
                                       " valor(es) ilegível(is) em " + file_.string();
    const auto aside = AtomicFile::setAside(file_, AtomicFile::asideStamp(currentDate()));
    if (!aside) {
        // Could not move it: keep working in memory rather than write over it.
        writesDisabled_ = true;
        reportError(what + "; não foi possível guardá-las à parte (" + aside.error().reason +
                    "); mudanças ficam só nesta sessão");
        return;
    }
    // A wholly unreadable file leaves the store empty and writes nothing now; the next change
    // writes a fresh file in its place.
    if (!partial) {
        reportError(what + "; guardadas como " + aside->filename().string());
        return;
    }
    reportError(what + "; original guardado como " + aside->filename().string() + "; os demais valores foram mantidos");
    // An empty salvage writes nothing, so no file exists until the first real change.
    if (!partial->values.empty()) didChange();
}

void JSONFileDefaults::didChange() {
    // writesDisabled_ is never cleared here, so every later change stays in memory.
    if (writesDisabled_) return;
    // One queued write serves every change made before it runs.
    if (writePending_.exchange(true)) return;
    // The task waits up to writeDelay_ or until synchronize sets flushing_, whichever comes first.
    // The predicate is tested before waiting, so a flush requested earlier is not missed.
    queue_.async([this] {
        {
            std::unique_lock lock(flushMutex_);
            flushRequested_.wait_for(lock, writeDelay_, [this] { return flushing_; });
        }
        writeNow();
    });
}

void JSONFileDefaults::writeNow() {
    // Cleared before the snapshot is taken, so a change arriving during the write queues another
    // write instead of being lost.
    writePending_ = false;
    std::error_code ec;
    // An error making the folder is ignored here; AtomicFile::write then fails and its error is
    // reported.
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto result = AtomicFile::write(file_, encode(snapshot()));
    // lastWriteOK_ is what synchronize returns.
    lastWriteOK_ = result.hasValue();
    ++writeCount_;
    if (!result) reportError("falha ao gravar preferências: " + result.error());
}

// flushing_ is set under flushMutex_ and notified, so a write task waiting in didChange's lambda
// skips the rest of its delay. The empty task then goes through queue_.sync, and the flag is
// cleared only after that returns. With nothing pending, the result of the last write is returned
// as it stands.
bool JSONFileDefaults::synchronize() {
    {
        std::lock_guard lock(flushMutex_);
        flushing_ = true;
    }
    flushRequested_.notify_all();
    queue_.sync([] {});
    {
        std::lock_guard lock(flushMutex_);
        flushing_ = false;
    }
    return lastWriteOK_;
}

}  // namespace kelo
