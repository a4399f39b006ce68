/*
 * Compares UTF-8 strings with ICU collators for a locale. A secondary-strength comparison, with
 * numeric collation on, ignores case; a tertiary one then separates strings that differ only in
 * case; a byte comparison settles the rest, so only identical strings compare equal. collatorsFor
 * builds the two collators once per thread and locale and caches them. If a collator cannot be
 * opened, both stay null and every comparison falls back to byte order.
 */
#include "core/text/Collation.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unicode/coll.h>

namespace kelo::text {

namespace {

struct Collators {
    std::unique_ptr<icu::Collator> secondary;
    std::unique_ptr<icu::Collator> tertiary;
};

// Collators are costly to open and not thread-safe to configure; clone per thread.
const Collators& collatorsFor(const char* locale) {
    // Each thread gets its own map, so no lock is needed. Entries are never removed.
    thread_local std::map<std::string, Collators> cache;
    // The empty entry is inserted before ICU is tried, so a locale that fails to open is cached as
    // null and not retried.
    auto [it, inserted] = cache.try_emplace(locale);
    if (inserted) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> base(icu::Collator::createInstance(icu::Locale(locale), status));
        if (U_SUCCESS(status) && base) {
            // Numeric collation is set on the base before cloning, so both strengths read digit
            // runs by value: "nota 2" sorts before "nota 10".
            base->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
            it->second.secondary.reset(base->clone());
            it->second.secondary->setStrength(icu::Collator::SECONDARY);
            it->second.tertiary.reset(base->clone());
            it->second.tertiary->setStrength(icu::Collator::TERTIARY);
        }
    }
    return it->second;
}

int sign(UCollationResult r) {
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace

int localizedStandardCompare(std::string_view a, std::string_view b, const char* locale) {
    const Collators& c = collatorsFor(locale);
    if (c.secondary && c.tertiary) {
        const icu::StringPiece pa(a.data(), static_cast<int32_t>(a.size()));
        const icu::StringPiece pb(b.data(), static_cast<int32_t>(b.size()));
        UErrorCode status = U_ZERO_ERROR;
        int r = sign(c.secondary->compareUTF8(pa, pb, status));
        if (U_SUCCESS(status) && r != 0) return r;
        // ICU calls do nothing when handed a status that already failed, so it is reset before the
        // tertiary pass.
        status = U_ZERO_ERROR;
        r = sign(c.tertiary->compareUTF8(pa, pb, status));
        if (U_SUCCESS(status) && r != 0) return r;
    }
    // Byte order of UTF-8 follows code-point order, which makes the order total.
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace kelo::text
