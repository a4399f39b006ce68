#include "core/lyrics/LRCLIBTrack.hpp"

#include "core/text/NumberText.hpp"

#include <limits>

namespace kelo {

namespace {

// Replies are read into plain json: its keys sit in a tree, so each lookup is
// logarithmic whatever number of keys a hostile reply carries.
using json = nlohmann::json;

template <typename Json>
std::string typeMismatchText(std::string_view key, std::string_view expected, const Json& value) {
    return "typeMismatch: expected " + std::string(expected) + " for key '" + std::string(key) + "' but found " +
           value.type_name();
}

// A key that is missing or null is absent; one of another type fails the record.
template <typename T, typename Json, typename Accept, typename Read>
Expected<std::optional<T>, std::string> optionalField(const Json& object, std::string_view key,
                                                      std::string_view expected, Accept accept, Read read) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<T>();
    if (!accept(*it)) return Unexpected{typeMismatchText(key, expected, *it)};
    return std::optional<T>(read(*it));
}

template <typename Json>
Expected<std::optional<std::string>, std::string> textField(const Json& object, std::string_view key) {
    return optionalField<std::string>(
        object, key, "string", [](const Json& v) { return v.is_string(); },
        [](const Json& v) { return v.template get<std::string>(); });
}

template <typename Json>
Expected<std::optional<bool>, std::string> flagField(const Json& object, std::string_view key) {
    return optionalField<bool>(
        object, key, "bool", [](const Json& v) { return v.is_boolean(); },
        [](const Json& v) { return v.template get<bool>(); });
}

template <typename Json>
Expected<std::optional<double>, std::string> numberField(const Json& object, std::string_view key) {
    return optionalField<double>(
        object, key, "double", [](const Json& v) { return v.is_number(); },
        [](const Json& v) { return v.template get<double>(); });
}

template <typename Json>
Expected<LRCLIBTrack, std::string> trackFromJSON(const Json& object) {
    if (!object.is_object()) {
        return Unexpected{std::string("typeMismatch: expected a dictionary but found ") + object.type_name()};
    }
    LRCLIBTrack track;
    const auto id = object.find("id");
    if (id == object.end() || id->is_null()) return Unexpected{std::string("keyNotFound: 'id'")};
    if (id->is_number_unsigned()) {
        const auto value = id->template get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Unexpected{std::string("dataCorrupted: 'id' does not fit a 64-bit integer")};
        }
        track.id = static_cast<std::int64_t>(value);
    } else if (id->is_number_integer()) {
        track.id = id->template get<std::int64_t>();
    } else {
        return Unexpected{typeMismatchText("id", "integer", *id)};
    }

    std::optional<std::string> error;
    const auto take = [&error](auto& field, auto result) {
        if (error) return;
        if (result) {
            field = *result;
        } else {
            error = result.error();
        }
    };
    take(track.trackName, textField(object, "trackName"));
    take(track.artistName, textField(object, "artistName"));
    take(track.albumName, textField(object, "albumName"));
    take(track.duration, numberField(object, "duration"));
    take(track.instrumental, flagField(object, "instrumental"));
    take(track.hasWordSync, flagField(object, "hasWordSync"));
    take(track.plainLyrics, textField(object, "plainLyrics"));
    take(track.syncedLyrics, textField(object, "syncedLyrics"));
    if (error) return Unexpected{*error};
    return track;
}

}  // namespace

Expected<LRCLIBTrack, std::string> LRCLIBTrack::fromJSON(const nlohmann::json& object) {
    return trackFromJSON(object);
}

Expected<LRCLIBTrack, std::string> LRCLIBTrack::fromJSON(const nlohmann::ordered_json& object) {
    return trackFromJSON(object);
}

nlohmann::ordered_json LRCLIBTrack::toJSON() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = id;
    if (trackName) object["trackName"] = *trackName;
    if (artistName) object["artistName"] = *artistName;
    if (albumName) object["albumName"] = *albumName;
    if (duration) object["duration"] = *duration;
    if (instrumental) object["instrumental"] = *instrumental;
    if (hasWordSync) object["hasWordSync"] = *hasWordSync;
    if (plainLyrics) object["plainLyrics"] = *plainLyrics;
    if (syncedLyrics) object["syncedLyrics"] = *syncedLyrics;
    return object;
}

namespace {

Expected<json, std::string> parsed(std::string_view body) {
    json value = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return Unexpected{std::string("dataCorrupted: the data is not valid JSON")};
    return value;
}

}  // namespace

Expected<LRCLIBTrack, std::string> decodeLRCLIBTrack(std::string_view body) {
    auto value = parsed(body);
    if (!value) return Unexpected{value.error()};
    return LRCLIBTrack::fromJSON(*value);
}

Expected<std::vector<LRCLIBTrack>, std::string> decodeLRCLIBTrackList(std::string_view body) {
    auto value = parsed(body);
    if (!value) return Unexpected{value.error()};
    if (!value->is_array()) {
        return Unexpected{std::string("typeMismatch: expected an array but found ") + value->type_name()};
    }
    std::vector<LRCLIBTrack> tracks;
    tracks.reserve(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        auto track = LRCLIBTrack::fromJSON((*value)[i]);
        if (!track) {
            return Unexpected{"index " + text::formatInteger(static_cast<std::int64_t>(i)) + ": " + track.error()};
        }
        tracks.push_back(std::move(*track));
    }
    return tracks;
}

}  // namespace kelo
