/*
 * Counts and cuts UTF-8 text by extended grapheme cluster, using ICU's character break iterator
 * from the root locale, one per thread. walkBoundaries reads the bytes through a UText without
 * converting them and hands each boundary after offset 0 to a visitor; every public function is
 * such a visitor, and some stop the walk early by returning false. If ICU cannot open or attach
 * the text, the whole text is reported as one cluster ending at its size. graphemeSuffix needs the
 * full boundary list, while truncated first asks whether the text is too long before cutting.
 */
#include "core/text/Graphemes.hpp"

#include <memory>
#include <stdexcept>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace kelo::text {

namespace {

// Creating a break iterator loads rules; keep one per thread.
icu::BreakIterator& characterIterator() {
    // setText changes the iterator's state, so each thread builds its own once; if creation fails
    // the pointer stays null and every later call on that thread throws.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) it.reset();
        return it;
    }();
    if (!iterator) throw std::runtime_error("ICU character break iterator unavailable");
    return *iterator;
}

// Walks cluster boundaries over the UTF-8 bytes in place (no UTF-16 copy).
// `visit(offset)` is called for each boundary after the start and returns false to stop.
template <typename Visit>
void walkBoundaries(std::string_view utf8, Visit&& visit) {
    if (utf8.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    // On failure the text counts as a single cluster, so graphemeCount gives 1 and graphemeOffset
    // gives the size.
    if (U_FAILURE(status)) {
        visit(utf8.size());
        return;
    }
    icu::BreakIterator& it = characterIterator();
    it.setText(&text, status);
    if (U_FAILURE(status)) {
        utext_close(&text);
        visit(utf8.size());
        return;
    }
    // first() moves to offset 0, which is never reported; the last offset next() gives is the
    // text's size.
    it.first();
    for (int32_t b = it.next(); b != icu::BreakIterator::DONE; b = it.next()) {
        if (!visit(static_cast<std::size_t>(b))) break;
    }
    // Detach the iterator from the stack UText before it goes away.
    UText empty = UTEXT_INITIALIZER;
    // Attaching an empty UText leaves the thread's iterator holding no pointer into `text`, which
    // is closed below and lives on this stack.
    utext_openUTF8(&empty, "", 0, &status);
    it.setText(&empty, status);
    utext_close(&empty);
    utext_close(&text);
}

}  // namespace

std::size_t graphemeCount(std::string_view utf8) {
    std::size_t count = 0;
    walkBoundaries(utf8, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::vector<std::size_t> graphemeBoundaries(std::string_view utf8) {
    // The leading 0 makes empty text give {0}, and every other result begin at the first cluster's
    // start.
    std::vector<std::size_t> result{0};
    walkBoundaries(utf8, [&](std::size_t offset) {
        result.push_back(offset);
        return true;
    });
    if (utf8.empty()) return result;
    // Keeps the last entry equal to the size, so graphemeSuffix can take `bounds.size() - 1` as
    // the cluster count.
    if (result.back() != utf8.size()) result.push_back(utf8.size());
    return result;
}

std::size_t graphemeOffset(std::string_view utf8, std::size_t count) {
    if (count == 0) return 0;
    std::size_t seen = 0;
    // Stays the size when the text has fewer than `count` clusters.
    std::size_t end = utf8.size();
    walkBoundaries(utf8, [&](std::size_t offset) {
        if (++seen == count) {
            end = offset;
            return false;
        }
        return true;
    });
    return end;
}

std::string graphemePrefix(std::string_view utf8, std::size_t count) {
    return std::string(utf8.substr(0, graphemeOffset(utf8, count)));
}

std::string graphemeSuffix(std::string_view utf8, std::size_t count) {
    const auto bounds = graphemeBoundaries(utf8);
    // For "a\r\n👍🏽z" the bounds are {0,1,3,11,12}: 4 clusters, so a count of 2 starts at bounds[2]
    // = 3. Empty text gives 0 clusters and returns "".
    const std::size_t clusters = bounds.size() - 1;
    if (count >= clusters) return std::string(utf8);
    return std::string(utf8.substr(bounds[clusters - count]));
}

std::vector<std::string> graphemes(std::string_view utf8) {
    std::vector<std::string> result;
    std::size_t start = 0;
    walkBoundaries(utf8, [&](std::size_t offset) {
        result.emplace_back(utf8.substr(start, offset - start));
        start = offset;
        return true;
    });
    return result;
}

bool hasMoreGraphemesThan(std::string_view utf8, std::size_t count) {
    // Each cluster takes at least one byte.
    if (utf8.size() <= count) return false;
    std::size_t seen = 0;
    // Stops once `count + 1` boundaries are seen, which is the only case where the answer is true.
    walkBoundaries(utf8, [&](std::size_t) { return ++seen <= count; });
    return seen > count;
}

std::string truncated(std::string_view utf8, std::size_t maxCount, std::string_view ellipsis) {
    // A text within the limit comes back unchanged with no ellipsis; a maxCount of 0 on non-empty
    // text leaves only the ellipsis.
    if (!hasMoreGraphemesThan(utf8, maxCount)) return std::string(utf8);
    std::string out = graphemePrefix(utf8, maxCount);
    out.append(ellipsis);
    return out;
}

}  // namespace kelo::text
