/*
 * Turns what Qt decoded from the D-Bus wire into the core's MPRIS types: single values become
 * MPRISValue, and property maps become MPRISPropertyChange, with Metadata decoded on its own.
 * change() is the entry for GetAll answers and PropertiesChanged arguments, and it uses
 * dictionary() and value(). usable() reports a missing bus in the log once per process.
 */
#include "Kelo/platform/MPRISDBus.hpp"

#include "Kelo/platform/KeloLog.hpp"

#include <atomic>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace kelo::MPRISDBus {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

MPRISValue value(const QVariant& decoded) {
    QVariant v = decoded;
    // Variants inside variants are legal on the wire.
    for (int depth = 0; depth < 8 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        v = v.value<QDBusVariant>().variant();
    }
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return std::int64_t{v.toLongLong()};
        // Every unsigned width, UChar included, is kept unsigned as uint64.
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return std::uint64_t{v.toULongLong()};
        case QMetaType::Double:
            return v.toDouble();
        case QMetaType::QString:
            return utf8(v.toString());
        case QMetaType::QStringList: {
            std::vector<std::string> list;
            for (const QString& item : v.toStringList()) list.push_back(utf8(item));
            return list;
        }
        default:
            break;
    }
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return MPRISObjectPath{utf8(v.value<QDBusObjectPath>().path())};
    // Any type not handled above reads as monostate.
    return std::monostate{};
}

std::optional<QVariantMap> dictionary(const QVariant& decoded) {
    // A map that is already decoded is used as is; otherwise only a wire-form argument whose
    // signature is exactly a{sv} is read.
    if (decoded.metaType() == QMetaType::fromType<QVariantMap>()) return decoded.toMap();
    if (decoded.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
    const auto argument = decoded.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}")) return std::nullopt;
    QVariantMap map;
    argument >> map;
    return map;
}

MPRISPropertyChange change(const QVariantMap& values, const QStringList& invalidated) {
    MPRISPropertyChange result;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key() != QLatin1String("Metadata")) {
            result.values[utf8(it.key())] = value(it.value());
            continue;
        }
        QVariant metadata = it.value();
        if (metadata.metaType() == QMetaType::fromType<QDBusVariant>())
            metadata = metadata.value<QDBusVariant>().variant();
        MPRISValueMap map;
        if (const auto entries = dictionary(metadata)) {
            for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
                map[utf8(entry.key())] = value(entry.value());
            }
        }
        // A Metadata that is not a dictionary still sets metadata, to an empty map, instead of
        // leaving it unset.
        result.metadata = std::move(map);
    }
    for (const QString& name : invalidated) result.invalidated.push_back(utf8(name));
    return result;
}

bool usable(const QDBusConnection& bus) {
    if (bus.isConnected()) return true;
    // The flag is static and exchanged atomically, so among threads that call at once, only the
    // first one logs.
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
        KeloLog::shared().log("musica", "sem barramento de sessão; os players contam como fechados");
    }
    return false;
}

}  // namespace kelo::MPRISDBus
