/*
 * Holds either a success value or an error in one variant. Building from a T fills slot 0, and
 * building from an Unexpected fills slot 1. hasValue() reads the variant index. The accessors
 * assert the right slot first. Under NDEBUG the asserts vanish, and std::get throws
 * std::bad_variant_access instead.
 */
#pragma once

#include <cassert>
#include <utility>
#include <variant>

namespace kelo {

// The error half of an Expected, so `return Unexpected{error};` reads plainly.
template <typename E>
struct Unexpected {
    E error;
};
template <typename E>
Unexpected(E) -> Unexpected<E>;

// A value or an error; failures stay values (GCC 12 has no std::expected).
template <typename T, typename E>
class Expected {
public:
    Expected(const T& value) : storage_(std::in_place_index<0>, value) {}
    Expected(T&& value) : storage_(std::in_place_index<0>, std::move(value)) {}
    // Accepts an Unexpected of any error type from which E can be built, moving its error into the
    // error slot.
    template <typename G>
    Expected(Unexpected<G> unexpected) : storage_(std::in_place_index<1>, std::move(unexpected.error)) {}

    bool hasValue() const { return storage_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & {
        assert(hasValue());
        return std::get<0>(storage_);
    }
    const T& value() const& {
        assert(hasValue());
        return std::get<0>(storage_);
    }
    T&& value() && {
        assert(hasValue());
        return std::get<0>(std::move(storage_));
    }
    const E& error() const {
        assert(!hasValue());
        return std::get<1>(storage_);
    }

    // Returns a copy of the held value, or the fallback when an error is held.
    T valueOr(T fallback) const { return hasValue() ? std::get<0>(storage_) : std::move(fallback); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Compares the variants, so a value and an error never compare equal.
    bool operator==(const Expected&) const = default;

private:
    std::variant<T, E> storage_;
};

// A success that carries nothing.
struct Unit {
    bool operator==(const Unit&) const = default;
};

}  // namespace kelo
