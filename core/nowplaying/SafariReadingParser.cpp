#include "core/nowplaying/SafariReadingParser.hpp"

#include "core/nowplaying/JSONValue.hpp"
#include "core/nowplaying/SafariScripts.hpp"
#include "core/support/EnumText.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <cmath>

namespace kelo {

namespace {

// The members the reply may carry; absent and null are alike.
struct Fields {
    std::optional<std::int64_t> mediaCount;
    std::optional<bool> playing;
    std::optional<std::string> title;
    std::optional<std::string> artist;
    bool hasError = false;
};

// The member as text; false when it is there with another type.
bool readText(const JSONValue::Object& object, std::string_view key, std::optional<std::string>& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->second.isNull()) return true;
    const std::string* text = it->second.string();
    if (!text) return false;
    out = *text;
    return true;
}

std::optional<Fields> decode(std::string_view reply) {
    const auto value = JSONValue::parse(reply);
    if (!value || !value->object()) return std::nullopt;
    const JSONValue::Object& object = *value->object();
    Fields fields;
    if (const auto it = object.find("m"); it != object.end() && !it->second.isNull()) {
        // An integer, checked before any conversion: 2.5, 1e300 or a text fail the decoding.
        const auto number = it->second.numberValue();
        if (!number || std::trunc(*number) != *number) return std::nullopt;
        const auto count = checkedInt64(*number);
        if (!count) return std::nullopt;
        fields.mediaCount = *count;
    }
    if (const auto it = object.find("p"); it != object.end() && !it->second.isNull()) {
        const auto playing = it->second.boolValue();
        if (!playing) return std::nullopt;
        fields.playing = *playing;
    }
    std::optional<std::string> error;
    if (!readText(object, "t", fields.title) || !readText(object, "a", fields.artist) ||
        !readText(object, "e", error)) {
        return std::nullopt;
    }
    fields.hasError = error.has_value();
    return fields;
}

}  // namespace

std::string toString(SafariTabPlayback playback) {
    switch (playback) {
        case SafariTabPlayback::playing:
            return "playing";
        case SafariTabPlayback::paused:
            return "paused";
        case SafariTabPlayback::noMedia:
            return "noMedia";
        case SafariTabPlayback::unreadable:
            return "unreadable";
    }
    return "unreadable";
}

std::optional<SafariTabPlayback> safariTabPlaybackFromString(std::string_view text) {
    return enumFromString<SafariTabPlayback>(text, kAllSafariTabPlaybacks);
}

SafariJSReading SafariReadingParser::parse(std::string_view reply) {
    const auto fields = decode(reply);
    if (!fields || fields->hasError || !fields->mediaCount) return {};
    SafariJSReading reading;
    reading.title = clean(fields->title.value_or(""), SafariScripts::maxTitleLength);
    reading.artist = clean(fields->artist.value_or(""), SafariScripts::maxTitleLength);
    if (*fields->mediaCount < 1) {
        reading.playback = SafariTabPlayback::noMedia;
    } else if (!fields->playing) {
        reading.playback = SafariTabPlayback::unreadable;
    } else {
        reading.playback = *fields->playing ? SafariTabPlayback::playing : SafariTabPlayback::paused;
    }
    return reading;
}

std::string SafariReadingParser::clean(std::string_view text, std::size_t limit) {
    std::string blanked;
    blanked.reserve(text.size());
    text::forEachCodePoint(text, [&](char32_t cp, std::size_t offset, std::size_t length) {
        if (cp < 0x20 || cp == 0x7F) {
            blanked.push_back(' ');
        } else if (cp == 0xFFFD) {
            blanked += text::encodeCodePoint(0xFFFD);  // also stands for ill-formed bytes
        } else {
            blanked.append(text.substr(offset, length));
        }
    });
    std::string trimmed = text::trimmed(blanked, text::WhitespaceSet::whitespacesAndNewlines);
    // Each character takes at least one byte, so short texts skip the count.
    if (trimmed.size() <= limit) return trimmed;
    return text::graphemePrefix(trimmed, limit);
}

}  // namespace kelo
