#include "core/support/JSONInput.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kelo {

namespace {

using json = nlohmann::json;

// A binary value cannot come from JSON text, so it can stand for a value that
// was nested too deep.
constexpr std::uint8_t kDeepValueSubtype = 0x64;
constexpr std::uint8_t kCutValueSubtype = 0x63;

json marker(std::uint8_t subtype) {
    return json::binary(json::binary_t::container_type{}, subtype);
}

bool isMarker(const json& value, std::uint8_t subtype) {
    return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == subtype;
}

// Builds the document from nlohmann's SAX events (its parser keeps its own
// state on the heap), counting the open containers: past the limit a value is
// either refused or skipped whole and replaced by the marker.
class BoundedBuilder {
public:
    explicit BoundedBuilder(const JSONInput::Limits& limits) : limits_(limits) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(json::number_integer_t value) { return put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return put(value); }
    bool number_float(json::number_float_t value, const json::string_t& /*text*/) { return put(value); }
    bool string(json::string_t& value) { return put(std::move(value)); }
    bool binary(json::binary_t& value) { return put(json::binary(std::move(value))); }
    bool start_object(std::size_t /*count*/) { return open(json::value_t::object); }
    bool start_array(std::size_t /*count*/) { return open(json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(json::string_t& key) {
        if (skipped_ == 0) key_ = std::move(key);
        return true;
    }
    bool parse_error(std::size_t position, const std::string& /*token*/, const json::exception& /*error*/) {
        if (!error_) error_ = JSONInput::ParseError{JSONInput::ParseError::Kind::syntax, position, std::nullopt};
        return false;
    }

    json& root() { return root_; }

    // What was read before an error: the container open at `levels` + 1,
    // with everything inside it, is cut short and becomes the marker.
    json takePrefix(std::size_t levels) {
        if (open_.size() > levels) *open_[levels] = marker(kCutValueSubtype);
        open_.clear();
        return std::move(root_);
    }
    const std::optional<JSONInput::ParseError>& error() const { return error_; }

private:
    bool put(json value) {
        if (skipped_ == 0) place(std::move(value));
        return true;
    }

    // The innermost open container only ever grows at its end, so the
    // pointers to the open ones stay valid.
    json* place(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json& slot = parent[key_];  // a repeated key keeps its last value
        slot = std::move(value);
        return &slot;
    }

    bool open(json::value_t type) {
        if (skipped_ > 0) {
            ++skipped_;
            return true;
        }
        if (open_.size() >= limits_.maxDepth) {
            if (!limits_.markDeepValues) {
                error_ = JSONInput::ParseError{JSONInput::ParseError::Kind::tooDeep, 0, std::nullopt};
                return false;
            }
            place(marker(kDeepValueSubtype));
            skipped_ = 1;
            return true;
        }
        open_.push_back(place(json(type)));
        return true;
    }

    bool close() {
        if (skipped_ > 0) {
            --skipped_;
        } else {
            open_.pop_back();
        }
        return true;
    }

    const JSONInput::Limits& limits_;
    json root_;
    std::vector<json*> open_;
    std::size_t skipped_ = 0;  // containers open inside a value being skipped
    std::string key_;
    std::optional<JSONInput::ParseError> error_;
};

}  // namespace

Expected<json, JSONInput::ParseError> JSONInput::parse(std::string_view text, const Limits& limits) {
    if (text.size() > limits.maxBytes) return Unexpected{ParseError{ParseError::Kind::tooLarge, 0, std::nullopt}};
    BoundedBuilder builder(limits);
    bool ok = false;
    try {
        ok = json::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const json::exception&) { ok = false; }
    if (ok) return std::move(builder.root());
    ParseError error = builder.error().value_or(ParseError{});
    if (error.kind == ParseError::Kind::syntax && limits.keepPrefixLevels) {
        error.prefix = builder.takePrefix(*limits.keepPrefixLevels);
    }
    return Unexpected{std::move(error)};
}

bool JSONInput::isDeepValue(const json& value) {
    return isMarker(value, kDeepValueSubtype);
}

bool JSONInput::isCutValue(const json& value) {
    return isMarker(value, kCutValueSubtype);
}

}  // namespace kelo
