#pragma once

#include "core/music/MPRISPlayerState.hpp"

#include <QDBusConnection>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace kelo::MPRISDBus {

inline constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
inline constexpr const char* rootInterface = "org.mpris.MediaPlayer2";
inline constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
inline constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
inline constexpr const char* busService = "org.freedesktop.DBus";
inline constexpr const char* busPath = "/org/freedesktop/DBus";
inline constexpr const char* busInterface = "org.freedesktop.DBus";

// A value as Qt decoded it from the wire, with its D-Bus type kept: a variant
// is unwrapped, integers keep their sign, "o" stays a path, "as" a list.
MPRISValue value(const QVariant& decoded);
// A property map (a GetAll answer or PropertiesChanged's changed map) with the
// names a signal invalidated. A Metadata that is not an "a{sv}" is an empty map.
MPRISPropertyChange change(const QVariantMap& values, const QStringList& invalidated = {});
// An "a{sv}" as Qt decoded it (a map, or still in wire form); nothing for any other type.
std::optional<QVariantMap> dictionary(const QVariant& decoded);

// Whether `bus` can be used. Without one every player reads as not running;
// the log says so once per process, whoever notices first.
bool usable(const QDBusConnection& bus);

}  // namespace kelo::MPRISDBus
