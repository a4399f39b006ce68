/*
 * Sorts the notes list by sorting indices, then moving the notes into the result in that order.
 * LazyKeys builds keys on demand and keeps them per index. So the date order folds titles only for
 * notes that share a date, and file names are normalised only when folded titles tie.
 */
#include "core/notes/NoteSorting.hpp"

#include "core/text/Folding.hpp"

#include <algorithm>
#include <numeric>
#include <optional>

namespace kelo {

namespace {

// Sort keys made only when a comparison needs them: by date, titles are
// folded only for notes saved in the same instant.
class LazyKeys {
public:
    explicit LazyKeys(const std::vector<NoteSummary>& notes)
        : notes_(notes),
          titles_(notes.size()),
          names_(notes.size()) {}

    const std::string& title(std::size_t i) {
        if (!titles_[i]) titles_[i] = text::folded(notes_[i].title);
        return *titles_[i];
    }
    const std::string& name(std::size_t i) {
        if (!names_[i]) names_[i] = text::nfc(notes_[i].fileName);
        return *names_[i];
    }

private:
    const std::vector<NoteSummary>& notes_;
    std::vector<std::optional<std::string>> titles_;
    std::vector<std::optional<std::string>> names_;
};

}  // namespace

std::vector<NoteSummary> NoteSorting::sorted(std::vector<NoteSummary> notes, NoteSortOrder order) {
    std::vector<std::size_t> index(notes.size());
    std::iota(index.begin(), index.end(), std::size_t{0});
    LazyKeys keys(notes);
    // UTF-8 bytes compare in code-point order.
    auto byTitleThenName = [&](std::size_t a, std::size_t b) {
        if (const int c = keys.title(a).compare(keys.title(b)); c != 0) return c < 0;
        return keys.name(a) < keys.name(b);
    };
    if (order == NoteSortOrder::modifiedNewestFirst) {
        std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
            // Newer dates come first; equal dates fall to the title, then the name.
            if (notes[a].modified != notes[b].modified) return notes[a].modified > notes[b].modified;
            return byTitleThenName(a, b);
        });
    } else {
        std::stable_sort(index.begin(), index.end(), byTitleThenName);
    }
    std::vector<NoteSummary> result;
    result.reserve(notes.size());
    // Each index appears once, so every note is moved exactly once out of the by-value argument.
    for (std::size_t i : index) result.push_back(std::move(notes[i]));
    return result;
}

}  // namespace kelo
