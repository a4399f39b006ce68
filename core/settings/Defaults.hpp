#pragma once

#include "core/settings/DefaultsValue.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The user defaults: typed values by key. Implementations are thread-safe.
//
// The typed readers follow the platform's conversions, which several settings
// rely on: a number stored as text still reads as a number, a missing key
// reads as false or 0, and "absent" is told apart from "holds another type"
// by object() and contains().
class Defaults {
public:
    virtual ~Defaults() = default;

    virtual std::optional<DefaultsValue> object(std::string_view key) const = 0;
    virtual void set(std::string_view key, DefaultsValue value) = 0;
    virtual void remove(std::string_view key) = 0;
    // Every key present, sorted.
    virtual std::vector<std::string> keys() const = 0;

    bool contains(std::string_view key) const { return object(key).has_value(); }

    // Bool: a number is true when non-zero; text is true when, after leading
    // blanks and zeros, it starts with Y, y, T, t or a digit 1–9; else false.
    bool boolValue(std::string_view key) const;
    // Integer: numbers truncate toward zero (non-finite or out of range gives 0);
    // text is read as a leading integer; anything else 0.
    std::int64_t integer(std::string_view key) const;
    // Double: numbers as they are, Bool as 0 or 1; text is read as a leading
    // decimal number with a point; anything else 0.
    double doubleValue(std::string_view key) const;
    // Text: text as it is, a number as its text; anything else nothing.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<Bytes> data(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    std::optional<DefaultsValue::Array> array(std::string_view key) const;
    // Only when every element is text.
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
    std::optional<DefaultsValue::Dictionary> dictionary(std::string_view key) const;

    // The same conversions for a value already in hand (an element of an array, say).
    static bool boolFrom(const DefaultsValue& value);
    static std::int64_t integerFrom(const DefaultsValue& value);
    static double doubleFrom(const DefaultsValue& value);
    static std::optional<std::string> stringFrom(const DefaultsValue& value);
};

// Defaults kept in memory only: for tests and for code that must not touch the user's settings.
class MemoryDefaults : public Defaults {
public:
    std::optional<DefaultsValue> object(std::string_view key) const override;
    void set(std::string_view key, DefaultsValue value) override;
    void remove(std::string_view key) override;
    std::vector<std::string> keys() const override;

protected:
    // Called after each change, outside the lock.
    virtual void didChange() {}

    DefaultsValue::Dictionary snapshot() const;
    void replaceAll(DefaultsValue::Dictionary values);

private:
    mutable std::mutex mutex_;
    DefaultsValue::Dictionary values_;
};

}  // namespace kelo
