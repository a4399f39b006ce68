/*
 * Converts LRCLIB JSON replies to LRCLIBTrack records and records back to JSON. decodeLRCLIBTrack
 * and decodeLRCLIBTrackList parse a body through JSONInput with default Limits, turn each kind of
 * parse failure into a message, and hand each object to fromJSON. fromJSON requires an integer id
 * that fits 64 bits and reads every other field as optional, stopping at the first one of the
 * wrong type. Errors are strings that start with a kind: typeMismatch, keyNotFound or
 * dataCorrupted. toJSON writes id and then only the fields that are present, in a fixed order.
 */
#include "core/lyrics/LRCLIBTrack.hpp"

#include "core/support/JSONInput.hpp"
#include "core/text/NumberText.hpp"

namespace kelo {

namespace {

// Replies are read into plain maps (fast lookup); records are written in field order.
using json = nlohmann::json;
using OutJSON = nlohmann::ordered_json;

// Gives, for example: typeMismatch: expected string for key 'trackName' but found number.
std::string typeMismatchText(std::string_view key, std::string_view expected, const json& value) {
    return "typeMismatch: expected " + std::string(expected) + " for key '" + std::string(key) + "' but found " +
           value.type_name();
}

// A key that is missing or null is absent; one of another type fails the record.
template <typename T, typename Accept, typename Read>
Expected<std::optional<T>, std::string> optionalField(const json& object, std::string_view key,
                                                      std::string_view expected, Accept accept, Read read) {
    const auto it = object.find(key);
    // Missing and null both come back as an empty optional, so a record cannot tell the two apart.
    if (it == object.end() || it->is_null()) return std::optional<T>();
    if (!accept(*it)) return Unexpected{typeMismatchText(key, expected, *it)};
    return std::optional<T>(read(*it));
}

Expected<std::optional<std::string>, std::string> textField(const json& object, std::string_view key) {
    return optionalField<std::string>(
        object, key, "string", [](const json& v) { return v.is_string(); },
        [](const json& v) { return v.get<std::string>(); });
}

Expected<std::optional<bool>, std::string> flagField(const json& object, std::string_view key) {
    return optionalField<bool>(
        object, key, "bool", [](const json& v) { return v.is_boolean(); }, [](const json& v) { return v.get<bool>(); });
}

// is_number also accepts integers, so a duration of 200 is read as 200.0.
Expected<std::optional<double>, std::string> numberField(const json& object, std::string_view key) {
    return optionalField<double>(
        object, key, "double", [](const json& v) { return v.is_number(); },
        [](const json& v) { return v.get<double>(); });
}

}  // namespace

Expected<LRCLIBTrack, std::string> LRCLIBTrack::fromJSON(const json& object) {
    if (!object.is_object()) {
        return Unexpected{std::string("typeMismatch: expected a dictionary but found ") + object.type_name()};
    }
    LRCLIBTrack track;
    const auto id = object.find("id");
    // Unlike every other field, id is required: missing or null fails the record with keyNotFound.
    if (id == object.end() || id->is_null()) return Unexpected{std::string("keyNotFound: 'id'")};
    // A fractional id such as 1.5 is a type mismatch, not a rounding.
    if (!id->is_number_integer()) return Unexpected{typeMismatchText("id", "integer", *id)};
    const auto number = JSONInput::integer<std::int64_t>(*id);
    // An empty result from JSONInput::integer is reported as a value too large for 64 bits.
    if (!number) return Unexpected{std::string("dataCorrupted: 'id' does not fit a 64-bit integer")};
    track.id = *number;

    std::optional<std::string> error;
    // Once one field fails, take skips the rest, so the error names the first bad field in the
    // order below and the record is never returned half filled.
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

// Absent fields are left out instead of written as null, so reading the output back with fromJSON
// makes them absent again.
OutJSON LRCLIBTrack::toJSON() const {
    OutJSON object = OutJSON::object();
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
    const JSONInput::Limits limits;
    auto value = JSONInput::parse(body, limits);
    if (value) return std::move(*value);
    switch (value.error().kind) {
        case JSONInput::ParseError::Kind::tooLarge:
            // The shift gives whole megabytes, rounded down: 3,145,728 bytes >> 20 = 3.
            return Unexpected{"dataCorrupted: the data is larger than " + text::formatUnsigned(limits.maxBytes >> 20) +
                              " MB"};
        case JSONInput::ParseError::Kind::tooDeep:
            return Unexpected{"dataCorrupted: the data is nested deeper than " + text::formatUnsigned(limits.maxDepth) +
                              " levels"};
        // Syntax errors fall through to the general message after the switch.
        case JSONInput::ParseError::Kind::syntax:
            break;
    }
    return Unexpected{std::string("dataCorrupted: the data is not valid JSON")};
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
    // Only an array is accepted here; a single object body belongs to decodeLRCLIBTrack.
    if (!value->is_array()) {
        return Unexpected{std::string("typeMismatch: expected an array but found ") + value->type_name()};
    }
    std::vector<LRCLIBTrack> tracks;
    tracks.reserve(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        auto track = LRCLIBTrack::fromJSON((*value)[i]);
        if (!track) {
            // One bad element fails the whole list, with its position in front, as in 'index 2:
            // keyNotFound: 'id''.
            return Unexpected{"index " + text::formatInteger(static_cast<std::int64_t>(i)) + ": " + track.error()};
        }
        tracks.push_back(std::move(*track));
    }
    return tracks;
}

}  // namespace kelo
